// TvxImage: a picture in the scene (a window's background, a button's face). It places the
// picture at its own size, fitted, stretched or tiled, or as a nine-piece frame whose
// corners keep their size while the edges and centre stretch.
#pragma once

#include "scene/TvxBounds.h"
#include "scene/canvas/TvxBitmap.h"
#include "scene/visual/TvxVisualObject.h"

#include <memory>

namespace hx {

enum class TvxImageWrap { vgImageOriginal, vgImageFit, vgImageStretch, vgImageTile };

class TvxImage : public TvxVisualObject {
    HX_CLASS(TvxImage)

    explicit TvxImage(TComponent* owner);
    ~TvxImage() override;

    TvxBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(const TvxBitmap& bitmap) { bitmap_->Assign(bitmap); }
    TNotifyEvent OnBitmapLoaded;
    // Widths of the border strips (left, top, right, bottom), in the picture and on screen.
    TvxBounds* BitmapMargins() const { return margins_.get(); }
    void SetBitmapMargins(const TvxBounds& m) { margins_->Assign(m); }
    TvxImageWrap WrapMode() const { return wrapMode_; }
    void SetWrapMode(TvxImageWrap v);
    bool DisableInterpolation() const { return disableInterpolation_; }
    void SetDisableInterpolation(bool v);

    void Paint() override;

    // Above this many tiles the picture is tiled as a texture fill in one call.
    static constexpr double MaxTileCopies = 4096;

private:
    void Changed();
    void BitmapChanged();
    void PaintWrapped(TvxCanvas& c, const TvxBitmap& bmp, float opacity);
    void PaintNinePieces(TvxCanvas& c, const TvxBitmap& bmp, float opacity);

    std::unique_ptr<TvxBitmap> bitmap_;
    std::unique_ptr<TvxBounds> margins_;
    TvxImageWrap wrapMode_ = TvxImageWrap::vgImageFit;
    bool disableInterpolation_ = false;
};

} // namespace hx
