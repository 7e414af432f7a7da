#pragma once
// Small text checks shared by the readers and the screens.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Core {

class StringHelper {
public:
    // True for an absent text (nullptr, no value) or an empty one.
    static bool IsNullOrEmpty(const char* str) noexcept;
    static bool IsNullOrEmpty(std::string_view str) noexcept;
    static bool IsNullOrEmpty(const std::string& str) noexcept;
    static bool IsNullOrEmpty(const std::optional<std::string>& str) noexcept;
};

// The hash of a text for unordered containers keyed by std::string that are searched by
// std::string_view without making a string (with std::equal_to<>).
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace Quillon::Core
