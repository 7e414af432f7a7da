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

// ---------------------------------------------------------------- the book window

BookWindowStandIn::BookWindowStandIn(BooksBundlesSystem::BookPreloader& preloader, Platform::Scheduler& scheduler,
                                     Game::DialogSystem& dialog, std::function<void()> onOpened)
    : _preloader(preloader), _scheduler(scheduler), _dialog(dialog), _onOpened(std::move(onOpened)) {}

BookWindowStandIn::~BookWindowStandIn() { _routine.Stop(); }

void BookWindowStandIn::SetPreloader(const std::string& preloaderImage, const std::string& preloaderIcon) {
    // The pictures are the book's downloaded icons: decoded into the window's picture source first.
    Platform::View* window = _preloader.Window();
    Platform::ITextureSource* textures = window != nullptr && window->Tree() != nullptr ? window->Tree()->Textures() : nullptr;
    _preloader.SetupImage(_pictures.Load(textures, preloaderImage), _pictures.Load(textures, preloaderIcon));
    _preloader.Show();
}

void BookWindowStandIn::RunBookRoutine(const std::string& preloaderImage, const std::string& preloaderIcon) {
    GameLogger::Log("BookWindow.RunBookRoutine");
    SetPreloader(preloaderImage, preloaderIcon);
    // One second of game time, then the book opens out of black on its first task. A routine
    // started again (a language switch rebuilding the chapter) replaces the one still waiting.
    _routine.Stop();
    _routine = _scheduler.Delay(1.0, [this] {
        GameLogger::Log("BookWindow: the book opens");
        _preloader.Hide();
        BookManager::Instance().RunNextTaskAuto();
        _dialog.PlayFadeAnimation("fade_from_black", Game::ColorRgba{0, 0, 0, 1});
        if (_onOpened) _onOpened();
    });
}

// ---------------------------------------------------------------- the library panel

namespace {

void PlayState(Platform::View* view, std::string_view state) {
    if (view == nullptr) return;
    if (Platform::Animator* animator = view->GetAnimator()) animator->Play(state);
}

}  // namespace

BookLibraryPanel::BookLibraryPanel(Platform::View& panel, std::function<void()> onContinue)
    : _panel(&panel), _onContinue(std::move(onContinue)) {
    if (auto* button = panel.FindAs<Platform::ButtonView>("box/continue")) {
        button->SetOnClick([this] {
            if (!IsShown()) return;
            Hide();
            if (_onContinue) _onContinue();
        });
    } else {
        GameLogger::LogError("quillon --book: ui/book_library.json has no button \"box/continue\"");
    }
}

void BookLibraryPanel::SetText(std::string_view path, std::string text) {
    Platform::View* panel = _panel.Get();
    if (auto* view = panel != nullptr ? panel->FindAs<Platform::TextView>(path) : nullptr) view->SetText(std::move(text));
}

void BookLibraryPanel::Show(const std::string& bookId) {
    Platform::View* panel = _panel.Get();
    if (panel == nullptr) return;
    LibraryManager& library = LibraryManager::Instance();
    const Core::BookEntity* book = library.FindBook(bookId);
    if (auto* banner = panel->FindAs<Platform::ImageView>("box/banner")) {
        banner->SetPicture(_pictures.LoadFor(*banner, book != nullptr ? book->Banner : std::string()));
    }
    const std::string title = library.GetStoriesListLocaledText(bookId);
    SetText("box/title", title.empty() ? bookId : title);
    std::string chapter;
    try {
        const std::string chapterId = library.GetLastChapterIdForBook(bookId);
        const std::string chapterTitle = library.GetCurrentChapterTitle(chapterId);
        chapter = fmt::format("You are reading <b>{}</b>. Your place in the book is kept.",
                              chapterTitle.empty() ? chapterId : chapterTitle);
    } catch (const std::exception& e) {
        GameLogger::LogError("quillon --book: the chapter of the book cannot be told", e);
    }
    SetText("box/chapter", std::move(chapter));
    PlayState(panel, "appear");
}

void BookLibraryPanel::Hide() { PlayState(_panel.Get(), "hide"); }

bool BookLibraryPanel::IsShown() const {
    Platform::View* panel = _panel.Get();
    if (panel == nullptr) return false;
    const Platform::Animator* animator = panel->GetAnimator();
    return animator != nullptr && (animator->CurrentState() == "appear" || animator->CurrentState() == "idle");
}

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
        made->SetName(_languages[i]);
        made->SetPosition({-(count - 1.0F - static_cast<float>(i)) * (kWidth + kGap), 0.0F});
        Platform::View* view = buttons->AddChild(std::move(made));
        if (auto* label = view->FindAs<Platform::TextView>("label")) label->SetText(_languages[i]);
        if (auto* button = dynamic_cast<Platform::ButtonView*>(view)) {
            button->SetOnClick([this, language = _languages[i]] {
                if (language == Core::LanguageHelper::CurrentLanguage()) return;
                if (_onChoose) _onChoose(language);
            });
        }
    }
    Refresh();
}

void LanguageSwitch::Refresh() {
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
