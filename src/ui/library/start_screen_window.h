#pragma once
// The first-book chooser (resources/ui/start_screen.json): up to as many books as it has
// elements, each with its banner, title and tags; a tap starts the book and reports the choice.
// Nothing in the game opens it; the developer panel may.
//
// Layout, under the window's root (animated "StartBookScreenShow", which reports
// "WasShown_AnimEvnt_<index>" as each element is due):
//   inner/{title, subtitle, elements/element_0 …}
// An element: a button with banner, title, tags/tag_0 … (icon, label); animated
// "StartBookElementShow".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/routine_handle.h"
#include "platform/view.h"
#include "ui/library/library_view_helpers.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class StartScreenBookElement {
public:
    explicit StartScreenBookElement(Platform::View& element);
    void Initialize(const std::string& bookId);
    void Click_GUIAction();
    const std::string& BookId() const noexcept { return _bookId; }
    Platform::View* Element() const noexcept { return _element.Get(); }

private:
    Platform::ViewRef _element;
    std::string _bookId;
    PictureLoader _pictures;
};

class StartScreenController {
public:
    explicit StartScreenController(Platform::View& elements);
    // Fills the first elements with the books and hides the rest.
    void Initialize(const std::vector<std::string>& books);
    void WasShown_AnimEvnt(std::size_t index);
    const std::vector<std::unique_ptr<StartScreenBookElement>>& Elements() const noexcept { return _elements; }

private:
    std::vector<std::unique_ptr<StartScreenBookElement>> _elements;
};

class StartScreenWindow : public BaseWindow {
public:
    // `onChooseFirstBook` reports the choice (`SendChooseFirstBook`).
    StartScreenWindow(Platform::View& window, Platform::Scheduler& scheduler,
                      std::function<void(const std::string&)> onChooseFirstBook = {});
    ~StartScreenWindow() override;

    void ShowStartScreenWithBooks(const std::vector<std::string>& books);
    void InitLocalizations() override;
    StartScreenController* Controller() const noexcept { return _controller.get(); }

    static std::function<void(const std::string&)>& ChooseFirstBookReport();

private:
    std::unique_ptr<StartScreenController> _controller;
    Platform::RoutineHandle _routine;
};

}  // namespace Quillon::Game
