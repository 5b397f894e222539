/*
 * Implements the fill, stroke and pen state that the painted primitives share. Each pen setter and
 * each brush's OnChange handler ends in Changed, which marks effects stale and repaints.
 * BeforePaint copies the brushes and pen settings onto the canvas for the subclass's Paint, and
 * AfterPaint resets the dash and thickness. ShapeRect insets the area by half the stroke.
 */
#include "widgets/shapes/TvxShape.h"

#include "scene/ClassBuilder.h"

namespace hx {

// The defaults given here equal the header's field initialisers: thickness 1, flat cap, miter join
// and solid dash.
HX_REGISTER_CLASS(TvxShape, TvxVisualObject)
{
    b.Object("Fill", &TvxShape::Fill);
    b.Single("StrokeThickness", &TvxShape::StrokeThickness, &TvxShape::SetStrokeThickness).Default(1);
    b.Object("Stroke", &TvxShape::Stroke);
    b.Enum("StrokeCap", { "vgCapFlat", "vgCapRound" }, &TvxShape::StrokeCap, &TvxShape::SetStrokeCap)
        .Default(TvxStrokeCap::vgCapFlat);
    b.Enum(
         "StrokeJoin", { "vgJoinMiter", "vgJoinRound", "vgJoinBevel" }, &TvxShape::StrokeJoin, &TvxShape::SetStrokeJoin)
        .Default(TvxStrokeJoin::vgJoinMiter);
    b.Enum("StrokeDash",
         { "vgDashSolid", "vgDashDash", "vgDashDot", "vgDashDashDot", "vgDashDashDotDot", "vgDashCustom" },
         &TvxShape::StrokeDash, &TvxShape::SetStrokeDash)
        .Default(TvxStrokeDash::vgDashSolid);
}

// Uses a solid outline; TvxText calls the protected constructor so that it starts without one.
TvxShape::TvxShape(TComponent* owner)
    : TvxShape(owner, 0xFFE0E0E0, vgBrushSolid)
{
}

TvxShape::TvxShape(TComponent* owner, TvxColor fillColor, TvxBrushStyle strokeStyle)
    : TvxVisualObject(owner)
    , fill_(std::make_unique<TvxBrush>(vgBrushSolid, fillColor))
    , stroke_(std::make_unique<TvxBrush>(strokeStyle, 0xFF000000))
{
    // The handlers capture this, which is why the destructor clears them.
    fill_->OnChange = [this](TObject*) { FillChanged(); };
    stroke_->OnChange = [this](TObject*) { StrokeChanged(); };
}

TvxShape::~TvxShape()
{
    fill_->OnChange = nullptr;
    stroke_->OnChange = nullptr;
}

// Effects are marked stale before the repaint, so the repaint works from the new values.
void TvxShape::Changed()
{
    MarkEffectsStale();
    Repaint();
}

void TvxShape::FillChanged() { Changed(); }
void TvxShape::StrokeChanged() { Changed(); }

void TvxShape::SetStrokeThickness(float v)
{
    // An equal value returns early, so writing the same value again causes no repaint.
    if (v == strokeThickness_)
        return;
    strokeThickness_ = v;
    Changed();
}

void TvxShape::SetStrokeCap(TvxStrokeCap v)
{
    if (v == strokeCap_)
        return;
    strokeCap_ = v;
    Changed();
}

void TvxShape::SetStrokeJoin(TvxStrokeJoin v)
{
    if (v == strokeJoin_)
        return;
    strokeJoin_ = v;
    Changed();
}

void TvxShape::SetStrokeDash(TvxStrokeDash v)
{
    if (v == strokeDash_)
        return;
    strokeDash_ = v;
    Changed();
}

// Example: local rect 0,0,100,40 with thickness 4 gives 2,2,98,38; with a vgBrushNone stroke the
// rect is returned whole, whatever the thickness.
TvxRect TvxShape::ShapeRect() const
{
    TvxRect r = LocalRect();
    if (!Stroked())
        return r;
    const float d = strokeThickness_ / 2;
    return { r.Left + d, r.Top + d, r.Right - d, r.Bottom - d };
}

void TvxShape::BeforePaint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    c->Fill().Assign(*fill_);
    c->Stroke().Assign(*stroke_);
    c->StrokeThickness = strokeThickness_;
    c->StrokeCap = strokeCap_;
    c->StrokeJoin = strokeJoin_;
    c->SetStrokeDash(strokeDash_);
}

// Cap, join and brushes stay as this shape set them.
void TvxShape::AfterPaint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    c->SetStrokeDash(TvxStrokeDash::vgDashSolid);
    c->StrokeThickness = 1;
}

} // namespace hx
