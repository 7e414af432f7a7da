#pragma once
// Writes bundle files (docs/bundles.md) so that the same sources always give the same bytes: entries
// in byte order of their names, one fixed time stamp and file mode, no extra fields, pictures and
// .ogg sounds stored, everything else deflated at level 9.

#include <string>
#include <vector>

namespace Quillon::Pack {

struct BundleEntrySource {
    std::string name;   // entry name inside the bundle
    std::string bytes;  // its contents
};

// The bytes of the bundle file; throws std::runtime_error when libzip fails.
std::string MakeBundleArchive(std::vector<BundleEntrySource> entries);

}  // namespace Quillon::Pack
