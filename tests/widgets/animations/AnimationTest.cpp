#include "scene/ClassSelfCheck.h"
#include "tests/widgets/animations/AnimFixtures.h"
#include "widgets/animations/AnimationClasses.h"
#include "widgets/animations/TvxColorAnimation.h"
#include "widgets/animations/TvxFloatAnimation.h"
#include "widgets/animations/TvxGradientAnimation.h"

namespace hx::test {

namespace {

    TvxColorAnimation* FillAnimation(TvxObject* parent, const char* from, const char* to, float duration = 0.2f)
    {
        auto* a = new TvxColorAnimation(nullptr);
        a->SetPropertyName("Fill.Color");
        SetPropertyValue(*a, "StartValue", std::string(from));
        SetPropertyValue(*a, "StopValue", std::string(to));
        a->SetDuration(duration);
        parent->AddObject(a);
        return a;
    }

    int Red(const std::string& colorText) { return static_cast<int>((TextToColor(colorText) >> 16) & 0xFF); }

} // namespace

TEST_F(AnimTest, ARunGoesFromStartToStopAndFinishesOnce)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    int finished = 0;
    a->OnFinish = [&](TObject*) { ++finished; };
    a->Start();
    EXPECT_EQ(FillColor(), "#FF000000"); // the first value shows at once
    EXPECT_TRUE(a->Running());
    Advance(99); // three ticks: 0.099 s of 0.2
    EXPECT_NEAR(Red(FillColor()), 126, 2);
    Advance(200);
    EXPECT_EQ(FillColor(), "#FFFF0000");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Clock().Count(), 0);
}

// Duration 0 (and the style data's 0.0001) applies the end value at once, fires OnFinish once
// and leaves the tiny stored duration; Inverse ends at the start value.
TEST_F(AnimTest, ATooShortRunCompletesImmediately)
{
    struct {
        float duration;
        bool inverse;
        const char* expected;
    } cases[] = { { 0, false, "#FF00FF00" }, { 0.0001f, false, "#FF00FF00" }, { 0, true, "#FF0000FF" } };
    for (auto& c : cases) {
        auto* a = FillAnimation(button, "#FF0000FF", "#FF00FF00", c.duration);
        a->SetInverse(c.inverse);
        int finished = 0;
        a->OnFinish = [&](TObject*) { ++finished; };
        a->Start();
        EXPECT_EQ(FillColor(), c.expected);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(a->Duration(), 0.00001f);
        EXPECT_FALSE(a->Running());
        EXPECT_FALSE(a->Enabled());
        EXPECT_EQ(Clock().Count(), 0);
        delete a;
    }
}

// A handler that frees its animation when the run ends, on every way a run ends.
TEST_F(AnimTest, OnFinishMayFreeTheAnimation)
{
    for (int way = 0; way < 3; ++way) {
        auto* a = FillAnimation(button, "#FF000000", "#FFFF0000", way == 0 ? 0.f : 0.1f);
        a->OnFinish = [a](TObject*) { delete a; };
        a->Start();
        if (way == 1)
            a->Stop();
        else if (way == 2)
            Advance(200);
        EXPECT_EQ(button->ChildrenCount(), 0) << way;
        EXPECT_EQ(FillColor(), "#FFFF0000");
        EXPECT_EQ(platform.TimerCount(), 0);
    }
}

TEST_F(AnimTest, OutsideASceneARunCompletesImmediately)
{
    TAnimButton loose(nullptr);
    auto* a = FillAnimation(&loose, "#FF000000", "#FFFFFFFF");
    a->Start();
    EXPECT_EQ(loose.Fill()->ColorText(), "#FFFFFFFF");
    EXPECT_EQ(Clock().Count(), 0);
}

TEST_F(AnimTest, DelayHoldsTheFirstStep)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    button->Fill()->SetColorText("#FF123456");
    a->SetDelay(0.1f);
    a->Start();
    EXPECT_EQ(FillColor(), "#FF123456"); // nothing before the delay has passed
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
    Advance(66);
    EXPECT_EQ(FillColor(), "#FF123456");
    Advance(66); // the delay ran out on the way: the run restarted, showing its first value
    EXPECT_LT(Red(FillColor()), 0x30);
    Advance(300);
    EXPECT_EQ(FillColor(), "#FFFF0000");
    EXPECT_FALSE(a->Running());
}

TEST_F(AnimTest, InverseRunsFromStopToStart)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->SetInverse(true);
    a->Start();
    EXPECT_EQ(FillColor(), "#FFFF0000");
    Advance(99);
    EXPECT_NEAR(Red(FillColor()), 128, 2);
    Advance(200);
    EXPECT_EQ(FillColor(), "#FF000000");
}

TEST_F(AnimTest, LoopWithAutoReverseAlternatesForever)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->SetLoop(true);
    a->SetAutoReverse(true);
    int finished = 0;
    a->OnFinish = [&](TObject*) { ++finished; };
    a->Start();
    int turns = 0;
    bool wasInverse = false;
    for (int i = 0; i < 300; ++i) { // ten seconds
        Advance(33);
        if (a->Inverse() != wasInverse) {
            ++turns;
            wasInverse = a->Inverse();
        }
    }
    EXPECT_GE(turns, 40); // one turn per run: 0.2 s, taken in seven ticks of 33 ms
    EXPECT_TRUE(a->Running());
    EXPECT_EQ(finished, 0);
}

TEST_F(AnimTest, LoopWithoutAutoReverseStartsOver)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->SetLoop(true);
    a->Start();
    Advance(198); // six ticks: almost at the end
    EXPECT_GT(Red(FillColor()), 245);
    Advance(33); // the seventh passes the end: wrapped to 0
    EXPECT_LT(Red(FillColor()), 10);
    EXPECT_FALSE(a->Inverse());
    EXPECT_TRUE(a->Running());
}

TEST_F(AnimTest, StartFromCurrentTakesTheTargetsValue)
{
    button->Fill()->SetColorText("#FF804020");
    auto* c = FillAnimation(button, "#FF000000", "#FFFFFFFF");
    c->SetStartFromCurrent(true);
    c->Start();
    EXPECT_EQ(ColorToText(c->StartValue()), "#FF804020");
    EXPECT_EQ(FillColor(), "#FF804020");

    button->SetNumber(0x7F00FF00); // an integer colour property
    auto* n = new TvxColorAnimation(nullptr);
    n->SetPropertyName("number");
    n->SetStartFromCurrent(true);
    button->AddObject(n);
    n->Start();
    EXPECT_EQ(n->StartValue(), 0x7F00FF00u);

    button->SetOpacity(0.25f);
    auto* f = new TvxFloatAnimation(nullptr);
    f->SetPropertyName("Opacity");
    f->SetStopValue(1);
    f->SetStartFromCurrent(true);
    button->AddObject(f);
    f->Start();
    EXPECT_FLOAT_EQ(f->StartValue(), 0.25f);
    Advance(300);
    EXPECT_FLOAT_EQ(button->Opacity(), 1);
}

TEST_F(AnimTest, PropertyNamesResolveThroughTheTable)
{
    // "Position.Y" through a sub-object; "Parent.Opacity" through the parent; a name that
    // does not resolve runs without effect.
    auto* inner = new TAnimButton(nullptr);
    button->AddObject(inner);
    struct {
        TvxObject* parent;
        const char* path;
        std::function<float()> read;
    } cases[] = {
        { button, "Position.Y", [&] { return button->Position()->Y(); } },
        { inner, "Parent.opacity", [&] { return button->Opacity(); } },
    };
    for (auto& c : cases) {
        auto* f = new TvxFloatAnimation(nullptr);
        f->SetPropertyName(c.path);
        f->SetStartValue(0);
        f->SetStopValue(8);
        c.parent->AddObject(f);
        f->Start();
        Advance(300);
        EXPECT_FLOAT_EQ(c.read(), 8) << c.path;
    }
    auto* lost = new TvxFloatAnimation(nullptr);
    lost->SetPropertyName("Fill.NoSuchThing");
    button->AddObject(lost);
    lost->Start();
    EXPECT_TRUE(lost->Running());
    Advance(300);
    EXPECT_FALSE(lost->Running());
}

TEST_F(AnimTest, GradientAnimationMixesPointsPresentInBoth)
{
    button->Fill()->SetStyle(vgBrushGradient);
    button->Fill()->Gradient().SetPoints({ { 0xFF000000, 0 }, { 0xFF000000, 0.5f }, { 0xFF000000, 1 } });
    auto* g = new TvxGradientAnimation(nullptr);
    g->SetPropertyName("Fill.Gradient");
    g->StartValue()->SetPoints({ { 0xFF000000, 0 }, { 0xFF000000, 1 } });
    g->StopValue()->SetPoints({ { 0xFFFF0000, 0 }, { 0xFF00FF00, 1 } });
    button->AddObject(g);
    int changes = 0;
    button->Fill()->Gradient().OnChange = [&](TObject*) { ++changes; };
    g->Start();
    Advance(300);
    const auto stops = button->Fill()->Gradient().Stops();
    EXPECT_EQ(stops[0].Color, 0xFFFF0000u);
    EXPECT_EQ(stops[1].Color, 0xFF00FF00u);
    EXPECT_EQ(stops[2].Color, 0xFF000000u); // no third point in the values: left alone
    EXPECT_GT(changes, 0);
}

TEST_F(AnimTest, AHiddenParentStopsTheRunAndPreventsAStart)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->Start();
    Advance(33);
    button->SetVisible(false);
    Advance(33);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FFFF0000"); // stopped: jumped to its end
    button->Fill()->SetColorText("#FF000000");
    a->Start();
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FF000000");
}

// A caret animation advances on every third tick only: 0.5 s takes about 1.5 s.
TEST_F(AnimTest, CaretAnimationsRunAtAThirdOfThePace)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000", 0.5f);
    a->SetBindingName("Caret");
    a->Start();
    Advance(1200);
    EXPECT_TRUE(a->Running());
    Advance(400);
    EXPECT_FALSE(a->Running());
}

// The fault mended: the clock arms no timer while nothing runs, wakes with the first start,
// and the first tick after a long sleep advances by one interval, not by the sleep.
TEST_F(AnimTest, TheClockSleepsWhileNothingRuns)
{
    EXPECT_EQ(platform.TimerCount(), 0);
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->Start();
    EXPECT_EQ(platform.TimerCount(), 1);
    EXPECT_TRUE(Clock().IsArmed());
    Advance(300);
    EXPECT_EQ(platform.TimerCount(), 0);
    EXPECT_FALSE(Clock().IsArmed());

    Advance(60 * 1000); // an idle minute
    a->Start();
    Advance(33);
    EXPECT_NEAR(Clock().LastDelta(), 0.033, 1e-3);
    EXPECT_TRUE(a->Running());
    EXPECT_NEAR(Red(FillColor()), 42, 2);

    a->Stop();
    EXPECT_EQ(platform.TimerCount(), 0);
}

TEST_F(AnimTest, DestroyingARunningAnimationLetsTheClockSleep)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    auto* b = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->SetLoop(true);
    a->Start();
    b->Start();
    delete b; // while running: it leaves the list
    EXPECT_EQ(Clock().Count(), 1);
    Advance(66);
    delete a;
    EXPECT_EQ(platform.TimerCount(), 0);
}

TEST_F(AnimTest, AnimationsThatFinishWhileTheClockWalksAreAllProcessed)
{
    // Several runs ending on the same tick leave the list while it is walked backwards.
    std::vector<TvxColorAnimation*> list;
    for (int i = 0; i < 5; ++i) {
        list.push_back(FillAnimation(button, "#FF000000", "#FFFF0000", 0.05f));
        list.back()->Start();
    }
    int finished = 0;
    list[2]->OnFinish = [&](TObject*) { // removes one that the walk has already passed
        ++finished;
        delete list[4];
    };
    Advance(99);
    EXPECT_EQ(Clock().Count(), 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(AnimTest, EnabledStartsAndStops)
{
    auto* a = FillAnimation(button, "#FF000000", "#FFFF0000");
    a->SetEnabled(true);
    EXPECT_TRUE(a->Running());
    a->SetEnabled(false);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FFFF0000");
}

TEST_F(AnimTest, AStoredAnimationStartsWhenLoadedEnabled)
{
    auto* holder = new TAnimButton(nullptr);
    scene.AddObject(holder);
    ASSERT_TRUE(holder->LoadFromText("object holder: TAnimButton\n"
                                     "  object anim: TvxColorAnimation\n"
                                     "    Duration = 0.5\n"
                                     "    StartValue = '#FF000000'\n"
                                     "    StopValue = '#FF00FF00'\n"
                                     "    PropertyName = 'Fill.Color'\n"
                                     "    Enabled = True\n"
                                     "    Interpolation = vgInterpolationQuadratic\n"
                                     "  end\n"
                                     "end\n"));
    ASSERT_EQ(holder->ChildrenCount(), 1);
    auto* a = dynamic_cast<TvxColorAnimation*>(holder->Child(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Interpolation(), vgInterpolationQuadratic);
    EXPECT_FLOAT_EQ(a->Duration(), 0.5f);
    EXPECT_TRUE(a->Running());
    scene.RemoveObject(holder);
    delete holder;
}

TEST(AnimationClasses, TablesPassTheSelfCheck)
{
    RegisterAnimationClasses();
    for (const TClassInfo* cls : { &TvxAnimation::StaticClass(), &TvxColorAnimation::StaticClass(),
             &TvxFloatAnimation::StaticClass(), &TvxGradientAnimation::StaticClass() })
        for (const std::string& problem : CheckClassTable(*cls)) {
            // Enabled is an action: outside a scene the start it makes completes at once and
            // switches it off again.
            if (problem != cls->Name() + ": Enabled set to true reads back false")
                ADD_FAILURE() << problem;
        }
    EXPECT_NE(FindClass("tvxcoloranimation"), nullptr);
}

} // namespace hx::test
