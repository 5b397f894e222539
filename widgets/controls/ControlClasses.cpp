/*
 * Registers the nine control classes with the class registry in one pass over their static class
 * records.
 */
#include "widgets/controls/ControlClasses.h"

#include "scene/ClassRegistry.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/controls/TvxCheckBox.h"
#include "widgets/controls/TvxLabel.h"

namespace hx {

void RegisterControlClasses()
{
    // A control class that is not listed here is not registered by this call.
    for (const TClassInfo* cls :
        { &TvxTextControl::StaticClass(), &TvxCustomButton::StaticClass(), &TvxButton::StaticClass(),
            &TvxCircleButton::StaticClass(), &TvxBitmapStateButton::StaticClass(), &TvxCheckBox::StaticClass(),
            &TvxRadioButton::StaticClass(), &TvxLabel::StaticClass(), &TvxGroupBox::StaticClass() })
        RegisterClass(*cls);
}

} // namespace hx
