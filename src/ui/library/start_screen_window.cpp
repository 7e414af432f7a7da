/*
 * Fills a fixed set of layout elements with books, reveals them in time with the window's
 * animation and starts the book that is tapped. The window owns a controller, which owns the
 * elements; ShowStartScreenWithBooks hands the ids down, and animation events come back by name
 * with the element's index at the end. A tap goes from the element straight to LibraryManager and
 * then to a report function shared by all windows of this type.
 */
#include "ui/library/start_screen_window.h"

#include <fmt/format.h>

#include "books/library_manager.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "ui/library/book_cards.h"
#include "ui/library/gui_controller.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;

// The function-local static is built on first use and outlives the windows. It is returned by
// reference so that the window's constructor can replace it and an element can call it without
// knowing its window.
std::function<void(const std::string&)>& StartScreenWindow::ChooseFirstBookReport() {
    static std::function<void(const std::string&)> report;
    return report;
}

// The click handler captures this, so an element must keep its address; the controller therefore
// holds elements by unique_ptr.
StartScreenBookElement::StartScreenBookElement(Platform::View& element) : _element(&element) {
    OnClick(dynamic_cast<ButtonView*>(&element), [this] { Click_GUIAction(); });
}

// Can be run again for the same book, which is how a language change refreshes the texts. An
// unknown id gets an empty banner key. It also shows the element, undoing an earlier hide.
void StartScreenBookElement::Initialize(const std::string& bookId) {
    _bookId = bookId;
    Platform::View* element = _element.Get();
    if (element == nullptr) return;
    element->Show();
    const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId);
    SetPicture(element->FindAs<ImageView>("banner"), _pictures, book != nullptr ? book->Banner : "");
    SetText(element->FindAs<TextView>("title"), LibraryManager::Instance().GetStoriesListLocaledText(bookId));
    FillBookTags(element->Find("tags"), bookId);
}

void StartScreenBookElement::Click_GUIAction() {
    // An element that was not given a book has an empty id and ignores the tap.
    if (_bookId.empty()) return;
    Core::GameLogger::Log("StartScreenBookElement.Click_GUIAction " + _bookId);
    LibraryManager::Instance().RunBook(_bookId, [] { if (auto* gui = GUIController::Instance()) gui->LoadStory(); }, "");
    if (auto& report = StartScreenWindow::ChooseFirstBookReport()) report(_bookId);
}

StartScreenController::StartScreenController(Platform::View& elements) {
    // Indices must run on without a gap: with element_0, element_1 and element_3 the search ends
    // at 2 and two elements are used.
    for (std::size_t i = 0;; ++i) {
        Platform::View* element = elements.FindChild(fmt::format("element_{}", i));
        if (element == nullptr) break;
        _elements.push_back(std::make_unique<StartScreenBookElement>(*element));
    }
}

void StartScreenController::Initialize(const std::vector<std::string>& books) {
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        if (i < books.size()) {
            _elements[i]->Initialize(books[i]);
        } else {
            // With four elements and two books, elements 2 and 3 are hidden. They keep the id of
            // any earlier book, so the id alone does not tell whether an element is in use.
            SetShown(_elements[i]->Element(), false);
        }
    }
}

void StartScreenController::WasShown_AnimEvnt(std::size_t index) {
    if (index < _elements.size()) PlayState(_elements[index]->Element(), "StartBookElementShow");
}

StartScreenWindow::StartScreenWindow(Platform::View& window, Platform::Scheduler& scheduler,
                                     std::function<void(const std::string&)> onChooseFirstBook)
    : BaseWindow(window, scheduler) {
    if (onChooseFirstBook) ChooseFirstBookReport() = std::move(onChooseFirstBook);
    if (Platform::View* elements = FrameOf(window).Find("inner/elements")) {
        _controller = std::make_unique<StartScreenController>(*elements);
    } else {
        Core::GameLogger::LogError("StartScreenWindow: the layout lacks inner/elements");
    }
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            constexpr std::string_view prefix = "WasShown_AnimEvnt_";
            // The number after the prefix is the element's index: "WasShown_AnimEvnt_2" plays
            // element 2. An index past the end, or a negative one turned into a huge size_t, is
            // dropped by the controller's range check.
            if (_controller && name.substr(0, prefix.size()) == prefix)
                _controller->WasShown_AnimEvnt(static_cast<std::size_t>(std::atoi(std::string(name.substr(prefix.size())).c_str())));
        });
    }
    window.Hide();
    InitLocalizations();
}

// Both the pending delay and the animator's handler capture this window, so they are cut off here.
// The view may already be gone, hence the check.
StartScreenWindow::~StartScreenWindow() {
    _routine.Stop();
    if (Platform::View* window = Window())
        if (Platform::Animator* animator = window->GetAnimator()) animator->SetEventHandler({});
}

void StartScreenWindow::ShowStartScreenWithBooks(const std::vector<std::string>& books) {
    Show();
    if (_controller) _controller->Initialize(books);
    // Routines of the chooser wait on the scheduler: 0.01 s, the show, 1 s, the main preloader goes.
    _routine = GetScheduler().Delay(0.01, [this] {
        PlayState(Window(), "StartBookScreenShow");
        // The same handle takes over the second delay, so the destructor stops whichever step is
        // pending. The main preloader goes about 1.01 s after the call, once the show animation
        // has had a second to run.
        _routine = GetScheduler().Delay(1.0, [] {
            GUIController* gui = GUIController::Instance();
            if (gui != nullptr && gui->Windows().MainPreloader != nullptr) gui->Windows().MainPreloader->Hide();
        });
    });
}

void StartScreenWindow::InitLocalizations() {
    Platform::View* window = Window();
    if (window == nullptr) return;
    Platform::View& frame = FrameOf(*window);
    SetText(frame.FindAs<TextView>("inner/title"), UiText("start_screen_title"));
    SetText(frame.FindAs<TextView>("inner/subtitle"), UiText("start_screen_subtitle"));
    if (!_controller) return;
    for (const auto& element : _controller->Elements()) {
        Platform::View* view = element->Element();
        // Hidden elements are passed over because Initialize would show them again with their old
        // book. When the constructor calls this no element has an id yet, so just the title and
        // subtitle are set.
        if (!element->BookId().empty() && view != nullptr && view->IsVisible()) element->Initialize(element->BookId());
    }
}

}  // namespace Quillon::Game
