/*
 * Emits at most one draw command per view: a plain rectangle when no picture is set, otherwise a
 * tinted picture. Picture sizes come from a texture source, reached through the tree when sizing
 * the view and through the draw context when fitting the picture. Cloning goes through
 * CopyImageTo, which copies the base state and then the picture fields.
 */
#include "platform/image_view.h"

#include "platform/texture_source.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

ImageView::ImageView(std::string name, ViewKind kind) : View(std::move(name), kind) { SetBlocksRaycasts(true); }

bool ImageView::SetNativeSize() {
    if (_picture.empty()) return false;
    ViewTree* tree = Tree();
    if (tree == nullptr || tree->Textures() == nullptr) return false;
    const auto size = tree->Textures()->LoadPicture(_picture);
    if (!size) return false;
    // The rectangle becomes the picture's size; with stretched anchors the stretch is taken
    // off the size, so anchors and pivot stay where the layout put them. Unstretched anchors
    // stretch nothing, and the parents' rectangles need not be worked out.
    Vec2 span{0.0f, 0.0f};
    if (AnchorMin() != AnchorMax()) {
        const Rect current = LocalRect();
        span = Vec2{current.width - Size().x, current.height - Size().y};
    }
    // With a stretch of 500, a picture 100 wide sets the size to -400, and 500 - 400 gives the 100
    // wanted.
    SetSize(Vec2{static_cast<float>(size->width) - span.x, static_cast<float>(size->height) - span.y});
    return true;
}

void ImageView::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                   const std::optional<Rect>& clip) const {
    Rect dest = placement.screenRect;
    if (dest.IsEmpty() || context.list == nullptr) return;
    const Color color = GetColor().WithOpacity(opacity);
    if (color.a == 0) return;
    if (_picture.empty()) {
        context.list->commands.push_back(DrawCommand{RectCommand{dest, color}, clip});
        return;
    }
    if (_preserveAspect && context.textures != nullptr) {
        // An unknown or zero size skips the fitting, which also avoids dividing by zero; the
        // picture then fills the whole rectangle.
        if (const auto size = context.textures->LoadPicture(_picture); size && size->width > 0 && size->height > 0) {
            const float pictureAspect = static_cast<float>(size->width) / static_cast<float>(size->height);
            const float rectAspect = dest.width / dest.height;
            // The tighter side keeps its full length and the other is centred. A 200x100 picture
            // in a 100x100 rectangle has aspect 2 > 1, so h = 50 and y moves down by 25.
            if (pictureAspect > rectAspect) {
                const float h = dest.width / pictureAspect;
                dest = Rect{dest.x, dest.y + (dest.height - h) / 2, dest.width, h};
            } else {
                const float w = dest.height * pictureAspect;
                dest = Rect{dest.x + (dest.width - w) / 2, dest.y, w, dest.height};
            }
        }
    }
    context.list->commands.push_back(DrawCommand{PictureCommand{dest, _picture, color, _slice}, clip});
}

// A field added to this class must be copied here too, or clones lose it.
void ImageView::CopyImageTo(ImageView& other) const {
    CopyBaseTo(other);
    other._picture = _picture;
    other._preserveAspect = _preserveAspect;
    other._slice = _slice;
}

std::unique_ptr<View> ImageView::CloneSelf() const {
    auto copy = std::make_unique<ImageView>(Name(), Kind());
    CopyImageTo(*copy);
    return copy;
}

}  // namespace Quillon::Platform
