// The drawing pass: queued rectangles are gathered into one pass per loop turn, drawn in
// the canvas (background, then each root subtree that meets them) and only their boxes are
// pushed to the window.
#include "scene/host/TvxScene.h"
#include "scene/visual/TvxVisualObject.h"

namespace hx {

namespace {

    bool Meets(const TvxRect& a, const TvxRect& b)
    {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    }

} // namespace

bool TvxScene::Accepting() const
{
    if (disableUpdate_ || IsLoading() || IsDestroying() || !canvas_)
        return false;
    if (OnFlush)
        return true;
    // A hidden window costs nothing: showing it queues the whole area again.
    return window_ && window_->IsShowing();
}

void TvxScene::AddUpdateRect(const TvxRect& r)
{
    if (!Accepting())
        return;
    if (pending_.Add(r, float(width_), float(height_)))
        PostPass();
}

// Every request of one loop turn ends in the same pass: the first one posts the call, the
// others find it posted.
void TvxScene::PostPass()
{
    if (posted_ || !platform_)
        return;
    posted_ = true;
    std::weak_ptr<bool> alive = alive_;
    platform_->Post([this, alive] {
        if (alive.expired())
            return;
        posted_ = false;
        Render();
    });
}

void TvxScene::Render()
{
    if (pending_.Empty() || rendering_)
        return;
    // The pass works on its own copy: a request made while painting (a text sizing itself)
    // stays pending for the next pass instead of being cleared with this one.
    passRects_ = pending_.Take();
    rendering_ = true;
    std::shared_ptr<bool> alive = alive_;
    // Also when painting throws; not when a handler freed the scene while it painted.
    struct Reset {
        TvxScene& s;
        std::shared_ptr<bool> alive;
        ~Reset()
        {
            if (!*alive)
                return;
            s.lastPass_.swap(s.passRects_);
            s.passRects_.clear();
            s.rendering_ = false;
        }
    } reset { *this, alive };
    ++passCount_;
    TvxCanvas& c = *canvas_;
    if (c.BeginScene()) {
        c.ResetClipRect();
        c.SetMatrix(TvxMatrix::Identity());
        c.SetClipRects(passRects_);
        PaintBackground();
        c.StrokeThickness = 1;
        c.StrokeCap = TvxStrokeCap::vgCapFlat;
        c.StrokeJoin = TvxStrokeJoin::vgJoinMiter;
        c.SetStrokeDash(TvxStrokeDash::vgDashSolid);
        c.Stroke().SetStyle(vgBrushSolid);
        c.Fill().SetStyle(vgBrushSolid);
        PaintRoots();
        if (!*alive)
            return;
        c.ResetClipRect();
        c.EndScene();
    }
    if (OnFlush)
        OnFlush(*this);
    else
        UpdateLayered();
}

void TvxScene::PaintBackground()
{
    TvxCanvas& c = *canvas_;
    const TvxBrush& fill = fill_->Resolved();
    if (fill.Style() == vgBrushNone || (fill.Style() == vgBrushSolid && (fill.Color() >> 24) == 0)) {
        const uint32_t color = transparency_ ? 0 : (fill.Color() & 0x00FFFFFF);
        for (const TvxRect& r : passRects_)
            c.ClearRect(r, color);
        return;
    }
    c.Fill().Assign(*fill_);
    c.FillRect({ -1, -1, float(width_) + 1, float(height_) + 1 }, 0, 0, AllCorners, 1);
}

// Only roots that meet a redrawn rectangle are visited; their own children are skipped the
// same way by PaintChildren.
void TvxScene::PaintRoots()
{
    std::shared_ptr<bool> alive = alive_;
    TvxCanvas& c = *canvas_;
    const std::vector<TvxObject*> roots = roots_;
    for (TvxObject* o : roots) {
        if (!*alive)
            return;
        if (std::find(roots_.begin(), roots_.end(), o) == roots_.end() || !o->IsVisual())
            continue;
        auto* v = static_cast<TvxVisualObject*>(o);
        if (!v->Visible())
            continue;
        const TvxRect area = v->GetUpdateRect();
        bool meets = false;
        for (const TvxRect& r : passRects_)
            meets = meets || Meets(r, area);
        if (!meets)
            continue;
        c.SetMatrix(v->GetAbsoluteMatrix());
        v->BeforePaint();
        v->Paint();
        v->AfterPaint();
        v->PaintChildren();
        if (v->OnPaint) {
            c.SetMatrix(v->GetAbsoluteMatrix());
            v->OnPaint(v, c, v->LocalRect());
        }
    }
}

// The window gets the pass's boxes only; the first frame of a size or scale goes whole.
void TvxScene::UpdateLayered()
{
    if (!window_ || IsDesigning())
        return;
    if (fullPushNeeded_) {
        canvas_->FlushBuffer(*window_);
        fullPushNeeded_ = false;
        return;
    }
    canvas_->FlushBufferRects(*window_, passRects_);
}

} // namespace hx
