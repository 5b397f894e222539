// Effects and animations on real visual objects: glow and shadow painted through the object's
// effect picture, trigger switching from the object's own announcements, the trigger walk into
// style parts, and the caret's slow blink.
#include "platform/headless/HeadlessPlatform.h"
#include "scene/PropertyPath.h"
#include "tests/scene/canvas/CanvasProbe.h"
#include "tests/scene/visual/TestScene.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/AnimationClasses.h"
#include "widgets/animations/TvxAniThread.h"
#include "widgets/animations/TvxColorAnimation.h"
#include "widgets/animations/TvxFloatAnimation.h"
#include "widgets/effects/TvxGlowEffect.h"
#include "widgets/effects/TvxShadowEffect.h"
#include "widgets/shapes/TvxRectangle.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace hx::test {

namespace {

    constexpr uint32_t Red = 0xFFFF0000;
    constexpr uint32_t Blue = 0xFF0000FF;

    // Counts how often the picture is processed; the pixel work is the real glow's.
    class TCountingGlow : public TvxGlowEffect {
    public:
        TCountingGlow()
            : TvxGlowEffect(nullptr)
        {
        }
        void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float scale) override
        {
            ++processed;
            TvxGlowEffect::ProcessEffect(canvas, bitmap, scale);
        }
        int processed = 0;
    };

    // A 100 x 100 scene with a red 20 x 20 rectangle at (40, 40), and the animation clock on a
    // headless platform that tests move by hand.
    struct VisualEffects : ::testing::Test {
        headless::HeadlessPlatform platform;
        std::unique_ptr<TPlatformAniClockHost> host;
        TTestScene scene { 100, 100 };
        TvxVisualObject* root = new TvxVisualObject(nullptr);
        TvxRectangle* rect = nullptr;

        VisualEffects()
        {
            host = std::make_unique<TPlatformAniClockHost>(
                platform, [this] { return std::chrono::duration<double>(platform.Now().time_since_epoch()).count(); },
                [this] { platform.Advance(std::chrono::milliseconds(1)); });
            TvxAniThread::SetHost(host.get());
            root->SetBounds(0, 0, 100, 100);
            scene.AddObject(root);
            rect = Rect(root);
        }
        ~VisualEffects() override
        {
            scene.RemoveObject(root);
            delete root;
            TvxAniThread::SetHost(nullptr);
        }

        static TvxRectangle* Rect(TvxVisualObject* parent)
        {
            auto* o = new TvxRectangle(nullptr);
            o->SetBounds(40, 40, 20, 20);
            o->Fill()->SetColor(Red);
            o->Stroke()->SetStyle(vgBrushNone);
            parent->AddObject(o);
            return o;
        }
        static TvxGlowEffect* Glow(TvxObject* owner, const char* trigger)
        {
            auto* g = new TvxGlowEffect(nullptr);
            g->SetEnabled(false);
            g->SetTrigger(trigger);
            owner->AddObject(g);
            return g;
        }
        static TvxColorAnimation* Hover(TvxObject* owner)
        {
            auto* a = new TvxColorAnimation(nullptr);
            a->SetPropertyName("Fill.Color");
            a->SetStartValue(Red);
            a->SetStopValue(Blue);
            a->SetDuration(0.2f);
            a->SetTrigger("IsMouseOver=true");
            owner->AddObject(a);
            return a;
        }
        uint32_t At(int x, int y) { return scene.CairoCanvas().Pixel(x, y); }
        void Advance(int ms) { platform.Advance(std::chrono::milliseconds(ms)); }
        bool Repainted(const TvxRect& area)
        {
            for (const TvxRect& u : scene.updates) {
                if (u.Left <= area.Left && u.Top <= area.Top && u.Right >= area.Right && u.Bottom >= area.Bottom)
                    return true;
            }
            return false;
        }
    };

    // Softness 0.4 gives a margin of Trunc(0.4 x 23) + 4 = 13 on every side.
    constexpr TvxRect Bare { 40, 40, 60, 60 };
    constexpr TvxRect WithGlow { 27, 27, 73, 73 };

} // namespace

TEST_F(VisualEffects, GlowIsPaintedAroundTheObjectAndWidensItsUpdateRect)
{
    EXPECT_EQ(rect->GetUpdateRect(), Bare);
    auto* glow = new TCountingGlow();
    rect->AddObject(glow);
    EXPECT_EQ(rect->GetUpdateRect(), WithGlow);
    EXPECT_EQ(root->GetUpdateRect(), (TvxRect { 0, 0, 100, 100 }));
    scene.Render();
    EXPECT_EQ(At(50, 50), Red); // the object over its glow
    const uint32_t halo = At(37, 50);
    EXPECT_GT(halo >> 24, 0u);
    EXPECT_GT(Channel(halo, 16), Channel(halo, 8)); // gold: red above green, no blue
    EXPECT_EQ(Channel(halo, 0), 0);
    EXPECT_GT(At(38, 50) >> 24, At(30, 50) >> 24); // fading outwards
    EXPECT_EQ(At(20, 50), 0u); // past the glow
    EXPECT_EQ(At(50, 20), 0u);

    scene.updates.clear();
    rect->RecalcUpdateRect();
    rect->RemoveObject(glow);
    EXPECT_TRUE(Repainted(WithGlow)); // the area the glow covered
    EXPECT_EQ(rect->GetUpdateRect(), Bare);
    delete glow;
}

TEST_F(VisualEffects, ThePictureIsReusedUntilTheGlowColourChanges)
{
    auto* glow = new TCountingGlow();
    rect->AddObject(glow);
    scene.Render();
    scene.Render();
    EXPECT_EQ(glow->processed, 1);
    scene.updates.clear();
    glow->SetGlowColor(0xFFFFD700); // the default: nothing changes
    EXPECT_TRUE(scene.updates.empty());
    glow->SetGlowColor(0xFF00FF00);
    EXPECT_TRUE(Repainted(WithGlow));
    scene.Render();
    EXPECT_EQ(glow->processed, 2);
    const uint32_t halo = At(37, 50);
    EXPECT_GT(Channel(halo, 8), 0); // green now
    EXPECT_EQ(Channel(halo, 16), 0);
    // The owner's size also makes the picture again; a parent's repaint does not.
    root->Repaint();
    scene.Render();
    EXPECT_EQ(glow->processed, 2);
    rect->SetWidth(30);
    scene.Render();
    EXPECT_EQ(glow->processed, 3);
}

TEST_F(VisualEffects, ShadowLiesUnderTheObjectDownAndRight)
{
    auto* shadow = new TvxShadowEffect(nullptr); // distance 3 at 45 degrees, margin 6
    rect->AddObject(shadow);
    const TvxRect r = rect->GetUpdateRect();
    EXPECT_NEAR(r.Left, 34 + 2.12f, 0.01f);
    EXPECT_NEAR(r.Bottom, 66 + 2.12f, 0.01f);
    scene.Render();
    EXPECT_EQ(At(50, 50), Red); // the object is drawn after its shadow, over it
    EXPECT_EQ(At(58, 58), Red);
    const uint32_t below = At(61, 61);
    EXPECT_GT(below >> 24, 0u);
    EXPECT_EQ(below & 0x00FFFFFF, 0u); // black, premultiplied
    EXPECT_GT(At(61, 61) >> 24, At(38, 38) >> 24); // displaced towards the lower right
    EXPECT_EQ(At(50, 20), 0u);
}

TEST_F(VisualEffects, AGlowAndAShadowKeepTheirOwnPictures)
{
    rect->AddObject(new TvxShadowEffect(nullptr));
    auto* glow = new TCountingGlow();
    rect->AddObject(glow);
    scene.Render();
    const uint32_t left = At(35, 50); // the glow's alone: the shadow starts at 36
    const uint32_t corner = At(64, 64);
    EXPECT_GT(Channel(left, 16), 0);
    scene.Render(); // both drawn again from their cached pictures
    EXPECT_EQ(glow->processed, 1);
    EXPECT_EQ(At(35, 50), left);
    EXPECT_EQ(At(64, 64), corner);
}

TEST_F(VisualEffects, MouseOverStartsTheHoverAndSwitchesTheGlow)
{
    auto* hover = Hover(rect);
    auto* glow = Glow(rect, "IsMouseOver=true");
    EXPECT_EQ(rect->GetUpdateRect(), Bare); // an effect switched off takes no room
    scene.updates.clear();

    rect->MouseEnter();
    EXPECT_TRUE(glow->Enabled());
    EXPECT_TRUE(hover->Running());
    EXPECT_TRUE(Repainted(WithGlow));
    EXPECT_EQ(rect->GetUpdateRect(), WithGlow);
    Advance(99);
    const uint32_t mid = rect->Fill()->Color();
    EXPECT_GT(Channel(mid, 0), 0);
    EXPECT_GT(Channel(mid, 16), 0);
    Advance(200);
    EXPECT_EQ(rect->Fill()->Color(), Blue);
    EXPECT_FALSE(hover->Running());
    scene.Render();
    EXPECT_EQ(At(50, 50), Blue);
    EXPECT_GT(At(37, 50) >> 24, 0u);

    scene.updates.clear();
    rect->RecalcUpdateRect(); // nothing cached: only the switched-off glow still counting finds its area
    rect->MouseLeave();
    EXPECT_FALSE(glow->Enabled());
    EXPECT_TRUE(Repainted(WithGlow)); // the area the glow covered is redrawn
    EXPECT_EQ(rect->GetUpdateRect(), Bare);
    scene.Render();
    EXPECT_EQ(At(37, 50), 0u);
}

TEST_F(VisualEffects, FocusSwitchesAFocusGlowUnlessFocusEffectsAreOff)
{
    auto* glow = Glow(rect, "IsFocused=true");
    rect->SetCanFocused(true);
    scene.SetFocused(rect);
    EXPECT_TRUE(glow->Enabled());
    scene.SetFocused(nullptr);
    EXPECT_FALSE(glow->Enabled());
    rect->SetDisableFocusEffect(true);
    scene.SetFocused(rect);
    EXPECT_FALSE(glow->Enabled());
}

TEST_F(VisualEffects, TheTriggerWalkGoesIntoStylePartsOnly)
{
    // rect stands for a control; a locked, non-hit-testing child is a part of its style.
    auto* part = Rect(rect);
    part->SetLocked(true);
    part->SetHitTest(false);
    auto* child = Rect(rect); // locked too, but takes the mouse: a control of its own
    child->SetLocked(true);
    auto* partGlow = Glow(part, "IsMouseOver=true");
    auto* childGlow = Glow(child, "IsMouseOver=true");
    auto* partHover = Hover(part);
    auto* childHover = Hover(child);

    rect->MouseEnter();
    EXPECT_TRUE(partGlow->Enabled());
    EXPECT_TRUE(partHover->Running());
    EXPECT_FALSE(childGlow->Enabled());
    EXPECT_FALSE(childHover->Running());

    // A hidden part's run ends at the next tick, at its end value.
    part->SetVisible(false);
    Advance(33);
    EXPECT_FALSE(partHover->Running());
    EXPECT_EQ(part->Fill()->Color(), Blue);
}

TEST_F(VisualEffects, TheCaretBlinksAtAThirdOfTheClocksPace)
{
    RegisterShapeClasses();
    RegisterAnimationClasses();
    rect->ShowCaret();
    TvxVisualObject* caret = rect->Caret();
    ASSERT_NE(caret, nullptr);
    ASSERT_EQ(caret->ChildrenCount(), 1);
    auto* blink = dynamic_cast<TvxFloatAnimation*>(caret->Child(0));
    ASSERT_NE(blink, nullptr);
    // Every setting reached the animation through its table.
    EXPECT_EQ(blink->PropertyName(), "Opacity");
    EXPECT_EQ(blink->StartValue(), 1);
    EXPECT_EQ(blink->StopValue(), 0);
    EXPECT_FLOAT_EQ(blink->Duration(), 0.1f);
    EXPECT_TRUE(blink->AutoReverse());
    EXPECT_TRUE(blink->Loop());
    EXPECT_TRUE(blink->Running());

    Advance(66); // two ticks: the caret waits
    EXPECT_EQ(caret->Opacity(), 1);
    Advance(33); // the third moves it by one tick's time
    EXPECT_NEAR(caret->Opacity(), 1 - 0.033f / 0.1f, 0.02f);
    Advance(99 * 2); // six ticks more, two steps: 0.099 s into the 0.1 s fade
    EXPECT_NEAR(caret->Opacity(), 0.01f, 0.02f);
    Advance(99 * 3); // past the end it turns (the overshoot is dropped) and fades back in
    EXPECT_NEAR(caret->Opacity(), 0.66f, 0.05f);
    EXPECT_TRUE(blink->Running());

    rect->HideCaret(); // the blink stops with the caret hidden, and starts again when shown
    Advance(99);
    EXPECT_FALSE(blink->Running());
    rect->ShowCaret();
    EXPECT_TRUE(blink->Running());
}

} // namespace hx::test
