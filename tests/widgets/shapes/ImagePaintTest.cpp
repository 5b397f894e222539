#include "ShapeFixture.h"
#include "widgets/shapes/TvxImage.h"

namespace hx::test {

namespace {

    constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00, Black = 0xFF000000;

    struct ImagePainting : ShapeScene {
        TvxImage* Image(
            float x, float y, float w, float h, const TvxBitmap& picture, TvxImageWrap mode = TvxImageWrap::vgImageFit)
        {
            auto* image = Add<TvxImage>(x, y, w, h);
            image->SetBitmap(picture);
            image->SetWrapMode(mode);
            return image;
        }
    };

    std::unique_ptr<TvxBitmap> Solid(int w, int h, uint32_t c = Red)
    {
        return MakePicture(w, h, [c](int, int) { return c; });
    }

} // namespace

// The fitted picture's box: never enlarged, scaled down to fit keeping its aspect, sizes and
// offsets rounded halves-to-even.
TEST_F(ImagePainting, FitScalesDownOnlyAndCentresOnWholePixels)
{
    struct Case {
        int pw, ph;
        float w, h;
        TvxRect box;
    } cases[] = {
        { 560, 330, 280, 330, { 0, 82, 280, 247 } }, // 82.5 goes to 82
        { 100, 50, 280, 330, { 90, 140, 190, 190 } }, // smaller: kept at its size
        { 280, 330, 280, 330, { 0, 0, 280, 330 } },
        { 300, 100, 100, 100, { 0, 34, 100, 67 } }, // 33 high; the offset 33.5 goes to 34
        { 100, 300, 100, 100, { 34, 0, 67, 100 } },
    };
    for (const Case& c : cases) {
        scene.SetPaintRects({ { 0, 0, 300, 340 } });
        auto* image = Image(0, 0, c.w, c.h, *Solid(c.pw, c.ph));
        scene.Render();
        EXPECT_EQ(Ink({ 0, 0, 300, 340 }, 0xF0), c.box) << c.pw << "x" << c.ph << " in " << c.w << "x" << c.h;
        // The box's own edge pixels are fully covered (no soft border).
        EXPECT_EQ(At(int(c.box.Left), int(c.box.Top)), Red);
        EXPECT_EQ(At(int(c.box.Right) - 1, int(c.box.Bottom) - 1), Red);
        delete image;
    }
}

// The scene never visits an object without area, but one painted directly (into a picture, by
// a style) still shows its bitmap.
TEST_F(ImagePainting, FitWithoutAreaDrawsAtOwnSize)
{
    auto* image = Image(10, 10, 0, 0, *Solid(20, 10));
    auto paintDirectly = [&] {
        TvxCanvasCairo& c = scene.CairoCanvas();
        c.Clear(0);
        c.SetMatrix(image->GetAbsoluteMatrix());
        image->Paint();
    };
    paintDirectly();
    EXPECT_EQ(Ink({ 0, 0, 100, 100 }), (TvxRect { 10, 10, 30, 20 }));
    image->SetBitmap(TvxBitmap());
    paintDirectly();
    EXPECT_EQ(Ink({ 0, 0, 100, 100 }), TvxRect {}); // an empty bitmap draws nothing
}

TEST_F(ImagePainting, OriginalStretchAndTile)
{
    // Original: own size at the origin, clipped to the image.
    Image(0, 0, 20, 20, *Solid(30, 30), TvxImageWrap::vgImageOriginal);
    // Stretch: the whole area.
    Image(40, 0, 40, 20, *Solid(10, 10, Blue), TvxImageWrap::vgImageStretch);
    // Tile: copies every picture size, clipped; the marker is the picture's top-left pixel.
    const auto tile = MakePicture(10, 10, [](int x, int y) { return x == 0 && y == 0 ? Red : Green; });
    Image(100, 0, 35, 25, *tile, TvxImageWrap::vgImageTile);
    scene.Render();
    EXPECT_EQ(Ink({ 0, 0, 39, 39 }), (TvxRect { 0, 0, 20, 20 }));
    EXPECT_EQ(Ink({ 40, 0, 99, 39 }, 0xF0), (TvxRect { 40, 0, 80, 20 }));
    for (auto [x, y] : { std::pair { 100, 0 }, { 110, 0 }, { 130, 0 }, { 100, 20 }, { 130, 20 } })
        EXPECT_EQ(At(x, y), Red) << x << "," << y;
    EXPECT_EQ(At(134, 24), Green);
    EXPECT_EQ(Ink({ 100, 0, 160, 60 }), (TvxRect { 100, 0, 135, 25 }));
}

// Thousands of copies of a tiny picture are one texture fill; the result is the same grid.
TEST_F(ImagePainting, TinyTilesFillTheSameGrid)
{
    const auto checker = MakePicture(2, 2, [](int x, int y) { return (x + y) % 2 ? Blue : Red; });
    Image(10, 10, 200, 150, *checker, TvxImageWrap::vgImageTile); // 10000 copies
    scene.Render();
    for (auto [x, y] : { std::pair { 10, 10 }, { 11, 11 }, { 208, 158 }, { 209, 159 }, { 150, 100 } })
        EXPECT_EQ(At(x, y), Red) << x << "," << y;
    for (auto [x, y] : { std::pair { 11, 10 }, { 10, 11 }, { 209, 158 }, { 151, 100 } })
        EXPECT_EQ(At(x, y), Blue) << x << "," << y;
    EXPECT_EQ(Ink({ 0, 0, 300, 300 }), (TvxRect { 10, 10, 210, 160 }));
}

// A picture at its own size on a half-pixel position is moved to the whole pixel, so it is
// drawn sharp instead of being smeared over two columns.
TEST_F(ImagePainting, UnscaledPicturesLandOnWholeDevicePixels)
{
    const auto stripes = MakePicture(10, 10, [](int x, int) { return x % 2 ? Black : Red; });
    for (TvxImageWrap mode : { TvxImageWrap::vgImageOriginal, TvxImageWrap::vgImageFit }) {
        auto* image = Image(10.5f, 20.5f, 10, 10, *stripes, mode);
        scene.Render();
        EXPECT_EQ(At(11, 21), Red) << int(mode);
        EXPECT_EQ(At(12, 21), Black) << int(mode);
        EXPECT_EQ(AlphaAt(10, 25), 0u) << int(mode);
        delete image;
    }
}

// Nine pieces: the corners keep their size whatever the image's size, the edges stretch along
// their side, the centre both ways; any wrap mode.
TEST_F(ImagePainting, NinePieceCornersStayUnscaled)
{
    // 30 x 30 with 10-pixel strips; each corner piece is red in its left half, black in its
    // right half; edges blue, centre green.
    const auto frame = MakePicture(30, 30, [](int x, int y) {
        const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        if (edgeX && edgeY)
            return x % 10 < 5 ? Red : Black;
        return edgeX || edgeY ? Blue : Green;
    });
    for (TvxImageWrap mode : { TvxImageWrap::vgImageFit, TvxImageWrap::vgImageTile }) {
        auto* image = Image(0, 0, 120, 60, *frame, mode);
        image->BitmapMargins()->SetRect({ 10, 10, 10, 10 });
        scene.Render();
        struct Probe {
            int x, y;
            uint32_t want;
        } probes[] = {
            { 2, 2, Red }, { 7, 2, Black }, { 2, 57, Red }, { 7, 57, Black }, // left corners
            { 112, 2, Red }, { 117, 2, Black }, { 112, 57, Red }, { 117, 57, Black }, // right corners
            { 12, 2, Blue }, { 107, 2, Blue }, { 60, 57, Blue }, // top and bottom edges
            { 2, 12, Blue }, { 2, 47, Blue }, { 117, 30, Blue }, // left and right edges
            { 12, 12, Green }, { 107, 47, Green }, { 60, 30, Green }, // centre
        };
        for (const Probe& p : probes)
            EXPECT_EQ(At(p.x, p.y), p.want) << p.x << "," << p.y << " mode " << int(mode);
        EXPECT_EQ(Ink({ 0, 0, 200, 100 }), (TvxRect { 0, 0, 120, 60 }));
        delete image;
    }
}

TEST(ImageEvents, LoadingOrChangingThePictureFiresOnBitmapLoaded)
{
    TTestScene scene;
    auto* image = new TvxImage(nullptr);
    scene.AddObject(image);
    int loaded = 0;
    image->OnBitmapLoaded = [&](TObject* sender) {
        EXPECT_EQ(sender, image);
        ++loaded;
    };
    const auto picture = MakePicture(4, 4, [](int, int) { return Red; });
    image->SetBitmap(*picture);
    EXPECT_EQ(loaded, 1);
    scene.updates.clear();
    ASSERT_TRUE(image->Bitmap()->LoadPng(picture->SavePng()));
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(scene.updates.empty()); // and it repaints
    EXPECT_FALSE(image->Bitmap()->LoadPng(std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_EQ(loaded, 2); // a failed load changes nothing
}

} // namespace hx::test
