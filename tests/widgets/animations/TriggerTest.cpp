/*
 * Checks trigger text handling in three layers: parsing into property/value conditions, the two
 * evaluation rules (an animation needs every condition to hold, while an effect follows the last
 * condition it can evaluate), and trigger-driven starts and stops on the AnimTest fixture's manual
 * clock. Most tests build colour animations with Hover, set a state on the button, then call
 * StartTriggerAnimation or its waiting form naming the property that changed. The waiting tests
 * cover pumping the loop, the control being destroyed mid-wait, and a host with no pump.
 */
#include "tests/widgets/animations/AnimFixtures.h"
#include "widgets/animations/TriggerText.h"
#include "widgets/animations/TvxColorAnimation.h"
#include "widgets/effects/TvxGlowEffect.h"

namespace hx::test {

namespace {

    // Builds a colour animation on "Fill.Color" from one text colour to another under the given
    // trigger, attaches it to parent, and returns it so a test can query Running or Inverse.
    TvxColorAnimation* Hover(TvxObject* parent, const char* trigger, const char* from, const char* to)
    {
        auto* a = new TvxColorAnimation(nullptr);
        a->SetPropertyName("Fill.Color");
        a->SetStartValue(TextToColor(from));
        a->SetStopValue(TextToColor(to));
        a->SetTrigger(trigger);
        parent->AddObject(a);
        return a;
    }

} // namespace

TEST(TriggerText, ParsesConditionsTrimmed)
{
    // Spaces around names, values and separators, plus an empty segment after the last ';', still
    // give exactly two conditions, so parts are trimmed and empty segments dropped.
    auto c = ParseTrigger(" IsMouseOver = true ;IsPressed=false; ");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].property, "IsMouseOver");
    EXPECT_EQ(c[0].value, "true");
    EXPECT_EQ(c[1].property, "IsPressed");
    EXPECT_EQ(c[1].value, "false");
}

TEST(TriggerText, AnimationAndEffectReadingsDiffer)
{
    // Both IsMouseOver and IsPressed are true, and every case below is evaluated against that
    // state.
    TAnimButton b(nullptr);
    b.SetIsMouseOver(true);
    b.SetIsPressed(true);
    struct {
        const char* trigger;
        bool animation; // stops at the first condition that fails
        bool effect; // the last condition that can be evaluated decides
    } cases[] = {
        { "IsMouseOver=true", true, true },
        { "ismouseover = TRUE", true, true },
        { "IsMouseOver=true;IsPressed=false", false, false },
        { "IsMouseOver=false;IsPressed=true", false, true }, // effects: the second alone
        { "IsDropDown=true", false, false }, // no such property: never fires
        { "IsMouseOver=true;IsDropDown=false", true, true }, // skipped condition
        { "Opacity=1", false, false }, // not an enumeration: skipped
        { "", false, false },
    };
    // For "IsMouseOver=false;IsPressed=true", the animation rule stops at the first, false,
    // condition, while the effect rule takes the last one, IsPressed=true, and returns true.
    for (auto& c : cases) {
        EXPECT_EQ(AnimationTriggerHolds(b, c.trigger), c.animation) << c.trigger;
        EXPECT_EQ(EffectTriggerHolds(b, c.trigger), c.effect) << c.trigger;
    }
    // Property names in a trigger match case-insensitively, so "ismouseover" is found.
    EXPECT_TRUE(TriggerMentions("IsMouseOver=true", "ismouseover"));
    EXPECT_FALSE(TriggerMentions("IsMouseOver=true", "IsPressed"));
}

// Hover, then leave before the run ends: the leave first stops the hover run at its end
// colour, then runs the leave animation from its start.
TEST_F(AnimTest, LeavingDuringTheHoverRunStartsFromTheHoverColour)
{
    Hover(button, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    auto* leave = Hover(button, "IsMouseOver=false", "#FFFF0000", "#FF000000");
    button->SetIsMouseOver(true);
    button->StartTriggerAnimation(button, "IsMouseOver");
    // 66 ms lands inside the run, so the colour has not yet reached the stop value.
    Advance(66);
    EXPECT_NE(FillColor(), "#FFFF0000");
    button->SetIsMouseOver(false);
    button->StartTriggerAnimation(button, "IsMouseOver");
    // The hover run was finished at its end colour, which equals the leave animation's start
    // value, so the colour shows no jump.
    EXPECT_EQ(FillColor(), "#FFFF0000");
    EXPECT_TRUE(leave->Running());
    Advance(300);
    EXPECT_EQ(FillColor(), "#FF000000");
}

TEST_F(AnimTest, APressedButtonIgnoresTheHoverTrigger)
{
    // Pressed makes the second condition fail; announcing "IsPressed" afterwards re-evaluates the
    // whole trigger and starts the animation.
    auto* a = Hover(button, "IsMouseOver=true;IsPressed=false", "#FF000000", "#FFFF0000");
    button->SetIsPressed(true);
    button->SetIsMouseOver(true);
    button->StartTriggerAnimation(button, "IsMouseOver");
    EXPECT_FALSE(a->Running());
    button->SetIsPressed(false);
    button->StartTriggerAnimation(button, "IsPressed");
    EXPECT_TRUE(a->Running());
}

TEST_F(AnimTest, TriggerInverseRunsTheSameAnimationBack)
{
    auto* a = Hover(button, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    // With an inverse trigger, the same animation runs back when the state flips; Inverse()
    // reports the direction, and the back run ends at the start colour.
    a->SetTriggerInverse("IsMouseOver=false");
    button->SetIsMouseOver(true);
    button->StartTriggerAnimation(button, "IsMouseOver");
    EXPECT_FALSE(a->Inverse());
    Advance(300);
    button->SetIsMouseOver(false);
    button->StartTriggerAnimation(button, "IsMouseOver");
    EXPECT_TRUE(a->Inverse());
    Advance(300);
    EXPECT_EQ(FillColor(), "#FF000000");
    button->SetIsMouseOver(true);
    button->StartTriggerAnimation(button, "IsMouseOver");
    EXPECT_FALSE(a->Inverse());
}

// The walk goes into parts of the applied style (visual, Locked, not HitTest) and no further.
TEST_F(AnimTest, TheTriggerWalkStaysInsideTheStyle)
{
    // Only part is marked as a style part, so the walk enters it but not inner.
    auto* part = new TAnimButton(nullptr);
    part->stylePart = true;
    auto* inner = new TAnimButton(nullptr); // a nested control with its own state
    button->AddObject(part);
    button->AddObject(inner);
    auto* inPart = Hover(part, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    auto* inInner = Hover(inner, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    auto* glow = new TvxGlowEffect(nullptr);
    // The glow starts disabled, so Enabled() afterwards shows that ApplyTriggerEffect reached it
    // inside part.
    glow->SetEnabled(false);
    glow->SetTrigger("IsMouseOver=true");
    part->AddObject(glow);
    button->SetIsMouseOver(true);
    button->StartTriggerAnimation(button, "IsMouseOver");
    button->ApplyTriggerEffect(button, "IsMouseOver");
    EXPECT_TRUE(inPart->Running());
    EXPECT_FALSE(inInner->Running());
    EXPECT_TRUE(glow->Enabled());
    // Stopping leaves the animated part at its stop colour, not at the start colour.
    button->StopTriggerAnimation(button);
    EXPECT_FALSE(inPart->Running());
    EXPECT_EQ(part->Fill()->ColorText(), "#FFFF0000");
}

TEST_F(AnimTest, StartAndStopByName)
{
    // An empty trigger never fires, so this animation runs only by name, and names match
    // case-insensitively.
    auto* a = Hover(button, "", "#FF000000", "#FFFF0000");
    a->SetName("Blink");
    button->StartAnimation("blink");
    EXPECT_TRUE(a->Running());
    button->StopAnimation("BLINK");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FFFF0000");
}

TEST_F(AnimTest, WaitingStartPumpsTheLoopUntilTheRunEnds)
{
    auto* a = Hover(button, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    button->SetIsMouseOver(true);
    // The fixture clock advanced at least 200 ms, which shows that the wait pumped the fixture's
    // loop until the run ended.
    const auto before = platform.Now();
    button->StartTriggerAnimationWait(button, "IsMouseOver");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FFFF0000");
    EXPECT_GE(platform.Now() - before, std::chrono::milliseconds(200));
}

// Re-entrant events during the wait may destroy the control: the wait ends without touching it.
TEST_F(AnimTest, WaitingSurvivesTheControlBeingDestroyed)
{
    auto* doomed = new TAnimButton(nullptr);
    scene.AddObject(doomed);
    auto* a = Hover(doomed, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    Hover(doomed, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    bool posted = false;
    // The first tick posts the deletion once; it runs while the wait pumps the loop, and
    // afterwards the clock holds no animations.
    a->OnProcess = [&](TObject*) {
        if (posted)
            return;
        posted = true;
        platform.Post([&] {
            scene.RemoveObject(doomed);
            delete doomed;
        });
    };
    doomed->SetIsMouseOver(true);
    doomed->StartTriggerAnimationWait(doomed, "IsMouseOver");
    EXPECT_EQ(Clock().Count(), 0);
}

TEST_F(AnimTest, WaitingWithoutALoopEndsTheRunAtOnce)
{
    // No pump function is given, so the wait cannot run the loop and the run is ended at once.
    TPlatformAniClockHost noPump(
        platform, [this] { return std::chrono::duration<double>(platform.Now().time_since_epoch()).count(); });
    TvxAniThread::SetHost(&noPump);
    auto* a = Hover(button, "IsMouseOver=true", "#FF000000", "#FFFF0000");
    button->SetIsMouseOver(true);
    button->StartTriggerAnimationWait(button, "IsMouseOver");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(FillColor(), "#FFFF0000");
    // noPump is a local, so the global host is switched back before it goes out of scope.
    TvxAniThread::SetHost(host.get());
}

} // namespace hx::test
