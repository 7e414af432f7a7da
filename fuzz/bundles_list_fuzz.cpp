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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuillonFuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonNode json = ParseJson(QuillonFuzz::AsText(data, size));
    BundlesList list;
    BundlesListJsonWorker::Deserialize(list, json);
    const JsonNode written = BundlesListJsonWorker::Serialize(list);
    BundlesList again;
    BundlesListJsonWorker::Deserialize(again, ParseJson(written.ToString()));
    if (!(BundlesListJsonWorker::Serialize(again) == written)) {
        std::fprintf(stderr, "first: %s\nagain: %s\n", written.ToString().c_str(),
                     BundlesListJsonWorker::Serialize(again).ToString().c_str());
        QuillonFuzz::Fail("a written bundle list reads back the same");
    }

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
    return 0;
}
