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
}

TvxControl::TvxControl(TComponent* owner)
    : TvxVisualObject(owner)
{
}

TvxControl::~TvxControl() = default;

int TvxControl::TabOrder() const
{
    TvxVisualObject* p = ParentVisual();
    const int index = p ? p->TabIndexOf(this) : -1;
    // Until the control has a place, it reads back what it was given.
    return index >= 0 && !IsLoading() ? index : storedTabOrder_;
}

void TvxControl::SetTabOrder(int order)
{
    storedTabOrder_ = static_cast<int16_t>(std::clamp(order, -1, 32767));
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
    if (!IsLoading())
        Repaint();
}

void TvxControl::Loaded()
{
    TvxVisualObject::Loaded();
    if (Scene() && Scene()->GetActiveControl() == this)
        SetFocus();
}

void TvxControl::EnterFocus()
{
    ApplyStyleLookup();
    TvxVisualObject::EnterFocus();
}

} // namespace hx
