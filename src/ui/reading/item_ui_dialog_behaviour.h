#pragma once
// The item view: a picture of something the hero finds, with a caption, an optional header and a
// button that puts it away. Putting it away plays "hide" and runs the task's action 0.5 s later.
//
// Layout, under the view's animated root ("appear", "idle", "hide", "hidden_idle"):
//   "inner"              the content, shown by Open() and hidden by Close()
//   "inner/header"       header text;  "inner/image" the picture;  "inner/caption" the caption
//   "inner/button"       the button

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/reading/i_dialog_element.h"
#include "ui/reading/picture_loader.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Platform {
class ButtonView;
class ImageView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class ItemUIDialogBehaviour : public IDialogElement {
public:
    // Seconds from the button to the action.
    static constexpr double kHideDelay = 0.5;

    ItemUIDialogBehaviour(Platform::View& root, Platform::Scheduler& scheduler);
    ~ItemUIDialogBehaviour() override;
    ItemUIDialogBehaviour(const ItemUIDialogBehaviour&) = delete;
    ItemUIDialogBehaviour& operator=(const ItemUIDialogBehaviour&) = delete;

    // Loads an item picture by its asset path into the view's picture source; "" when there is
    // none (the view then shows no picture).
    std::string LoadPicture(std::string_view spriteAsset);
    // `image`: a key of the picture source (LoadPicture's answer), "" for no picture.
    void Setup(std::string image, std::function<void()> action, std::string text, std::string header);
    void Open() override;
    void Close() override;
    // The button: plays "hide" and runs the action 0.5 s later. Once per Setup: a second press
    // while the item goes away must not run the story's next task twice.
    void Hide();

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::View* Inner() const noexcept { return _inner.Get(); }
    Platform::ImageView* Image() const noexcept;
    Platform::TextView* Caption() const noexcept;
    Platform::TextView* Header() const noexcept;
    Platform::ButtonView* Button() const noexcept;
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    void Play(std::string_view state);

    Platform::ViewRef _root;
    Platform::ViewRef _inner;
    Platform::ViewRef _textName;
    Platform::ViewRef _textHeader;
    Platform::ViewRef _image;
    Platform::ViewRef _button;
    Platform::Scheduler* _scheduler;
    PictureLoader _pictures;
    RoutineGroup _routines;
    std::function<void()> _action;
    bool _hiding = false;
    std::vector<std::string> _missing;
};

}  // namespace Quillon::Game
