/*
 * Implements a text shape whose glyphs are filled with the inherited fill brush and which has no
 * outline by default. Every published setter calls Changed to repaint. Text, font and AutoSize
 * changes also call AdjustSize, which measures the text on the canvas and resizes the object.
 * Realign and a move into a new scene call AdjustSize again, because it does nothing without a
 * canvas. Paint lays the text out aligned and wrapped in the local rectangle, or hands over to
 * PaintStretched.
 */
#include "widgets/shapes/TvxText.h"

#include "scene/ClassBuilder.h"
#include "scene/visual/RectMath.h"

namespace hx {

HX_REGISTER_CLASS(TvxText, TvxShape)
{
    b.WideString("Text", &TvxText::Text, &TvxText::SetText).Default(std::u16string());
    b.Object("Font", &TvxText::Font);
    b.Enum("VertTextAlign", TextAlignNames(), &TvxText::VertTextAlign, &TvxText::SetVertTextAlign)
        .Default(TvxTextAlign::vgTextAlignCenter);
    b.Enum("HorzTextAlign", TextAlignNames(), &TvxText::HorzTextAlign, &TvxText::SetHorzTextAlign)
        .Default(TvxTextAlign::vgTextAlignCenter);
    b.Boolean("WordWrap", &TvxText::WordWrap, &TvxText::SetWordWrap).Default(true);
    b.Boolean("AutoSize", &TvxText::AutoSize, &TvxText::SetAutoSize).Default(false);
    b.Boolean("Stretch", &TvxText::Stretch, &TvxText::SetStretch).Default(false);
}

// With vgBrushNone as the stroke style, Stroked is false and ShapeRect is the whole local
// rectangle.
TvxText::TvxText(TComponent* owner)
    : TvxShape(owner, 0xFF000000, vgBrushNone)
    , font_(std::make_unique<TvxFont>())
{
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

TvxText::~TvxText() { font_->OnChange = nullptr; }

void TvxText::SetText(const std::u16string& text)
{
    if (text == text_)
        return;
    text_ = text;
    Changed();
    AdjustSize();
}

void TvxText::FontChanged()
{
    Changed();
    AdjustSize();
}

void TvxText::SetVertTextAlign(TvxTextAlign v)
{
    if (v == vertAlign_)
        return;
    vertAlign_ = v;
    Changed();
}

void TvxText::SetHorzTextAlign(TvxTextAlign v)
{
    if (v == horzAlign_)
        return;
    horzAlign_ = v;
    Changed();
}

void TvxText::SetWordWrap(bool v)
{
    if (v == wordWrap_)
        return;
    wordWrap_ = v;
    Changed();
}

void TvxText::SetAutoSize(bool v)
{
    if (v == autoSize_)
        return;
    autoSize_ = v;
    Changed();
    AdjustSize();
}

void TvxText::SetStretch(bool v)
{
    if (v == stretch_)
        return;
    stretch_ = v;
    // Stretched text takes its size from the object, so AutoSize is switched off with it; turning
    // Stretch off leaves AutoSize as it is.
    if (v)
        SetAutoSize(false);
    Changed();
}

void TvxText::Realign()
{
    TvxShape::Realign();
    AdjustSize();
}

void TvxText::SetScene(IvxScene* scene)
{
    // This is worked out before the base call, because afterwards Scene() already returns the new
    // scene; only a move to a different, non-null scene counts.
    const bool arrived = scene && scene != Scene();
    TvxShape::SetScene(scene);
    if (arrived)
        AdjustSize();
}

void TvxText::AdjustSize()
{
    // sizing_ blocks re-entry while this call resizes the object and realigns the parent, since
    // Realign itself calls AdjustSize.
    if (!autoSize_ || sizing_ || text_.empty() || IsLoading() || IsDestroying())
        return;
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    sizing_ = true;
    c->Font().Assign(*font_);
    // With wrapping, the current width is kept and only the height follows the text; without it, a
    // 1000-wide box lets a single line be measured in full.
    TvxRect m { 0, 0, wordWrap_ ? Width() : 1000, 1000 };
    c->MeasureText(m, m, text_, wordWrap_, TvxTextAlign::vgTextAlignNear, TvxTextAlign::vgTextAlignNear);
    // Example: an unwrapped line measuring 180 wide in a size-16 font gives a width of 8 + 180 =
    // 188.
    if (!wordWrap_)
        SetWidth(font_->Size() / 2 + m.Right);
    // With centred vertical alignment, the given height is kept.
    if (vertAlign_ != TvxTextAlign::vgTextAlignCenter)
        SetHeight(m.Bottom);
    if (TvxVisualObject* p = ParentVisual())
        p->Realign();
    sizing_ = false;
}

void TvxText::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    c->Font().Assign(*font_);
    const float opacity = AbsoluteOpacity();
    if (stretch_) {
        PaintStretched(*c, opacity);
        return;
    }
    const TvxRect r = LocalRect();
    // The line height is set only for this fill and reset to 0 afterwards, so later text on the
    // canvas keeps the font's spacing.
    if (lineHeight_ > 0) {
        c->SetLineHeight(lineHeight_);
        c->FillText(r, r, text_, wordWrap_, opacity, horzAlign_, vertAlign_);
        c->SetLineHeight(0);
        return;
    }
    c->FillText(r, r, text_, wordWrap_, opacity, horzAlign_, vertAlign_);
}

void TvxText::SetLineHeight(float px)
{
    // Negative values clamp to 0, which means the font's own spacing. This calls Repaint rather
    // than Changed, so effects are not marked stale.
    px = px > 0 ? px : 0;
    if (px == lineHeight_)
        return;
    lineHeight_ = px;
    Repaint();
}

// The unwrapped text scaled to fill the whole area: its measured box becomes the object's
// area. The glyphs are drawn as outlines scaled by the path mapping rather than through a
// stretched text matrix, because the text layout does not keep its glyph positions under a
// scale that differs between the axes (the second glyph of "HI" lands far to the right).
void TvxText::PaintStretched(TvxCanvas& c, float opacity)
{
    TvxRect m { 0, 0, 1000, 1000 };
    // The box is measured without wrapping and then moved to the origin so that its width and
    // height give the scales. Example: text measuring 50 by 20 in an object 200 by 40 gives sx 4
    // and sy 2.
    c.MeasureText(m, m, text_, false, horzAlign_, vertAlign_);
    m = OffsetRect(m, -m.Left, -m.Top);
    float sx = 1, sy = 1;
    // An empty measurement keeps both scales at 1, so nothing is divided by zero.
    if (!IsEmptyRect(m)) {
        sx = Width() / m.Width();
        sy = Height() / m.Height();
    }
    // Padded by a third of the em so that glyphs reaching past their advance are laid out whole.
    const float pad = font_->Size() / 3;
    TvxPathData outline;
    c.TextToPath(outline, InflateRect(m, pad, pad), text_, false, TvxTextAlign::vgTextAlignCenter,
        TvxTextAlign::vgTextAlignCenter);
    if (outline.IsEmpty())
        return;
    const TvxRect b = outline.GetBounds();
    // The outline's bounds are scaled on each axis and passed as the target rectangle that the
    // path is filled into.
    c.FillPath(outline, { b.Left * sx, b.Top * sy, b.Right * sx, b.Bottom * sy }, opacity);
}

} // namespace hx
