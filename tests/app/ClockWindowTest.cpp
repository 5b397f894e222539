// The whole program on the headless desktop with a simulated clock: the clock window's show,
// menu, timer, message 8031 and the orderly exit that saves the settings.
#include "app/Horalux_main.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/host/Toolkit.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace hx {
namespace {

    using namespace std::chrono_literals;
    using headless::HeadlessMenu;
    using headless::HeadlessPlatform;
    using headless::HeadlessWindow;

    class ClockProgram : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string tmpl = (std::filesystem::temp_directory_path() / "hx-program-XXXXXX").string();
            ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
            dir = tmpl;
            platform.SetConfigDir(dir.string());
            platform.SetWorkArea({ 0, 0, 1280, 770 });
            Settings() = TsettingsRec {};
            StartToolkit(platform);
        }
        void TearDown() override
        {
            app.reset();
            EndToolkit();
            std::filesystem::remove_all(dir);
        }

        void Start()
        {
            ClockServices s;
            s.StartFetch = [this] { ++fetches; };
            s.SyncTime = [this] { ++syncs; };
            s.StopAll = [this] { ++stops; };
            s.TooltipText = [this] {
                ++tooltipsBuilt;
                return std::string("2026年12月10日 星期四");
            };
            app = std::make_unique<HoraluxApp>(platform, s);
            app->Show();
        }

        HeadlessWindow& ClockWindow() { return *platform.Windows().at(0); }
        HeadlessMenu& Menu() { return *platform.Menus().at(0); }

        // Lets the pacing thread hand over its first face.
        void WaitForFace()
        {
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (ClockWindow().PushCount() == 0 && std::chrono::steady_clock::now() < until)
                platform.WaitAndRunPending(20ms);
            ASSERT_GT(ClockWindow().PushCount(), 0);
        }

        // A point on the digits (the window passes the mouse through elsewhere).
        std::pair<int, int> OnDigits()
        {
            auto& w = ClockWindow();
            for (int y = 0; y < w.Height(); ++y)
                for (int x = 0; x < w.Width(); ++x)
                    if (w.HitTest(x, y))
                        return { x, y };
            ADD_FAILURE() << "the face has no visible pixel";
            return { 0, 0 };
        }

        // Waits for a face pushed with this height (device pixels), as a new setting shows.
        void WaitForFaceOfHeight(int height)
        {
            const auto until = std::chrono::steady_clock::now() + 5s;
            while ((ClockWindow().PushCount() == 0 || ClockWindow().Pushes().back().height != height)
                && std::chrono::steady_clock::now() < until)
                platform.WaitAndRunPending(20ms);
            ASSERT_EQ(ClockWindow().Pushes().back().height, height);
        }

        // The screen box of the face's visible pixels (device pixels of a scale-1 window).
        WorkArea InkOnScreen()
        {
            auto& w = ClockWindow();
            int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
            for (int y = 0; y < w.Height(); ++y)
                for (int x = 0; x < w.Width(); ++x)
                    if (w.PixelAt(x, y) >> 24) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y);
                        x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
            EXPECT_GE(x1, 0) << "the face has no visible pixel";
            return { w.Left() + x0, w.Top() + y0, x1 - x0 + 1, y1 - y0 + 1 };
        }

        static bool Inside(const WorkArea& ink, const WorkArea& area)
        {
            return ink.x >= area.x && ink.y >= area.y && ink.x + ink.width <= area.x + area.width
                && ink.y + ink.height <= area.y + area.height;
        }

        void StoreSettings(int frmTop, int fontSize)
        {
            KeyStore store(dir / "settings.conf");
            store.Load();
            store.WriteDword("FrmTop", static_cast<uint32_t>(frmTop));
            store.WriteDword("FontSize", static_cast<uint32_t>(fontSize));
            ASSERT_TRUE(store.Save());
        }

        KeyStore Stored()
        {
            KeyStore store(dir / "settings.conf");
            store.Load();
            return store;
        }

        std::filesystem::path dir;
        HeadlessPlatform platform;
        std::unique_ptr<HoraluxApp> app;
        int fetches = 0, syncs = 0, stops = 0, tooltipsBuilt = 0;
    };

    TEST_F(ClockProgram, FirstStartPlacesTheFaceAndStartsOneFetchAndOneTimeSync)
    {
        Start();
        // The info panel, settings and task forms exist hidden and make no window until shown.
        EXPECT_EQ(platform.Windows().size(), 1u);
        EXPECT_EQ(ClockWindow().Title(), "Horalux");
        EXPECT_EQ(ClockWindow().Left(), 1280 - 280);
        EXPECT_EQ(ClockWindow().Top(), 30);
        for (size_t i = 1; i < platform.Windows().size(); ++i)
            EXPECT_FALSE(platform.Windows()[i]->IsShowing());
        EXPECT_EQ(fetches, 1);
        EXPECT_EQ(syncs, 1); // whatever CheckTime says
        WaitForFace();
        EXPECT_EQ(ClockWindow().Height(), 60);
        EXPECT_EQ(ClockWindow().ConstantAlpha(), 200);
        EXPECT_EQ(ClockWindow().Left(), 1280 - 280); // the face keeps the window's place
    }

    struct DesktopCase {
        const char* what;
        std::vector<WorkArea> areas;
        int frmTop, fontSize;
        int top; // where the window's top edge must be; -1: anywhere the face is whole
        bool home; // the left edge stays the home rule's (primary's right edge - 280)
    };

    // Whatever the stored top and FontSize, the face's visible pixels all lie inside one work
    // area at start, and exit saves the place the window really took.
    TEST_F(ClockProgram, TheWholeFaceStartsInsideAWorkArea)
    {
        const WorkArea laptop { 0, 0, 1280, 770 }, right { 1280, 0, 1920, 1050 };
        const DesktopCase cases[] = {
            { "the default", { laptop }, 30, 60, 30, true },
            { "a top far below the screen", { laptop }, 5000, 60, 770 - 60, true },
            { "a top above it", { laptop }, -100, 60, 0, true },
            { "FontSize 70 at home", { laptop }, 30, 70, 30, false },
            { "FontSize 90 at home", { laptop }, 30, 90, 30, false },
            { "FontSize 90 and a top far below", { laptop }, 5000, 90, 770 - 90, false },
            { "two screens side by side, a top below the short one", { laptop, right }, 900, 60, 900, false },
            { "two screens, a top within both", { laptop, right }, 300, 60, 300, true },
        };
        for (const DesktopCase& c : cases) {
            SCOPED_TRACE(c.what);
            Settings() = TsettingsRec {};
            std::filesystem::remove(dir / "settings.conf");
            StoreSettings(c.frmTop, c.fontSize);
            platform.SetWorkAreas(c.areas);
            Start();
            WaitForFaceOfHeight(c.fontSize);
            const WorkArea ink = InkOnScreen();
            EXPECT_TRUE(Inside(ink, c.areas[0]) || (c.areas.size() > 1 && Inside(ink, c.areas[1])))
                << "ink " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height;
            if (c.top >= 0) {
                EXPECT_EQ(ClockWindow().Top(), c.top);
            }
            if (c.home) {
                EXPECT_EQ(ClockWindow().Left(), 1280 - 280);
            } else {
                EXPECT_NE(ClockWindow().Left(), 1280 - 280);
            }
            const int left = ClockWindow().Left(), top = ClockWindow().Top();
            app.reset();
            EXPECT_EQ(Stored().ReadDword("Frmtop"), static_cast<uint32_t>(top));
            EXPECT_EQ(Stored().ReadDword("FrmLeft"), static_cast<uint32_t>(left));
        }
    }

    // While the clock runs: a screen taken away, a panel that grows, a larger FontSize.
    TEST_F(ClockProgram, TheFaceFollowsWorkAreaChangesAndAGrowingFace)
    {
        platform.SetWorkAreas({ { 0, 0, 1280, 770 }, { 1280, 0, 1920, 1050 } });
        StoreSettings(900, 60); // on the tall right screen only
        Start();
        WaitForFace();
        EXPECT_EQ(ClockWindow().Left(), 1280);
        EXPECT_EQ(ClockWindow().Top(), 900);

        // The right screen goes: the face comes over to the one left.
        platform.SetWorkAreas({ { 0, 0, 1280, 770 } });
        platform.InjectWorkAreasChanged();
        EXPECT_TRUE(Inside(InkOnScreen(), { 0, 0, 1280, 770 }));
        EXPECT_EQ(ClockWindow().Top(), 770 - 60);

        // A panel of 200 at the top: the face moves down below it, and no further.
        platform.SetWorkAreas({ { 0, 200, 1280, 570 } });
        ClockWindow().SetPosition(1000, 100);
        platform.InjectWorkAreasChanged();
        EXPECT_EQ(ClockWindow().Top(), 200);
        EXPECT_EQ(ClockWindow().Left(), 1000);

        // A news of nothing changed moves nothing.
        platform.InjectWorkAreasChanged();
        EXPECT_EQ(ClockWindow().Left(), 1000);

        // FontSize 90: the grown face moves left once its seconds would be cut.
        Settings().FontSize = 90;
        platform.Advance(1000ms); // Timer1
        WaitForFaceOfHeight(90);
        EXPECT_TRUE(Inside(InkOnScreen(), { 0, 200, 1280, 570 }));
        EXPECT_LT(ClockWindow().Left(), 1000);
    }

    // The tooltip's text is built when a tip opens over the digits, not on the ticks.
    TEST_F(ClockProgram, HoveringTheDigitsOpensTheTooltipBuiltThen)
    {
        Start();
        WaitForFace();
        platform.Advance(3000ms);
        WaitForFace();
        EXPECT_EQ(tooltipsBuilt, 0);
        const auto [x, y] = OnDigits();
        EXPECT_EQ(ClockWindow().HoverForTooltip(x, y), u"2026年12月10日 星期四");
        EXPECT_EQ(tooltipsBuilt, 1);
        // Where the face lets the mouse through, no tip opens and nothing is built.
        EXPECT_EQ(ClockWindow().HoverForTooltip(ClockWindow().Width() - 1, 0), u"");
        EXPECT_EQ(tooltipsBuilt, 1);
        EXPECT_EQ(ClockWindow().TooltipsShown(), 1);
    }

    // A new scale is drawn at once in device pixels: a scale-2 frame of twice the size, the
    // logical size and the place kept.
    TEST_F(ClockProgram, AScaleChangeRedrawsTheFaceInDevicePixelsAtOnce)
    {
        Start();
        WaitForFace();
        const int width = ClockWindow().Width(), pushes = ClockWindow().PushCount();
        ClockWindow().InjectScale(2);
        ASSERT_GT(ClockWindow().PushCount(), pushes); // drawn in the handler, not a second later
        const auto& last = ClockWindow().Pushes().back();
        EXPECT_EQ(last.scale, 2);
        EXPECT_EQ(last.width, 2 * width);
        EXPECT_EQ(last.height, 120);
        EXPECT_EQ(ClockWindow().Width(), width);
        EXPECT_EQ(ClockWindow().Left(), 1280 - 280);
        const auto [x, y] = OnDigits();
        EXPECT_TRUE(ClockWindow().HitTest(x, y));
        ClockWindow().InjectScale(1);
        EXPECT_EQ(ClockWindow().Pushes().back().scale, 1);
    }

    TEST_F(ClockProgram, AShowRequestBlinksTheFaceAndLeavesItShownInPlace)
    {
        Start();
        WaitForFace();
        ClockWindow().Hide(); // hidden by whatever means: the request brings it back
        std::vector<bool> seen;
        app->Clock().ShowYourself();
        seen.push_back(ClockWindow().IsShowing());
        app->Clock().ShowYourself(); // a second request while it blinks does not restart it
        for (int i = 0; i < 5; ++i) {
            platform.Advance(150ms);
            seen.push_back(ClockWindow().IsShowing());
        }
        EXPECT_EQ(seen, (std::vector<bool> { false, true, false, true, true, true }));
        EXPECT_EQ(ClockWindow().Left(), 1280 - 280);
        EXPECT_EQ(ClockWindow().Top(), 30);
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.conf")); // nothing saved for it
    }

    // Start loads, exit loads again before it saves: an unreadable settings file is still
    // reported once, and left alone.
    TEST_F(ClockProgram, AnUnreadableSettingsFileIsReportedOnceAndLeftAlone)
    {
        std::filesystem::create_directories(dir / "settings.conf"); // a folder where the file should be
        test::LogCapture log;
        Start();
        app.reset();
        int reported = 0;
        for (const std::string& line : log.Lines())
            reported += line.find("is not a readable file") != std::string::npos;
        EXPECT_EQ(reported, 1);
        EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.conf"));
    }

    TEST_F(ClockProgram, StaleTempFilesOfKilledSavesAreRemovedAtStart)
    {
        std::ofstream(dir / "settings.conf.tmp-Ab12Cd") << "half";
        std::ofstream(dir / "settings.conf.keep") << "not ours";
        Start();
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.conf.tmp-Ab12Cd"));
        EXPECT_TRUE(std::filesystem::exists(dir / "settings.conf.keep"));
    }

    TEST_F(ClockProgram, MenuOffersSevenCaptionsAndChecksTheTaskItemWhileArmed)
    {
        Start();
        WaitForFace();
        const auto [x, y] = OnDigits();
        ClockWindow().SimulateRightClick(x, y);
        ASSERT_TRUE(Menu().IsOpen());
        std::vector<std::string> captions;
        for (const auto& item : Menu().Items())
            captions.push_back(item.caption);
        EXPECT_EQ(captions,
            (std::vector<std::string> {
                "显示天气", "星座运势", "黄历信息", "定时任务", "设置...", "查看更新", "退出程序" }));
        EXPECT_FALSE(Menu().IsChecked(N4));
        Menu().Choose(N7);
        EXPECT_EQ(platform.OpenedUrls(), std::vector<std::string> { HomePageUrl() });

        Settings().TaskArmed = true;
        Settings().TaskTime = 1.9;
        Settings().TaskBaseDay = 1e6; // far ahead: it must not fire here
        ClockWindow().SimulateRightClick(x, y);
        EXPECT_TRUE(Menu().IsChecked(N4));
        Menu().Choose(N4); // the task window is modal; an empty one returns at once
        Settings().TaskArmed = false;
        ClockWindow().SimulateRightClick(x, y);
        EXPECT_FALSE(Menu().IsChecked(N4));
    }

    TEST_F(ClockProgram, PageChoiceAndMessage8031)
    {
        Start();
        EXPECT_EQ(Settings().ShowIndex, -1);
        app->Clock().OnInfoArrived(); // no page chosen: nothing changes
        EXPECT_EQ(app->Content().Page(), -1);
        EXPECT_FALSE(app->Content().Visible());

        WaitForFace();
        const auto [x, y] = OnDigits();
        ClockWindow().SimulateRightClick(x, y);
        Menu().Choose(N2);
        EXPECT_EQ(Settings().ShowIndex, 1);
        EXPECT_EQ(app->Content().Page(), 1);
        EXPECT_TRUE(app->Content().Visible());

        app->Content().ShowPage(0);
        app->Content().Hide();
        app->Clock().OnInfoArrived(); // a finished fetch refills the chosen page
        EXPECT_EQ(app->Content().Page(), 1);
        EXPECT_TRUE(app->Content().Visible());

        app->Content().Hide();
        ClockWindow().SimulateDoubleClick(x, y); // shows the panel unchanged
        EXPECT_TRUE(app->Content().Visible());
        EXPECT_EQ(app->Content().Page(), 1);
    }

    TEST_F(ClockProgram, NextPageCyclesAndClosingStopsTheRefresh)
    {
        Start();
        struct Step {
            int from, to;
        };
        for (const Step s : { Step { -1, 0 }, Step { 0, 1 }, Step { 1, 2 }, Step { 2, 0 }, Step { 5, 0 } }) {
            Settings().ShowIndex = s.from;
            app->Clock().showNext();
            EXPECT_EQ(Settings().ShowIndex, s.to) << s.from;
            EXPECT_EQ(app->Content().Page(), s.to) << s.from;
            EXPECT_TRUE(app->Content().Visible());
        }

        // 8031 refills the page on show, following the selected page.
        Settings().ShowIndex = 2;
        app->Clock().OnInfoArrived();
        EXPECT_EQ(app->Content().Page(), 2);

        // The close button: hidden, no page; a later 8031 leaves it hidden.
        platform.RunPending();
        auto& panel = *platform.Windows().back();
        panel.SimulateMouseDown(255, 29);
        panel.InjectMouseUp(MouseEvent { 255, 29, 0, 0, 1, 0 });
        platform.RunPending();
        EXPECT_FALSE(app->Content().Visible());
        EXPECT_EQ(Settings().ShowIndex, -1);
        app->Clock().OnInfoArrived();
        EXPECT_FALSE(app->Content().Visible());

        // The next-page button goes through the clock window.
        app->Content().Show();
        platform.RunPending();
        panel.SimulateMouseDown(28, 31);
        panel.InjectMouseUp(MouseEvent { 28, 31, 0, 0, 1, 0 });
        platform.RunPending();
        EXPECT_EQ(Settings().ShowIndex, 0);
        EXPECT_EQ(app->Content().Page(), 0);
    }

    struct TickCase {
        int hour, minute, second;
        int fetches, syncs; // counted after this tick (show started one of each)
    };

    TEST_F(ClockProgram, HourlyRefreshRunsOnceOnTheFirstTickOfMinuteThree)
    {
        Settings().CheckTime = true; // LoadSettings would reset it: store it instead
        {
            KeyStore store(dir / "settings.conf");
            store.Load();
            store.WriteDword("CheckTime", 1);
            ASSERT_TRUE(store.Save());
        }
        platform.SetLocalNow(2026, 12, 10, 10, 2, 58);
        Start();
        const TickCase ticks[] = {
            { 10, 2, 59, 1, 1 },
            { 10, 3, 0, 2, 2 },
            { 10, 3, 1, 2, 2 },
            { 10, 4, 0, 2, 2 },
        };
        for (const auto& t : ticks) {
            // Step second by second (every tick runs) up to this row's time.
            while (ToLocal(platform.Now()).minute != t.minute || ToLocal(platform.Now()).second != t.second)
                platform.Advance(1000ms);
            const auto now = ToLocal(platform.Now());
            ASSERT_EQ(now.minute, t.minute);
            ASSERT_EQ(now.second, t.second);
            EXPECT_EQ(fetches, t.fetches) << t.hour << ":" << t.minute << ":" << t.second;
            EXPECT_EQ(syncs, t.syncs) << t.hour << ":" << t.minute << ":" << t.second;
        }
        // Through the rest of the hour nothing more; the next hour's minute 3 refreshes again.
        platform.Advance(3599s);
        EXPECT_EQ(fetches, 3);
        EXPECT_EQ(syncs, 3);
    }

    TEST_F(ClockProgram, StartedDuringMinuteThreeStillRefreshesOnce)
    {
        platform.SetLocalNow(2026, 12, 10, 10, 3, 20);
        Start();
        EXPECT_EQ(fetches, 1);
        platform.Advance(30s);
        EXPECT_EQ(fetches, 2);
        EXPECT_EQ(syncs, 1); // CheckTime is false: only the show handler's
    }

    TEST_F(ClockProgram, TaskWithAnUnknownActionIsDisarmedWithoutAction)
    {
        Start();
        platform.SetLocalNow(2026, 12, 10, 12, 0, 0);
        Settings().TaskArmed = true;
        Settings().TaskEvery = false;
        Settings().TaskTime = 0.5;
        Settings().TaskAction = 4;
        Settings().TaskBaseDay = std::floor(ToDateTime(platform.Now()));
        platform.Advance(1000ms);
        EXPECT_FALSE(Settings().TaskArmed);
        EXPECT_TRUE(platform.Recorder().Calls().empty());
    }

    TEST_F(ClockProgram, ExitSavesTheDraggedPosition)
    {
        Start();
        WaitForFace();
        const auto [x, y] = OnDigits();
        ClockWindow().SimulateMouseMove(x, y, /*leftDown=*/false); // hovering does not move it
        EXPECT_EQ(ClockWindow().MoveRequests(), 0);
        ClockWindow().SimulateMouseMove(x, y, /*leftDown=*/true);
        EXPECT_EQ(ClockWindow().MoveRequests(), 1);
        ClockWindow().SimulateWindowManagerMove(100 - ClockWindow().Left(), 200 - ClockWindow().Top());

        ClockWindow().SimulateRightClick(x, y);
        Menu().Choose(N6);
        EXPECT_TRUE(platform.Quitting());
        app.reset();
        EXPECT_EQ(stops, 1);

        auto stored = Stored();
        EXPECT_EQ(stored.ReadDword("Frmtop"), 200u);
        EXPECT_EQ(stored.ReadDword("FrmTop"), 200u); // one value whatever the case
        EXPECT_EQ(stored.ReadDword("FrmLeft"), 100u);
        EXPECT_EQ(stored.ReadString("Font"), "宋体");
    }

    TEST_F(ClockProgram, SessionEndLeavesLikeTheExitCommand)
    {
        Start();
        ASSERT_TRUE(platform.OnSessionEnd);
        platform.OnSessionEnd();
        EXPECT_TRUE(platform.Quitting());
        app.reset();
        EXPECT_TRUE(Stored().ReadDword("FrmLeft").has_value());
    }

} // namespace
} // namespace hx
