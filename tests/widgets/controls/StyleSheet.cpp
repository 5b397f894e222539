// Renders every entry of the default style, in its interesting states, on a paper page at 1x
// and 2x: /tmp/horalux-styles-1x.png and /tmp/horalux-styles-2x.png (or the folder given as
// the first argument). A tool to look at the look; not a test.
#include "tests/widgets/controls/StyleWorld.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/controls/TvxButton.h"
#include "widgets/controls/TvxCheckBox.h"
#include "widgets/controls/TvxLabel.h"
#include "widgets/shapes/TvxRectangle.h"

#include <cstdio>
#include <string>

using namespace hx;
using namespace hx::test;

namespace {

// Each scale gets a fresh world and scene so the two pages share no state; every sample is a child
// of a cream page rectangle drawn without a stroke.
void Render(int scale, const std::string& path)
{
    TStyleWorld world;
    TStyleScene scene(600, 360, scale);
    auto* page = new TvxRectangle(nullptr);
    page->SetBounds(0, 0, 600, 360);
    page->Fill()->SetColor(0xFFFBF9F3);
    page->Stroke()->SetStyle(vgBrushNone);
    scene.AddObject(page);

    // A generic lambda, so the caller gets back the concrete type it passed in and can call that
    // type's setters.
    auto add = [&](auto* c, float x, float y, float w, float h) {
        c->SetBounds(x, y, w, h);
        page->AddObject(c);
        return c;
    };
    // Names a sample with a small grey 110 x 13 label placed under it.
    auto caption = [&](const char16_t* text, float x, float y) {
        auto* l = add(new TvxLabel(nullptr), x, y, 110, 13);
        l->Font()->SetSize(9);
        l->TextColor()->SetColor(0xFF8A96A3);
        l->SetText(text);
    };
    // A plain text control given a style resource by name shows any entry of the default style.
    // The name is widened by copying each char into char16_t, and its caption sits 2 px below the
    // box.
    auto entry = [&](const char* resource, const char16_t* text, float x, float y, float w, float h) {
        auto* c = add(new TvxTextControl(nullptr), x, y, w, h);
        c->SetResource(resource);
        c->SetText(text);
        caption(std::u16string(resource, resource + std::char_traits<char>::length(resource)).c_str(), x, y + h + 2);
        return c;
    };

    // Row 1: buttons in their four states.
    const char16_t* states[] = { u"normal", u"hover", u"pressed", u"focused" };
    TvxButton* buttons[4];
    // Buttons sit 100 apart from x = 15; their captions at y = 39 fall just under the 22-high
    // faces ending at y = 37.
    for (int i = 0; i < 4; ++i) {
        buttons[i] = add(new TvxButton(nullptr), 15 + i * 100.f, 15, 80, 22);
        buttons[i]->SetText(i == 0 ? u"确定" : i == 1 ? u"取消" : i == 2 ? u"开始任务" : u"OK");
        caption(states[i], 15 + i * 100.f, 39);
    }
    auto* circle = add(new TvxCircleButton(nullptr), 420, 17, 18, 18);
    circle->SetText(u"+");
    caption(u"circlebutton", 400, 39);
    auto* tcircle = add(new TvxCircleButton(nullptr), 510, 17, 18, 18);
    tcircle->SetResource("transparentcirclebuttonstyle");
    tcircle->SetText(u"-");
    caption(u"transparent (hover)", 480, 39);

    // Row 2: toggles.
    auto* cb1 = add(new TvxCheckBox(nullptr), 15, 65, 120, 19);
    cb1->SetText(u"开机自动运行");
    auto* cb2 = add(new TvxCheckBox(nullptr), 145, 65, 120, 19);
    cb2->SetText(u"自动校准时间");
    cb2->SetIsChecked(true);
    auto* cb3 = add(new TvxCheckBox(nullptr), 275, 65, 120, 19);
    cb3->SetText(u"checked, hover");
    cb3->SetIsChecked(true);
    auto* rb1 = add(new TvxRadioButton(nullptr), 405, 65, 90, 19);
    rb1->SetText(u"关机");
    auto* rb2 = add(new TvxRadioButton(nullptr), 495, 65, 90, 19);
    rb2->SetText(u"重启");
    rb2->SetIsChecked(true);
    caption(u"checkbox / radiobutton", 15, 86);

    // Row 3: label, group box, text inputs.
    auto* label = add(new TvxLabel(nullptr), 15, 110, 120, 15);
    label->SetText(u"时钟字体：");
    caption(u"labelstyle", 15, 127);
    auto* group = add(new TvxGroupBox(nullptr), 145, 105, 150, 75);
    group->SetText(u"执行动作");
    auto* inner = add(new TvxRadioButton(nullptr), 10, 22, 120, 19);
    group->AddObject(inner);
    inner->SetText(u"关闭显示器");
    // Group "G" keeps this button out of the empty-named group that rb1 and rb2 share, so checking
    // rb2 leaves it alone.
    inner->SetGroupName("G");
    caption(u"groupboxstyle", 145, 182);
    entry("textboxstyle", u"Beijing", 310, 110, 110, 21);
    entry("numberboxstyle", u"30", 435, 110, 60, 21);
    entry("spinboxstyle", u"12", 510, 110, 70, 21);

    // Row 4: pickers.
    entry("combotextboxstyle", u"黑体", 15, 205, 110, 21);
    entry("comboboxstyle", u"", 140, 205, 60, 22);
    entry("trackbarstyle", u"", 215, 208, 110, 15);
    entry("thumbbarstyle", u"", 340, 208, 15, 15);
    entry("scrollbarstyle", u"", 375, 200, 12, 70);
    entry("combopopupstyle", u"", 405, 200, 90, 60);
    entry("combolistboxstyle", u"", 510, 200, 75, 90);
    entry("listboxitemstyle", u"宋体", 15, 250, 110, 19);
    auto* item2 = entry("listboxitemstyle", u"黑体 (hover)", 140, 250, 110, 19);
    entry("backgroundstyle", u"", 265, 240, 90, 40);
    entry("buttonstyle", u"Resource", 15, 295, 90, 24);

    scene.Render(); // styles are applied before the first paint
    // Hover, press and focus are set after styles exist, so they act on the style objects;
    // Advance(400) below lets their animations finish before the second render.
    buttons[1]->MouseEnter();
    buttons[2]->MouseEnter();
    buttons[2]->MouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
    buttons[3]->SetFocus();
    cb3->MouseEnter();
    item2->MouseEnter();
    tcircle->MouseEnter();
    world.Advance(400);
    scene.Render();
    // SaveCanvasPng reports failure by returning false; the error goes to stderr, and on success
    // the path is printed to stdout.
    if (!SaveCanvasPng(scene.CairoCanvas(), path.c_str()))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    else
        std::printf("%s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // The first argument replaces the default "/tmp"; main returns 0 even if a page could not be
    // written.
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    Render(1, dir + "/horalux-styles-1x.png");
    Render(2, dir + "/horalux-styles-2x.png");
    return 0;
}
