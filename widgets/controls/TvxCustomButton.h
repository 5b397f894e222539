// TvxCustomButton: the pressable text control. It tracks the press (IsPressed follows the
// pointer while the left button is held), toggles with StaysPressed, repeats its click while
// held with RepeatClick, and tells its style through the "IsPressed" trigger.
#pragma once

#include "platform/Platform.h"
#include "widgets/controls/TvxTextControl.h"

namespace hx {

class TvxCustomButton : public TvxTextControl {
    HX_CLASS(TvxCustomButton)

    explicit TvxCustomButton(TComponent* owner);
    ~TvxCustomButton() override;

    bool IsPressed() const { return isPressed_; }
    // Only a button that stays pressed can be pressed or released from code.
    void SetIsPressed(bool v);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }
    bool StaysPressed() const { return staysPressed_; }
    void SetStaysPressed(bool v) { staysPressed_ = v; }
    bool RepeatClick() const { return repeatClick_; }
    void SetRepeatClick(bool v) { repeatClick_ = v; }

    void ApplyStyle() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y, float dx, float dy) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift) override;
    void Click() override;
    void DblClick() override;
    void SetData(const TValue& value) override;

    // The modal result a clicked button hands to its form; the forms set it.
    std::function<void(TvxCustomButton&, int)> OnModalResult;

protected:
    // Announces "IsPressed" to the style's animations and effects.
    virtual void AnnouncePressed();

private:
    void StartRepeat();
    void StopRepeat();

    bool pressing_ = false;
    bool isPressed_ = false;
    int modalResult_ = 0;
    bool staysPressed_ = false;
    bool repeatClick_ = false;
    TimerId repeatTimer_ = 0;
    bool repeatFast_ = false;
};

} // namespace hx
