#pragma once
// Shared by the analytics tests: an event as a recording service heard it, in one line.

#include "services/analytics_parameters.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

namespace Quillon::Game::Testing {

// "name" without parameters; "name{a=\"text\",b=3i,c=0.5d}" with them, in the order they were
// added (texts quoted, whole numbers marked i, other numbers d).
inline std::string DescribeEvent(std::string_view name, const AnalyticsParameters* parameters) {
    std::string text(name);
    if (parameters == nullptr) return text;
    text += "{";
    bool first = true;
    for (const auto& [key, value] : parameters->Entries()) {
        if (!first) text += ",";
        first = false;
        text += key + "=";
        if (const auto* s = std::get_if<std::string>(&value)) {
            text += "\"" + *s + "\"";
        } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
            text += std::to_string(*i) + "i";
        } else {
            std::ostringstream number;
            number << std::get<double>(value);
            text += number.str() + "d";
        }
    }
    return text + "}";
}

}  // namespace Quillon::Game::Testing
