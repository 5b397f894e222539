/*
 * Gives the dialog push button its Enter and Escape handling, and registers the round button with
 * no properties of its own.
 */
#include "widgets/controls/TvxButton.h"

#include "scene/ClassBuilder.h"

namespace hx {

HX_REGISTER_CLASS(TvxButton, TvxCustomButton)
{
    b.Boolean("Default", &TvxButton::Default, &TvxButton::SetDefault).Default(false);
    b.Boolean("Cancel", &TvxButton::Cancel, &TvxButton::SetCancel).Default(false);
}

HX_REGISTER_CLASS(TvxCircleButton, TvxCustomButton) { }

TvxButton::TvxButton(TComponent* owner)
    : TvxCustomButton(owner)
{
}

void TvxButton::DialogKey(uint16_t& key, TShiftState shift)
{
    // Default answers Enter and Cancel answers Escape, so a button with both set answers either
    // key. All other keys go to the base class.
    if ((default_ && key == VK_RETURN_KEY) || (cancel_ && key == VK_ESCAPE_KEY)) {
        // Consumed first: the click may close the window and free this button.
        key = 0;
        Click();
        return;
    }
    TvxCustomButton::DialogKey(key, shift);
}

TvxCircleButton::TvxCircleButton(TComponent* owner)
    : TvxCustomButton(owner)
{
}

} // namespace hx
