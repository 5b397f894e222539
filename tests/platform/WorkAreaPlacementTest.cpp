// The rule that keeps the clock face and the tool windows whole on the screen, as a table of
// desktops: the clock's visible part and the forms' client areas.
#include "platform/WorkAreaPlacement.h"

#include <gtest/gtest.h>
#include <vector>

namespace hx {
namespace {

    // One row of a placement table: a label for the failure trace, the desktop's work areas, the
    // wished top-left corner, the window's width and height, and the top-left corner expected
    // back. The rows treat a WorkArea as left, top, width, height: kRightScreen starts at x 1280,
    // where the 1280-wide kLaptop ends.
    struct PlaceCase {
        const char* what;
        std::vector<WorkArea> areas;
        ScreenPlace wanted;
        int width, height;
        ScreenPlace expected;
    };

    const WorkArea kLaptop { 0, 0, 1280, 770 }; // a panel of 30 at the bottom
    const WorkArea kRightScreen { 1280, 0, 1920, 1050 };
    // Lies left of the primary and starts 100 lower, so tops above 100 must come down on it.
    const WorkArea kLeftScreen { -1920, 100, 1920, 1080 };

    // Only left and top are compared. SCOPED_TRACE puts the row's label on any failure, so the
    // whole table runs and each failing row is named.
    void Check(std::span<const PlaceCase> cases)
    {
        for (const PlaceCase& c : cases) {
            SCOPED_TRACE(c.what);
            const ScreenPlace got = PlaceInWorkAreas(c.wanted, c.width, c.height, c.areas);
            EXPECT_EQ(got.left, c.expected.left);
            EXPECT_EQ(got.top, c.expected.top);
        }
    }

    TEST(WorkAreaPlacement, KeepsTheWholeClockFaceInsideOneWorkArea)
    {
        // Worked rows: at 287 wide from left 1000, the right edge is 1287 > 1280, so left becomes
        // 1280 - 287 = 993. Across the seam at 1100 the face covers 180 of the laptop and 107 of
        // the right screen, so it stays on the laptop. At 1250 it covers 30 against 257, so it
        // moves onto the right screen at 1280. At top 900 it is below the laptop's 770 but inside
        // the right screen's 1050.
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
        Check(cases);
    }

    // The info panel (280 x 330) at its first show's wish (clock left - 5, clock top + 60).
    TEST(WorkAreaPlacement, KeepsAToolWindowInsideOneWorkArea)
    {
        // A 1280 x 800 screen under GDK_SCALE=2: the work area and the positions are logical.
        const WorkArea kScale2 { 0, 0, 640, 400 };
        // Worked rows: off the bottom gives 770 - 330 = 440. The nearest area to (3400, 2000) is
        // the right screen, giving left 1280 + 1920 - 280 = 2920 and top 1050 - 330 = 720. At
        // scale 2 the area is only 400 high, so the top becomes 400 - 330 = 70 whatever the wish.
        // A window taller than the area gets the area's top while its left is kept.
        const PlaceCase cases[] = {
            { "fits: the wish exactly", { kLaptop }, { 995, 90 }, 280, 330, { 995, 90 } },
            { "off the right", { kLaptop }, { 1100, 90 }, 280, 330, { 1000, 90 } },
            { "off the bottom (clock near the bottom)", { kLaptop }, { 995, 760 }, 280, 330, { 995, 440 } },
            { "off the left", { kLaptop }, { -5, 90 }, 280, 330, { 0, 90 } },
            { "off the top", { kLaptop }, { 995, -40 }, 280, 330, { 995, 0 } },
            { "off a corner", { kLaptop }, { 1200, 700 }, 280, 330, { 1000, 440 } },
            { "larger than the area both ways: top-left on its corner", { { 100, 50, 200, 300 } }, { 400, 400 }, 280,
                330, { 100, 50 } },
            { "taller only: top on the area's top, left kept", { { 0, 0, 1280, 300 } }, { 500, 200 }, 280, 330,
                { 500, 0 } },
            { "two monitors: across the seam, into the one it overlaps most", { kLaptop, kRightScreen }, { 1150, 90 },
                280, 330, { 1280, 90 } },
            { "two monitors: mostly on the primary", { kLaptop, kRightScreen }, { 1100, 90 }, 280, 330, { 1000, 90 } },
            { "overlapping none: the nearest", { kLaptop, kRightScreen }, { 3400, 2000 }, 280, 330, { 2920, 720 } },
            { "below the short one, a corner on the tall one: into the tall one", { kLaptop, kRightScreen },
                { 1100, 1000 }, 280, 330, { 1280, 720 } },
            { "scale 2, clock at home: only the bottom moves", { kScale2 }, { 355, 90 }, 280, 330, { 355, 70 } },
            { "scale 2, clock at the bottom", { kScale2 }, { 355, 400 }, 280, 330, { 355, 70 } },
        };
        Check(cases);
    }

} // namespace
} // namespace hx
