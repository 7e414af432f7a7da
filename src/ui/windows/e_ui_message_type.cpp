/*
 * Maps message kinds to names and icon paths, and parses names back by comparing them with the
 * same table of names.
 */
#include "ui/windows/e_ui_message_type.h"

namespace Quillon::Game {

std::string_view ToString(E_UiMessageType type) noexcept {
    switch (type) {
        case E_UiMessageType::Info:
            return "Info";
        case E_UiMessageType::Error:
            return "Error";
        case E_UiMessageType::BundleError:
            return "BundleError";
        case E_UiMessageType::BookError:
            return "BookError";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "Info";
}

std::optional<E_UiMessageType> ParseUiMessageType(std::string_view name) noexcept {
    // A new kind must be added to this list as well, or its name will not parse.
    for (auto type : {E_UiMessageType::Info, E_UiMessageType::Error, E_UiMessageType::BundleError,
                      E_UiMessageType::BookError}) {
        // The match is exact, so "error" in lower case gives nullopt.
        if (ToString(type) == name) return type;
    }
    return std::nullopt;
}

std::string_view MessageIconPath(E_UiMessageType type) noexcept {
    switch (type) {
        case E_UiMessageType::Info:
            return "";
        case E_UiMessageType::Error:
            return "sprites/message_icons/error";
        case E_UiMessageType::BundleError:
            return "sprites/message_icons/bundle_error";
        case E_UiMessageType::BookError:
            return "sprites/message_icons/book_error";
    }
    return "";
}

}  // namespace Quillon::Game
