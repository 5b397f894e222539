/*
 * Registers the visual object's published properties and keeps its caches in step with changes.
 * Setters skip equal values, update the state, refresh the matching cache and request a repaint.
 * The tree slots keep the tab list, the aligned-children flag and the effect flags in line with
 * the children, and stale caches in the children. Popup references are paired with free
 * notifications so that freeing the menu or popup clears them. Effects are flagged stale upward
 * through ancestors that hold effects.
 */
#include "scene/visual/TvxVisualObject.h"

#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"
#include "scene/canvas/TvxBitmap.h"
#include "scene/visual/IvxEffect.h"
#include "scene/visual/TvxPopupMenu.h"

#include <algorithm>
#include <cmath>

namespace hx {

// The popup menu class is entered here along with the visual object.
HX_REGISTER_CLASS(TvxPopupMenu, TComponent) { }

HX_REGISTER_CLASS(TvxVisualObject, TvxObject)
{
    using V = TvxVisualObject;
    b.Object("Position", &V::Position);
    b.Single("Width", &V::Width, &V::SetWidth).Default(50);
    b.Single("Height", &V::Height, &V::SetHeight).Default(50);
    b.Object("Scale", &V::Scale);
    b.Single("RotateAngle", &V::RotateAngle, &V::SetRotateAngle).Default(0);
    b.Object("RotateCenter", &V::RotateCenter);
    b.Enum("Align", AlignNames(), &V::Align, &V::SetAlign).Default(TvxAlign::vaNone);
    b.Object("Margins", &V::Margins);
    b.Object("Padding", &V::Padding);
    // Opacity is written only when it differs from 1.
    b.Single("Opacity", &V::Opacity, &V::SetOpacity).Default(1).StoredWhen([](const V& v) { return v.Opacity() != 1; });
    b.Boolean("Visible", &V::Visible, &V::SetVisible).Default(true);
    // IsVisible is a second, unstored name on the same visibility state and setter.
    b.Boolean("IsVisible", &V::IsVisible, &V::SetVisible).Stored(false);
    b.Boolean("Enabled", &V::Enabled, &V::SetEnabled).Default(true);
    b.Boolean("HitTest", &V::HitTest, &V::SetHitTest).Default(true);
    b.Boolean("ClipChildren", &V::ClipChildren, &V::SetClipChildren).Default(false);
    b.Boolean("ClipParent", &V::ClipParent, &V::SetClipParent).Default(false);
    b.Boolean("CanClipped", &V::CanClipped, &V::SetCanClipped).Default(true);
    b.Boolean("Locked", &V::Locked, &V::SetLocked).Default(false);
    b.Boolean("DesignHide", &V::DesignHide, &V::SetDesignHide).Default(false);
    b.Integer("Cursor", &V::Cursor, &V::SetCursor).Default(crDefault);
    b.WideString("Hint", &V::Hint, &V::SetHint).Default(u"");
    b.Boolean("ShowHint", &V::ShowHint, &V::SetShowHint).Default(false);
    b.Component<TvxPopupMenu>("PopupMenu", &V::PopupMenu, &V::SetPopupMenu);
    b.Component<TvxObject>("Popup", &V::Popup, &V::SetPopup);
    b.Enum("DragMode", { "vgDragManual", "vgDragAutomatic" }, &V::DragMode, &V::SetDragMode)
        .Default(TvxDragMode::vgDragManual);
    b.Boolean("DragDisableHighlight", &V::DragDisableHighlight, &V::SetDragDisableHighlight).Default(false);
    // Read-only states: a nullptr setter and never stored.
    b.Boolean("IsMouseOver", &V::IsMouseOver, nullptr).Stored(false);
    b.Boolean("IsFocused", &V::IsFocused, nullptr).Stored(false);
    b.Boolean("IsDragOver", &V::IsDragOver, nullptr).Stored(false);
    b.Event("OnMouseDown", &V::OnMouseDown);
    b.Event("OnMouseUp", &V::OnMouseUp);
    b.Event("OnMouseMove", &V::OnMouseMove);
    b.Event("OnMouseWheel", &V::OnMouseWheel);
    b.Event("OnKeyDown", &V::OnKeyDown);
    b.Event("OnKeyUp", &V::OnKeyUp);
    b.Event("OnBeforePaint", &V::OnBeforePaint);
    b.Event("OnPaint", &V::OnPaint);
    b.Event("OnCanFocused", &V::OnCanFocused);
    b.Event("OnClick", &V::OnClick);
    b.Event("OnDblClick", &V::OnDblClick);
    b.Event("OnMouseEnter", &V::OnMouseEnter);
    b.Event("OnMouseLeave", &V::OnMouseLeave);
    b.Event("OnEnterFocus", &V::OnEnterFocus);
    b.Event("OnKillFocus", &V::OnKillFocus);
    b.Event("OnApplyResource", &V::OnApplyResource);
    b.Event("OnDragEnter", &V::OnDragEnter);
    b.Event("OnDragOver", &V::OnDragOver);
    b.Event("OnDragDrop", &V::OnDragDrop);
    b.Event("OnDragLeave", &V::OnDragLeave);
    b.Event("OnDragEnd", &V::OnDragEnd);
}

TvxVisualObject::TvxVisualObject(TComponent* owner)
    : TvxVisualObject(owner, true)
{
}

TvxVisualObject::TvxVisualObject(TComponent* owner, bool hitTestDefault)
    : TvxObject(owner, true)
    , position_(std::make_unique<TvxPosition>(TvxPoint { 0, 0 }))
    , scale_(std::make_unique<TvxPosition>(TvxPoint { 1, 1 }))
    , rotateCenter_(std::make_unique<TvxPosition>(TvxPoint { 0.5f, 0.5f }))
    , margins_(std::make_unique<TvxBounds>())
    , padding_(std::make_unique<TvxBounds>())
    , hitTest_(hitTestDefault)
{
    // The points are set before any change handler exists, so no notification fires during
    // construction. MatrixChanged is then called once by hand to build the first matrix.
    position_->SetPoint({ 0, 0 });
    scale_->SetPoint({ 1, 1 });
    rotateCenter_->SetPoint({ 0.5f, 0.5f });
    auto matrix = [this](TObject*) { MatrixChanged(); };
    position_->OnChange = matrix;
    scale_->OnChange = matrix;
    rotateCenter_->OnChange = matrix;
    margins_->OnChange = [this](TObject*) { MarginsChanged(); };
    padding_->OnChange = [this](TObject*) { PaddingChanged(); };
    MatrixChanged();
}

// The tree's own destructor would leave the parent and free the children when this part of
// the object is already gone; doing both here lets the parent's and the children's visual
// slots see a whole visual object.
TvxVisualObject::~TvxVisualObject()
{
    *alive_ = false;
    // Tells the scene that each object of the subtree is going, this one included, so it can drop
    // any reference it keeps to them.
    if (IvxScene* scene = Scene()) {
        std::vector<TvxObject*> subtree;
        AddObjectsToList(subtree);
        for (TvxObject* o : subtree)
            scene->Notification(o, opRemove);
    }
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    if (popup_)
        popup_->RemoveFreeNotification(this);
    if (Parent())
        Parent()->RemoveObject(this);
    DeleteChildren();
}

void TvxVisualObject::SetRotateAngle(float degrees)
{
    // Keeps the angle in [-180, 360). For example, -270: trunc(-0.75) is 0, which leaves -270, and
    // adding 360 gives 90. For 450: trunc(1.25) is 1, giving 90. For 190: it stays 190.
    float a = degrees - std::trunc(degrees / 360.0f) * 360.0f;
    if (a < -180)
        a += 360;
    if (a == rotateAngle_)
        return;
    rotateAngle_ = a;
    MatrixChanged();
}

void TvxVisualObject::SetOpacity(float opacity)
{
    // Out-of-range input is clamped, so 1.5 becomes 1 and -0.2 becomes 0; an equal value then does
    // nothing.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    RecalcOpacity();
    Repaint();
}

void TvxVisualObject::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // The enabled cache is refreshed before the opacity cache.
    RecalcEnabled();
    RecalcOpacity();
    Repaint();
    // The focused object below loses the focus now, not when it is next painted.
    if (enabled || !Scene())
        return;
    TvxObject* focused = Scene()->GetFocused();
    // Walks up from the focused object to see whether it lies in this subtree, this object
    // included.
    for (TvxObject* f = focused; f; f = f->Parent()) {
        if (f == this) {
            if (focused->IsVisual())
                static_cast<TvxVisualObject*>(focused)->GetAbsoluteEnabled();
            break;
        }
    }
}

void TvxVisualObject::SetClipChildren(bool v)
{
    if (v == clipChildren_)
        return;
    // Repaints the area under the old clipping, then the area under the new clipping once the
    // update rectangle is marked stale.
    Repaint();
    clipChildren_ = v;
    RecalcUpdateRect();
    Repaint();
}

void TvxVisualObject::SetClipParent(bool v)
{
    if (v == clipParent_)
        return;
    clipParent_ = v;
    // Only the parent is repainted, since this flag changes the parent's painting.
    if (TvxVisualObject* p = ParentVisual())
        p->Repaint();
}

void TvxVisualObject::SetDesignHide(bool v)
{
    if (v == designHide_)
        return;
    designHide_ = v;
    // Outside design mode this flag has no visible effect, so no repaint is requested.
    if (Scene() && Scene()->IsDesigning())
        Repaint();
}

void TvxVisualObject::SetPopupMenu(TvxPopupMenu* menu)
{
    if (menu == popupMenu_)
        return;
    // Swaps the free notification from the old menu to the new one, so Notification can clear
    // popupMenu_ when the menu is freed.
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TvxVisualObject::SetPopup(TvxObject* popup)
{
    // An object cannot be its own popup.
    if (popup == popup_ || popup == this)
        return;
    if (popup_)
        popup_->RemoveFreeNotification(this);
    popup_ = popup;
    if (popup)
        popup->FreeNotification(this);
}

void TvxVisualObject::SetPosition(TvxPoint p)
{
    if (p == position_->Point())
        return;
    // Both coordinates change in one SetPoint, so MatrixChanged runs once.
    position_->SetPoint(p);
}

void TvxVisualObject::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove) {
        // Clears references to a menu or popup being freed, so they are not left pointing at it.
        if (component == popupMenu_)
            popupMenu_ = nullptr;
        if (component == popup_)
            popup_ = nullptr;
    }
    TvxObject::Notification(component, operation);
}

void TvxVisualObject::SetScene(IvxScene* scene)
{
    // Focus does not move with the object to another scene.
    if (scene != Scene() && isFocused_)
        KillFocus();
    TvxObject::SetScene(scene);
    updateRectStale_ = true;
}

void TvxVisualObject::Loaded()
{
    TvxObject::Loaded();
    // The size after loading becomes the baseline for later alignment.
    lastSize_ = { width_, height_ };
    MatrixChanged();
    // Objects without children skip the realign.
    if (ChildrenCount() > 0)
        Realign();
    RebuildTabOrder();
}

void TvxVisualObject::SetPointQuietly(TvxPosition& pos, TvxPoint p)
{
    // The handler is moved out and then restored, so after the call the point holds p and the same
    // handler is attached.
    auto notify = std::move(pos.OnChange);
    pos.OnChange = nullptr;
    pos.SetPoint(p);
    pos.OnChange = std::move(notify);
}

TvxVisualObject* TvxVisualObject::ParentVisual() const
{
    // While detached, this returns the paint parent even when that is nullptr.
    if (detached_)
        return paintParent_;
    TvxObject* p = Parent();
    return p && p->IsVisual() ? static_cast<TvxVisualObject*>(p) : nullptr;
}

// Tree slots.

void TvxVisualObject::ChildAdded(TvxObject* obj)
{
    // Any effect child, visual or not, refreshes the effect flags.
    if (dynamic_cast<IvxEffect*>(obj))
        UpdateEffects();
    if (!obj->IsVisual())
        return;
    auto* c = static_cast<TvxVisualObject*>(obj);
    // A new visual child goes to the end of the tab order.
    tabList_.push_back(c);
    c->MarkAbsoluteStale();
    c->RecalcOpacity();
    c->RecalcEnabled();
    c->RecalcUpdateRect();
    if (c->align_ != TvxAlign::vaNone)
        alignedChildren_ = true;
    // While loading, layout waits for Loaded. After that, an aligned child realigns the whole
    // parent and any other child only repaints itself.
    if (IsLoading())
        return;
    if (c->align_ != TvxAlign::vaNone)
        Realign();
    else
        c->Repaint();
}

void TvxVisualObject::ChildRemoving(TvxObject* obj)
{
    if (dynamic_cast<IvxEffect*>(obj))
        Repaint(); // still counting the leaving effect, so the area it covered is redrawn
    if (!obj->IsVisual())
        return;
    auto* c = static_cast<TvxVisualObject*>(obj);
    // Repainted while still in the tree, so the area it covered is redrawn.
    c->Repaint();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
}

void TvxVisualObject::ChildRemoved(TvxObject* obj)
{
    // The caret child is forgotten once removed.
    if (obj == caret_)
        caret_ = nullptr;
    if (dynamic_cast<IvxEffect*>(obj))
        UpdateEffects();
    if (!obj->IsVisual())
        return;
    auto* c = static_cast<TvxVisualObject*>(obj);
    // The removed child no longer inherits this object's matrix, opacity or enabled state, so its
    // caches are recomputed.
    c->MarkAbsoluteStale();
    c->RecalcOpacity();
    c->RecalcEnabled();
    c->RecalcUpdateRect();
    // Rescans the remaining children, since the removed one may have been the only aligned child.
    RecalcAlignedChildren();
    updateRectStale_ = true;
}

void TvxVisualObject::ChildrenDeleted()
{
    // Every child is gone, so the tab list, caret and flags are reset together.
    tabList_.clear();
    caret_ = nullptr;
    alignedChildren_ = false;
    hasEffects_ = false;
    updateRectStale_ = true;
}

void TvxVisualObject::RecalcAlignedChildren()
{
    alignedChildren_ = std::any_of(Children().begin(), Children().end(),
        [](TvxObject* o) { return o->IsVisual() && static_cast<TvxVisualObject*>(o)->Align() != TvxAlign::vaNone; });
}

// Effects.

bool TvxVisualObject::HasEnabledEffects() const
{
    // The flag is a fast exit; only children that are effects and enabled count.
    if (!hasEffects_)
        return false;
    for (TvxObject* o : Children()) {
        if (auto* e = dynamic_cast<IvxEffect*>(o); e && e->EffectEnabled())
            return true;
    }
    return false;
}

IvxEffect* TvxVisualObject::ReplacingEffect() const
{
    if (!hasEffects_)
        return nullptr;
    for (TvxObject* o : Children()) {
        // Returns the first matching effect in child order; later ones are ignored.
        if (auto* e = dynamic_cast<IvxEffect*>(o); e && e->EffectEnabled() && e->ReplacesObject())
            return e;
    }
    return nullptr;
}

void TvxVisualObject::MarkEffectsStale() { effectStale_ = true; }

void TvxVisualObject::UpdateEffects()
{
    // Recounted from the children, so removing the last effect clears the flag.
    hasEffects_ = std::any_of(
        Children().begin(), Children().end(), [](TvxObject* o) { return dynamic_cast<IvxEffect*>(o) != nullptr; });
    effectStale_ = true;
    MarkEffectsStaleUpward();
    RecalcUpdateRect();
    // An ancestor's cached area holds this object's; the effect may reach past it even where the
    // object itself lies inside its parent.
    for (TvxVisualObject* p = ParentVisual(); p; p = p->ParentVisual())
        p->updateRectStale_ = true;
    Repaint();
}

void TvxVisualObject::MarkEffectsStaleUpward()
{
    for (TvxVisualObject* o = this; o; o = o->ParentVisual()) {
        // Starts at this object; ancestors without effects keep no picture, so their flags are
        // left as they are.
        if (o->hasEffects_)
            o->effectStale_ = true;
    }
}

} // namespace hx
