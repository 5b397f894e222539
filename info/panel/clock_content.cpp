#include "info/panel/clock_content.h"

#include "assets/art/Artwork.h"
#include "config/clock_data.h"
#include "info/InfoRecords.h"
#include "info/panel/ContentLayout.h"
#include "info/panel/ContentPages.h"
#include "platform/Log.h"
#include "scene/TextUtil.h"
#include "scene/host/TvxScene.h"
#include "widgets/controls/TvxBitmapStateButton.h"
#include "widgets/shapes/TvxImage.h"
#include "widgets/shapes/TvxText.h"

namespace hx {

namespace {

    // The page picture is ruled every 22 px; the body's lines keep to the rules at any font size.
    constexpr float BodyLineHeight = 22;

    // Where the panel first shows, from the clock window's top left corner (logical pixels).
    constexpr int FirstShowDx = -5;
    constexpr int FirstShowDy = 60;

    void LoadPicture(TvxBitmap* bitmap, std::string_view name, int scale)
    {
        if (bitmap && !bitmap->LoadPng(assets::ArtworkPng(name, scale)))
            Log(std::string("info panel: picture ") + std::string(name) + " did not decode");
    }

} // namespace

Tfrm_content::Tfrm_content(IPlatform& platform)
    : form_(std::make_unique<TvxForm>(platform))
{
    form_->RegisterHandler("BitmapStateButton1Click", TNotifyEvent([this](TObject* s) { BitmapStateButton1Click(s); }));
    form_->RegisterHandler("BitmapStateButton2Click", TNotifyEvent([this](TObject* s) { BitmapStateButton2Click(s); }));
    form_->RegisterHandler("Text3Click", TNotifyEvent([this](TObject* s) { Text3Click(s); }));
    const TvxMouseMoveEvent drag = [this](TObject* s, TShiftState shift, float x, float y, float dx, float dy) {
        Image1MouseMove(s, shift, x, y, dx, dy);
    };
    form_->RegisterHandler("Image1MouseMove", drag);
    form_->RegisterHandler("Text1MouseMove", drag);
    if (!form_->LoadLayout(ContentLayoutData()))
        Log("info panel: the stored layout was read incompletely");

    image1_ = dynamic_cast<TvxImage*>(form_->FindComponent("Image1"));
    text1_ = dynamic_cast<TvxText*>(form_->FindComponent("Text1"));
    text2_ = dynamic_cast<TvxText*>(form_->FindComponent("Text2"));
    text3_ = dynamic_cast<TvxText*>(form_->FindComponent("Text3"));
    button1_ = dynamic_cast<TvxBitmapStateButton*>(form_->FindComponent("BitmapStateButton1"));
    button2_ = dynamic_cast<TvxBitmapStateButton*>(form_->FindComponent("BitmapStateButton2"));
    if (text2_) {
        text2_->SetLineHeight(BodyLineHeight);
        waitingText_ = text2_->Text();
    }
    LoadPictures(1);
}

Tfrm_content::~Tfrm_content() = default;

void Tfrm_content::LoadPictures(int scale)
{
    scale = scale >= 2 ? 2 : 1;
    if (scale == pictureScale_)
        return;
    pictureScale_ = scale;
    if (image1_)
        LoadPicture(image1_->Bitmap(), "info_page", scale);
    struct Button {
        TvxBitmapStateButton* button;
        const char* stem;
    };
    for (const Button& b : { Button { button1_, "info_next" }, Button { button2_, "info_close" } }) {
        if (!b.button)
            continue;
        b.button->SetPictureScale(float(scale));
        const std::string stem = b.stem;
        LoadPicture(b.button->Bitmap(), stem + "_normal", scale);
        LoadPicture(b.button->BitmapHot(), stem + "_hot", scale);
        LoadPicture(b.button->BitmapDown(), stem + "_pressed", scale);
    }
}

// The scene follows the window's scale; the pictures follow it too, so that a 2x window
// shows 2x pictures pixel for pixel instead of 1x pictures doubled.
void Tfrm_content::HookScale()
{
    ILayeredWindow* window = form_->Window();
    if (scaleHooked_ || !window)
        return;
    scaleHooked_ = true;
    LoadPictures(window->ScaleFactor());
    auto sceneHandler = window->OnScaleChanged;
    window->OnScaleChanged = [this, sceneHandler](int scale) {
        LoadPictures(scale);
        if (sceneHandler)
            sceneHandler(scale);
    };
}

void Tfrm_content::ShowPage(int page)
{
    // A panel on show is refilled where it stands: hiding and mapping it again would flicker
    // and take the keyboard focus from the user's window at every refresh.
    if (text3_)
        text3_->SetVisible(false);
    if (text1_ && text2_) {
        switch (page) {
        // Until a fetch has come through, a record holds only its zero values: "气温：0～0℃" or
        // "整体运：0" would read as a real forecast, so the page keeps the layout's waiting text.
        case PageWeather: {
            const TweatherRec weather = InfoRecords().Weather();
            text1_->SetText(Utf8ToUtf16(Settings().City));
            text2_->SetText(weather == TweatherRec {} ? waitingText_ : Utf8ToUtf16(WeatherBody(weather)));
            text2_->Font()->SetSize(14);
            if (text3_)
                text3_->SetVisible(true);
            break;
        }
        case PageAstro: {
            const TastroRec astro = InfoRecords().Astro();
            text1_->SetText(Utf8ToUtf16(Settings().Astro));
            text2_->SetText(astro == TastroRec {} ? waitingText_ : Utf8ToUtf16(AstroBody(astro)));
            text2_->Font()->SetSize(14);
            break;
        }
        case PageAlmanac: {
            const AlmanacPageText almanac = AlmanacPage(InfoRecords().AlmanacText());
            text1_->SetText(Utf8ToUtf16(almanac.title));
            text2_->SetText(Utf8ToUtf16(almanac.body));
            text2_->Font()->SetSize(12);
            break;
        }
        default:
            break;
        }
        if (page >= PageWeather && page <= PageAlmanac) {
            page_ = page;
            const std::string body = Utf16ToUtf8(text2_->Text());
            Log("info panel: page " + std::to_string(page) + ": " + Utf16ToUtf8(text1_->Text()) + " | "
                + body.substr(0, body.find('\r')));
        }
    }
    if (Visible())
        ApplyAlpha(Settings().Alpha);
    else
        Show();
}

void Tfrm_content::Show()
{
    if (Visible())
        return;
    FormShow();
    form_->Show();
    HookScale();
}

void Tfrm_content::FormShow()
{
    if (!shownOnce_) {
        shownOnce_ = true;
        if (ClockWindow) {
            form_->SetLeft(ClockWindow->Left() + FirstShowDx);
            form_->SetTop(ClockWindow->Top() + FirstShowDy);
        }
    }
    ApplyAlpha(Settings().Alpha);
}

void Tfrm_content::ApplyAlpha(int alpha)
{
    if (image1_)
        image1_->SetOpacity(float(alpha) / 10.0f);
}

void Tfrm_content::BitmapStateButton1Click(TObject*)
{
    if (showNext)
        showNext();
}

void Tfrm_content::BitmapStateButton2Click(TObject*)
{
    Hide();
    Settings().ShowIndex = -1;
}

// The window manager moves the window; on X11 it can only start from a held button (a move
// begun without one would glue the window to the pointer).
void Tfrm_content::Image1MouseMove(TObject*, TShiftState shift, float, float, float, float)
{
    if ((shift & ssLeft) && form_->Scene())
        form_->Scene()->BeginWindowMove();
}

void Tfrm_content::Text3Click(TObject*)
{
    if (OpenHomePage)
        OpenHomePage();
}

} // namespace hx
