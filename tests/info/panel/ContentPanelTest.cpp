// The info panel on the headless desktop: its three pages filled from the fetched records and
// read back from its text objects, the short almanac, the pictures at 1x and 2x, the first
// show's placement, the opacity, dragging and the buttons.
#include "config/clock_data.h"
#include "info/InfoRecords.h"
#include "info/panel/clock_content.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/TextUtil.h"
#include "scene/host/Toolkit.h"
#include "scene/host/TvxScene.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/shapes/TvxImage.h"
#include "widgets/shapes/TvxText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hx {
namespace {

    using headless::HeadlessPlatform;
    using headless::HeadlessWindow;

    // The body split at its line breaks (CR LF), so that an empty line shows as "".
    std::vector<std::string> Lines(const TvxText* text)
    {
        const std::string s = Utf16ToUtf8(text->Text());
        std::vector<std::string> lines;
        size_t from = 0;
        // Splits on CR LF only, so a lone CR or LF stays inside a line. The tail after the last
        // break is kept only when non-empty. So "a\r\n\r\nb" gives {"a", "", "b"}, and
        // "a\r\nb\r\n" gives {"a", "b"}.
        for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", from)) {
            lines.push_back(s.substr(from, at - from));
            from = at + 2;
        }
        if (from < s.size())
            lines.push_back(s.substr(from));
        return lines;
    }

    std::string Title(const Tfrm_content& p) { return Utf16ToUtf8(p.Text1()->Text()); }

    // Each test starts with default settings plus a city, a sign and Alpha 10, an empty record
    // store and a fresh toolkit. The two panel callbacks only count their calls, so tests can
    // check the next-page button and the link.
    class ContentPanel : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Resetting the whole settings record first keeps a value one test changed, such as
            // Alpha or ShowIndex, from reaching the next test.
            Settings() = TsettingsRec {};
            Settings().City = "北京";
            Settings().Astro = "金牛座";
            Settings().Alpha = 10;
            InfoRecords().Reset();
            // The toolkit is started before the panel is built. TearDown reverses this: it
            // destroys the panel before ending the toolkit.
            StartToolkit(platform);
            panel = std::make_unique<Tfrm_content>(platform);
            panel->showNext = [this] { ++nexts; };
            panel->OpenHomePage = [this] { ++homePages; };
        }
        void TearDown() override
        {
            panel.reset();
            EndToolkit();
            InfoRecords().Reset();
        }
        // Valid only after a Show, since a panel never shown has no window; the cast holds because
        // the toolkit runs on the headless platform.
        HeadlessWindow& Window() { return *static_cast<HeadlessWindow*>(panel->Form().Window()); }
        void Show(int page)
        {
            panel->ShowPage(page);
            // Runs the work the show posted, so texts, placement and pixels are final before a
            // test reads them.
            platform.RunPending();
        }

        HeadlessPlatform platform;
        std::unique_ptr<Tfrm_content> panel;
        int nexts = 0;
        int homePages = 0;
    };

    TEST_F(ContentPanel, StoredLayoutBeforeTheFirstFill)
    {
        ASSERT_TRUE(panel->Image1() && panel->Text1() && panel->Text2() && panel->Text3());
        ASSERT_TRUE(panel->BitmapStateButton1() && panel->BitmapStateButton2());
        // Before any fill the stored layout holds: a 280x330 client area, a page picture of the
        // same size at 1x, the City setting already as the title and the waiting text as the body.
        EXPECT_EQ(panel->Form().ClientWidth(), 280);
        EXPECT_EQ(panel->Form().ClientHeight(), 330);
        EXPECT_EQ(Title(*panel), "北京");
        EXPECT_EQ(Utf16ToUtf8(panel->Text2()->Text()), "          正在获取...");
        EXPECT_EQ(panel->Image1()->Bitmap()->Width(), 280);
        EXPECT_EQ(panel->Image1()->Bitmap()->Height(), 330);
        EXPECT_EQ(panel->BitmapStateButton1()->Bitmap()->Width(), 27);
        EXPECT_EQ(panel->BitmapStateButton2()->BitmapHot()->Width(), 21);
        EXPECT_EQ(panel->Form().Window(), nullptr) << "a panel never shown has no window";
    }

    struct WeatherCase {
        TweatherRec weather;
        std::vector<std::string> body;
    };

    TEST_F(ContentPanel, WeatherPageReadsLineByLine)
    {
        // The fields run status, high, low, wind direction, wind force, UV. The first case's 30
        // and 22 print low to high as 22～30, and every value line but the last is followed by an
        // empty line. An all-empty record counts as not fetched, while a record with any field set
        // prints every label, even around empty values.
        const WeatherCase cases[] = {
            { { "晴", 30, 22, "南风", "3", "强" },
                { "天气：晴", "", "气温：22～30℃", "", "南风：3级", "", "紫外线：强" } },
            { { "小雪", 1, -5, "北风", "4", "弱" },
                { "天气：小雪", "", "气温：-5～1℃", "", "北风：4级", "", "紫外线：弱" } },
            // Before a fetch has come through, the layout's waiting text, not "气温：0～0℃".
            { {}, { "          正在获取..." } },
            // One field is enough to be a forecast.
            { { "", 0, 0, "", "", "强" }, { "天气：", "", "气温：0～0℃", "", "：级", "", "紫外线：强" } },
        };
        // There is no Hide between cases: each Show fills the page again from the record published
        // just before it.
        for (const WeatherCase& c : cases) {
            InfoRecords().PublishWeather(c.weather);
            Show(0);
            EXPECT_EQ(Title(*panel), "北京");
            EXPECT_EQ(Lines(panel->Text2()), c.body) << c.weather.Status;
            EXPECT_EQ(panel->Text2()->Font()->Size(), 14);
            EXPECT_TRUE(panel->Text3()->Visible()) << "the link shows on the weather page";
            EXPECT_TRUE(panel->Visible());
        }
    }

    TEST_F(ContentPanel, HoroscopeAndAlmanacPages)
    {
        // The horoscope page shown before any fetch gives the waiting text, not a zero reading.
        Show(1);
        EXPECT_EQ(Lines(panel->Text2()), (std::vector<std::string> { "          正在获取..." }))
            << "nothing fetched yet: no zero stars";
        InfoRecords().PublishAstro({ 3, 3, 2, 0, "蓝色", 7, "宜静", "天秤座" });
        InfoRecords().PublishAlmanac("农历:腊月初一/宜:出行/忌:动土/f4/f5/f6/f7/f8");
        Show(0);
        Show(1);
        // The title is the Astro setting, not the sign name carried in the published record.
        EXPECT_EQ(Title(*panel), "金牛座");
        // Only one leading number, the colour and the advice text reach the body; the other
        // numbers and the record's sign name do not.
        EXPECT_EQ(Lines(panel->Text2()), (std::vector<std::string> { "整体运：3  幸运色：蓝色", "", "宜静" }));
        EXPECT_EQ(panel->Text2()->Font()->Size(), 14);
        EXPECT_FALSE(panel->Text3()->Visible());

        Show(2);
        // The almanac title is its first field with the label before the colon removed, and this
        // page switches to a smaller 12-point body font.
        EXPECT_EQ(Title(*panel), "腊月初一");
        EXPECT_EQ(Lines(panel->Text2()), (std::vector<std::string> { "宜:出行", "忌:动土" }));
        // The raw text ends every body line, the last included, with CR LF, which Lines hides.
        EXPECT_EQ(Utf16ToUtf8(panel->Text2()->Text()), "宜:出行\r\n忌:动土\r\n");
        EXPECT_EQ(panel->Text2()->Font()->Size(), 12);
        EXPECT_FALSE(panel->Text3()->Visible());
        EXPECT_EQ(panel->Page(), 2);
    }

    struct AlmanacCase {
        const char* text;
        const char* title;
        std::vector<std::string> body;
    };

    // Fewer than six lines used to fail the page and leave the panel hidden.
    TEST_F(ContentPanel, ShortAlmanacShowsTheTitleAndWhateverLinesThereAre)
    {
        // The text splits on slashes and on CR LF, lone LF or lone CR. The first part gives the
        // title, or the default title when it is missing or empty after the label. With six or
        // more parts the last five are dropped; below six, every part after the title shows.
        // Traced: seven parts keep only the one after the title, six keep none, five keep four.
        const AlmanacCase cases[] = {
            { "", "黄历信息", {} },
            { "农历:", "黄历信息", {} },
            { "农历:腊月初一", "腊月初一", {} },
            { "农历:腊月初一/宜:出行/忌:动土", "腊月初一", { "宜:出行", "忌:动土" } },
            { "农历:腊月初一\r\n宜:出行\n忌:动土\r", "腊月初一", { "宜:出行", "忌:动土" } },
            { "农历:腊月初一/a/b/c/d", "腊月初一", { "a", "b", "c", "d" } },
            // Six lines: the title and the library's five; nothing else to show.
            { "农历:腊月初一/a/b/c/d/e", "腊月初一", {} },
            { "农历:腊月初一/x/a/b/c/d/e", "腊月初一", { "x" } },
        };
        for (const AlmanacCase& c : cases) {
            // Hiding first makes each case prove that Show brings the panel back, whatever the
            // almanac text.
            panel->Hide();
            InfoRecords().PublishAlmanac(c.text);
            Show(2);
            EXPECT_TRUE(panel->Visible()) << c.text;
            EXPECT_EQ(Title(*panel), c.title) << c.text;
            EXPECT_EQ(Lines(panel->Text2()), c.body) << c.text;
        }
    }

    TEST_F(ContentPanel, PageOutOfRangeShowsThePanelWithItsTextsUnchanged)
    {
        InfoRecords().PublishWeather({ "晴", 30, 22, "南风", "3", "强" });
        Show(0);
        const std::u16string body = panel->Text2()->Text();
        panel->Hide();
        // Page 5 matches none of the three pages: the panel still shows, Text2 keeps the weather
        // body and the link is hidden.
        Show(5);
        EXPECT_TRUE(panel->Visible());
        EXPECT_EQ(panel->Text2()->Text(), body);
        EXPECT_FALSE(panel->Text3()->Visible());
    }

    TEST_F(ContentPanel, FirstShowPlacesThePanelBelowTheClockAndLaterShowsKeepItsPlace)
    {
        auto clock = platform.CreateLayeredWindow("clock", WindowKind::Clock);
        clock->SetPosition(900, 30);
        panel->ClockWindow = clock.get();
        Show(0);
        // The first show places the panel from the clock: with the clock at (900, 30) it lands at
        // (895, 90), 5 to the left and 60 below.
        EXPECT_EQ(Window().Left(), 895);
        EXPECT_EQ(Window().Top(), 90);

        Window().SimulateMouseDown(20, 200); // the user drags it by the page
        Window().SimulateMouseMove(24, 204, true);
        // The window manager move of (-200, 40) takes the panel to (695, 130). Moving the clock
        // afterwards changes nothing, because later shows keep the panel where it was left.
        Window().SimulateWindowManagerMove(-200, 40);
        clock->SetPosition(100, 100);
        panel->Hide();
        Show(1);
        EXPECT_EQ(Window().Left(), 695);
        EXPECT_EQ(Window().Top(), 130);
    }

    TEST_F(ContentPanel, AlphaSetsTheOpacityOfThePageAndEverythingOnIt)
    {
        Settings().Alpha = 3;
        Show(0);
        // Alpha counts tenths, so 3 gives 0.3 on the page picture; the title and buttons reach the
        // same value as absolute opacity.
        EXPECT_FLOAT_EQ(panel->Image1()->Opacity(), 0.3f);
        EXPECT_NEAR(panel->Text1()->AbsoluteOpacity(), 0.3f, 1e-6);
        EXPECT_NEAR(panel->BitmapStateButton2()->AbsoluteOpacity(), 0.3f, 1e-6);
        // A pixel of the dark band, opaque on the picture, carries 30 % alpha.
        const uint32_t px = Window().PixelAt(140, 8);
        // 0.3 of 255 is about 76.5; the tolerance of 3 leaves room for rounding in composition.
        EXPECT_NEAR(double(px >> 24), 0.3 * 255, 3) << std::hex << px;

        Settings().Alpha = 10;
        panel->Hide();
        Show(0);
        // Opacity is read again on each show, so Alpha 10 after a Hide brings the band back to
        // full alpha.
        EXPECT_EQ(Window().PixelAt(140, 8) >> 24, 255u);
    }

    TEST_F(ContentPanel, TwoTimesScaleTakesTheTwoTimesPictures)
    {
        Show(0);
        EXPECT_EQ(panel->PictureScale(), 1);
        Window().InjectScale(2);
        platform.RunPending();
        // The scale is taken when the posted change runs, and the page picture swaps to its
        // 560-wide version, twice 280.
        EXPECT_EQ(panel->PictureScale(), 2);
        EXPECT_EQ(panel->Image1()->Bitmap()->Width(), 560);
        TvxBitmapStateButton* next = panel->BitmapStateButton1();
        EXPECT_EQ(next->Bitmap()->Width(), 54);
        const TvxRect r = next->PictureRect(*next->Bitmap());
        // The button bitmap doubles to 54 wide, yet its picture rect stays 27 by 29 logical units,
        // so the layout does not grow.
        EXPECT_FLOAT_EQ(r.Width(), 27);
        EXPECT_FLOAT_EQ(r.Height(), 29);
        // The frame is 2x and the page fills it: the corner stays clear, the band is opaque.
        EXPECT_EQ(Window().Pushes().back().scale, 2);
        // PixelAt takes frame pixels, so (280, 16) at 2x is the same band point as (140, 8) at 1x.
        EXPECT_EQ(Window().PixelAt(280, 16) >> 24, 255u);
        EXPECT_EQ(Window().PixelAt(0, 0) >> 24, 0u);
    }

    TEST_F(ContentPanel, ButtonsLinkAndDrag)
    {
        // ShowIndex starts at a value other than -1 so the close button's reset can be seen.
        Settings().ShowIndex = 1;
        Show(1);
        Window().SimulateMouseDown(28, 31); // the next-page button
        // The release goes in as a raw button-1 event, and RunPending runs the click work before
        // the count is read.
        Window().InjectMouseUp(MouseEvent { 28, 31, 0, 0, 1, 0 });
        platform.RunPending();
        EXPECT_EQ(nexts, 1);

        InfoRecords().PublishWeather({ "晴", 30, 22, "南风", "3", "强" });
        Show(0);
        Window().SimulateMouseDown(140, 285); // the link
        Window().InjectMouseUp(MouseEvent { 140, 285, 0, 0, 1, 0 });
        platform.RunPending();
        EXPECT_EQ(homePages, 1);

        // A move over the picture drags only with the button held; the body text does not drag.
        const int before = Window().MoveRequests();
        Window().SimulateMouseMove(20, 200);
        EXPECT_EQ(Window().MoveRequests(), before);
        Window().SimulateMouseDown(20, 200);
        Window().SimulateMouseMove(24, 204, true);
        EXPECT_EQ(Window().MoveRequests(), before + 1);
        Window().SimulateMouseDown(100, 120); // on the body text
        Window().SimulateMouseMove(104, 124, true);
        EXPECT_EQ(Window().MoveRequests(), before + 1);

        Window().SimulateMouseDown(255, 29); // the close button
        Window().InjectMouseUp(MouseEvent { 255, 29, 0, 0, 1, 0 });
        platform.RunPending();
        EXPECT_FALSE(panel->Visible());
        // Closing hides the panel and resets ShowIndex to -1.
        EXPECT_EQ(Settings().ShowIndex, -1);
    }

} // namespace
} // namespace hx
