/*
 * Registers TvxControl's stored properties and gives the control its look lazily. SetResource,
 * UpdateStyle and the constructor's default mark a lookup as due. ApplyStyleLookup then runs on
 * the next focus, paint or eligible setter call. It asks the one shared style source for a copy,
 * swaps out any previous copy and makes the new one the first child. It then lets ApplyStyle bind
 * parts. Subclasses pair ApplyStyle with FreeStyle, which drops their part references before the
 * copy goes or is removed.
 */
#include "scene/visual/TvxControl.h"

#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"

namespace hx {

HX_REGISTER_CLASS(TvxControl, TvxVisualObject)
{
    b.Integer("TabOrder", &TvxControl::TabOrder, &TvxControl::SetTabOrder).Default(-1);
    b.String("Resource", &TvxControl::Resource, &TvxControl::SetResource).Default("");
    b.Enum("HelpType", { "htKeyword", "htContext" }, &TvxControl::HelpType, &TvxControl::SetHelpType)
        .Default(THelpType::htContext);
    b.String("HelpKeyword", &TvxControl::HelpKeyword, &TvxControl::SetHelpKeyword).Default("");
    b.Integer("HelpContext", &TvxControl::HelpContext, &TvxControl::SetHelpContext).Default(0);
    b.Boolean("AutoTranslate", &TvxControl::AutoTranslate, &TvxControl::SetAutoTranslate).Default(false);
}

namespace {

    // Shared by every control; while it is nullptr no lookup finds a style and controls keep no
    // style object.
    IvxStyleSource* styleSource = nullptr;

    // Style copies are never saved with the window, and their parts keep pointer input on
    // the control (locked parts also let trigger events pass into them).
    void MarkStyleCopy(TvxObject& o)
    {
        // Recurses through the whole subtree: every descendant is unstored, and each visual
        // descendant is locked. The root itself is only unstored here, so ApplyStyleLookup locks
        // it separately.
        o.SetStored(false);
        for (TvxObject* c : o.Children()) {
            if (c->IsVisual())
                static_cast<TvxVisualObject*>(c)->SetLocked(true);
            MarkStyleCopy(*c);
        }
    }

} // namespace

void TvxControl::SetStyleSource(IvxStyleSource* source) { styleSource = source; }

IvxStyleSource* TvxControl::StyleSource() { return styleSource; }

TvxControl::TvxControl(TComponent* owner)
    : TvxVisualObject(owner)
{
}

TvxControl::~TvxControl() = default;

int TvxControl::TabOrder() const
{
    TvxVisualObject* p = ParentVisual();
    // A parent that does not list the control yields -1, and so does a control with no visual
    // parent.
    const int index = p ? p->TabIndexOf(this) : -1;
    // Until the control has a place, it reads back what it was given.
    return index >= 0 && !IsLoading() ? index : storedTabOrder_;
}

void TvxControl::SetTabOrder(int order)
{
    // Clamped to -1..32767 to fit the 16-bit field, so 40000 is stored as 32767.
    storedTabOrder_ = static_cast<int16_t>(std::clamp(order, -1, 32767));
    // While loading, only the stored value is kept; RebuildTabOrder places the control after
    // loading.
    if (IsLoading())
        return;
    if (TvxVisualObject* p = ParentVisual())
        p->MoveInTabList(this, order);
}

void TvxControl::SetResource(const std::string& name)
{
    if (name == resource_)
        return;
    resource_ = name;
    needStyleLookup_ = true;
    // Inside BeginUpdate or while loading, the lookup stays due until the next focus, paint or
    // style update.
    if (!IsLoading() && UpdateCount() == 0)
        ApplyStyleLookup();
}

void TvxControl::Loaded()
{
    TvxVisualObject::Loaded();
    // Focus is only given once the control is loaded, even when the scene already named it active.
    if (Scene() && Scene()->GetActiveControl() == this)
        SetFocus();
}

void TvxControl::EnterFocus()
{
    // Runs before the base's focus handling so the focus state is shown on the styled look.
    ApplyStyleLookup();
    TvxVisualObject::EnterFocus();
}

void TvxControl::BeforePaint() { ApplyStyleLookup(); }

void TvxControl::UpdateStyle()
{
    if (IsLoading() || IsDestroying())
        return;
    TvxVisualObject::UpdateStyle();
    // Forces a fresh lookup even when a style was already applied.
    needStyleLookup_ = true;
    ApplyStyleLookup();
}

TvxObject* TvxControl::FindByResourceName(std::string_view name)
{
    if (styleObject_) {
        // Style parts win, so a part and an own child with the same name resolve to the part.
        if (TvxObject* r = styleObject_->FindByResourceName(name))
            return r;
    }
    return TvxVisualObject::FindByResourceName(name);
}

void TvxControl::ApplyStyleLookup()
{
    if (!needStyleLookup_)
        return;
    // Cleared before the lookup, so a missing style is not searched for again on every paint.
    needStyleLookup_ = false;
    TvxVisualObject* style = styleSource ? styleSource->LookupStyle(*this) : nullptr;
    if (!style)
        return;
    IvxScene* scene = Scene();
    // Updates are turned off only if this call is the one that turns them off, and only that case
    // turns them back on.
    const bool suspend = IsLoading() && scene && !scene->GetDisableUpdate();
    if (suspend)
        scene->SetDisableUpdate(true);
    if (styleObject_) {
        // Subclasses drop their part references first. The pointer is then cleared before the
        // delete, so ChildRemoved, if it runs for the old copy, no longer sees the applied style
        // and does not call FreeStyle again.
        FreeStyle();
        TvxObject* old = styleObject_;
        styleObject_ = nullptr;
        delete old;
    }
    style->SetAlign(TvxAlign::vaContents);
    style->SetDesignHide(false);
    styleObject_ = style;
    AddObject(style);
    // The copy becomes the first child, ahead of the control's own children.
    style->SetIndex(0);
    style->SetStored(false);
    style->SetLocked(true);
    MarkStyleCopy(*style);
    ApplyStyle();
    if (suspend)
        scene->SetDisableUpdate(false);
    MarkEffectsStale();
    if (OnApplyResource)
        OnApplyResource(this);
}

void TvxControl::ChildRemoved(TvxObject* obj)
{
    TvxVisualObject::ChildRemoved(obj);
    // A style object taken out of the control is forgotten but not deleted here.
    if (obj == styleObject_) {
        FreeStyle();
        styleObject_ = nullptr;
    }
}

void TvxControl::ChildrenDeleted()
{
    TvxVisualObject::ChildrenDeleted();
    if (styleObject_) {
        FreeStyle();
        styleObject_ = nullptr;
    }
}

void TvxControl::ApplyStyle()
{
    // A control restyled while focused shows its focus in the new look at once.
    if (IsFocused() && CanFocused() && !DisableFocusEffect()) {
        RecalcUpdateRect();
        Repaint();
        // Both the "IsFocused" trigger animation and its effect are run again on the new parts.
        StartTriggerAnimation(this, "IsFocused");
        ApplyTriggerEffect(this, "IsFocused");
    }
}

} // namespace hx
