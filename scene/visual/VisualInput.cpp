// What a visual object does with the mouse, key and focus events the scene hands it, and the
// tab order of its children.
#include "scene/IvxScene.h"
#include "scene/visual/TvxPopupMenu.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

    constexpr char TriggerMouseOver[] = "IsMouseOver";
    constexpr char TriggerFocused[] = "IsFocused";

} // namespace

// Mouse.

void TvxVisualObject::Click()
{
    if (OnClick)
        OnClick(this);
}

void TvxVisualObject::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TvxVisualObject::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    // The local copy of the shared flag stays readable if a callback destroys this object, and
    // each check returns at once in that case.
    std::shared_ptr<bool> alive = alive_;
    IvxScene* scene = Scene();
    // Focus is taken before OnMouseDown runs.
    if (!Designing() && canFocused_ && !isFocused_ && scene && scene->GetFocused() != this) {
        SetFocus();
        if (!*alive)
            return;
    }
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
        if (!*alive)
            return;
    }
    // The right button opens the context popup and skips capture and press tracking.
    if (button == TMouseButton::mbRight) {
        const TvxPoint p = LocalToAbsolute({ x, y });
        ContextPopup(Scene() ? Scene()->LocalToScreen(p) : p);
        return;
    }
    if (autoCapture_ && Scene())
        Scene()->SetCaptured(this);
    // The second press of a double click sets doubleClick_, so the following MouseUp does not also
    // fire Click.
    if (shift & ssDouble) {
        DblClick();
        if (!*alive)
            return;
        doubleClick_ = true;
    } else if (button == TMouseButton::mbLeft) {
        pressed_ = true;
    }
}

void TvxVisualObject::MouseMove(TShiftState shift, float x, float y, float dx, float dy)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y, dx, dy);
}

void TvxVisualObject::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    std::shared_ptr<bool> alive = alive_;
    // Capture is released before OnMouseUp runs.
    if (Scene() && Scene()->GetCaptured() == this)
        Scene()->SetCaptured(nullptr);
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
        if (!*alive)
            return;
    }
    // The release may land exactly on the right or bottom edge and still click.
    const bool inside = x >= 0 && x <= width_ && y >= 0 && y <= height_;
    // A click needs a left press begun on this object, no double click, and a release inside the
    // bounds.
    if (pressed_ && !doubleClick_ && inside) {
        pressed_ = false;
        Click();
        if (!*alive)
            return;
    }
    // The press state is reset even when no click happens.
    pressed_ = false;
    doubleClick_ = false;
}

void TvxVisualObject::MouseWheel(TShiftState shift, int wheelDelta, bool& handled)
{
    if (!OnMouseWheel)
        return;
    // The wheel position comes from the scene, or (0, 0) without one.
    const TvxPoint pos = Scene() ? Scene()->GetMousePos() : TvxPoint {};
    OnMouseWheel(this, shift, wheelDelta, pos, handled);
}

void TvxVisualObject::MouseEnter()
{
    isMouseOver_ = true;
    StartTriggerAnimation(this, TriggerMouseOver);
    ApplyTriggerEffect(this, TriggerMouseOver);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TvxVisualObject::MouseLeave()
{
    isMouseOver_ = false;
    StartTriggerAnimation(this, TriggerMouseOver);
    ApplyTriggerEffect(this, TriggerMouseOver);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TvxVisualObject::ContextPopup(TvxPoint screen)
{
    // popupMenu_ takes precedence; otherwise popup_ is used only if it implements IvxContextPopup.
    // Screen coordinates are rounded to whole pixels.
    if (popupMenu_) {
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(int(std::lround(screen.X)), int(std::lround(screen.Y)));
    } else if (auto* popup = dynamic_cast<IvxContextPopup*>(popup_)) {
        popup->OpenAsContextPopup();
    }
}

// Keys.

void TvxVisualObject::KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift)
{
    // The context-menu key opens the popup at the object's centre, and OnKeyDown is not called for
    // it.
    if (key == VK_APPS_KEY) {
        const TvxPoint p = LocalToAbsolute({ width_ / 2, height_ / 2 });
        ContextPopup(Scene() ? Scene()->LocalToScreen(p) : p);
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, keyChar, shift);
}

void TvxVisualObject::KeyUp(uint16_t& key, char16_t& keyChar, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, keyChar, shift);
}

void TvxVisualObject::DialogKey(uint16_t& key, TShiftState shift)
{
    std::shared_ptr<bool> alive = alive_;
    // A copy: a handler may add or remove children.
    const std::vector<TvxObject*> children = Children();
    for (TvxObject* o : children) {
        if (!o->IsVisual())
            continue;
        auto* c = static_cast<TvxVisualObject*>(o);
        // Children whose own visible_ or enabled_ is off are skipped.
        if (!c->visible_ || !c->enabled_)
            continue;
        c->DialogKey(key, shift);
        // A child sets key to 0 to consume it, which ends the walk.
        if (key == 0 || !*alive)
            return;
    }
}

// Focus.

void TvxVisualObject::SetFocus()
{
    if (!canFocused_)
        return;
    bool can = true;
    // OnCanFocused can veto the focus by clearing the flag.
    if (OnCanFocused)
        OnCanFocused(this, can);
    if (can && Scene())
        Scene()->SetFocused(this);
}

bool TvxVisualObject::DescendantFocused(TvxVisualObject*) { return false; }

void TvxVisualObject::EnterFocus()
{
    if (!canFocused_)
        return;
    // Ancestors are told from the nearest up, and the first that returns true stops the walk; the
    // base version always returns false.
    for (TvxVisualObject* p = ParentVisual(); p; p = p->ParentVisual()) {
        if (p->DescendantFocused(this))
            break;
    }
    isFocused_ = true;
    RecalcUpdateRect();
    Repaint();
    if (OnEnterFocus)
        OnEnterFocus(this);
    if (!disableFocusEffect_) {
        StartTriggerAnimation(this, TriggerFocused);
        ApplyTriggerEffect(this, TriggerFocused);
    }
}

void TvxVisualObject::KillFocus()
{
    if (!canFocused_)
        return;
    // Repainted while still focused, so that the focus margin is covered.
    RecalcUpdateRect();
    Repaint();
    isFocused_ = false;
    // Recomputed after the flag clears, so the cached area drops the focus margin.
    RecalcUpdateRect();
    if (OnKillFocus)
        OnKillFocus(this);
    if (!disableFocusEffect_) {
        StartTriggerAnimation(this, TriggerFocused);
        ApplyTriggerEffect(this, TriggerFocused);
    }
}

// Tab order.

void TvxVisualObject::RebuildTabOrder()
{
    const int count = static_cast<int>(tabList_.size());
    if (count == 0)
        return;
    // Slot i holds the child whose stored order is i; out-of-range orders are ignored, and with
    // duplicates the later child in the list takes the slot.
    std::vector<TvxVisualObject*> placed(size_t(count), nullptr);
    for (TvxVisualObject* c : tabList_) {
        if (c->storedTabOrder_ >= 0 && c->storedTabOrder_ < count)
            placed[size_t(c->storedTabOrder_)] = c;
    }
    // Slots are filled in rising order, so later moves do not shift earlier ones. Example: with
    // [A, B, C] and C stored at 0, the result is [C, A, B].
    for (int i = 0; i < count; ++i) {
        TvxVisualObject* c = placed[size_t(i)];
        if (!c)
            continue;
        auto it = std::find(tabList_.begin(), tabList_.end(), c);
        tabList_.erase(it);
        tabList_.insert(tabList_.begin() + i, c);
    }
}

int TvxVisualObject::TabIndexOf(const TvxVisualObject* child) const
{
    auto it = std::find(tabList_.begin(), tabList_.end(), child);
    return it == tabList_.end() ? -1 : static_cast<int>(it - tabList_.begin());
}

void TvxVisualObject::MoveInTabList(TvxVisualObject* child, int index)
{
    const int current = TabIndexOf(child);
    if (current < 0)
        return;
    // Out-of-range indexes are clamped; index 10 in a three-entry list becomes 2.
    index = std::clamp(index, 0, static_cast<int>(tabList_.size()) - 1);
    if (index == current)
        return;
    tabList_.erase(tabList_.begin() + current);
    tabList_.insert(tabList_.begin() + index, child);
}

} // namespace hx
