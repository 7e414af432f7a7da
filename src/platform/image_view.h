#pragma once
// A picture (by resource path) stretched over the view's rectangle and tinted by its colour; a
// view with no picture is a plain rectangle of its colour. Blocks raycasts by default.

#include <string>
#include <string_view>

#include "platform/view.h"

namespace Quillon::Platform {

class ImageView : public View {
public:
    explicit ImageView(std::string name, ViewKind kind = ViewKind::Image);

    const std::string& Picture() const noexcept { return _picture; }
    // The path is copied into the view's own buffer (kept from one picture to the next).
    void SetPicture(std::string_view path) { _picture.assign(path); }
    // Keep the picture's proportions inside the rectangle (centred) instead of stretching it.
    bool PreservesAspect() const noexcept { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) noexcept { _preserveAspect = preserve; }
    // Nine-slice borders in picture pixels; zero: stretched whole.
    const Insets& Slice() const noexcept { return _slice; }
    void SetSlice(Insets slice) noexcept { _slice = slice; }

    // Sizes the view to its picture's pixel size (through the tree's picture source). False,
    // and nothing changes, when there is no picture, no source, or the picture cannot be loaded.
    bool SetNativeSize();

    void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                            const std::optional<Rect>& clip) const override;

protected:
    std::unique_ptr<View> CloneSelf() const override;
    void CopyImageTo(ImageView& other) const;

private:
    std::string _picture;
    bool _preserveAspect = false;
    Insets _slice;
};

}  // namespace Quillon::Platform
