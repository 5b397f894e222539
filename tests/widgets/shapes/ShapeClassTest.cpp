/*
 * Registers every class table and checks three things about the shape classes: each table passes
 * the self-check, each object made in code saves nothing but its class line while its getters
 * still give the table defaults, and a tree holding one of each shape saves, reads back and saves
 * again to the same text. The round trip also checks bitmap, text, font and path data directly,
 * since equal text alone would not prove the decoded values match.
 */
#include "ShapeFixture.h"
#include "scene/ClassRegistry.h"
#include "scene/ClassSelfCheck.h"
#include "scene/canvas/TvxResourceObjects.h"
#include "widgets/shapes/TvxBackground.h"
#include "widgets/shapes/TvxEllipse.h"
#include "widgets/shapes/TvxImage.h"
#include "widgets/shapes/TvxLayout.h"
#include "widgets/shapes/TvxPath.h"
#include "widgets/shapes/TvxRectangle.h"
#include "widgets/shapes/TvxRoundRect.h"
#include "widgets/shapes/TvxText.h"

namespace hx::test {

namespace {

    // Every test calls this first so that the name lookups find the classes, so registering more
    // than once in a process must be harmless.
    void RegisterAll()
    {
        RegisterSceneClasses();
        RegisterCanvasClasses();
        RegisterVisualClasses();
        RegisterShapeClasses();
    }

} // namespace

TEST(ShapeClasses, TablesPassTheSelfCheck)
{
    RegisterAll();
    for (const char* name : { "TvxShape", "TvxRectangle", "TvxRoundRect", "TvxEllipse", "TvxText", "TvxImage",
             "TvxCustomPath", "TvxPath", "TvxLayout", "TvxBackground" }) {
        const TClassInfo* cls = FindClass(name);
        ASSERT_NE(cls, nullptr) << name;
        // Each problem is reported as its own failure without stopping the loop, so one run lists
        // the faults of all ten classes.
        for (const std::string& problem : CheckClassTable(*cls))
            ADD_FAILURE() << name << ": " << problem;
    }
}

// Objects made in code store nothing but their class: every default is the table's.
TEST(ShapeClasses, DefaultsAreNotStored)
{
    RegisterAll();
    for (const char* name :
        { "TvxRoundRect", "TvxEllipse", "TvxText", "TvxImage", "TvxPath", "TvxLayout", "TvxBackground" }) {
        // Made with no owner, so the test deletes it itself at the end of each pass.
        TPersistent* p = FindClass(name)->Create(nullptr);
        ASSERT_NE(p, nullptr) << name;
        // For "TvxText" the whole expected text is "object TvxText\nend\n", with no property
        // lines.
        EXPECT_EQ(static_cast<TvxObject*>(p)->SaveToText(), "object " + std::string(name) + "\nend\n");
        delete p;
    }
    // The defaults are checked through the getters, since the stored form above shows none of
    // them.
    TvxText text(nullptr);
    EXPECT_EQ(text.Fill()->Color(), 0xFF000000u);
    EXPECT_EQ(text.Stroke()->Style(), vgBrushNone);
    EXPECT_TRUE(text.WordWrap());
    EXPECT_FALSE(text.AutoSize());
    TvxImage image(nullptr);
    EXPECT_EQ(image.WrapMode(), TvxImageWrap::vgImageFit);
    TvxPath path(nullptr);
    EXPECT_EQ(path.WrapMode(), TvxPathWrap::vgPathStretch);
    TvxBackground bg(nullptr);
    EXPECT_EQ(bg.Fill()->Style(), vgBrushNone);
    EXPECT_EQ(bg.Fill()->Color(), 0xFFE0E0E0u);
    EXPECT_FALSE(TvxLayout(nullptr).HitTest());
}

// A window-like tree with every shape survives the stored form unchanged.
TEST(ShapeClasses, StoredTreeRoundTrips)
{
    RegisterAll();
    TvxBackground root(nullptr);
    root.SetBounds(0, 0, 280, 330);
    // Unnamed: reading a stored form into a new tree clears the names.
    auto add = [&](TvxVisualObject* o) {
        root.AddObject(o);
        return o;
    };
    auto* image = static_cast<TvxImage*>(add(new TvxImage(nullptr)));
    image->SetAlign(TvxAlign::vaClient);
    // One transparent pixel makes it a (lossless) PNG.
    image->SetBitmap(*MakePicture(6, 4, [](int x, int y) { return x + y ? 0xFF000000u | uint32_t(x * 40 + y) : 0u; }));
    image->BitmapMargins()->SetRect({ 1, 2, 1, 2 });
    image->SetWrapMode(TvxImageWrap::vgImageTile);
    image->SetDisableInterpolation(true);
    auto* layout = static_cast<TvxLayout*>(add(new TvxLayout(nullptr)));
    layout->SetHitTest(true);
    auto* text = static_cast<TvxText*>(add(new TvxText(nullptr)));
    text->SetText(u"今日天气 'quoted'");
    text->Font()->SetSize(14);
    text->SetHorzTextAlign(TvxTextAlign::vgTextAlignNear);
    text->SetWordWrap(false);
    text->SetStretch(true);
    auto* rr = static_cast<TvxRoundRect*>(add(new TvxRoundRect(nullptr)));
    rr->SetCorners(vgCornerTopLeft | vgCornerBottomRight);
    rr->SetStrokeDash(TvxStrokeDash::vgDashDot);
    auto* ellipse = static_cast<TvxEllipse*>(add(new TvxEllipse(nullptr)));
    ellipse->Fill()->SetStyle(vgBrushNone);
    auto* path = static_cast<TvxPath*>(add(new TvxPath(nullptr)));
    path->Data()->SetData("M0,0 L10,5 C1,2 3,4 5,6 Z");
    path->SetWrapMode(TvxPathWrap::vgPathFit);
    auto* rect = static_cast<TvxRectangle*>(add(new TvxRectangle(nullptr)));
    rect->SetSides(vgSideLeft);
    root.Fill()->SetStyle(vgBrushSolid);

    const std::string stored = root.SaveToText();
    std::unique_ptr<TvxObject> read(TvxObject::CreateFromText(stored, nullptr));
    auto* bg = dynamic_cast<TvxBackground*>(read.get());
    ASSERT_NE(bg, nullptr);
    TvxBackground& copy = *bg;
    // Equal text after a second save means no stored property was lost or changed on reading.
    EXPECT_EQ(copy.SaveToText(), stored);
    // Children keep the order of add(): image 0, layout 1, text 2, round rect 3, ellipse 4, path
    // 5, rectangle 6.
    ASSERT_EQ(copy.ChildrenCount(), 7u);
    auto* image2 = dynamic_cast<TvxImage*>(copy.Children()[0]);
    ASSERT_NE(image2, nullptr);
    EXPECT_EQ(image2->Bitmap()->Width(), 6);
    // (5, 3) is the bottom-right pixel of the 6 x 4 picture, so this checks the decoded pixels and
    // not just the size.
    EXPECT_EQ(image2->Bitmap()->Pixel(5, 3), image->Bitmap()->Pixel(5, 3));
    EXPECT_EQ(image2->BitmapMargins()->Rect(), (TvxRect { 1, 2, 1, 2 }));
    auto* text2 = dynamic_cast<TvxText*>(copy.Children()[2]);
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->Text(), u"今日天气 'quoted'");
    EXPECT_TRUE(text2->Stretch());
    EXPECT_EQ(text2->Font()->Size(), 14);
    auto* path2 = dynamic_cast<TvxPath*>(copy.Children()[5]);
    ASSERT_NE(path2, nullptr);
    // The parsed points are compared as well as the text, so the path data read back gives the
    // same geometry.
    EXPECT_EQ(path2->Data()->Points(), path->Data()->Points());
    EXPECT_EQ(copy.Fill()->Style(), vgBrushSolid);
}

} // namespace hx::test
