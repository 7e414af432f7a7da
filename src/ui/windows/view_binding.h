#pragma once
// Finding the views a controller drives inside its layout. A layout is our own data, but a
// missing or mistyped view must not crash the game: the lookup logs an error naming the
// controller and the path, remembers it, and the controller skips what it cannot reach.

#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"

namespace Quillon::Game {

class ViewBinding {
public:
    // `owner` names the controller in error lines ("MessagesWindow").
    ViewBinding(Platform::View& root, std::string owner) : _root(&root), _owner(std::move(owner)) {}

    // The view of type T at `path` under the root ("" is the root itself), or nullptr (logged).
    template <class T>
    T* Require(std::string_view path) {
        T* view = _root->FindAs<T>(path);
        if (view == nullptr) Report(path, _root->Find(path) != nullptr);
        return view;
    }
    // The view at `path` when it is there; nothing is logged when it is not.
    template <class T>
    T* Optional(std::string_view path) const {
        return _root->FindAs<T>(path);
    }

    // The paths that were required and not found (or of another type), in lookup order.
    const std::vector<std::string>& Missing() const noexcept { return _missing; }

private:
    void Report(std::string_view path, bool wrongType);

    Platform::View* _root;
    std::string _owner;
    std::vector<std::string> _missing;
};

}  // namespace Quillon::Game
