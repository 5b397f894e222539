// TvxCheckBox: a text control with a checked state the user flips by clicking it (released
// inside) or with Enter or Space; its style shows the state through the "IsChecked" trigger.
// TvxRadioButton is the same toggle, exclusive within its GroupName across the whole scene.
#pragma once

#include "widgets/controls/TvxTextControl.h"

namespace hx {

class TvxCheckBox : public TvxTextControl {
    HX_CLASS(TvxCheckBox)

    explicit TvxCheckBox(TComponent* owner);

    bool IsPressed() const { return isPressed_; }
    bool IsChecked() const { return isChecked_; }
    virtual void SetIsChecked(bool v);

    TNotifyEvent OnChange;

    void ApplyStyle() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y, float dx, float dy) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift) override;
    TValue GetData() const override;
    void SetData(const TValue& value) override;

protected:
    // Stores the new state, tells the style's animations and fires OnChange.
    void ChangeChecked(bool v);
    void StoreChecked(bool v) { isChecked_ = v; }

private:
    bool pressing_ = false;
    bool isPressed_ = false;
    bool isChecked_ = false;
};

class TvxRadioButton : public TvxCheckBox {
    HX_CLASS(TvxRadioButton)

    explicit TvxRadioButton(TComponent* owner);

    const std::string& GroupName() const { return groupName_; }
    void SetGroupName(const std::string& name) { groupName_ = name; }

    // Checking unchecks every other member of the group in the scene; unchecking works only
    // while another member is checked.
    void SetIsChecked(bool v) override;

private:
    std::string groupName_;
};

} // namespace hx
