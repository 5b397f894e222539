// The animation clock on the real desktop loop (GTK under a private Xvfb): it wakes with a
// run, sleeps after it, and a waiting trigger start pumps the real loop until the run ends.
#include "tests/support/GtkOnXvfb.h"
#include "tests/widgets/animations/AnimFixtures.h"
#include "widgets/animations/TvxColorAnimation.h"

#include <glib.h>

namespace hx::test {

namespace {

    class RealLoopTest : public ::testing::Test {
    protected:
        // One X server and one GTK start for the process (GTK keeps its first display); each
        // test gets its own platform, since a loop's end is final for an instance.
        static void SetUpTestSuite() { gtk_ = new GtkOnXvfb("animations_loop_tests"); }
        static void TearDownTestSuite()
        {
            delete gtk_;
            gtk_ = nullptr;
        }

        void SetUp() override
        {
            if (!gtk_->Platform())
                FAIL() << "no private X display (Xvfb) could be started";
            platform = gtk_->NewPlatform();
            ASSERT_NE(platform, nullptr);
            host = std::make_unique<TPlatformAniClockHost>(
                *platform, SteadySeconds, [] { g_main_context_iteration(nullptr, TRUE); });
            TvxAniThread::SetHost(host.get());
            button = new TAnimButton(nullptr);
            scene.AddObject(button);
            anim = new TvxColorAnimation(nullptr);
            anim->SetPropertyName("Fill.Color");
            anim->SetStartValue(0xFF000000);
            anim->SetStopValue(0xFFFF0000);
            anim->SetTrigger("IsMouseOver=true");
            button->AddObject(anim);
        }
        void TearDown() override
        {
            TvxAniThread::SetHost(nullptr);
            if (button) {
                scene.RemoveObject(button);
                delete button;
            }
        }

        static inline GtkOnXvfb* gtk_ = nullptr;
        std::unique_ptr<IPlatform> platform;
        std::unique_ptr<TPlatformAniClockHost> host;
        TTestScene scene;
        TAnimButton* button = nullptr;
        TvxColorAnimation* anim = nullptr;
    };

} // namespace

TEST_F(RealLoopTest, ARunWakesTheClockAndItSleepsAfterwards)
{
    int finished = 0;
    anim->OnFinish = [&](TObject*) {
        ++finished;
        platform->Quit();
    };
    const TimerId guard = platform->StartTimer(3000, [&] { platform->Quit(); });
    EXPECT_FALSE(TvxAniThread::Instance().IsArmed());
    const auto begin = std::chrono::steady_clock::now();
    anim->Start();
    EXPECT_TRUE(TvxAniThread::Instance().IsArmed());
    platform->Run();
    platform->StopTimer(guard);
    EXPECT_EQ(finished, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(190));
    EXPECT_EQ(button->Fill()->ColorText(), "#FFFF0000");
    EXPECT_FALSE(TvxAniThread::Instance().IsArmed());
}

TEST_F(RealLoopTest, AWaitingStartPumpsTheRealLoop)
{
    button->SetIsMouseOver(true);
    const auto begin = std::chrono::steady_clock::now();
    button->StartTriggerAnimationWait(button, "IsMouseOver");
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(anim->Running());
    EXPECT_EQ(button->Fill()->ColorText(), "#FFFF0000");
    EXPECT_GE(took, std::chrono::milliseconds(190));
    EXPECT_LT(took, std::chrono::seconds(3));
}

} // namespace hx::test
