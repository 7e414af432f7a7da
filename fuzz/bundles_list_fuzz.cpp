// The bundle catalogue's readers (BundlesListJsonWorker and the record workers under it, and the
// version document): reading never fails, no bundle is nameless garbage, and what the writer
// makes of a list reads back to the same list.

#include "fuzz_support.h"

#include "bundles/bundle_data.h"
#include "bundles/bundles_json_workers.h"
#include "bundles/info_version.h"


using namespace Quillon::BooksBundlesSystem;
using Quillon::Core::JsonNode;
using Quillon::Core::ParseJson;

QUILLON_FUZZ_JSON_TARGET(json) {
    BundlesList list;
    BundlesListJsonWorker::Deserialize(list, json);
    const JsonNode written = BundlesListJsonWorker::Serialize(list);
    BundlesList again;
    BundlesListJsonWorker::Deserialize(again, ParseJson(written.ToString()));
    QuillonFuzz::CheckSameJson(written, BundlesListJsonWorker::Serialize(again), "a written bundle list reads back the same");

    // The records one by one, on whatever the document holds.
    BundleData bundle;
    BundleDataJsonWorker::Deserialize(bundle, json);
    for (const char c : bundle.Bundle)
        QuillonFuzz::Check(!(c >= 'A' && c <= 'Z'), "bundle names are lower case");
    ChapterBundleData chapter;
    ChapterBundleDataJsonWorker::Deserialize(chapter, json);
    (void)ChapterBundleDataJsonWorker::Serialize(chapter);
    BookBundleData book;
    BookBundleDataJsonWorker::Deserialize(book, json);
    (void)BookBundleDataJsonWorker::Serialize(book);
    InfoVersionData version;
    InfoVersionJsonWorker::Deserialize(version, json);
    (void)InfoVersionJsonWorker::Serialize(version);
}
