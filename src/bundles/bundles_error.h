#pragma once
// The result code of a failed content request; callers log it by its member name.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::BooksBundlesSystem {

enum class BundlesError : std::int32_t {
    LoadBundles_BundleListJsonNullOrEmpty = 0,     // the stored bundle list file is missing or empty
    LoadBundles_BookBundleDataNullOrEmpty = 1,     // no entry for the book, or an empty batch
    LoadBundles_ChapterBundleDataNullOrEmpty = 2,  // the book has no chapter of that id
    LoadBundles_UnexpectedError = 3,               // reading the stored catalogue failed otherwise
    MakeBundlesList_BundleDownloadingError = 4,    // a download reported an error
    MakeBundlesList_BundleIsNull = 5,              // a bundle downloaded but failed to open
    MakeBundlesList_UnexpectedError = 6,           // a batch started without a bundle list
    UpdateBundlesList_NetworkError = 7,            // fetching the bundle list failed in transport
    UpdateBundlesList_WriteBundlesListError = 8,   // writing the fetched list failed
    UpdateBundlesList_UnexpectedError = 9,         // storing the fetched list failed otherwise
    GetInfoVersion_NetworkError = 10,              // fetching the version document failed in transport
    GetInfoVersion_UnexpectedError = 11,           // reading the version document failed
    BundlesRequest_ArgumentsError = 12,            // a request lacked an id, language, list or callback
    MakeBundlesList_LoadError = 13,                // reserved; nothing raises it
};

// The member's name ("LoadBundles_UnexpectedError"); "" for a value that is no member.
std::string_view BundlesErrorName(BundlesError error) noexcept;
// The member of that exact name, or nothing.
std::optional<BundlesError> BundlesErrorFromName(std::string_view name) noexcept;

}  // namespace Quillon::BooksBundlesSystem
