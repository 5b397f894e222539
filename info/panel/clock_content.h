// Tfrm_content, the info panel: a notepad page that shows the weather, the horoscope or the
// almanac of the fetched records. Read from its stored layout; the clock window fills and
// shows it (ShowPage), its buttons cycle and close it, and it is dragged by its picture.
#pragma once

#include "platform/Platform.h"
#include "scene/host/TvxForm.h"
#include "scene/visual/VisualEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace hx {

class TvxBitmapStateButton;
class TvxImage;
class TvxText;

class Tfrm_content {
public:
    // Reads the stored layout; the window is made on the first show. Needs the toolkit started.
    explicit Tfrm_content(IPlatform& platform);
    ~Tfrm_content();
    Tfrm_content(const Tfrm_content&) = delete;
    Tfrm_content& operator=(const Tfrm_content&) = delete;

    // What the panel asks of the clock window.
    std::function<void()> showNext;
    std::function<void()> OpenHomePage;
    // The clock window, for the first show's placement; none: the panel stays where it is.
    ILayeredWindow* ClockWindow = nullptr;

    // Fills page i (0 weather, 1 horoscope, 2 almanac) from the settings and the fetched
    // records and shows the panel; any other i shows it with its texts unchanged.
    void ShowPage(int page);
    // The page the texts were last filled with; -1 before the first.
    int Page() const { return page_; }
    void Show();
    void Hide() { form_->Hide(); }
    bool Visible() const { return form_->Visible(); }
    // The opacity of the page and everything on it: Alpha / 10.
    void ApplyAlpha(int alpha);

    TvxForm& Form() { return *form_; }
    TvxImage* Image1() const { return image1_; }
    TvxText* Text1() const { return text1_; }
    TvxText* Text2() const { return text2_; }
    TvxText* Text3() const { return text3_; }
    TvxBitmapStateButton* BitmapStateButton1() const { return button1_; }
    TvxBitmapStateButton* BitmapStateButton2() const { return button2_; }
    // The device scale of the pictures in use (1 or 2).
    int PictureScale() const { return pictureScale_; }

private:
    void FormShow();
    void BitmapStateButton1Click(TObject* sender);
    void BitmapStateButton2Click(TObject* sender);
    void Image1MouseMove(TObject* sender, TShiftState shift, float x, float y, float dx, float dy);
    void Text3Click(TObject* sender);
    void LoadPictures(int scale);
    void HookScale();

    std::unique_ptr<TvxForm> form_;
    TvxImage* image1_ = nullptr;
    TvxText* text1_ = nullptr;
    TvxText* text2_ = nullptr;
    TvxText* text3_ = nullptr;
    TvxBitmapStateButton* button1_ = nullptr;
    TvxBitmapStateButton* button2_ = nullptr;
    std::u16string waitingText_; // Text2 as stored: shown while a page has nothing fetched yet
    int page_ = -1;
    int pictureScale_ = 0;
    bool shownOnce_ = false;
    bool scaleHooked_ = false;
};

} // namespace hx
