/*
 * Publishes the picture, its margins, the wrap mode and the interpolation flag, and paints the
 * effective bitmap in one of two ways. Any non-zero margin selects a nine-piece frame; otherwise
 * WrapMode picks the placement. Changes to the bitmap, the margins or either setting reach
 * Changed, which marks effects stale and repaints. A bitmap change fires OnBitmapLoaded first.
 * Most destinations are snapped to device pixels so that an unscaled picture lands on whole
 * pixels.
 */
#include "widgets/shapes/TvxImage.h"

#include "scene/ClassBuilder.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/visual/RectMath.h"
#include "widgets/shapes/FitRect.h"

#include <algorithm>

namespace hx {

HX_REGISTER_CLASS(TvxImage, TvxVisualObject)
{
    b.Object("Bitmap", &TvxImage::Bitmap);
    b.Event("OnBitmapLoaded", &TvxImage::OnBitmapLoaded);
    b.Object("BitmapMargins", &TvxImage::BitmapMargins);
    b.Enum("WrapMode", { "vgImageOriginal", "vgImageFit", "vgImageStretch", "vgImageTile" }, &TvxImage::WrapMode,
         &TvxImage::SetWrapMode)
        .Default(TvxImageWrap::vgImageFit);
    b.Boolean("DisableInterpolation", &TvxImage::DisableInterpolation, &TvxImage::SetDisableInterpolation)
        .Default(false);
}

TvxImage::TvxImage(TComponent* owner)
    : TvxVisualObject(owner)
    , bitmap_(std::make_unique<TvxBitmap>())
    , margins_(std::make_unique<TvxBounds>())
{
    // The owned bitmap and margins report edits through these handlers; both capture this, so the
    // destructor clears them.
    bitmap_->OnChange = [this](TObject*) { BitmapChanged(); };
    margins_->OnChange = [this](TObject*) { Changed(); };
}

TvxImage::~TvxImage()
{
    // Cleared before the members are destroyed, so that the handlers capturing this cannot run
    // afterwards.
    bitmap_->OnChange = nullptr;
    margins_->OnChange = nullptr;
}

void TvxImage::Changed()
{
    // Effects are marked stale before the repaint so that they are rebuilt from the new picture.
    MarkEffectsStale();
    Repaint();
}

void TvxImage::BitmapChanged()
{
    // No OnBitmapLoaded and no repaint once the object is being destroyed.
    if (IsDestroying())
        return;
    if (OnBitmapLoaded)
        OnBitmapLoaded(this);
    Changed();
}

void TvxImage::SetWrapMode(TvxImageWrap v)
{
    if (v == wrapMode_)
        return;
    wrapMode_ = v;
    Changed();
}

void TvxImage::SetDisableInterpolation(bool v)
{
    if (v == disableInterpolation_)
        return;
    disableInterpolation_ = v;
    Changed();
}

void TvxImage::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    const TvxBitmap& bmp = bitmap_->Effective();
    if (bmp.IsEmpty())
        return;
    const TvxRect m = margins_->Rect();
    // Any non-zero margin switches to the nine-piece frame, whatever WrapMode says.
    if (m.Left != 0 || m.Top != 0 || m.Right != 0 || m.Bottom != 0)
        PaintNinePieces(*c, bmp, AbsoluteOpacity());
    else
        PaintWrapped(*c, bmp, AbsoluteOpacity());
}

void TvxImage::PaintWrapped(TvxCanvas& c, const TvxBitmap& bmp, float opacity)
{
    const float bw = float(bmp.Width()), bh = float(bmp.Height());
    const TvxRect src { 0, 0, bw, bh };
    const TvxRect local = LocalRect();
    switch (wrapMode_) {
    case TvxImageWrap::vgImageOriginal: {
        const int saved = c.SaveCanvas();
        c.IntersectClipRect(local);
        // The picture keeps its size at the origin. The destination is the source rect snapped,
        // interpolation is always off here, and the clip cuts whatever overhangs.
        c.DrawBitmap(bmp, src, SnapToDevice(c, src), opacity, true);
        c.RestoreCanvas(saved);
        break;
    }
    case TvxImageWrap::vgImageFit: {
        // An empty local rect falls back to the picture's own size. Otherwise a 200x100 picture in
        // a 100x100 area becomes 100x50 at 0,25.
        const TvxRect dst = IsEmptyRect(local) ? src : FitRectInto(bw, bh, local);
        c.DrawBitmap(bmp, src, SnapToDevice(c, dst), opacity, disableInterpolation_);
        break;
    }
    case TvxImageWrap::vgImageStretch:
        // Stretch ignores the aspect and draws to the local rect unsnapped, honouring
        // DisableInterpolation.
        c.DrawBitmap(bmp, src, local, opacity, disableInterpolation_);
        break;
    case TvxImageWrap::vgImageTile: {
        const int saved = c.SaveCanvas();
        c.IntersectClipRect(local);
        // Copies per axis: a Width of 100 over a 30-pixel picture gives RoundEven(3.33) = 3. The
        // loops then draw indices 0..3, four copies reaching 120, and the clip trims the excess.
        const double nx = RoundEven(Width() / bw), ny = RoundEven(Height() / bh);
        // A 10-pixel picture over 1000x1000 gives 101 x 101 = 10201 copies, above MaxTileCopies,
        // so the single texture fill is used.
        if ((nx + 1) * (ny + 1) > MaxTileCopies) {
            // A small picture over a large area: one fill with the picture as a repeating
            // texture (anchored at the object's origin, as the copies are) instead of
            // thousands of separate draws.
            TvxBrush texture;
            texture.SetStyle(vgBrushBitmap);
            texture.Bitmap().Bitmap().Assign(bmp);
            texture.Bitmap().SetWrapMode(vgWrapTile);
            c.Fill().Assign(texture);
            c.FillRect(local, 0, 0, AllCorners, opacity);
        } else {
            for (int j = 0; j <= int(ny); ++j) {
                for (int i = 0; i <= int(nx); ++i) {
                    // Copy i,j starts at i*bw, j*bh and is snapped on its own, always without
                    // interpolation.
                    const TvxRect dst = OffsetRect(src, i * bw, j * bh);
                    c.DrawBitmap(bmp, src, SnapToDevice(c, dst), opacity, true);
                }
            }
        }
        c.RestoreCanvas(saved);
        break;
    }
    }
}

// The margins cut both the picture and the area into three columns and three rows: corners
// keep their size, edges stretch along their side, the centre both ways. The grid is snapped
// once, so that neighbouring pieces share their edges exactly and no seam shows.
void TvxImage::PaintNinePieces(TvxCanvas& c, const TvxBitmap& bmp, float opacity)
{
    const TvxRect m = margins_->Rect();
    const float bw = float(bmp.Width()), bh = float(bmp.Height());
    // Source cuts: a 30-pixel-wide picture with Left 8 and Right 8 gives the columns 0..8, 8..22
    // and 22..30.
    const float sx[4] = { 0, m.Left, bw - m.Right, bw };
    const float sy[4] = { 0, m.Top, bh - m.Bottom, bh };
    // The inner rect is the area less the margins, so corners land at their picture size. Snapping
    // inner and outer once fixes the four grid lines per axis.
    const TvxRect inner = SnapToDevice(c, { m.Left, m.Top, Width() - m.Right, Height() - m.Bottom });
    const TvxRect outer = SnapToDevice(c, LocalRect());
    const float dx[4] = { outer.Left, inner.Left, inner.Right, outer.Right };
    const float dy[4] = { outer.Top, inner.Top, inner.Bottom, outer.Bottom };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const TvxRect src { sx[col], sy[row], sx[col + 1], sy[row + 1] };
            const TvxRect dst { dx[col], dy[row], dx[col + 1], dy[row + 1] };
            // A zero margin gives a column or row with no width; that piece is skipped rather than
            // drawn.
            if (IsEmptyRect(src) || IsEmptyRect(dst))
                continue;
            c.DrawBitmap(bmp, src, dst, opacity, true);
        }
    }
}

} // namespace hx
