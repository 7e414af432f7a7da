#pragma once
// An item picture with a caption, or a story photo, shown full screen; the story goes on when
// the view is closed.
// - show_item looks its image id up in the configuration's "images"; an id without a path shows
//   nothing and leaves the story waiting for the player's next tap.
// - show_photo opens the photo view for a photo id of the book's photo list; when it closes the
//   crystal counter (shown for a photo not open yet) is hidden again.

#include "tasks/book_text.h"
#include "tasks/task_base.h"

#include <optional>
#include <string>

namespace Quillon::Game {

class ShowItemTask final : public TaskBase {
public:
    ShowItemTask(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    std::string Image;  // key of the book configuration's "images"
    BookText Text;
};

class ShowPhotoTask final : public TaskBase {
public:
    explicit ShowPhotoTask(TaskContextPtr context);
    void Execute() override;

    std::string Image;  // photo id of the book's photo list
};

}  // namespace Quillon::Game
