// A default-styled button, check box and label painted on a real cairo canvas at device scale
// 1 and 2, checked by pixel probes: the face and its edge, the rounded corner, the caption's
// ink, the check mark that fades in, and nothing drawn outside the controls.
#include "tests/scene/canvas/CanvasProbe.h"
#include "tests/widgets/controls/StyleWorld.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/controls/TvxCheckBox.h"
#include "widgets/controls/TvxLabel.h"

#include <gtest/gtest.h>
#include <string>

namespace hx::test {

namespace {

    class ControlPaint : public ::testing::TestWithParam<int> {
    protected:
        ControlPaint()
            : scene(140, 90, GetParam())
        {
            root->SetBounds(0, 0, 140, 90);
            scene.AddObject(root);
            button->SetBounds(10, 10, 80, 22);
            button->SetText(u"确定");
            check->SetBounds(10, 40, 120, 19);
            check->SetText(u"开机自动运行");
            label->SetBounds(10, 65, 120, 15);
            label->SetText(u"时钟字体：");
            label->SetTextAlign(TvxTextAlign::vgTextAlignNear);
            for (TvxVisualObject* c : { static_cast<TvxVisualObject*>(button), static_cast<TvxVisualObject*>(check),
                     static_cast<TvxVisualObject*>(label) })
                root->AddObject(c);
        }
        void TearDown() override
        {
            if (HasFailure())
                SaveCanvasPng(
                    scene.CairoCanvas(), ("/tmp/controls-paint-" + std::to_string(GetParam()) + "x.png").c_str());
        }

        // Device pixel of logical point (x, y).
        uint32_t At(float x, float y) { return scene.CairoCanvas().Pixel(int(x * S()), int(y * S())); }
        int S() const { return GetParam(); }
        // Opaque pixels darker than mid-grey in a logical rectangle: the ink of a caption.
        int Ink(float l, float t, float r, float b)
        {
            int n = 0;
            for (int y = int(t * S()); y < int(b * S()); ++y) {
                for (int x = int(l * S()); x < int(r * S()); ++x) {
                    const uint32_t p = scene.CairoCanvas().Pixel(x, y);
                    const int lum = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3;
                    n += (p >> 24) > 200 && lum < 128;
                }
            }
            return n;
        }
        int CountNear(float l, float t, float r, float b, uint32_t colour, int tol)
        {
            int n = 0;
            for (int y = int(t * S()); y < int(b * S()); ++y)
                for (int x = int(l * S()); x < int(r * S()); ++x)
                    n += bool(Near(scene.CairoCanvas().Pixel(x, y), colour, tol));
            return n;
        }

        TStyleWorld world;
        TStyleScene scene;
        TvxVisualObject* root = new TvxVisualObject(nullptr);
        TvxButton* button = new TvxButton(nullptr);
        TvxCheckBox* check = new TvxCheckBox(nullptr);
        TvxLabel* label = new TvxLabel(nullptr);
    };

} // namespace

TEST_P(ControlPaint, Button)
{
    scene.Render();
    // The lower half of the face: the face colour under the last of the gloss.
    EXPECT_TRUE(Near(At(15, 28), 0xFFE5EBF1, 6));
    // The upper half is lighter (the gloss).
    EXPECT_GT(Channel(At(15, 13), 16), Channel(At(15, 28), 16));
    // Outside and in the rounded corner: nothing; the left edge: the outline's slate.
    EXPECT_EQ(At(5, 5) >> 24, 0u);
    EXPECT_EQ(At(91, 21) >> 24, 0u);
    EXPECT_LT(At(10, 10) >> 24, 0x80u);
    const uint32_t edge = scene.CairoCanvas().Pixel(10 * S(), 21 * S());
    EXPECT_LT(Channel(edge, 16), 0xC0) << std::hex << edge;
    // The caption is inked in the middle and nowhere near the sides.
    EXPECT_GT(Ink(35, 14, 65, 28), 20 * S() * S());
    EXPECT_EQ(Ink(12, 12, 28, 30), 0);

    // Hovered, the face turns to the hover blue.
    button->MouseEnter();
    world.Advance(300);
    scene.Render();
    EXPECT_TRUE(Near(At(15, 28), 0xFFD1E5F6, 6));
}

TEST_P(ControlPaint, CheckBoxMarkFadesIn)
{
    const uint32_t mark = 0xFF2A6FB0;
    scene.Render();
    // The 13 x 13 box sits centred in the left 20 pixels: white inside, no mark yet.
    EXPECT_TRUE(Near(At(15, 45.5f), 0xFFFFFFFF, 12));
    EXPECT_EQ(CountNear(14, 44, 26, 56, mark, 24), 0);
    check->SetIsChecked(true);
    world.Advance(150);
    scene.Render();
    EXPECT_GT(CountNear(14, 44, 26, 56, mark, 24), 8 * S() * S());
    // Unchecking clears it at once.
    check->SetIsChecked(false);
    scene.Render();
    EXPECT_EQ(CountNear(14, 44, 26, 56, mark, 24), 0);
    // The caption starts right of the box.
    EXPECT_GT(Ink(31, 41, 100, 58), 20 * S() * S());
    EXPECT_EQ(Ink(0, 41, 3, 58), 0);
}

TEST_P(ControlPaint, LabelInkStaysInItsArea)
{
    scene.Render();
    EXPECT_GT(Ink(10, 65, 80, 80), 20 * S() * S());
    EXPECT_EQ(Ink(0, 81, 140, 90), 0);
    EXPECT_EQ(Ink(85, 65, 140, 80), 0);
}

TEST_P(ControlPaint, BitmapButtonDrawsOnWholeDevicePixels)
{
    // A 21 x 21 picture centred in a 31 x 30 button starts half a pixel down at 1x: it is
    // moved onto the next whole pixel instead of being resampled across two rows.
    auto* b = new TvxBitmapStateButton(nullptr);
    b->SetBounds(100, 60, 31, 30);
    root->AddObject(b);
    b->Bitmap()->SetSize(21, 21);
    b->Bitmap()->Clear(0xFFFF0000);
    scene.Render();
    const int left = 105 * S();
    const int top = S() == 1 ? 65 : 129; // 64.5 at 1x goes to 65; at 2x it is device row 129
    EXPECT_EQ(scene.CairoCanvas().Pixel(left + 3, top - 1) >> 24, 0u);
    EXPECT_TRUE(Near(scene.CairoCanvas().Pixel(left + 3, top), 0xFFFF0000, 0));
    EXPECT_TRUE(Near(scene.CairoCanvas().Pixel(left, top + 3), 0xFFFF0000, 0));
    EXPECT_EQ(scene.CairoCanvas().Pixel(left - 1, top + 3) >> 24, 0u);
    EXPECT_TRUE(Near(scene.CairoCanvas().Pixel(left + 21 * S() - 1, top + 21 * S() - 1), 0xFFFF0000, 0));
    EXPECT_EQ(scene.CairoCanvas().Pixel(left + 21 * S(), top + 3) >> 24, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlPaint, ::testing::Values(1, 2));

} // namespace hx::test
