/*
 * Implements the pressable control, where mouse and key input drive isPressed_. Every change is
 * announced through the "IsPressed" trigger to both animations and effects. A plain button is
 * pressed only while held with the pointer inside. A StaysPressed button flips on each left press
 * and ignores moves and releases. With RepeatClick, a held plain button clicks repeatedly from an
 * animation clock timer. Click hands a nonzero ModalResult to OnModalResult first and calls the
 * base click only if the button still exists.
 */
#include "widgets/controls/TvxCustomButton.h"

#include "scene/ClassBuilder.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/TvxAniThread.h"

namespace hx {

HX_REGISTER_CLASS(TvxCustomButton, TvxTextControl)
{
    using T = TvxCustomButton;
    b.Redefine("Width").Default(80);
    b.Redefine("Height").Default(22);
    // StaysPressed first: a stored pressed state is only taken by a button that stays pressed.
    b.Boolean("StaysPressed", &T::StaysPressed, &T::SetStaysPressed).Default(false);
    b.Boolean("IsPressed", &T::IsPressed, &T::SetIsPressed).Default(false);
    b.Integer("ModalResult", &T::ModalResult, &T::SetModalResult).Default(0);
    b.Boolean("RepeatClick", &T::RepeatClick, &T::SetRepeatClick).Default(false);
}

namespace {

    constexpr char TriggerPressed[] = "IsPressed";
    // The first firing only switches pace, so a press held for 1000 ms gives fast clicks at about
    // 600, 700, 800, 900 and 1000 ms.
    constexpr unsigned RepeatFirstMs = 500;
    constexpr unsigned RepeatNextMs = 100;

    bool Inside(const TvxVisualObject& v, float x, float y)
    {
        return x >= 0 && x <= v.Width() && y >= 0 && y <= v.Height();
    }

} // namespace

TvxCustomButton::TvxCustomButton(TComponent* owner)
    : TvxTextControl(owner)
{
    SetWidth(80);
    SetHeight(22);
    SetCanFocused(true);
    SetAutoCapture(true);
}

// A live repeat timer is stopped so no callback stays pending for a freed button.
TvxCustomButton::~TvxCustomButton() { StopRepeat(); }

void TvxCustomButton::SetIsPressed(bool v)
{
    // A plain button ignores this call, because its press comes only from the pointer. An
    // unchanged value announces nothing.
    if (!staysPressed_ || v == isPressed_)
        return;
    isPressed_ = v;
    AnnouncePressed();
}

void TvxCustomButton::AnnouncePressed()
{
    StartTriggerAnimation(this, TriggerPressed);
    ApplyTriggerEffect(this, TriggerPressed);
}

void TvxCustomButton::ApplyStyle()
{
    TvxTextControl::ApplyStyle();
    AnnouncePressed();
}

void TvxCustomButton::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::MouseDown(button, shift, x, y);
    if (!*alive || button != TMouseButton::mbLeft)
        return;
    pressing_ = true;
    // A StaysPressed button toggles and never repeats. A plain button becomes pressed and starts
    // repeating only when RepeatClick is set.
    if (staysPressed_) {
        isPressed_ = !isPressed_;
    } else {
        isPressed_ = true;
        if (repeatClick_)
            StartRepeat();
    }
    AnnouncePressed();
}

void TvxCustomButton::MouseMove(TShiftState shift, float x, float y, float dx, float dy)
{
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::MouseMove(shift, x, y, dx, dy);
    // A StaysPressed button keeps its toggled state while the pointer moves.
    if (!*alive || !(shift & ssLeft) || !pressing_ || staysPressed_)
        return;
    const bool inside = Inside(*this, x, y);
    if (inside != isPressed_) {
        isPressed_ = inside;
        AnnouncePressed();
    }
}

void TvxCustomButton::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    // The state is reset before the base MouseUp, so handlers reached from it see the button
    // released and the repeat stopped.
    if (pressing_) {
        StopRepeat();
        pressing_ = false;
        if (!staysPressed_) {
            isPressed_ = false;
            AnnouncePressed();
        }
    }
    TvxTextControl::MouseUp(button, shift, x, y);
}

void TvxCustomButton::KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift)
{
    std::shared_ptr<bool> alive = AliveFlag();
    TvxTextControl::KeyDown(key, keyChar, shift);
    if (*alive && (key == VK_RETURN_KEY || key == VK_SPACE_KEY))
        Click();
}

void TvxCustomButton::Click()
{
    std::shared_ptr<bool> alive = AliveFlag();
    // A zero ModalResult skips the hand-off. If OnModalResult frees the button, for example by
    // closing its form, the base Click is skipped.
    if (modalResult_ != 0 && OnModalResult) {
        OnModalResult(*this, modalResult_);
        if (!*alive)
            return;
    }
    TvxTextControl::Click();
}

void TvxCustomButton::DblClick()
{
    std::shared_ptr<bool> alive = AliveFlag();
    // After the base double-click handler, a surviving button also gets a click.
    TvxTextControl::DblClick();
    if (*alive)
        Click();
}

void TvxCustomButton::SetData(const TValue& value) { TvxTextControl::SetData(value); }

void TvxCustomButton::StartRepeat()
{
    IAniClockHost* host = TvxAniThread::Host();
    // Without an animation clock host, nothing repeats.
    if (!host)
        return;
    // Any earlier timer is stopped first, so at most one repeat timer is live.
    StopRepeat();
    repeatFast_ = false;
    std::shared_ptr<bool> alive = AliveFlag();
    repeatTimer_ = host->StartTimer(RepeatFirstMs, [this, alive] {
        // Each callback holds its own copy of the flag, so it can still tell, after the button is
        // freed, that the button is gone.
        if (!*alive)
            return;
        if (!repeatFast_) {
            // The first firing only switches to the fast pace.
            repeatFast_ = true;
            IAniClockHost* h = TvxAniThread::Host();
            h->StopTimer(repeatTimer_);
            repeatTimer_ = h->StartTimer(RepeatNextMs, [this, alive] {
                if (*alive)
                    Click();
            });
        }
    });
}

void TvxCustomButton::StopRepeat()
{
    // A zero id means no timer is running, so this method can be called repeatedly, as MouseUp and
    // the destructor do.
    if (repeatTimer_ != 0) {
        if (IAniClockHost* host = TvxAniThread::Host())
            host->StopTimer(repeatTimer_);
        repeatTimer_ = 0;
    }
}

} // namespace hx
