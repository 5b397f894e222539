// The rule that keeps the clock face whole on the screen, as a table of desktops.
#include "app/ClockFacePlacement.h"

#include <gtest/gtest.h>
#include <vector>

namespace hx {
namespace {

    struct PlaceCase {
        const char* what;
        std::vector<WorkArea> areas;
        FacePlace wanted;
        int width, height;
        FacePlace expected;
    };

    const WorkArea kLaptop { 0, 0, 1280, 770 }; // a panel of 30 at the bottom
    const WorkArea kRightScreen { 1280, 0, 1920, 1050 };
    const WorkArea kLeftScreen { -1920, 100, 1920, 1080 };

    TEST(ClockFacePlacement, KeepsTheWholeFaceInsideOneWorkArea)
    {
        const PlaceCase cases[] = {
            { "fits at home: untouched", { kLaptop }, { 1000, 30 }, 246, 60, { 1000, 30 } },
            { "right edge exactly on the area's", { kLaptop }, { 1000, 30 }, 280, 60, { 1000, 30 } },
            { "seconds past the right edge move left", { kLaptop }, { 1000, 30 }, 287, 70, { 993, 30 } },
            { "at FontSize 90", { kLaptop }, { 1000, 30 }, 370, 90, { 910, 30 } },
            { "top far below", { kLaptop }, { 1000, 5000 }, 246, 60, { 1000, 710 } },
            { "top above the screen", { kLaptop }, { 1000, -100 }, 246, 60, { 1000, 0 } },
            { "bottom edge exactly on the area's", { kLaptop }, { 1000, 710 }, 246, 60, { 1000, 710 } },
            { "a work area that does not start at 0", { { 0, 40, 1280, 760 } }, { 1000, 10 }, 246, 60, { 1000, 40 } },
            { "wider than the area: the hours stay", { { 0, 0, 300, 200 } }, { 100, 30 }, 370, 90, { 0, 30 } },
            { "left of everything", { kLaptop }, { -500, 30 }, 246, 60, { 0, 30 } },
            { "two side by side: across the seam, into the one it is mostly on", { kLaptop, kRightScreen },
                { 1100, 30 }, 287, 70, { 993, 30 } },
            { "two side by side: mostly on the second", { kLaptop, kRightScreen }, { 1250, 30 }, 287, 70,
                { 1280, 30 } },
            { "two side by side: below the short one, next to the tall one", { kLaptop, kRightScreen }, { 1000, 900 },
                246, 60, { 1280, 900 } },
            { "two side by side: far below both, the nearer", { kLaptop, kRightScreen }, { 1000, 5000 }, 246, 60,
                { 1280, 990 } },
            { "on the second screen already: stays", { kLaptop, kRightScreen }, { 2500, 500 }, 246, 60, { 2500, 500 } },
            { "a screen left of the primary", { kLaptop, kLeftScreen }, { -300, 50 }, 246, 60, { -300, 100 } },
            { "no work area known: as wanted", {}, { 1000, 5000 }, 246, 60, { 1000, 5000 } },
            { "an empty area is no place", { { 0, 0, 0, 0 }, kLaptop }, { 1000, 5000 }, 246, 60, { 1000, 710 } },
        };
        for (const PlaceCase& c : cases) {
            SCOPED_TRACE(c.what);
            const FacePlace got = PlaceClockFace(c.wanted, c.width, c.height, c.areas);
            EXPECT_EQ(got.left, c.expected.left);
            EXPECT_EQ(got.top, c.expected.top);
        }
    }

    TEST(ClockFacePlacement, HomeIsTwoHundredEightyShortOfThePrimarysRightEdge)
    {
        EXPECT_EQ(ClockFaceHomeLeft(kLaptop), 1000);
        EXPECT_EQ(ClockFaceHomeLeft({ 1920, 0, 1280, 800 }), 2920); // a primary right of another screen
    }

} // namespace
} // namespace hx
