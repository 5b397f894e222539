/*
 * Draws a button from one of three owned pictures chosen by state: pressed wins over hover, and
 * hover wins over normal. The pictures start at 1×1 and repaint the button when they change; the
 * destructor unhooks those handlers. Paint sizes the picture by PictureScale, shrinks it to fit
 * while keeping its aspect ratio, centres it and, for a pure translation, snaps it to device
 * pixels. Mouse enter, mouse leave and any pressed trigger repaint, so the drawn picture follows
 * the state.
 */
#include "widgets/controls/TvxBitmapStateButton.h"

#include "scene/ClassBuilder.h"
#include "scene/TextUtil.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/visual/RectMath.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

    // An owned picture whose published setter ignores what it is given; the stored form still
    // reaches it through "Bitmap.PNG".
    template <class B> void PictureProperty(B& b, const char* name, TvxBitmap* (TvxBitmapStateButton::*get)() const)
    {
        auto r = b.Object(name, get);
        r.Info().set = [](TPersistent&, const TValue&) {};
    }

} // namespace

HX_REGISTER_CLASS(TvxBitmapStateButton, TvxCustomButton)
{
    // These match the 64 × 64 size set in the constructor.
    b.Redefine("Width").Default(64);
    b.Redefine("Height").Default(64);
    PictureProperty(b, "Bitmap", &TvxBitmapStateButton::Bitmap);
    PictureProperty(b, "BitmapDown", &TvxBitmapStateButton::BitmapDown);
    PictureProperty(b, "BitmapHot", &TvxBitmapStateButton::BitmapHot);
}

TvxBitmapStateButton::TvxBitmapStateButton(TComponent* owner)
    : TvxCustomButton(owner)
    , bitmap_(std::make_unique<TvxBitmap>(1, 1))
    , bitmapDown_(std::make_unique<TvxBitmap>(1, 1))
    , bitmapHot_(std::make_unique<TvxBitmap>(1, 1))
{
    SetWidth(64);
    SetHeight(64);
    // Any change to a picture, including loading new pixels, repaints the button.
    for (TvxBitmap* bm : { bitmap_.get(), bitmapDown_.get(), bitmapHot_.get() })
        bm->OnChange = [this](TObject*) { Repaint(); };
}

TvxBitmapStateButton::~TvxBitmapStateButton()
{
    // The handlers capture this, so they are cleared before the member pictures are freed after
    // this body.
    for (TvxBitmap* bm : { bitmap_.get(), bitmapDown_.get(), bitmapHot_.get() })
        bm->OnChange = nullptr;
}

const TvxBitmap& TvxBitmapStateButton::CurrentBitmap() const
{
    if (IsPressed())
        return *bitmapDown_;
    if (IsMouseOver())
        return *bitmapHot_;
    return *bitmap_;
}

void TvxBitmapStateButton::SetPictureScale(float scale)
{
    // Zero, negative and NaN scales are rejected, since the negated comparison also catches NaN.
    // An unchanged scale skips the repaint.
    if (!(scale > 0) || scale == pictureScale_)
        return;
    pictureScale_ = scale;
    Repaint();
}

TvxRect TvxBitmapStateButton::PictureRect(const TvxBitmap& picture) const
{
    float w = float(picture.Width()) / pictureScale_;
    float h = float(picture.Height()) / pictureScale_;
    // Example: a 200×100 picture at scale 2 is 100×50 logical pixels. In a 64×64 button the ratio
    // is max(100/64, 50/64) = 1.5625, giving 64 and 32 before RoundEven. A ratio of 1 or less
    // keeps the size.
    const float ratio = std::max(w / Width(), h / Height());
    if (ratio > 1) {
        w = RoundEven(w / ratio);
        h = RoundEven(h / ratio);
    }
    const float left = (Width() - w) / 2;
    const float top = (Height() - h) / 2;
    return { left, top, left + w, top + h };
}

void TvxBitmapStateButton::Paint()
{
    const TvxBitmap& picture = CurrentBitmap();
    TvxCanvas* canvas = Canvas();
    // This returns before PictureRect, which divides by Width and Height.
    if (!canvas || picture.IsEmpty() || Width() <= 0 || Height() <= 0)
        return;
    TvxRect dst = PictureRect(picture);
    // A picture between device pixels is resampled and looks soft: move it onto whole device
    // pixels when the object is only translated.
    const TvxMatrix& m = GetAbsoluteMatrix();
    // Only an unscaled, unrotated matrix is snapped; m31 and m32 are its translation. Example:
    // translation 10.3, dst.Left 0 and canvas scale 2 give round(20.6)/2 - 10.3 = 0.2, which lands
    // at absolute 10.5, a whole device pixel.
    if (m.m11 == 1 && m.m22 == 1 && m.m12 == 0 && m.m21 == 0) {
        const float s = float(canvas->Scale());
        const float left = std::round((m.m31 + dst.Left) * s) / s - m.m31;
        const float top = std::round((m.m32 + dst.Top) * s) / s - m.m32;
        dst = { left, top, left + dst.Width(), top + dst.Height() };
    }
    const TvxRect src { 0, 0, float(picture.Width()), float(picture.Height()) };
    // The whole picture is the source, and the snap keeps the destination's width and height.
    canvas->DrawBitmap(picture, src, dst, AbsoluteOpacity());
}

void TvxBitmapStateButton::MouseEnter()
{
    TvxCustomButton::MouseEnter();
    Repaint();
}

void TvxBitmapStateButton::MouseLeave()
{
    TvxCustomButton::MouseLeave();
    Repaint();
}

void TvxBitmapStateButton::StartTriggerAnimation(TvxObject* instance, std::string_view trigger)
{
    // Any trigger containing "ispressed", in any letter case, repaints, because CurrentBitmap
    // reads IsPressed.
    if (LowerAscii(trigger).find("ispressed") != std::string::npos)
        Repaint();
    TvxCustomButton::StartTriggerAnimation(instance, trigger);
}

} // namespace hx
