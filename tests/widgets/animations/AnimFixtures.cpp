/*
 * Registers the test button's properties by name so that animations can find them. Also sets up
 * each animation test: a clock host that reads and advances the headless platform's time, and one
 * button placed in the scene.
 */
#include "tests/widgets/animations/AnimFixtures.h"

#include "scene/ClassBuilder.h"

namespace hx::test {

HX_REGISTER_CLASS(TAnimButton, TvxObject)
{
    // The mouse-over and pressed states can only be read through the table, because no setter is
    // given.
    b.Boolean("IsMouseOver", &TAnimButton::IsMouseOver, nullptr);
    b.Boolean("IsPressed", &TAnimButton::IsPressed, nullptr);
    b.Boolean("Visible", &TAnimButton::Visible, &TAnimButton::SetVisible).Default(true);
    b.Single("Opacity", &TAnimButton::Opacity, &TAnimButton::SetOpacity).Default(1);
    b.Integer("Number", &TAnimButton::Number, &TAnimButton::SetNumber).Default(0);
    b.Object("Fill", &TAnimButton::Fill);
    b.Object("Position", &TAnimButton::Position);
}

AnimTest::AnimTest()
{
    host = std::make_unique<TPlatformAniClockHost>(
        platform, [this] { return std::chrono::duration<double>(platform.Now().time_since_epoch()).count(); },
        [this] { platform.Advance(std::chrono::milliseconds(1)); });
    TvxAniThread::SetHost(host.get());
    button = new TAnimButton(nullptr);
    scene.AddObject(button);
}

AnimTest::~AnimTest()
{
    scene.RemoveObject(button);
    delete button;
    // Clears the shared host before the fixture's own host object is destroyed along with its
    // members.
    TvxAniThread::SetHost(nullptr);
}

} // namespace hx::test
