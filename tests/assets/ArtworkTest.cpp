/*
 * Checks the embedded PNG artwork that ArtworkPng returns by name and scale. Each picture is
 * decoded with GdkPixbuf and measured: its size, alpha channel, clear corners, opaque body, title
 * band brightness and how much its button states differ. kPictures lists every name with its 1x
 * size and must match ArtworkNames exactly, and kPages adds the sheet geometry the page checks
 * need. Decode and At are shared by all tests, and At depends on the four 8-bit channels that the
 * first test asserts.
 */
#include "assets/art/Artwork.h"

#include <algorithm>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hx::assets {
namespace {

    struct PixbufUnref {
        // Deleter for the unique_ptr below: a decoded pixbuf drops its reference when it leaves
        // scope, and a null Pixbuf never reaches this call.
        void operator()(GdkPixbuf* p) const { g_object_unref(p); }
    };
    using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

    // Feeds the whole buffer to a PNG loader and returns an owned pixbuf, or null if the write or
    // the close failed.
    Pixbuf Decode(std::span<const uint8_t> png)
    {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
        bool ok = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
        // The loader is closed even after a failed write, so it always finishes its decode state
        // before being released.
        ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
        GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
        // The pixbuf belongs to the loader, so it takes its own reference before the loader is
        // unreferenced; without it the returned pointer would dangle.
        if (pixbuf)
            g_object_ref(pixbuf);
        g_object_unref(loader);
        return Pixbuf(pixbuf);
    }

    struct Rgba {
        int r, g, b, a;
    };

    Rgba At(GdkPixbuf* p, int x, int y)
    {
        // Offsets by rowstride per row and 4 bytes per pixel, assuming 8-bit RGBA with no bounds
        // check, so callers keep x and y inside the picture.
        const guchar* px = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * 4;
        return { px[0], px[1], px[2], px[3] };
    }

    // Every picture the windows ask for, with its size at 1x.
    struct Picture {
        const char* name;
        int width, height;
    };
    // The names are the keys ArtworkPng accepts, and every size is 1x; at 2x each must be exactly
    // double.
    const Picture kPictures[] = {
        { "info_page", 280, 330 },
        { "info_next_normal", 27, 29 },
        { "info_next_hot", 27, 29 },
        { "info_next_pressed", 27, 29 },
        { "info_close_normal", 21, 21 },
        { "info_close_hot", 21, 21 },
        { "info_close_pressed", 21, 21 },
        { "dialog_page", 396, 474 },
        { "dialog_close_normal", 12, 12 },
        { "dialog_close_hot", 12, 12 },
        { "dialog_close_pressed", 12, 12 },
    };

    // For info_page at 2x the decoded picture must be 560 by 660, and every picture must carry an
    // alpha channel.
    TEST(Artwork, EveryPictureDecodesAtItsExactSizeAtBothScales)
    {
        for (const Picture& pic : kPictures) {
            for (int scale : { 1, 2 }) {
                SCOPED_TRACE(std::string(pic.name) + " @" + std::to_string(scale) + "x");
                Pixbuf p = Decode(ArtworkPng(pic.name, scale));
                ASSERT_TRUE(p);
                EXPECT_EQ(gdk_pixbuf_get_width(p.get()), pic.width * scale);
                EXPECT_EQ(gdk_pixbuf_get_height(p.get()), pic.height * scale);
                // Per-pixel alpha is what shapes the layered windows.
                EXPECT_TRUE(gdk_pixbuf_get_has_alpha(p.get()));
                // Four channels is also what the x * 4 offset in At relies on.
                EXPECT_EQ(gdk_pixbuf_get_n_channels(p.get()), 4);
            }
        }
    }

    TEST(Artwork, NamesAreExactlyTheDocumentedOnes)
    {
        // Sorting both lists lets the comparison ignore order while still catching a missing,
        // extra or duplicated name.
        std::vector<std::string_view> names = ArtworkNames();
        std::vector<std::string_view> expected;
        for (const Picture& pic : kPictures)
            expected.emplace_back(pic.name);
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }

    TEST(Artwork, LookupFallsBackToOneXAndRefusesUnknownNames)
    {
        // Only exact names are found: an empty name or one with a file extension gives an empty
        // span.
        EXPECT_TRUE(ArtworkPng("no_such_picture", 1).empty());
        EXPECT_TRUE(ArtworkPng("", 2).empty());
        EXPECT_TRUE(ArtworkPng("info_page.png", 1).empty());
        std::span<const uint8_t> one = ArtworkPng("info_page", 1);
        std::span<const uint8_t> three = ArtworkPng("info_page", 3);
        // Scales other than 2, here 3 and 0, return the very same 1x bytes, which is why data
        // pointers are compared rather than contents.
        EXPECT_EQ(three.data(), one.data());
        EXPECT_EQ(ArtworkPng("info_page", 0).data(), one.data());
        EXPECT_NE(ArtworkPng("info_page", 2).data(), one.data());
    }

    // Where each page's sheet lies (1x), its corner radius, its title band and how the window
    // writes on that band: white text on the info panel's dark band, black on the pale ones.
    struct Page {
        const char* name;
        int x, y, width, height, radius;
        int bandBottom;
        bool darkBand;
    };
    const Page kPages[] = {
        { "info_page", 4, 3, 272, 320, 8, 59, true },
        { "dialog_page", 6, 4, 384, 462, 8, 47, false },
    };

    // Integer luma from 0 to 255 with the usual 0.299, 0.587 and 0.114 weights; pure white gives
    // 255 * 1000 / 1000 = 255.
    int Luma(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

    TEST(Artwork, PagesHaveTransparentCornersAndAnOpaqueBody)
    {
        for (const Page& page : kPages) {
            for (int scale : { 1, 2 }) {
                SCOPED_TRACE(std::string(page.name) + " @" + std::to_string(scale) + "x");
                Pixbuf p = Decode(ArtworkPng(page.name, scale));
                ASSERT_TRUE(p);
                const int w = gdk_pixbuf_get_width(p.get()), h = gdk_pixbuf_get_height(p.get());
                // The four corners of the whole picture must be fully transparent.
                for (auto [x, y] : { std::pair { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
                    EXPECT_EQ(At(p.get(), x, y).a, 0) << "corner " << x << "," << y;
                // The sheet's own rounded corner lets the desktop through as well.
                EXPECT_LT(At(p.get(), page.x * scale, page.y * scale).a, 128);

                // Everything inside the sheet but its rounded corners is fully opaque, or the
                // desktop would show through the page.
                const int x0 = page.x * scale, y0 = page.y * scale;
                const int x1 = (page.x + page.width) * scale, y1 = (page.y + page.height) * scale;
                // Example for info_page at 1x: the sheet spans x 4 to 275 and y 3 to 322 with r =
                // 8.
                const int r = page.radius * scale;
                int translucent = 0;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        // The skipped area is an r by r square at each sheet corner; at 1x
                        // info_page pixel (5, 5) falls in the top-left square (x < 12, y < 11) and
                        // is not checked.
                        const bool inCorner = (x < x0 + r || x >= x1 - r) && (y < y0 + r || y >= y1 - r);
                        if (!inCorner && At(p.get(), x, y).a != 255)
                            ++translucent;
                    }
                }
                EXPECT_EQ(translucent, 0);

                // Title band: the contrast the window's own title text needs.
                const int bandY = (page.y + page.bandBottom) / 2 * scale;
                // bandY is halved in 1x units before scaling: info_page gives (3 + 59) / 2 = 31,
                // so row 62 at 2x, and dialog_page gives 51 / 2 = 25. The sample is taken at the
                // picture's horizontal middle.
                const int luma = Luma(At(p.get(), w / 2, bandY));
                if (page.darkBand)
                    EXPECT_LT(luma, 90);
                else
                    EXPECT_GT(luma, 200);
                // The paper below the band is light whatever the band.
                EXPECT_GT(Luma(At(p.get(), w / 2, (page.bandBottom + 30) * scale)), 200);
            }
        }
    }

    // For each button, the normal, hot and pressed pictures must differ pairwise in a visible
    // share of their pixels.
    TEST(Artwork, ButtonStatesDifferFromEachOther)
    {
        for (std::string button : { "info_next", "info_close", "dialog_close" }) {
            for (int scale : { 1, 2 }) {
                SCOPED_TRACE(button + " @" + std::to_string(scale) + "x");
                Pixbuf normal = Decode(ArtworkPng(button + "_normal", scale));
                Pixbuf hot = Decode(ArtworkPng(button + "_hot", scale));
                Pixbuf pressed = Decode(ArtworkPng(button + "_pressed", scale));
                ASSERT_TRUE(normal && hot && pressed);
                // Count the pixels that change visibly, so that a state differing by rounding
                // noise alone does not pass.
                auto changed = [](GdkPixbuf* a, GdkPixbuf* b) {
                    // Loops over a's size, which equals b's because every state of a button has
                    // the same 1x size in kPictures. A pixel counts when its summed channel
                    // difference is above 24.
                    int n = 0;
                    for (int y = 0; y < gdk_pixbuf_get_height(a); ++y) {
                        for (int x = 0; x < gdk_pixbuf_get_width(a); ++x) {
                            Rgba p = At(a, x, y), q = At(b, x, y);
                            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a)
                                > 24)
                                ++n;
                        }
                    }
                    return n;
                };
                // More than a twentieth of the pixels must change: for info_close, 21 * 21 = 441
                // and 441 / 20 = 22, so at least 23 pixels.
                const int area = gdk_pixbuf_get_width(normal.get()) * gdk_pixbuf_get_height(normal.get());
                EXPECT_GT(changed(normal.get(), hot.get()), area / 20);
                EXPECT_GT(changed(normal.get(), pressed.get()), area / 20);
                EXPECT_GT(changed(hot.get(), pressed.get()), area / 20);
                // The picture's own corners stay clear: the buttons sit on the page.
                EXPECT_EQ(At(normal.get(), 0, 0).a, 0);
                // Also checks the bottom-left corner of the hot state, so two corners are covered
                // across the states.
                EXPECT_EQ(At(hot.get(), 0, gdk_pixbuf_get_height(hot.get()) - 1).a, 0);
            }
        }
    }

} // namespace
} // namespace hx::assets
