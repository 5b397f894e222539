// The clock face's home (the rule that keeps it on the screen is WorkAreaPlacementTest's).
#include "app/ClockFacePlacement.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

    const WorkArea kLaptop { 0, 0, 1280, 770 };

    TEST(ClockFacePlacement, HomeIsTwoHundredEightyShortOfThePrimarysRightEdge)
    {
        EXPECT_EQ(ClockFaceHomeLeft(kLaptop), 1000);
        EXPECT_EQ(ClockFaceHomeLeft({ 1920, 0, 1280, 800 }), 2920); // a primary right of another screen
    }

} // namespace
} // namespace hx
