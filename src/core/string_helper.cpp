/*
 * Answers whether a text is missing or empty, for four ways of holding one.
 */
#include "core/string_helper.h"

namespace Quillon::Core {

bool StringHelper::IsNullOrEmpty(const char* str) noexcept { return str == nullptr || *str == '\0'; }

bool StringHelper::IsNullOrEmpty(std::string_view str) noexcept { return str.empty(); }

bool StringHelper::IsNullOrEmpty(const std::string& str) noexcept { return str.empty(); }

// Presence is tested first, since an empty optional must not be dereferenced.
bool StringHelper::IsNullOrEmpty(const std::optional<std::string>& str) noexcept { return !str || str->empty(); }

}  // namespace Quillon::Core
