// TvxBitmapStateButton: a button drawn from three pictures (normal, hot, pressed) instead of a
// style entry (the close and next-page buttons). Larger pictures are scaled down to fit,
// smaller ones keep their size; its text is never drawn.
#pragma once

#include "scene/canvas/TvxBitmap.h"
#include "widgets/controls/TvxCustomButton.h"

#include <memory>

namespace hx {

class TvxBitmapStateButton : public TvxCustomButton {
    HX_CLASS(TvxBitmapStateButton)

    explicit TvxBitmapStateButton(TComponent* owner);
    ~TvxBitmapStateButton() override;

    // Filled by the window layout or changed in place; assigning through the published
    // properties does nothing.
    TvxBitmap* Bitmap() const { return bitmap_.get(); }
    TvxBitmap* BitmapDown() const { return bitmapDown_.get(); }
    TvxBitmap* BitmapHot() const { return bitmapHot_.get(); }

    // Picture pixels per logical pixel: 2 for pictures rendered at 2x, which then take the
    // place of their 1x size (not published; the window that loads the pictures sets it).
    float PictureScale() const { return pictureScale_; }
    void SetPictureScale(float scale);

    // The picture for the present state.
    const TvxBitmap& CurrentBitmap() const;
    // Where the picture lands in local coordinates, before snapping to device pixels.
    TvxRect PictureRect(const TvxBitmap& picture) const;

    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void StartTriggerAnimation(TvxObject* instance, std::string_view trigger) override;

private:
    std::unique_ptr<TvxBitmap> bitmap_;
    std::unique_ptr<TvxBitmap> bitmapDown_;
    std::unique_ptr<TvxBitmap> bitmapHot_;
    float pictureScale_ = 1;
};

} // namespace hx
