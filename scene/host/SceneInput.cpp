// The mouse router: presses go to the object under the pointer (or move the window where no
// object takes them), moves to the captured or hovered object with hints and cursors,
// releases to the captured object or the one under the last position, wheels up the
// ancestors until one takes them.
#include "scene/host/ShiftState.h"
#include "scene/host/TvxScene.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>

namespace hx {

namespace {

    TMouseButton ButtonOf(int button)
    {
        return button == 3 ? TMouseButton::mbRight : button == 2 ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
    }

    // The toolkit's cursor numbers (the desktop's cr... values) as the window's shapes.
    MouseCursor ShapeOf(TCursor c)
    {
        switch (c) {
        case -2:
            return MouseCursor::Arrow;
        case -3:
            return MouseCursor::Cross;
        case -4:
            return MouseCursor::IBeam;
        case -6:
            return MouseCursor::SizeNESW;
        case -7:
            return MouseCursor::SizeNS;
        case -8:
            return MouseCursor::SizeNWSE;
        case -9:
            return MouseCursor::SizeWE;
        case -11:
            return MouseCursor::Wait;
        case -12:
            return MouseCursor::No;
        case -21:
            return MouseCursor::HandPoint;
        case -22:
            return MouseCursor::SizeAll;
        default:
            return MouseCursor::Default;
        }
    }

    bool IsSizeGrip(const TvxVisualObject* v) { return dynamic_cast<const IvxSizeGrip*>(v) != nullptr; }

} // namespace

TvxVisualObject* TvxScene::ObjectAt(TvxPoint p) const
{
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if (!(*it)->IsVisual())
            continue;
        auto* v = static_cast<TvxVisualObject*>(*it);
        if (!v->Visible() && !IsDesigning())
            continue;
        if (TvxVisualObject* hit = v->ObjectAtPoint(p))
            return hit;
    }
    return nullptr;
}

void TvxScene::ApplyCursor(TCursor cursor)
{
    if (window_)
        window_->SetCursor(ShapeOf(cursor != crDefault ? cursor : savedCursor_));
}

void TvxScene::MouseDown(const MouseEvent& e)
{
    std::shared_ptr<bool> alive = alive_;
    moving_ = resizing_ = false;
    lastPress_ = e;
    mousePos_ = { float(e.x), float(e.y) };
    TvxVisualObject* obj = ObjectAt(mousePos_);
    if (!obj) {
        auto* form = dynamic_cast<TComponent*>(parent_);
        if (!form || form->Tag() != 65535)
            BeginWindowMove();
        return;
    }
    if (IsSizeGrip(obj)) {
        BeginWindowResize();
        return;
    }
    TShiftState shift = ShiftOf(e.state);
    if (e.doubleClick)
        shift |= ssDouble;
    const TvxPoint local = obj->AbsoluteToLocal(mousePos_);
    obj->MouseDown(ButtonOf(e.button), shift, local.X, local.Y);
    if (!*alive)
        return;
    // The handler may have freed the object: it is still ours only if the pointer finds it.
    if (ObjectAt(mousePos_) == obj && obj->DragMode() == TvxDragMode::vgDragAutomatic)
        obj->BeginAutoDrag();
}

void TvxScene::BeginWindowMove()
{
    if (!window_ || !lastPress_.LeftDown())
        return;
    moving_ = true;
    SetCaptured(nullptr);
    window_->BeginMove(lastPress_);
}

void TvxScene::BeginWindowResize()
{
    if (!window_ || !lastPress_.LeftDown())
        return;
    resizing_ = true;
    SetCaptured(nullptr);
    window_->BeginResize(ResizeEdge::BottomRight, lastPress_);
}

void TvxScene::MouseMove(const MouseEvent& e)
{
    // The window manager moves and sizes the window itself once asked, and its loop takes the
    // release: a move without the button held means that loop has ended.
    if (moving_ || resizing_) {
        if (e.LeftDown()) {
            // Motion still reaches us, so the window manager has not taken the pointer (a busy
            // one can drop the first request): ask again with this motion.
            if (window_ && moving_)
                window_->BeginMove(e);
            else if (window_)
                window_->BeginResize(ResizeEdge::BottomRight, e);
            return;
        }
        moving_ = resizing_ = false;
    }
    std::shared_ptr<bool> alive = alive_;
    mousePos_ = { float(e.x), float(e.y) };
    const TShiftState shift = ShiftOf(e.state);
    if (captured_ && captured_->IsVisual()) {
        auto* c = static_cast<TvxVisualObject*>(captured_);
        const TvxPoint local = c->AbsoluteToLocal(mousePos_);
        c->MouseMove(shift, local.X, local.Y, 0, 0);
        return;
    }
    TvxVisualObject* obj = ObjectAt(mousePos_);
    if (!obj) {
        if (hovered_ && hovered_->IsVisual()) {
            auto* old = static_cast<TvxVisualObject*>(hovered_);
            hovered_ = nullptr;
            old->MouseLeave();
            if (!*alive)
                return;
        }
        if (!hint_.empty() && window_) {
            hint_.clear();
            window_->SetTooltip(hint_, {});
        }
        ApplyCursor(crDefault);
        return;
    }
    std::u16string hint = obj->ShowHint() ? obj->Hint() : std::u16string();
    if ((hint != hint_ || obj != hovered_) && window_) {
        const TvxRect r = obj->GetAbsoluteRect();
        window_->SetTooltip(hint,
            { double(int(r.Left)), double(int(r.Top)), double(int(r.Right) - int(r.Left)),
                double(int(r.Bottom) - int(r.Top)) });
    }
    hint_ = std::move(hint);
    ApplyCursor(IsSizeGrip(obj) ? crSizeNWSE : obj->Cursor());
    if (obj != hovered_) {
        TvxObject* old = hovered_;
        hovered_ = obj;
        if (old && old->IsVisual()) {
            static_cast<TvxVisualObject*>(old)->MouseLeave();
            if (!*alive)
                return;
        }
        if (hovered_ != obj)
            return; // the leave handler changed the tree under the pointer
        obj->MouseEnter();
        if (!*alive || hovered_ != obj)
            return;
    }
    const TvxPoint local = obj->AbsoluteToLocal(mousePos_);
    obj->MouseMove(shift, local.X, local.Y, 0, 0);
}

void TvxScene::MouseUp(const MouseEvent& e)
{
    moving_ = false;
    resizing_ = false;
    TvxVisualObject* target = nullptr;
    if (captured_ && captured_->IsVisual())
        target = static_cast<TvxVisualObject*>(captured_);
    else
        target = ObjectAt(mousePos_);
    if (!target)
        return;
    const TvxPoint local = target->AbsoluteToLocal(mousePos_);
    target->MouseUp(ButtonOf(e.button), ShiftOf(e.state), local.X, local.Y);
}

void TvxScene::MouseWheel(const WheelEvent& e)
{
    if (e.horizontal)
        return;
    std::shared_ptr<bool> alive = alive_;
    const TShiftState shift = ShiftOf(e.state);
    bool handled = false;
    if (captured_ && captured_->IsVisual()) {
        static_cast<TvxVisualObject*>(captured_)->MouseWheel(shift, e.delta, handled);
        return;
    }
    // Each ancestor is looked up again after a handler ran: a handler may free the object.
    TvxVisualObject* obj = ObjectAt(mousePos_);
    while (obj && !handled) {
        TvxVisualObject* parent = obj->ParentVisual();
        obj->MouseWheel(shift, e.delta, handled);
        if (!*alive || handled)
            return;
        // The handler may have freed the parent too: go on only with one still in the tree.
        std::vector<TvxObject*> all;
        for (TvxObject* r : roots_)
            r->AddObjectsToList(all);
        const bool stillThere = std::find(all.begin(), all.end(), parent) != all.end();
        obj = stillThere ? parent : nullptr;
    }
}

void TvxScene::MouseLeave()
{
    if (!hovered_ || !hovered_->IsVisual())
        return;
    auto* old = static_cast<TvxVisualObject*>(hovered_);
    hovered_ = nullptr;
    old->MouseLeave();
}

} // namespace hx
