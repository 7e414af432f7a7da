#pragma once
// Small text checks shared by the readers and the screens.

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

}  // namespace Quillon::Core
