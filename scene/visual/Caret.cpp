// The caret: a small rectangle child that a text box shows at its insertion point. It is a
// shape from the widgets library, so it is made by class name and set through the property
// table; without that library there is no caret.
#include "platform/Log.h"
#include "scene/ClassRegistry.h"
#include "scene/IvxScene.h"
#include "scene/PropertyPath.h"
#include "scene/TextUtil.h"
#include "scene/canvas/ColorText.h"
#include "scene/visual/RectMath.h"
#include "scene/visual/TvxVisualObject.h"

namespace hx {

namespace {

    constexpr char CaretClass[] = "TvxRectangle";
    constexpr char CaretAnimationClass[] = "TvxFloatAnimation";
    constexpr char CaretBinding[] = "caret";

} // namespace

void TvxVisualObject::EnsureCaret()
{
    if (caret_)
        return;
    const TClassInfo* cls = FindClass(CaretClass);
    if (!cls || !cls->IsCreatable() || !cls->InheritsFrom(TvxVisualObject::StaticClass())) {
        Log("scene: no caret, the class TvxRectangle is not registered");
        return;
    }
    auto* caret = static_cast<TvxVisualObject*>(cls->Create(nullptr));
    caret->SetStored(false);
    caret->SetWidth(3);
    caret->SetHeight(20);
    caret->SetHitTest(false);
    caret->SetLocked(true);
    caret->SetVisible(false);
    SetPropertyValue(*caret, "Fill.Color", TValue(std::string("#FF0000FF")));
    SetPropertyValue(*caret, "Stroke.Style", TValue(int64_t(vgBrushNone)));
    if (Scene() && Scene()->GetAnimatedCaret()) {
        // The blink: the clock advances animations bound as "caret" on every third tick only,
        // so 0.1 s each way shows as 0.3 s. Set through the table: the animations sit above us.
        if (const TClassInfo* anim = FindClass(CaretAnimationClass); anim && anim->IsCreatable()) {
            auto* a = static_cast<TvxObject*>(anim->Create(nullptr));
            a->SetBindingName(CaretBinding);
            SetPropertyValue(*a, "PropertyName", TValue(std::string("Opacity")));
            SetPropertyValue(*a, "StartValue", TValue(1.0f));
            SetPropertyValue(*a, "StopValue", TValue(0.0f));
            SetPropertyValue(*a, "Duration", TValue(0.1f));
            SetPropertyValue(*a, "AutoReverse", TValue(true));
            SetPropertyValue(*a, "Loop", TValue(true));
            SetPropertyValue(*a, "Enabled", TValue(false));
            caret->AddObject(a);
        }
    }
    AddObject(caret);
    caret_ = caret;
}

void TvxVisualObject::ShowCaret()
{
    EnsureCaret();
    if (!caret_)
        return;
    caret_->SetVisible(true);
    for (TvxObject* o : caret_->Children()) {
        if (SameText(o->BindingName(), CaretBinding)) {
            std::optional<TValue> running = GetPropertyValue(*o, "Enabled");
            if (!running || *running != TValue(true))
                SetPropertyValue(*o, "Enabled", TValue(true));
        }
    }
}

void TvxVisualObject::HideCaret()
{
    if (caret_)
        caret_->SetVisible(false);
}

void TvxVisualObject::SetCaretPosition(TvxPoint p)
{
    EnsureCaret();
    if (caret_)
        caret_->SetPosition({ RoundEven(p.X), RoundEven(p.Y) });
}

void TvxVisualObject::SetCaretSize(TvxPoint size)
{
    EnsureCaret();
    if (!caret_)
        return;
    caret_->SetWidth(size.X);
    caret_->SetHeight(size.Y);
}

void TvxVisualObject::SetCaretColor(uint32_t argb)
{
    EnsureCaret();
    if (caret_)
        SetPropertyValue(*caret_, "Fill.Color", TValue(ColorToText(argb)));
}

} // namespace hx
