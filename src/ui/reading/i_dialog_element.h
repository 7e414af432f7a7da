#pragma once
// An element view of the reading screen that can be the last one shown: the text views, the name
// input, the item and the photo. The dialog system closes the last element before it shows the
// next one.

namespace Quillon::Game {

class IDialogElement {
public:
    virtual ~IDialogElement() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

}  // namespace Quillon::Game
