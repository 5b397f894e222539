// TvxButton: the dialog push button (OK, Cancel). As the window's default button it answers
// Enter, as its cancel button Escape, wherever the focus is.
#pragma once

#include "widgets/controls/TvxCustomButton.h"

namespace hx {

class TvxButton : public TvxCustomButton {
    HX_CLASS(TvxButton)

    explicit TvxButton(TComponent* owner);

    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }

    void DialogKey(uint16_t& key, TShiftState shift) override;

private:
    bool default_ = false;
    bool cancel_ = false;
};

// TvxCircleButton: a round push button (a spin box's minus and plus); its look is its entry.
class TvxCircleButton : public TvxCustomButton {
    HX_CLASS(TvxCircleButton)

    explicit TvxCircleButton(TComponent* owner);
};

} // namespace hx
