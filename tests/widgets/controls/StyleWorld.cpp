/*
 * A test scene whose style can be swapped, and a world that starts the toolkit once per process
 * and runs animation on headless time. TStyleScene joins its current resources, restyles every
 * root when they change, and restyles with no style if they are removed. TStyleWorld hands the
 * animation thread a clock host that reads and moves the platform's time, and clears that host
 * when it is destroyed. SaveCanvasPng copies a canvas buffer into a bitmap and writes it as a PNG
 * file.
 */
#include "tests/widgets/controls/StyleWorld.h"

#include "scene/canvas/TvxBitmap.h"
#include "scene/host/Toolkit.h"
#include "scene/visual/TvxVisualObject.h"
#include "widgets/animations/TvxAniThread.h"

#include <chrono>
#include <cstring>
#include <fstream>

namespace hx::test {

TStyleScene::TStyleScene(int width, int height, int scale)
    : TTestScene(width, height)
{
    if (scale != 1)
        CairoCanvas().SetScale(scale);
}

void TStyleScene::SetStyle(TvxResources* style)
{
    // Setting the same resources again does nothing and does not count as a restyle.
    if (style == style_)
        return;
    // The scene leaves the old resources' list before joining the new one; a null style only
    // leaves.
    if (style_)
        style_->RemoveScene(this);
    style_ = style;
    if (style_)
        style_->AddScene(this);
    UpdateStyle();
}

void TStyleScene::UpdateStyle()
{
    // restyled counts every pass, so tests can tell how often styles were reapplied.
    ++restyled;
    for (TvxObject* o : Roots())
        o->UpdateStyle();
}

void TStyleScene::Notification(TComponent* obj, TOperation operation)
{
    TTestScene::Notification(obj, operation);
    if (operation == opRemove && obj == style_) {
        // The pointer is cleared before restyling, so the restyle runs with no style rather than
        // the removed one.
        style_ = nullptr;
        UpdateStyle();
    }
}

TStyleWorld::TStyleWorld()
{
    // Every class as the program registers them, once per process. The toolkit's own clock
    // host (on a platform of its own) is replaced by this world's, on settable time, below.
    static const bool started = [] {
        static headless::HeadlessPlatform toolkitPlatform;
        StartToolkit(toolkitPlatform);
        return true;
    }();
    (void)started;
    // The first lambda gives the platform's time in seconds; the second moves it on by one
    // millisecond.
    host = std::make_unique<TPlatformAniClockHost>(
        platform, [this] { return std::chrono::duration<double>(platform.Now().time_since_epoch()).count(); },
        [this] { platform.Advance(std::chrono::milliseconds(1)); });
    TvxAniThread::SetHost(host.get());
}

TStyleWorld::~TStyleWorld() { TvxAniThread::SetHost(nullptr); }

void TStyleWorld::Advance(int ms) { platform.Advance(std::chrono::milliseconds(ms)); }

bool SaveCanvasPng(TvxCanvasCairo& canvas, const char* path)
{
    TvxBitmap picture(canvas.BufferWidth(), canvas.BufferHeight());
    // A null buffer or an empty bitmap gives false, and no file is written.
    if (!canvas.Buffer() || picture.IsEmpty())
        return false;
    // Copies width × height × 4 bytes, for example 20000 for 100 × 50, reading the buffer's rows
    // as unpadded.
    std::memcpy(picture.Pixels(), canvas.Buffer(), size_t(canvas.BufferWidth()) * size_t(canvas.BufferHeight()) * 4);
    const std::vector<uint8_t> png = picture.SavePng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // False also when the file cannot be opened or written.
    return bool(out);
}

} // namespace hx::test
