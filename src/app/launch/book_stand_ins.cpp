/*
 * Fills a row's "buttons" view with one button per language code and keeps the current language's
 * button in the chosen colours. The constructor makes, names, places and wires the buttons, then
 * calls Refresh, which finds them again by name. A click only passes the code to the callback and
 * recolours nothing, so Refresh has to run again once the current language has changed.
 */
#include "app/launch/book_stand_ins.h"

#include <fmt/format.h>

#include <algorithm>

#include "books/book_manager.h"
#include "books/library_manager.h"
#include "core/book_entity.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::App {

using Core::GameLogger;
using Game::BookManager;
using Game::LibraryManager;

// ---------------------------------------------------------------- the language switch

LanguageSwitch::LanguageSwitch(Platform::View& row, std::function<std::unique_ptr<Platform::View>()> makeButton,
                               std::vector<std::string> languages, std::function<void(const std::string&)> onChoose)
    : _row(&row), _languages(std::move(languages)), _onChoose(std::move(onChoose)) {
    Platform::View* buttons = row.Find("buttons");
    if (buttons == nullptr) {
        GameLogger::LogError("quillon --book: ui/language_switch.json has no view \"buttons\"");
        return;
    }
    // Right-aligned, the first language leftmost.
    constexpr float kWidth = 120.0F;
    constexpr float kGap = 20.0F;
    const auto count = static_cast<float>(_languages.size());
    for (std::size_t i = 0; i < _languages.size(); ++i) {
        std::unique_ptr<Platform::View> made = makeButton();
        if (!made) return;
        // The language code is the key by which Refresh finds this button again.
        made->SetName(_languages[i]);
        // Offsets run left from 0: with three languages the buttons stand at -280, -140 and 0, a
        // step of 120 + 20.
        made->SetPosition({-(count - 1.0F - static_cast<float>(i)) * (kWidth + kGap), 0.0F});
        Platform::View* view = buttons->AddChild(std::move(made));
        if (auto* label = view->FindAs<Platform::TextView>("label")) label->SetText(_languages[i]);
        if (auto* button = dynamic_cast<Platform::ButtonView*>(view)) {
            // The handler keeps `this`, so the switch must stay alive and in place while its
            // buttons can be clicked.
            button->SetOnClick([this, language = _languages[i]] {
                if (language == Core::LanguageHelper::CurrentLanguage()) return;
                if (_onChoose) _onChoose(language);
            });
        }
    }
    Refresh();
}

void LanguageSwitch::Refresh() {
    // The row is asked for on each call and may be gone, in which case nothing is coloured.
    Platform::View* row = _row.Get();
    Platform::View* buttons = row != nullptr ? row->Find("buttons") : nullptr;
    if (buttons == nullptr) return;
    const std::string current = Core::LanguageHelper::CurrentLanguage();
    for (const std::string& language : _languages) {
        Platform::View* button = buttons->Find(language);
        if (button == nullptr) continue;
        const bool chosen = language == current;
        button->SetColor(chosen ? Platform::Color{0x5E, 0x4A, 0x86, 0xFF} : Platform::Color{0xCF, 0xC6, 0xDE, 0xFF});
        if (auto* label = button->FindAs<Platform::TextView>("label")) {
            label->SetColor(chosen ? Platform::Color::White() : Platform::Color{0x2E, 0x26, 0x30, 0xFF});
        }
    }
}

}  // namespace Quillon::App
