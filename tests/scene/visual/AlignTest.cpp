/*
 * Checks how a visual object places its aligned children. Each test builds a small tree, sets
 * Align, bounds, margins or padding, and compares the result, mostly as DumpBounds lines of name,
 * position and size. The Layout fixture puts a 100 x 100 parent P into a 400 x 400 scene, and Add
 * hangs a named child under P or another parent with its align set last. Inside the scene, Add
 * alone lays the children out; objects outside a scene move their children only on Realign, Loaded
 * or EndUpdate.
 */
#include "TestScene.h"
#include "scene/visual/TvxContent.h"
#include "scene/visual/TvxControl.h"

#include <gtest/gtest.h>

namespace hx::test {

namespace {

    struct Layout : ::testing::Test {
        TTestScene scene { 400, 400 };
        TvxVisualObject* p = new TvxVisualObject(nullptr);

        void SetUp() override
        {
            p->SetName("P");
            p->SetBounds(0, 0, 100, 100);
            scene.AddObject(p);
        }

        TvxVisualObject* Add(const char* name, TvxAlign align, TvxRect r, TvxVisualObject* parent = nullptr)
        {
            auto* o = new TvxVisualObject(nullptr);
            o->SetName(name);
            o->SetBounds(r.Left, r.Top, r.Right, r.Bottom); // read as x, y, width, height
            (parent ? parent : p)->AddObject(o);
            o->SetAlign(align);
            return o;
        }
    };

} // namespace

TEST_F(Layout, ObjectsNarrowerThanTwoUnitsDoNotAlign)
{
    for (float width : { 1.5f, 2.0f }) {
        TvxVisualObject q(nullptr);
        q.SetName("Q");
        q.SetBounds(0, 0, width, 100);
        auto* c = new TvxVisualObject(nullptr);
        c->SetName("c");
        q.AddObject(c);
        c->SetAlign(TvxAlign::vaClient);
        q.Realign();
        // At 1.5 wide no pass runs, so c keeps the 50 width it was created with; at exactly 2 the
        // client child takes Q's width.
        EXPECT_EQ(c->Width(), width == 2 ? 2 : 50) << width;
    }
}

TEST_F(Layout, EdgeGroupsStackInTheirInsertionOrders)
{
    Add("t1", TvxAlign::vaTop, { 0, 0, 10, 10 });
    Add("t2", TvxAlign::vaTop, { 0, 0, 10, 20 }); // same Y: children's order
    Add("b1", TvxAlign::vaBottom, { 0, 90, 10, 10 }); // same bottom edge: the later child lowest
    Add("b2", TvxAlign::vaBottom, { 0, 80, 10, 20 });
    Add("l", TvxAlign::vaLeft, { 0, 0, 15, 10 });
    Add("r", TvxAlign::vaRight, { 0, 0, 5, 10 });
    Add("mt", TvxAlign::vaMostTop, { 0, 50, 10, 5 });
    Add("client", TvxAlign::vaClient, { 0, 0, 1, 1 });
    // mt is added late but still goes first, to 0..5. t1 and t2 stack down to 35, b2 and b1 fill
    // 70..100 upward, and l, r and client share the 35-high band between them.
    p->Realign();
    EXPECT_EQ(DumpBounds(*p),
        "P: 0,0 100x100\n"
        "t1: 0,5 100x10\n"
        "t2: 0,15 100x20\n"
        "b1: 0,70 100x10\n"
        "b2: 0,80 100x20\n"
        "l: 0,35 15x35\n"
        "r: 95,35 5x35\n"
        "mt: 0,0 100x5\n"
        "client: 15,35 80x35\n");
}

TEST_F(Layout, PaddingAndMarginsKeepSpaceFree)
{
    p->Margins()->SetRect({ 10, 10, 10, 10 });
    auto* top = Add("top", TvxAlign::vaTop, { 0, 0, 10, 10 });
    top->Padding()->SetRect({ 1, 2, 3, 4 });
    Add("client", TvxAlign::vaClient, { 0, 0, 1, 1 });
    Add("contents", TvxAlign::vaContents, { 0, 0, 1, 1 });
    // Margins of 10 leave P's 10..90. top's padding (1, 2, 3, 4) puts it at 11,12 and makes it 80
    // - 1 - 3 = 76 wide; it uses 12 + 10 + 4 = 26 of the height, so client spans 26..90. contents
    // ignores the margins.
    EXPECT_EQ(DumpBounds(*p),
        "P: 0,0 100x100\n"
        "top: 11,12 76x10\n"
        "client: 10,26 80x64\n"
        "contents: 0,0 100x100\n");
}

TEST_F(Layout, NegativeFreeAreaAndCentring)
{
    Add("top", TvxAlign::vaTop, { 0, 0, 10, 150 });
    Add("left", TvxAlign::vaLeft, { 0, 0, 150, 50 });
    Add("client", TvxAlign::vaClient, { 0, 0, 30, 40 });
    // top takes 150 of P's 100, so the free height is negative; left and client keep their own
    // sizes and sit at the free area's corner, y 150.
    EXPECT_EQ(DumpBounds(*p),
        "P: 0,0 100x100\n"
        "top: 0,0 100x150\n"
        "left: 0,150 150x50\n"
        "client: 150,150 30x40\n");

    TvxVisualObject q(nullptr);
    q.SetBounds(0, 0, 100, 100);
    auto* c = new TvxVisualObject(nullptr);
    c->SetBounds(0, 0, 89, 20);
    q.AddObject(c);
    c->SetAlign(TvxAlign::vaCenter);
    EXPECT_EQ(c->Position()->Point(), (TvxPoint { 5, 40 })); // 5.5 cut toward zero
}

TEST_F(Layout, CornerAndScaleChildrenFollowTheParentsSize)
{
    auto* q = new TvxVisualObject(nullptr); // 50 x 50, as created
    q->SetName("Q");
    scene.AddObject(q);
    auto* tr = Add("tr", TvxAlign::vaTopRight, { 20, 0, 30, 10 }, q);
    auto* br = Add("br", TvxAlign::vaBottomRight, { 20, 40, 30, 10 }, q);
    Add("sc", TvxAlign::vaScale, { 10, 10, 20, 20 }, q);
    // tr and br start flush with Q's right edge (20 + 30 = 50). Widening Q keeps that zero gap, so
    // x becomes 100 - 30 = 70.
    q->SetWidth(100);
    EXPECT_EQ(tr->X(), 70);
    EXPECT_EQ(br->Position()->Point(), (TvxPoint { 70, 40 }));
    q->SetWidth(130);
    EXPECT_EQ(tr->X(), 100);
    q->SetHeight(100);
    // sc scales from the 50 x 50 it was placed in: 130 / 50 = 2.6 gives 26 and 52, and 100 / 50 =
    // 2 gives 20 and 40. br keeps its zero gap to the bottom, at y 90.
    EXPECT_EQ(DumpBounds(*q),
        "Q: 0,0 130x100\n"
        "tr: 100,0 30x10\n"
        "br: 100,90 30x10\n"
        "sc: 26,20 52x40\n");
}

TEST_F(Layout, FirstPassAfterLoadingMovesCornerChildrenByNothing)
{
    TvxVisualObject q(nullptr);
    auto* tr = new TvxVisualObject(nullptr);
    q.SetLoadingState(true);
    tr->SetLoadingState(true);
    q.AddObject(tr);
    q.SetBounds(0, 0, 130, 100);
    tr->SetBounds(100, 0, 30, 10);
    tr->SetAlign(TvxAlign::vaTopRight);
    q.SetLoadingState(false);
    tr->SetLoadingState(false);
    // The loaded bounds already put tr flush with the right edge of the 130-wide q; the first pass
    // after Loaded keeps x at 100.
    tr->Loaded();
    q.Loaded();
    EXPECT_EQ(tr->X(), 100);
}

TEST_F(Layout, VerticalChildKeepsItsXAcrossPasses)
{
    auto* v = Add("v", TvxAlign::vaVertical, { 30, 0, 10, 10 });
    v->Padding()->SetLeft(1);
    // Each pass keeps x and width as given and does not add the left padding again, while the
    // height stretches to P's 100.
    for (int i = 0; i < 3; ++i) {
        p->Realign();
        EXPECT_EQ(v->X(), 30);
        EXPECT_EQ(v->Width(), 10);
        EXPECT_EQ(v->Height(), 100);
    }
}

TEST_F(Layout, FitScalesIntoTheMarginAreaKeepingTheAspect)
{
    // vaFit uses the smaller of the two ratios. 200 x 100 in 100 x 100 takes 0.5, giving 100 x 50
    // centred at y 25; 25 x 25 is scaled up 4 times.
    auto* big = Add("big", TvxAlign::vaFit, { 0, 0, 200, 100 });
    EXPECT_EQ(DumpBounds(*big), "big: 0,25 100x50\n");
    big->SetVisible(false);
    auto* small = Add("small", TvxAlign::vaFit, { 0, 0, 25, 25 });
    EXPECT_EQ(DumpBounds(*small), "small: 0,0 100x100\n");
    small->SetVisible(false);
    auto* left = Add("left", TvxAlign::vaFitLeft, { 0, 0, 50, 100 });
    EXPECT_EQ(left->X(), 0);
    // 50 x 100 fits at scale 1 and leaves 50 of width free: vaFitLeft keeps x at 0, and vaFitRight
    // moves it to 50.
    left->SetAlign(TvxAlign::vaFitRight);
    EXPECT_EQ(left->X(), 50);
}

TEST_F(Layout, RemovingAChildLeavesTheOthersUntilTheNextPass)
{
    auto* l1 = Add("l1", TvxAlign::vaLeft, { 0, 0, 20, 10 });
    auto* l2 = Add("l2", TvxAlign::vaLeft, { 0, 0, 30, 10 });
    EXPECT_EQ(l2->X(), 20);
    delete l1;
    EXPECT_EQ(l2->X(), 20);
    p->Realign();
    EXPECT_EQ(l2->X(), 0);
}

TEST_F(Layout, PassWritesWithoutTheChildrensOwnChangeHandling)
{
    auto* a = Add("a", TvxAlign::vaClient, { 0, 0, 10, 10 });
    auto* inner = Add("inner", TvxAlign::vaClient, { 0, 0, 1, 1 }, a);
    p->BeginUpdate();
    p->SetBounds(0, 0, 60, 40);
    EXPECT_EQ(a->Width(), 100); // no pass inside BeginUpdate
    // EndUpdate runs the held-back pass, which reaches inner through a; a's absolute rectangle
    // shows the new 60 x 40.
    p->EndUpdate();
    EXPECT_EQ(DumpBounds(*p), "P: 0,0 60x40\na: 0,0 60x40\ninner: 0,0 60x40\n");
    EXPECT_EQ(a->GetAbsoluteRect(), (TvxRect { 0, 0, 60, 40 }));
    (void)inner;
}

TEST_F(Layout, ContentRealignsItsParentToo)
{
    TvxVisualObject q(nullptr); // outside a scene a size change starts no pass by itself
    q.SetBounds(0, 0, 100, 100);
    auto* content = new TvxContent(nullptr);
    q.AddObject(content);
    auto* sibling = new TvxVisualObject(nullptr);
    q.AddObject(sibling);
    sibling->SetAlign(TvxAlign::vaTop);
    q.SetWidth(200);
    EXPECT_EQ(sibling->Width(), 100);
    // Realign on the content child lays out q as well, so sibling follows q's new width of 200.
    content->Realign();
    EXPECT_EQ(sibling->Width(), 200);
}

} // namespace hx::test

namespace hx::test {

TEST(LoadedForm, SettlesAlignmentAndTabOrderOnce)
{
    RegisterVisualClasses();
    TTestScene scene;
    auto* form = new TvxVisualObject(nullptr);
    scene.AddObject(form);
    ASSERT_TRUE(form->LoadFromText("object Form: TvxVisualObject\n"
                                   "  Width = 200.0\n"
                                   "  Height = 100.0\n"
                                   "  Margins.Rect = '(5,5,5,5)'\n"
                                   "  object A: TvxControl\n"
                                   "    TabOrder = 1\n"
                                   "    Align = vaTop\n"
                                   "    Height = 20.0\n"
                                   "  end\n"
                                   "  object B: TvxControl\n"
                                   "    TabOrder = 0\n"
                                   "    Align = vaClient\n"
                                   "  end\n"
                                   "end\n"));
    // Form's 5-unit margins leave 190 x 90: A takes 20 from y 5, and B takes the remaining 100 - 5
    // - 20 - 5 = 70.
    EXPECT_EQ(DumpBounds(*form),
        "TvxVisualObject: 0,0 200x100\n"
        "TvxControl: 5,5 190x20\n"
        "TvxControl: 5,25 190x70\n");
    ASSERT_EQ(form->TabList().size(), 2u);
    // B was stored with TabOrder 0, so it is first in TabList; it is recognised here by its
    // vaClient align.
    EXPECT_EQ(static_cast<TvxControl*>(form->TabList()[0])->Align(), TvxAlign::vaClient);
}

} // namespace hx::test
