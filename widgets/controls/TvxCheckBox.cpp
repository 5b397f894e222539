/*
 * Implements the check box and the radio button on top of the text control. A left press sets the
 * pressed state, and moves while the button is held follow the pointer in and out. A release
 * inside the control, or Enter or Space, toggles the checked state. Every checked change goes
 * through ChangeChecked, which starts the "IsChecked" trigger and fires OnChange. The radio button
 * overrides SetIsChecked to keep its group exclusive across the scene root's controls.
 */
#include "widgets/controls/TvxCheckBox.h"

#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"

namespace hx {

HX_REGISTER_CLASS(TvxCheckBox, TvxTextControl)
{
    using T = TvxCheckBox;
    b.Redefine("Width").Default(120);
    b.Redefine("Height").Default(19);
    b.Redefine("TextAlign").Default(TvxTextAlign::vgTextAlignNear);
    // The property is read-only and not stored, because the press exists only at run time.
    b.Boolean("IsPressed", &T::IsPressed, nullptr).Stored(false);
    b.Boolean("IsChecked", &T::IsChecked, &T::SetIsChecked).Default(false);
    b.Event("OnChange", &T::OnChange);
}

HX_REGISTER_CLASS(TvxRadioButton, TvxCheckBox)
{
    b.String("GroupName", &TvxRadioButton::GroupName, &TvxRadioButton::SetGroupName).Default("");
}

namespace {

    constexpr char TriggerPressed[] = "IsPressed";
    constexpr char TriggerChecked[] = "IsChecked";

} // namespace

TvxCheckBox::TvxCheckBox(TComponent* owner)
    : TvxTextControl(owner)
{
    SetWidth(120);
    SetHeight(19);
    SetTextAlign(TvxTextAlign::vgTextAlignNear);
    SetCanFocused(true);
    SetAutoCapture(true);
}

void TvxCheckBox::SetIsChecked(bool v)
{
    if (v == isChecked_)
        return;
    ChangeChecked(v);
}

void TvxCheckBox::ChangeChecked(bool v)
{
    isChecked_ = v;
    StartTriggerAnimation(this, TriggerChecked);
    if (OnChange)
        OnChange(this);
}

void TvxCheckBox::ApplyStyle()
{
    TvxTextControl::ApplyStyle();
    // The checked trigger is restarted so that a newly applied style shows the present state.
    StartTriggerAnimation(this, TriggerChecked);
}

void TvxCheckBox::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    // The flag is held across the base call. If that call frees the control, the flag reads false
    // and no member is touched afterwards.
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::MouseDown(button, shift, x, y);
    if (!*alive || button != TMouseButton::mbLeft)
        return;
    // pressing_ marks a press that began on this control, so MouseMove and MouseUp act only on
    // those presses.
    pressing_ = true;
    isPressed_ = true;
    StartTriggerAnimation(this, TriggerPressed);
}

void TvxCheckBox::MouseMove(TShiftState shift, float x, float y, float dx, float dy)
{
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::MouseMove(shift, x, y, dx, dy);
    if (!*alive || !(shift & ssLeft) || !pressing_)
        return;
    // The bounds are inclusive, so x equal to Width counts as inside.
    const bool inside = x >= 0 && x <= Width() && y >= 0 && y <= Height();
    if (inside != isPressed_) {
        isPressed_ = inside;
        StartTriggerAnimation(this, TriggerPressed);
    }
}

void TvxCheckBox::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    // OnClick comes first, before the state changes.
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::MouseUp(button, shift, x, y);
    if (!*alive || !pressing_)
        return;
    pressing_ = false;
    isPressed_ = false;
    // A release outside the bounds leaves the checked state unchanged.
    if (x >= 0 && x <= Width() && y >= 0 && y <= Height())
        SetIsChecked(!isChecked_);
}

void TvxCheckBox::KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift)
{
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::KeyDown(key, keyChar, shift);
    if (*alive && (key == VK_RETURN_KEY || key == VK_SPACE_KEY))
        SetIsChecked(!isChecked_);
}

TValue TvxCheckBox::GetData() const { return TValue(isChecked_); }

void TvxCheckBox::SetData(const TValue& value)
{
    // Any value that is not a bool unchecks the control.
    const bool* b = std::get_if<bool>(&value);
    SetIsChecked(b && *b);
}

TvxRadioButton::TvxRadioButton(TComponent* owner)
    : TvxCheckBox(owner)
{
}

void TvxRadioButton::SetIsChecked(bool v)
{
    if (v == IsChecked())
        return;
    TvxObject* root = Scene() ? Scene()->GetRoot() : nullptr;
    if (!root) {
        // Alone, a radio button can be checked but never unchecked.
        if (v)
            ChangeChecked(true);
        return;
    }
    // Stored first, so that each member unchecked below finds this one checked.
    if (v)
        StoreChecked(true);
    std::vector<TvxObject*> controls;
    root->AddControlsToList(controls);
    int members = 0;
    int checked = 0;
    // Only other radio buttons whose GroupName equals this one's are counted.
    for (TvxObject* o : controls) {
        auto* other = dynamic_cast<TvxRadioButton*>(o);
        if (!other || other == this || other->GroupName() != groupName_)
            continue;
        ++members;
        if (other->IsChecked())
            ++checked;
        if (v)
            other->SetIsChecked(false);
    }
    // Unchecking proceeds only if the group has other members and at least one of them is checked.
    // Example: with two members where only this one is checked, checked stays 0 and nothing
    // changes.
    if (!v && (members == 0 || checked == 0))
        return;
    // When checking, the value is already stored, but ChangeChecked still starts the trigger and
    // fires OnChange.
    ChangeChecked(v);
}

} // namespace hx
