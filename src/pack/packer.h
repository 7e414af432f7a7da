#pragma once
// quillon-pack's work: reads a content source folder (docs/content_layout.md), checks it, and
// writes the content server's bundle area:
//
//   OUT/info_version.json            {"current_version_android": N, "subfolder": ""}
//   OUT/android/bundles_list.json    the bundle list
//   OUT/android/<bundle name>        one bundle per asset (docs/bundles.md)
//   OUT/server_catalog.json          what quillon-server reads (docs/server_catalog.md)
//   OUT/remote_config.json           game/remote_config.json as it stands, when there is one
//
// Nothing is written when a check fails (unless forced). The new area is written beside OUT and put in its place
// at the end, so OUT is either the old area or the new one. The version goes up by one when the
// bundle list differs from the one in OUT, and stays when it is the same.

#include "pack/content_checker.h"
#include "pack/pack_diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace Quillon::Pack {

struct PackOptions {
    std::filesystem::path source;
    std::string sourceLabel;  // how messages name the source folder ("" = the path as given)
    std::filesystem::path output;
    std::filesystem::path builtInResources;  // assets the client has built in, or empty
    bool checkOnly = false;                  // run the checks, write nothing
    CheckScope scope;                        // with checkOnly: check only this book or chapter
    // Pack even when the content checks find errors (a draft for a test server); what the client
    // could not open is still refused.
    bool force = false;
    std::ostream* progress = nullptr;        // one line per book and chapter, then the writing
};

struct PackedBundleSummary {
    std::string name;
    std::string hash;
    std::uint64_t bytes = 0;
    bool changed = false;  // new, or a hash other than in the previous bundle list
};

struct PackReport {
    bool ok = false;
    std::vector<PackProblem> problems;  // errors and warnings, in the order found
    std::string failure;                // a failure that is not a content problem (writing OUT)
    std::vector<PackedBundleSummary> bundles;  // by name
    std::uint64_t bytes = 0;                   // all bundle files
    std::size_t changed = 0;
    int version = 0;
    int previousVersion = 0;  // 0 when OUT held no area
    std::size_t forcedErrors = 0;  // content errors packed anyway (PackOptions::force)

    // Why a pack that is not ok failed, in one line: the failure, else the first error found
    // ("error: FILE: PATH: MESSAGE"); "" for a pack that is ok.
    std::string FailureText() const;
};

PackReport Pack(const PackOptions& options);

}  // namespace Quillon::Pack
