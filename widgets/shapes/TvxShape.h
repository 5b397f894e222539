// TvxShape: the base of the painted primitives. It owns a fill and a stroke brush with the
// pen settings, hands them to the canvas around its painting, and keeps its outline inside
// its area.
#pragma once

#include "scene/canvas/TvxBrush.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/visual/TvxVisualObject.h"

#include <memory>

namespace hx {

class TvxShape : public TvxVisualObject {
    HX_CLASS(TvxShape)

    explicit TvxShape(TComponent* owner);
    ~TvxShape() override;

    TvxBrush* Fill() const { return fill_.get(); }
    void SetFill(const TvxBrush& brush) { fill_->Assign(brush); }
    TvxBrush* Stroke() const { return stroke_.get(); }
    void SetStroke(const TvxBrush& brush) { stroke_->Assign(brush); }
    float StrokeThickness() const { return strokeThickness_; }
    void SetStrokeThickness(float v);
    TvxStrokeCap StrokeCap() const { return strokeCap_; }
    void SetStrokeCap(TvxStrokeCap v);
    TvxStrokeJoin StrokeJoin() const { return strokeJoin_; }
    void SetStrokeJoin(TvxStrokeJoin v);
    TvxStrokeDash StrokeDash() const { return strokeDash_; }
    void SetStrokeDash(TvxStrokeDash v);

    // Virtual operations added, in slot order: the brushes changed.
    virtual void FillChanged();
    virtual void StrokeChanged();

    // The local rectangle, less half the stroke on every side when there is a stroke.
    TvxRect ShapeRect() const;
    bool Stroked() const { return stroke_->Style() != vgBrushNone; }

    void BeforePaint() override;
    void AfterPaint() override;

protected:
    // A shape whose brushes default otherwise (text: black fill, no outline).
    TvxShape(TComponent* owner, TvxColor fillColor, TvxBrushStyle strokeStyle);

    // A published field changed: repaint, and make the effect picture again.
    void Changed();

private:
    std::unique_ptr<TvxBrush> fill_;
    std::unique_ptr<TvxBrush> stroke_;
    float strokeThickness_ = 1;
    TvxStrokeCap strokeCap_ = TvxStrokeCap::vgCapFlat;
    TvxStrokeJoin strokeJoin_ = TvxStrokeJoin::vgJoinMiter;
    TvxStrokeDash strokeDash_ = TvxStrokeDash::vgDashSolid;
};

// Enters every class of the shapes library in the class registry (toolkit start calls it).
void RegisterShapeClasses();

} // namespace hx
