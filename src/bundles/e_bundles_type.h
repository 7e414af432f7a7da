#pragma once
// The kind of a batch of bundles being downloaded; it selects the name under which the batch's
// download time is reported.

#include <cstdint>
#include <string_view>

namespace Quillon::BooksBundlesSystem {

enum class E_BundlesType : std::int32_t {
    Chapter = 0,       // the bundles of one chapter
    Localization = 1,  // the localization bundles of one interface language
    Icons = 2,         // book list, game configuration and book icons
    Photo = 3,         // photo bundles
};

// The member's name ("Chapter"); "" for a value that is no member.
constexpr std::string_view E_BundlesTypeName(E_BundlesType type) {
    switch (type) {
        case E_BundlesType::Chapter: return "Chapter";
        case E_BundlesType::Localization: return "Localization";
        case E_BundlesType::Icons: return "Icons";
        case E_BundlesType::Photo: return "Photo";
    }
    return {};
}

}  // namespace Quillon::BooksBundlesSystem
