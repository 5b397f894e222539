/*
 * Registers TvxCustomPath and TvxPath; the published Data and WrapMode are implemented in
 * TvxCustomPath. Paint takes the effective path and places it relative to ShapeRect according to
 * WrapMode, and every placement fills and then outlines through Draw. Hit-testing asks a canvas
 * whether the point lies in the path. A path of one point or none falls back to the shape's own
 * test.
 */
#include "widgets/shapes/TvxPath.h"

#include "scene/ClassBuilder.h"
#include "scene/visual/RectMath.h"
#include "widgets/shapes/FitRect.h"

#include <algorithm>

namespace hx {

HX_REGISTER_CLASS(TvxCustomPath, TvxShape) { }

HX_REGISTER_CLASS(TvxPath, TvxCustomPath)
{
    b.Object("Data", &TvxPath::Data);
    b.Enum("WrapMode", { "vgPathOriginal", "vgPathFit", "vgPathStretch", "vgPathTile" }, &TvxPath::WrapMode,
         &TvxPath::SetWrapMode)
        .Default(TvxPathWrap::vgPathStretch);
}

TvxCustomPath::TvxCustomPath(TComponent* owner)
    : TvxShape(owner)
    , data_(std::make_unique<TvxPathData>())
{
    // Edits to the path data repaint through Changed; the destructor clears this handler, which
    // captures this.
    data_->OnChange = [this](TObject*) { Changed(); };
}

TvxCustomPath::~TvxCustomPath() { data_->OnChange = nullptr; }

void TvxCustomPath::SetWrapMode(TvxPathWrap v)
{
    if (v == wrapMode_)
        return;
    wrapMode_ = v;
    Changed();
}

void TvxCustomPath::Draw(TvxCanvas& c, const TvxPathData& path, const TvxRect& r, float opacity)
{
    // The fill goes first so that the outline is drawn over it.
    c.FillPath(path, r, opacity);
    c.DrawPath(path, r, opacity);
}

void TvxCustomPath::Paint()
{
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    const TvxPathData& path = data_->Effective();
    if (path.IsEmpty())
        return;
    const TvxRect r = ShapeRect();
    const TvxRect b = path.GetBounds();
    const float opacity = AbsoluteOpacity();
    switch (wrapMode_) {
    case TvxPathWrap::vgPathOriginal: {
        const int saved = c->SaveCanvas();
        c->IntersectClipRect(LocalRect());
        // The path's own bounds are shifted by the shape rect's top-left, and the clip cuts
        // whatever leaves the local rect.
        Draw(*c, path, OffsetRect(b, r.Left, r.Top), opacity);
        c->RestoreCanvas(saved);
        break;
    }
    case TvxPathWrap::vgPathFit:
        // Fit keeps the path's aspect and never enlarges it; an empty shape rect falls back to the
        // original placement.
        Draw(*c, path, IsEmptyRect(r) ? OffsetRect(b, r.Left, r.Top) : FitRectInto(b.Width(), b.Height(), r), opacity);
        break;
    case TvxPathWrap::vgPathStretch:
        Draw(*c, path, r, opacity);
        break;
    case TvxPathWrap::vgPathTile: {
        // A path without area draws nothing, and would divide by zero below.
        if (IsEmptyRect(b))
            break;
        const int saved = c->SaveCanvas();
        c->IntersectClipRect(LocalRect());
        // Capped per axis: a Width of 5000 over a path 1 wide gives 5000, held to MaxTiles, so the
        // loops draw 1025 copies on that axis.
        const int nx = int(std::min(RoundEven(Width() / b.Width()), float(MaxTiles)));
        const int ny = int(std::min(RoundEven(Height() / b.Height()), float(MaxTiles)));
        const TvxRect first = OffsetRect(b, r.Left, r.Top);
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                // Each step is the path's size plus twice the rect's top-left inset. A path 10
                // wide from 0 with r.Left 2 places copies at 2, 16, 30.
                Draw(*c, path, OffsetRect(first, i * (b.Width() + 2 * r.Left), j * (b.Height() + 2 * r.Top)), opacity);
            }
        }
        c->RestoreCanvas(saved);
        break;
    }
    }
}

bool TvxCustomPath::PointInObject(float x, float y)
{
    const TvxPathData& path = data_->Effective();
    // With one point or none there is no outline to test, so the shape's own test decides.
    if (path.Points().size() <= 1)
        return TvxShape::PointInObject(x, y);
    TvxCanvas* c = Canvas();
    std::unique_ptr<TvxCanvas> own;
    // When the object has no canvas, a 1x1 canvas is created for the test and freed when the
    // method returns.
    if (!c) {
        own = CreateCanvas(1, 1);
        c = own.get();
    }
    return c->PtInPath(AbsoluteToLocal({ x, y }), ShapeRect(), path);
}

TvxPath::TvxPath(TComponent* owner)
    : TvxCustomPath(owner)
{
}

} // namespace hx
