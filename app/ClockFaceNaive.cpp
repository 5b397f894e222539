/*
 * Measures and draws the clock face directly with Pango and cairo. Widths come from laying the
 * text out on a throwaway 1x1 surface and the height from the font size. Drawing builds one glyph
 * path for the whole text, strokes the outline and halo along it, then fills it with the gradient.
 * Device sizes use the clamped scale, so a scale of 0 or less acts as 1.
 */
#include "app/ClockFaceNaive.h"

#include "app/ClockFaceStyle.h"
#include "platform/cairo/FaceText.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace hx {

namespace {

    GObjectPtr<PangoLayout> NewLayout(cairo_t* cr, const PangoFontDescription* font, const std::string& text)
    {
        GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
        // The face's text options go on the layout's context first; the context-changed call makes
        // the layout pick them up.
        ApplyFaceTextOptions(pango_layout_get_context(layout.get()));
        pango_layout_context_changed(layout.get());
        pango_layout_set_font_description(layout.get(), font);
        pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
        return layout;
    }

} // namespace

namespace {

    int LogicalTextWidth(const FontDescPtr& font, const std::string& text)
    {
        SurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        CairoPtr cr(cairo_create(scratch.get()));
        GObjectPtr<PangoLayout> layout = NewLayout(cr.get(), font.get(), text);
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout.get(), &width, &height);
        // Clamped to 1, so an empty text still yields a window one pixel wide.
        return std::max(1, width);
    }

    int Scale(const ClockFaceInput& input) { return std::max(1, input.scale); }

} // namespace

int ClockFaceWidth(const ClockFaceInput& input)
{
    // For example, a text 40 logical pixels wide at scale 2 gives 80 device pixels.
    return LogicalTextWidth(FaceFontInPoints(input.font, input.fontSize), input.text) * Scale(input);
}

int ClockFaceHeight(const ClockFaceInput& input) { return std::max(1, input.fontSize) * Scale(input); }

int ClockFaceVisibleWidth(const ClockFaceInput& input)
{
    // Half the widest halo pen, and a pixel for the rasteriser's edge.
    const int reach = kFaceHaloStrokes / 2 + 1;
    const int glyphs = LogicalTextWidth(FaceFontInPixels(kFaceGlyphFamily, input.fontSize), input.text);
    ClockFaceInput logical = input;
    // Scale 1 keeps the window width in logical pixels, so the minimum compares like with like.
    logical.scale = 1;
    return std::min(glyphs + reach, ClockFaceWidth(logical));
}

SurfacePtr RenderClockFaceNaive(const ClockFaceInput& input)
{
    const int width = ClockFaceWidth(input);
    const int height = ClockFaceHeight(input);
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    CairoPtr cr(cairo_create(surface.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);

    // Drawn in device pixels: glyphs and pens at the scale, never a scaled-up picture.
    FontDescPtr font = FaceFontInPixels(kFaceGlyphFamily, height);
    GObjectPtr<PangoLayout> layout = NewLayout(cr.get(), font.get(), input.text);
    cairo_move_to(cr.get(), 0, 0);
    pango_cairo_layout_path(cr.get(), layout.get());

    StrokeFaceOutlineAndHalo(cr.get(), Scale(input));
    PatternPtr gradient(CreateFaceGradient(width, input.startColor, input.endColor));
    cairo_set_source(cr.get(), gradient.get());
    // Even-odd lets overlapping contours, such as a glyph's counters, stay unfilled.
    cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr.get());
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace hx
