/*
 * Builds the shared host fixture: SetUp starts the toolkit, creates the form and registers the
 * three handlers named by the demo layout, each of which appends a line to the log. Open then
 * loads the layout text, shows the form and runs pending work, so a test starts with a drawn
 * window. TearDown frees the form before ending the toolkit, the reverse of SetUp. TFocusBox
 * records every dialog key it sees and can consume one, and Press and At build the mouse events
 * the tests inject.
 */
#include "HostFixture.h"

#include "scene/ClassBuilder.h"
#include "scene/TextUtil.h"
#include "scene/host/Toolkit.h"

namespace hx::test {

HX_REGISTER_CLASS(TFocusBox, TvxRectangle) { }

TFocusBox::TFocusBox(TComponent* owner)
    : TvxRectangle(owner)
{
    // The boxes must take the focus, or Tab order and focus tests would find nothing to move to.
    SetCanFocused(true);
}

void TFocusBox::DialogKey(uint16_t& key, TShiftState shift)
{
    // Every key is recorded before the check, so a key the box takes still shows in dialogKeys;
    // for example, Escape with takeDialogKey set to 27 is recorded as 27 and then passed on as 0.
    dialogKeys.push_back(key);
    // The default 0xFFFF matches no key the tests send, so keys normally pass through unchanged.
    if (key == takeDialogKey)
        key = 0;
    TvxRectangle::DialogKey(key, shift);
}

// Hidden has no size and is invisible, so Tab must skip it; the On... names must already be
// registered when this text is loaded.
const char* const kDemoLayout = R"(object Demo: TvxForm
  ClientWidth = 200
  ClientHeight = 150
  object Scene: TvxScene
    Align = alClient
    Transparency = True
    object Root: TvxBackground
      HitTest = False
      Fill.Style = vgBrushSolid
      Fill.Color = '#80203040'
      object Panel: TvxRectangle
        Position.Point = '(10,10)'
        Width = 180.0
        Height = 100.0
        HitTest = False
        object A: TFocusBox
          Position.Point = '(10,10)'
          Width = 40.0
          Height = 20.0
          OnKeyDown = BoxKeyDown
          OnKeyUp = BoxKeyUp
          OnMouseUp = BoxMouseUp
        end
        object B: TFocusBox
          Position.Point = '(60,10)'
          Width = 40.0
          Height = 20.0
          OnKeyDown = BoxKeyDown
          OnKeyUp = BoxKeyUp
          OnMouseUp = BoxMouseUp
        end
        object Hidden: TFocusBox
          Position.Point = '(60,40)'
          Visible = False
        end
        object C: TFocusBox
          Position.Point = '(110,10)'
          Width = 40.0
          Height = 20.0
          OnKeyDown = BoxKeyDown
          OnKeyUp = BoxKeyUp
          OnMouseUp = BoxMouseUp
        end
      end
    end
  end
end
)";

void HostTest::SetUp()
{
    StartToolkit(platform);
    form = std::make_unique<TvxForm>(platform);
    // Handlers are registered before any Open, because loading binds the layout's handler names; a
    // Ctrl+C on B logs "B down 0 c".
    form->RegisterHandler("BoxKeyDown", TvxKeyEvent([this](TObject* s, uint16_t& key, char16_t& ch, TShiftState) {
        log.push_back(static_cast<TComponent*>(s)->Name() + " down " + std::to_string(key) + " "
            + Utf16ToUtf8(std::u16string(1, ch)));
    }));
    form->RegisterHandler("BoxKeyUp", TvxKeyEvent([this](TObject* s, uint16_t& key, char16_t& ch, TShiftState) {
        log.push_back(static_cast<TComponent*>(s)->Name() + " up " + std::to_string(key) + " "
            + Utf16ToUtf8(std::u16string(1, ch)));
    }));
    form->RegisterHandler("BoxMouseUp", TvxMouseEvent([this](TObject* s, TMouseButton, TShiftState, float, float) {
        log.push_back(static_cast<TComponent*>(s)->Name() + " mouseup");
    }));
}

void HostTest::TearDown()
{
    // The form is destroyed while the toolkit is still running.
    form.reset();
    EndToolkit();
}

void HostTest::Open(const std::string& layout)
{
    // A fatal assertion here only returns from Open; the calling test keeps running.
    ASSERT_TRUE(form->LoadLayoutText(layout));
    form->Show();
    Flush();
    // At least one push shows the first frame reached the window.
    ASSERT_GE(Window().PushCount(), 1);
}

MouseEvent HostTest::Press(double x, double y, int button)
{
    MouseEvent e;
    e.x = x;
    e.y = y;
    e.button = button;
    // Button 1 is left, 3 is right, and any other number is held as middle.
    e.state = button == 1 ? kLeftHeld : button == 3 ? kRightHeld : kMiddleHeld;
    return e;
}

MouseEvent HostTest::At(double x, double y)
{
    // A bare position with no button or state, used for moves.
    MouseEvent e;
    e.x = x;
    e.y = y;
    return e;
}

} // namespace hx::test
