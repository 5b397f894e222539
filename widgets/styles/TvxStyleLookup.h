// TvxStyleLookup: where a control's look comes from. It finds the control's entry in its
// scene's library, in the default style or among the window's own objects, and hands the
// control a private copy of it.
#pragma once

#include "scene/visual/TvxControl.h"

#include <string>
#include <string_view>

namespace hx {

class TvxStyleLookup final : public IvxStyleSource {
public:
    static TvxStyleLookup& Instance();

    TvxVisualObject* LookupStyle(TvxControl& control) override;

    // "TvxButton" gives "Buttonstyle": the class name without its first three characters.
    static std::string EntryNameOf(std::string_view className);
};

// Enters TvxResources in the class registry and installs the lookup as the controls' style
// source (the toolkit's start calls it, after the other Register*Classes).
void RegisterStyleClasses();

} // namespace hx
