#include "scene/ClassSelfCheck.h"
#include "scene/PropertyPath.h"
#include "scene/canvas/TvxBitmap.h"
#include "tests/scene/SceneFixtures.h"
#include "widgets/effects/EffectClasses.h"
#include "widgets/effects/TvxGlowEffect.h"
#include "widgets/effects/TvxShadowEffect.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace hx::test {

namespace {

    // A 60 x 60 picture with an opaque white 20 x 20 square at (20, 20).
    std::unique_ptr<TvxBitmap> Square()
    {
        auto bmp = std::make_unique<TvxBitmap>(60, 60);
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                bmp->Scanline(y)[x] = 0xFFFFFFFF;
        return bmp;
    }

    uint32_t Alpha(uint32_t p) { return p >> 24; }

} // namespace

TEST(GlowEffect, HaloOutsideTheShapeInTheGlowColour)
{
    auto sq = Square();
    TvxBitmap& bmp = *sq;
    TGlowParams p; // gold, opacity 0.9, softness 0.4: radius 9
    ProcessGlow(bmp, p);
    EXPECT_EQ(bmp.Pixel(30, 30), 0u); // knocked out under the opaque shape
    const uint32_t near = bmp.Pixel(18, 30); // just outside the left edge
    ASSERT_GT(Alpha(near), 60u);
    EXPECT_LE(Alpha(near), 229u); // at most Trunc(0.9 * 255)
    // Un-premultiplied it is gold: red full, green about 215, no blue.
    const uint32_t a = Alpha(near);
    EXPECT_NEAR(((near >> 16) & 0xFF) * 255 / a, 255, 3);
    EXPECT_NEAR(((near >> 8) & 0xFF) * 255 / a, 215, 4);
    EXPECT_EQ(near & 0xFF, 0u);
    EXPECT_GT(Alpha(near), Alpha(bmp.Pixel(14, 30))); // fading outwards
    EXPECT_EQ(bmp.Pixel(2, 2), 0u); // beyond the radius
}

TEST(ShadowEffect, KnockOutFollowsTheDisplacement)
{
    auto sq = Square();
    TvxBitmap& bmp = *sq;
    TShadowParams p;
    p.Distance = 4;
    p.Direction = 0; // to the right
    ProcessShadow(bmp, p, 1);
    // The mask is read 4 pixels to the right: the shadow stays where the owner, drawn 4 pixels
    // further left in the shadow's frame, does not cover it.
    EXPECT_EQ(bmp.Pixel(30, 30), 0u);
    EXPECT_EQ(bmp.Pixel(17, 30), 0u); // x + 4 = 21: inside the mask
    EXPECT_GT(Alpha(bmp.Pixel(38, 30)), 60u); // x + 4 = 42: outside the mask
    EXPECT_EQ(bmp.Pixel(38, 30) & 0x00FFFFFF, 0u); // black
    // Scale 2 doubles the displacement.
    auto sq2 = Square();
    TvxBitmap& scaled = *sq2;
    ProcessShadow(scaled, p, 2);
    EXPECT_GT(Alpha(scaled.Pixel(33, 30)), 60u); // x + 8 = 41
    EXPECT_EQ(scaled.Pixel(31, 30), 0u); // x + 8 = 39
}

TEST(Effects, GeometryPerKind)
{
    const TvxRect owner { 10, 10, 90, 40 };
    TvxGlowEffect glow(nullptr); // softness 0.4: margin Trunc(9.2) + 4 = 13
    EXPECT_FLOAT_EQ(glow.GetOffset().X, 13);
    const TvxRect g = glow.GetRect(owner);
    EXPECT_FLOAT_EQ(g.Left, -3);
    EXPECT_FLOAT_EQ(g.Bottom, 53);
    TvxShadowEffect shadow(nullptr); // softness 0.3: margin 6; distance 3 at 45 degrees
    EXPECT_FLOAT_EQ(shadow.GetOffset().Y, 6);
    const TvxRect s = shadow.GetRect(owner);
    EXPECT_NEAR(s.Left, 4 + 2.1213f, 1e-4);
    EXPECT_NEAR(s.Bottom, 46 + 2.1213f, 1e-4);
    EXPECT_EQ(EffectBlurRadius(0.4f), 9);
}

TEST(Effects, SettersClampAndRepaintTheOwner)
{
    TTestVisual owner(nullptr);
    auto* glow = new TvxGlowEffect(nullptr);
    owner.AddObject(glow);
    const int before = owner.repaints;
    glow->SetSoftness(12);
    EXPECT_FLOAT_EQ(glow->Softness(), 9);
    glow->SetOpacity(-1);
    EXPECT_FLOAT_EQ(glow->Opacity(), 0);
    EXPECT_EQ(owner.repaints, before + 2);
    glow->SetOpacity(0); // unchanged: nothing
    glow->SetSoftness(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(owner.repaints, before + 2);
    EXPECT_TRUE(SetPropertyValue(*glow, "GlowColor", std::string("#80FF0000")));
    EXPECT_EQ(glow->GlowColor(), 0x80FF0000u);
    TvxShadowEffect shadow(nullptr);
    shadow.SetSoftness(5);
    EXPECT_FLOAT_EQ(shadow.Softness(), 3);
    shadow.SetDistance(-7); // no range
    EXPECT_FLOAT_EQ(shadow.Distance(), -7);
}

TEST(Effects, TriggerSwitchesEnabledFromTheLastCondition)
{
    TTestShape instance(nullptr); // has Visible (Boolean) and Align (enumeration)
    instance.SetVisible(true);
    TvxShadowEffect e(nullptr);
    e.SetEnabled(false);
    e.SetTrigger("Visible=false;Align=taClient");
    e.ApplyTrigger(&instance, "Width"); // not mentioned: untouched
    EXPECT_FALSE(e.Enabled());
    instance.SetAlign(taClient);
    e.ApplyTrigger(&instance, "align");
    EXPECT_TRUE(e.Enabled()); // the first condition failed, the second decides
    e.SetTrigger("IsDropDown=true");
    e.ApplyTrigger(&instance, "IsDropDown"); // nothing evaluable: off
    EXPECT_FALSE(e.Enabled());
}

TEST(EffectClasses, TablesPassTheSelfCheck)
{
    RegisterEffectClasses();
    for (const TClassInfo* cls : { &TvxGlowEffect::StaticClass(), &TvxShadowEffect::StaticClass() })
        for (const std::string& problem : CheckClassTable(*cls))
            ADD_FAILURE() << problem;
}

} // namespace hx::test
