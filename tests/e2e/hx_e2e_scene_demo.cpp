// A demo window for the end-to-end checks of the scene host: a form read from
// demo_scene.txt (nested objects, a clipped group, a turned rectangle and three focusable
// fields) on the real desktop. It prints what its fields receive ("focus FieldB", "click
// FieldA", "char FieldB 你") and ends on SIGTERM. Never part of the program.
#include "platform/gtk/GtkPlatform.h"
#include "scene/ClassBuilder.h"
#include "scene/TextUtil.h"
#include "scene/host/Toolkit.h"
#include "scene/host/TvxForm.h"
#include "scene/host/TvxScene.h"
#include "widgets/shapes/TvxRectangle.h"

#include <cstdio>
#include <fstream>
#include <glib.h>
#include <sstream>

namespace hx {

// A focusable field: blue, white while focused; it reports focus, clicks and characters.
class TDemoField : public TvxRectangle {
    HX_CLASS(TDemoField)
    explicit TDemoField(TComponent* owner)
        : TvxRectangle(owner)
    {
        SetCanFocused(true);
        Fill()->SetColor(0xFF6080C0);
    }
    void EnterFocus() override
    {
        TvxRectangle::EnterFocus();
        Fill()->SetColor(0xFFFFFFFF);
        Say("focus " + Name());
    }
    void KillFocus() override
    {
        TvxRectangle::KillFocus();
        Fill()->SetColor(0xFF6080C0);
    }
    void KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift) override
    {
        if (key == 0 && keyChar >= 32)
            Say("char " + Name() + " " + Utf16ToUtf8(std::u16string(1, keyChar)));
        TvxRectangle::KeyDown(key, keyChar, shift);
    }
    static void Say(const std::string& s)
    {
        std::printf("%s\n", s.c_str());
        std::fflush(stdout);
    }
};

HX_REGISTER_CLASS(TDemoField, TvxRectangle) { }

} // namespace hx

int main(int argc, char** argv)
{
    auto platform = hx::CreateGtkPlatform(argc, argv);
    if (!platform)
        return 1;
    hx::StartToolkit(*platform, [] { g_main_context_iteration(nullptr, TRUE); });
    std::ifstream in(argc > 1 ? argv[1] : HX_DEMO_LAYOUT);
    std::stringstream text;
    text << in.rdbuf();
    {
        hx::TvxForm form(*platform);
        form.RegisterHandler("FieldClick", hx::TNotifyEvent([](hx::TObject* s) {
            hx::TDemoField::Say("click " + static_cast<hx::TComponent*>(s)->Name());
        }));
        if (!form.LoadLayoutText(text.str())) {
            std::fprintf(stderr, "scene demo: the layout did not load\n");
            return 1;
        }
        platform->OnSessionEnd = [&] { platform->Quit(); };
        form.Show();
        // Presses as the window reports them, for the log of a failed check.
        if (hx::ILayeredWindow* w = form.Window()) {
            w->OnMouseDown = [scene = w->OnMouseDown](const hx::MouseEvent& e) {
                std::printf("press %.0f,%.0f button %d state %u\n", e.x, e.y, e.button, e.state);
                std::fflush(stdout);
                scene(e);
            };
        }
        platform->Run();
    }
    hx::EndToolkit();
    return 0;
}
