/*
 * Implements the canvas on a cairo image surface, either one it allocates at Width x Scale by
 * Height x Scale device pixels or one wrapping a bitmap's pixels, with Pango and fontconfig for
 * text. Each drawing call builds a cairo path in logical units through AddRectPath, AddEllipsePath
 * or AddMappedPath. It then hands the path to FillCurrentPath or StrokeCurrentPath, which pick the
 * source through SetSource from the resolved brush and apply the pen fields. matrix_ holds the
 * transform: ApplyMatrix copies it into cairo after every change and every new context, and flags
 * degenerate transforms. SaveCanvas and RestoreCanvas pair a cairo save level with a pooled copy
 * of brushes, pen, dash and font, while FontChanged keeps the lazily built text layouts in step
 * with font_, scale_ and lineHeight_.
 */
#include "scene/canvas/TvxCanvasCairo.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

namespace hx {

namespace {

    // The corner curve's control points sit this fraction of the radius from the corner.
    constexpr double CornerK = 0.4477152502;

    // A transform with any NaN or infinite entry counts as degenerate in ApplyMatrix.
    bool Finite(const TvxMatrix& m)
    {
        return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
            && std::isfinite(m.m31) && std::isfinite(m.m32);
    }

    cairo_matrix_t ToCairo(const TvxMatrix& m)
    {
        cairo_matrix_t c;
        // The fields go to cairo's xx, yx, xy, yy, x0, y0 in this order, so m31 and m32 are the
        // translation.
        cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.m31, m.m32);
        return c;
    }

    // Opacity scales a colour's alpha by truncation; 1 and above leave it alone.
    uint32_t ScaleAlpha(uint32_t c, float opacity)
    {
        if (opacity >= 1)
            return c;
        const float o = std::max(0.0f, opacity);
        // Truncating means alpha 0xFF at opacity 0.5 gives 127, not 128; a negative opacity gives
        // 0.
        const uint32_t a = uint32_t(o * float(c >> 24));
        return (std::min(a, 255u) << 24) | (c & 0xFFFFFF);
    }

    void AddStop(cairo_pattern_t* p, double offset, uint32_t c)
    {
        // Colours are read as 0xAARRGGBB with unpremultiplied components scaled to 0..1; offsets
        // outside 0..1 are clamped into the range cairo accepts.
        cairo_pattern_add_color_stop_rgba(p, std::clamp(offset, 0.0, 1.0), ((c >> 16) & 0xFF) / 255.0,
            ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }

    void SetSolid(cairo_t* cr, uint32_t c)
    {
        cairo_set_source_rgba(
            cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }

    cairo_surface_t* WrapBitmap(const TvxBitmap& b)
    {
        // The surface uses the bitmap's memory in place, with a row stride of Width x 4 bytes; the
        // const_cast only satisfies cairo's signature.
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(b.Pixels())),
            CAIRO_FORMAT_ARGB32, b.Width(), b.Height(), b.Width() * 4);
    }

    std::string ToUtf8(const std::u16string& s)
    {
        // Invalid UTF-16, such as an unpaired surrogate, makes g_utf16_to_utf8 return null, and
        // the text then becomes empty.
        gchar* u
            = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(s.data()), glong(s.size()), nullptr, nullptr, nullptr);
        if (!u)
            return {};
        std::string out(u);
        g_free(u);
        return out;
    }

    // Text is laid out in device pixels (the font at Size x scale), so that Pango hints its
    // metrics and glyph positions on the pixels that show them: a layout at scale 2 is the
    // same as one of twice the size at scale 1. This draws such a layout at logical (x, y).
    class LayoutUnits {
    public:
        // The move_to comes before the scale, so the position is given in logical units; Pango
        // then draws from that current point in the scaled-down space.
        LayoutUnits(cairo_t* cr, int scale, double x, double y)
            : cr_(cr)
        {
            cairo_save(cr_);
            cairo_move_to(cr_, x, y);
            cairo_scale(cr_, 1.0 / scale, 1.0 / scale);
        }
        // Restoring drops the scale but keeps any path built inside the scope, since cairo stores
        // path points in device space.
        ~LayoutUnits() { cairo_restore(cr_); }
        LayoutUnits(const LayoutUnits&) = delete;
        LayoutUnits& operator=(const LayoutUnits&) = delete;

    private:
        cairo_t* cr_;
    };

    // Font files read from streams stay open for the life of the program: cairo's font cache
    // may reopen a face by its path long after the canvas that loaded it is gone.
    std::vector<int>& FontFiles()
    {
        // None of these descriptors is ever closed.
        static std::vector<int> fds;
        return fds;
    }

} // namespace

// One SaveCanvas slot: used marks it live, depth is the cairo save level it was taken at, and the
// other fields copy the canvas state that cairo_save does not cover.
struct TvxCanvasCairo::SavedState {
    bool used = false;
    int depth = 0;
    TvxMatrix matrix;
    TvxBrush fill;
    TvxBrush stroke;
    float thickness = 0;
    TvxStrokeCap cap = TvxStrokeCap::vgCapFlat;
    TvxStrokeJoin join = TvxStrokeJoin::vgJoinMiter;
    TvxStrokeDash dash = TvxStrokeDash::vgDashSolid;
    std::vector<float> dashArray;
    float dashOffset = 0;
    TvxFont font;
};

// Two Pango setups. shared uses the default cairo font map; the private one uses a fontconfig
// configuration holding only fonts from LoadFontFromStream. layout points at whichever of
// sharedLayout or privateLayout the current family selects.
struct TvxCanvasCairo::Fonts {
    PangoContext* shared = nullptr;
    PangoLayout* sharedLayout = nullptr;
    FcConfig* privateConfig = nullptr;
    PangoFontMap* privateMap = nullptr;
    PangoContext* privateContext = nullptr;
    PangoLayout* privateLayout = nullptr;
    PangoLayout* layout = nullptr; // the one the current family resolves to
    // Mirrors the hinting applied to the contexts, so Hint can skip the work when nothing changes.
    bool gridFit = true;

    ~Fonts()
    {
        // Layouts are released before their contexts and contexts before the map; members still
        // null (no private fonts loaded) are skipped.
        for (GObject* o : { G_OBJECT(sharedLayout), G_OBJECT(shared), G_OBJECT(privateLayout), G_OBJECT(privateContext),
                 G_OBJECT(privateMap) }) {
            if (o)
                g_object_unref(o);
        }
        if (privateConfig)
            FcConfigDestroy(privateConfig);
    }

    static void SetHinting(PangoContext* c, bool gridFit)
    {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        // Slight hinting with hinted metrics snaps glyphs and advances to pixels; without it text
        // scales smoothly, which FillText wants under fractional transforms.
        cairo_font_options_set_hint_style(o, gridFit ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, gridFit ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(c, o);
        cairo_font_options_destroy(o);
    }

    void Hint(bool g)
    {
        if (g == gridFit)
            return;
        gridFit = g;
        SetHinting(shared, g);
        if (privateContext)
            SetHinting(privateContext, g);
        // Layouts cache their measurements and must be told that the context's font options
        // changed, or they keep the old metrics.
        pango_layout_context_changed(sharedLayout);
        if (privateLayout)
            pango_layout_context_changed(privateLayout);
    }

    // Asks the private configuration alone whether it lists this family; with no private fonts
    // loaded the shared layout is always chosen.
    bool PrivateHas(const std::string& family) const
    {
        if (!privateConfig)
            return false;
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(privateConfig, pat, os);
        const bool has = set && set->nfont > 0;
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        return has;
    }
};

TvxCanvasCairo::TvxCanvasCairo(int width, int height, int scale)
{
    width_ = height_ = 0;
    // Clamped before the first buffer, because MakeBuffer derives the device size from scale_.
    scale_ = std::clamp(scale, 1, 8);
    ResizeBuffer(width, height);
}

TvxCanvasCairo::TvxCanvasCairo(TvxBitmap& bitmap)
{
    bitmap_ = &bitmap;
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    // A bitmap canvas keeps scale 1 and draws straight into the bitmap's pixels. Setting bitmap_
    // turns ResizeBuffer, SetScale, FreeBuffer and FlushBufferRects into no-ops.
    Attach(WrapBitmap(bitmap));
}

// The text machinery is made on first use: most canvases (bitmaps for effects) draw no text.
TvxCanvasCairo::Fonts& TvxCanvasCairo::EnsureFonts()
{
    if (!fonts_) {
        fonts_ = std::make_unique<Fonts>();
        fonts_->shared = pango_font_map_create_context(pango_cairo_font_map_get_default());
        Fonts::SetHinting(fonts_->shared, true);
        fonts_->sharedLayout = pango_layout_new(fonts_->shared);
        fonts_->layout = fonts_->sharedLayout;
        // Applies the current font, size and line height to the new layout; until this point
        // FontChanged returns at once.
        FontChanged();
    }
    return *fonts_;
}

TvxCanvasCairo::~TvxCanvasCairo() { Detach(); }

void TvxCanvasCairo::Attach(cairo_surface_t* surface)
{
    // cairo reports a failed allocation through an error surface, not null. In that case cr_ stays
    // null, and the calls that check it draw nothing.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Log("canvas: cannot allocate a " + std::to_string(width_) + " x " + std::to_string(height_)
            + " buffer; the canvas draws nothing");
        cairo_surface_destroy(surface);
        return;
    }
    surface_ = surface;
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    // The new context has no cairo saves, so every handle from the old one is invalidated.
    depth_ = 0;
    for (auto& s : saved_)
        s->used = false;
    // A fresh context starts at the identity; this carries matrix_ and its degenerate check over.
    ApplyMatrix();
}

void TvxCanvasCairo::Detach()
{
    if (cr_)
        cairo_destroy(cr_);
    if (surface_)
        cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

uint32_t* TvxCanvasCairo::Buffer()
{
    if (!surface_)
        return nullptr;
    // Pending cairo drawing is written to memory before the raw pixels are handed out.
    cairo_surface_flush(surface_);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
}

uint32_t TvxCanvasCairo::Pixel(int x, int y)
{
    uint32_t* b = Buffer();
    // Coordinates are in device pixels; out-of-range ones, or a missing buffer, read as 0.
    if (!b || x < 0 || y < 0 || x >= BufferWidth() || y >= BufferHeight())
        return 0;
    return b[size_t(y) * BufferWidth() + x];
}

void TvxCanvasCairo::FontChanged()
{
    if (!fonts_)
        return;
    // A family listed among the private fonts selects privateLayout. Any other family, including
    // one only the system has, uses sharedLayout.
    fonts_->layout = fonts_->PrivateHas(font_.Family()) ? fonts_->privateLayout : fonts_->sharedLayout;
    PangoFontDescription* d = pango_font_description_new();
    // An unknown family falls back through fontconfig to the generic sans-serif face.
    pango_font_description_set_family(d, (font_.Family() + ",sans-serif").c_str());
    // Absolute size in device pixels times PANGO_SCALE: size 12 at scale 2 asks for 24 pixels,
    // which is 24 x 1024 Pango units.
    pango_font_description_set_absolute_size(d, std::max(0.0f, font_.Size()) * scale_ * PANGO_SCALE);
    const auto st = font_.Style();
    pango_font_description_set_weight(d,
        st == TvxFontStyle::vgFontBold || st == TvxFontStyle::vgFontBoldItalic ? PANGO_WEIGHT_BOLD
                                                                               : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d,
        st == TvxFontStyle::vgFontItalic || st == TvxFontStyle::vgFontBoldItalic ? PANGO_STYLE_ITALIC
                                                                                 : PANGO_STYLE_NORMAL);
    PangoAttrList* attrs = pango_attr_list_new();
    // Underline and strikeout apply only when the style is exactly that value; the bold and italic
    // combinations carry neither.
    if (st == TvxFontStyle::vgFontUnderline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (st == TvxFontStyle::vgFontStrikeout)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(true));
    if (lineHeight_ > 0)
        pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(int(lineHeight_ * scale_ * PANGO_SCALE)));
    // Both layouts receive the same description and attributes, so a later switch between them by
    // family needs no further set-up.
    for (PangoLayout* l : { fonts_->sharedLayout, fonts_->privateLayout }) {
        if (!l)
            continue;
        pango_layout_set_font_description(l, d);
        pango_layout_set_attributes(l, attrs);
    }
    pango_attr_list_unref(attrs);
    pango_font_description_free(d);
    // Done last, so the contexts' hinting follows font_.ClearType() after every font change,
    // undoing any temporary change made by FillText.
    fonts_->Hint(font_.ClearType());
}

bool TvxCanvasCairo::BeginScene() { return true; }

void TvxCanvasCairo::EndScene()
{
    if (surface_)
        cairo_surface_flush(surface_);
}

// An empty rectangle list means the whole frame changed.
void TvxCanvasCairo::FlushBuffer(ILayeredWindow& window) { FlushBufferRects(window, {}); }

void TvxCanvasCairo::FlushBufferRects(ILayeredWindow& window, std::span<const TvxRect> rects)
{
    // A bitmap canvas has no window frame to push.
    if (!surface_ || bitmap_)
        return;
    cairo_surface_flush(surface_);
    const int w = BufferWidth(), h = BufferHeight();
    // Whole device pixels around each rectangle; none left means nothing changed.
    thread_local std::vector<PixelBox> boxes;
    // thread_local keeps the vector's capacity between calls without sharing it across threads.
    boxes.clear();
    for (const TvxRect& r : rects) {
        // Logical edges are scaled and widened outward: Left 10.3 and Right 15.2 at scale 2 give
        // device columns 20 to 31 (floor 20.6, ceil 30.4), clamped to the buffer.
        const int l = std::clamp(int(std::floor(r.Left * scale_)), 0, w);
        const int t = std::clamp(int(std::floor(r.Top * scale_)), 0, h);
        const int rr = std::clamp(int(std::ceil(r.Right * scale_)), 0, w);
        const int b = std::clamp(int(std::ceil(r.Bottom * scale_)), 0, h);
        if (rr > l && b > t)
            boxes.push_back({ l, t, rr - l, b - t });
    }
    // A single zero box stands for "nothing changed", which keeps it apart from "everything
    // changed", the meaning of an empty list.
    if (!rects.empty() && boxes.empty())
        boxes.push_back({}); // a promise that nothing changed
    window.Push(
        { cairo_image_surface_get_data(surface_), w, h, cairo_image_surface_get_stride(surface_), scale_, 255 }, boxes);
}

void TvxCanvasCairo::FreeBuffer()
{
    if (bitmap_)
        return; // a bitmap canvas draws into memory it does not own
    Detach();
}

void TvxCanvasCairo::ResizeBuffer(int width, int height)
{
    if (bitmap_)
        return;
    width = std::max(1, width);
    height = std::max(1, height);
    // Same size with a live surface is a no-op; with no surface (freed or refused) the buffer is
    // made again.
    if (width == width_ && height == height_ && surface_)
        return;
    width_ = width;
    height_ = height;
    MakeBuffer();
}

void TvxCanvasCairo::SetScale(int scale)
{
    scale = std::clamp(scale, 1, 8);
    // A bitmap canvas keeps scale 1.
    if (scale == scale_ || bitmap_)
        return;
    scale_ = scale;
    // A freed canvas stays freed; the next ResizeBuffer makes its buffer at the new scale.
    if (surface_)
        MakeBuffer();
    FontChanged(); // the layout's font is sized in device pixels
}

void TvxCanvasCairo::MakeBuffer()
{
    // The old buffer is released first, so a refused size leaves the canvas with no buffer rather
    // than the old one.
    Detach();
    const int w = BufferWidth(), h = BufferHeight();
    // The limits apply to device pixels: a 3000 x 2000 logical canvas at scale 2 is checked as
    // 6000 x 4000.
    if (w > TvxBitmap::MaxSide || h > TvxBitmap::MaxSide || int64_t(w) * h > TvxBitmap::MaxPixels) {
        Log("canvas: refused a " + std::to_string(w) + " x " + std::to_string(h) + " buffer");
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Everything is drawn in logical units; cairo maps them onto the device pixels.
    cairo_surface_set_device_scale(surface, scale_, scale_);
    Attach(surface);
}

void TvxCanvasCairo::Clear(uint32_t color)
{
    if (!cr_)
        return;
    cairo_save(cr_);
    // SOURCE replaces pixels, alpha included, instead of blending over them; the save and restore
    // bring OVER back. The current clip still applies.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    SetSolid(cr_, color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void TvxCanvasCairo::ClearRect(const TvxRect& r, uint32_t color)
{
    // Writes raw pixel values outside cairo, so neither the transform nor the clip applies.
    uint32_t* px = Buffer();
    if (!px)
        return;
    // Rounded in logical pixels, then written to all the device pixels they cover.
    auto cut = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    const int s = scale_, w = BufferWidth();
    // Left and top truncate, right and bottom round, all in logical pixels, and are then scaled.
    // Left 1.7 and Right 4.4 at scale 2 give l = 2 and rr = 8, i.e. device columns 2 to 7. The
    // edges are clamped to the logical size first.
    const int l = cut(std::trunc(r.Left), width_) * s, t = cut(std::trunc(r.Top), height_) * s;
    const int rr = cut(std::round(r.Right), width_) * s, b = cut(std::round(r.Bottom), height_) * s;
    // max(l, rr) keeps an inverted rectangle from producing a reversed range.
    for (int y = t; y < b; ++y)
        std::fill(px + size_t(y) * w + l, px + size_t(y) * w + std::max(l, rr), color);
    // cairo is told which device pixels were written outside it, as it requires after direct
    // writes to surface memory.
    if (rr > l && b > t)
        cairo_surface_mark_dirty_rectangle(surface_, l, t, rr - l, b - t);
}

uint32_t* TvxCanvasCairo::GetBitmapScanline(TvxBitmap& bitmap, int y) { return bitmap.Scanline(y); }

void TvxCanvasCairo::ApplyMatrix()
{
    if (!cr_)
        return;
    cairo_matrix_t m = ToCairo(matrix_);
    cairo_matrix_t probe = m;
    // cairo refuses a matrix it cannot invert and stops drawing for good: such a transform
    // (an object scaled to nothing) draws nothing instead.
    degenerate_ = !Finite(matrix_) || cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS;
    // Under a degenerate transform cairo keeps the identity; SetClipRects reads degenerate_ to
    // clip everything away.
    if (degenerate_)
        cairo_identity_matrix(cr_);
    else
        cairo_set_matrix(cr_, &m);
}

void TvxCanvasCairo::SetMatrix(const TvxMatrix& m)
{
    matrix_ = m;
    ApplyMatrix();
}

void TvxCanvasCairo::MultiplyMatrix(const TvxMatrix& m)
{
    matrix_ = m * matrix_;
    ApplyMatrix();
}

int TvxCanvasCairo::SaveCanvas()
{
    if (!cr_)
        return -1;
    size_t i = 0;
    // Slots are reused: the first unused one is taken, otherwise the pool grows, and the slot's
    // index is the handle.
    while (i < saved_.size() && saved_[i]->used)
        ++i;
    if (i == saved_.size())
        saved_.push_back(std::make_unique<SavedState>());
    SavedState& s = *saved_[i];
    s.used = true;
    // depth is the cairo save level before this save; RestoreCanvas unwinds back to it.
    s.depth = depth_;
    cairo_save(cr_);
    ++depth_;
    s.matrix = matrix_;
    s.fill.Assign(fill_);
    s.stroke.Assign(stroke_);
    s.thickness = StrokeThickness;
    s.cap = StrokeCap;
    s.join = StrokeJoin;
    s.dash = dash_;
    s.dashArray = DashArray;
    s.dashOffset = DashOffset;
    s.font.Assign(font_);
    return int(i);
}

void TvxCanvasCairo::RestoreCanvas(int handle)
{
    // Invalid, stale or already restored handles are ignored.
    if (!cr_ || handle < 0 || size_t(handle) >= saved_.size() || !saved_[handle]->used)
        return;
    SavedState& s = *saved_[handle];
    // Every cairo save made since this state is unwound, so restoring an outer handle also undoes
    // inner ones. After saves A at depth 0 and B at depth 1, restoring A pops two levels and the
    // loop below frees B.
    while (depth_ > s.depth) {
        cairo_restore(cr_);
        --depth_;
    }
    // States saved after this one were inside it and are gone with it.
    for (auto& o : saved_) {
        if (o->used && o->depth > s.depth)
            o->used = false;
    }
    fill_.Assign(s.fill);
    stroke_.Assign(s.stroke);
    StrokeThickness = s.thickness;
    StrokeCap = s.cap;
    StrokeJoin = s.join;
    // dash_ is set directly rather than through SetStrokeDash, so a custom DashArray comes back
    // exactly as it was.
    dash_ = s.dash;
    DashArray = s.dashArray;
    DashOffset = s.dashOffset;
    font_.Assign(s.font);
    // SetMatrix both stores the transform and recomputes degenerate_ for it.
    SetMatrix(s.matrix);
    s.used = false;
    // Drop the copies' pictures; the entry itself is kept for reuse.
    s.fill.Bitmap().Bitmap().SetSize(0, 0);
    s.stroke.Bitmap().Bitmap().SetSize(0, 0);
}

void TvxCanvasCairo::SetClipRects(std::span<const TvxRect> rects)
{
    if (!cr_)
        return;
    // Replaces the clip rather than narrowing it. An empty list clips everything away, because an
    // empty path clips to nothing.
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    if (degenerate_) {
        cairo_clip(cr_); // nothing visible under a degenerate transform
        return;
    }
    for (const TvxRect& r : rects)
        cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    // The winding rule makes overlapping rectangles a union.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void TvxCanvasCairo::IntersectClipRect(const TvxRect& r)
{
    if (!Drawable())
        return;
    cairo_new_path(cr_);
    // r is in the present transform, so under a rotation the clip is a rotated rectangle.
    cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void TvxCanvasCairo::ExcludeClipRect(const TvxRect& r)
{
    if (!Drawable())
        return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    // The outer rectangle is added in identity user space, covering the whole logical canvas plus
    // a margin whatever the object transform is; even-odd then keeps everything outside r.
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, -1, -1, width_ + 2.0, height_ + 2.0);
    // Restores the object transform; the points already added stay where they are.
    ApplyMatrix();
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
}

void TvxCanvasCairo::ResetClipRect()
{
    if (cr_)
        cairo_reset_clip(cr_);
}

// Sets cr_'s source from the brush and returns how to paint it. -1 means nothing to paint, and the
// caller clears the path. 1 means paint as is, with opacity already in the colours. A value
// between 0 and 1 is an alpha for the caller to apply with paint_with_alpha, which bitmap brushes
// need because their pixels cannot go through ScaleAlpha.
double TvxCanvasCairo::SetSource(const TvxBrush& brushIn, const TvxRect& r, float opacity, bool forStroke)
{
    const TvxBrush& brush = brushIn.Resolved();
    switch (brush.Style()) {
    case TvxBrushStyle::vgBrushSolid:
        SetSolid(cr_, ScaleAlpha(brush.Color(), opacity));
        return 1;
    case TvxBrushStyle::vgBrushGradient: {
        const TvxGradient& g = brush.Gradient();
        const std::vector<TvxGradientStop> pts = g.Stops();
        // Fewer than two stops cannot form a gradient, so the brush's plain colour is used.
        if (pts.size() < 2) {
            SetSolid(cr_, ScaleAlpha(brush.Color(), opacity));
            return 1;
        }
        cairo_pattern_t* p;
        // Strokes always take the linear form; radial gradients apply only to fills.
        const bool radial = !forStroke && g.Style() == TvxGradientStyle::vgRadialGradient;
        if (!radial) {
            const double w = r.Width(), h = r.Height();
            // Positions are fractions of r: StartPosition (0, 0) to StopPosition (1, 0) on r =
            // (10, 10, 110, 60) runs from (10, 10) to (110, 10).
            p = cairo_pattern_create_linear(r.Left + g.StartPosition().X() * w, r.Top + g.StartPosition().Y() * h,
                r.Left + g.StopPosition().X() * w, r.Top + g.StopPosition().Y() * h);
            // Beyond the start and stop positions the gradient mirrors, as a flipped tile.
            cairo_pattern_set_extend(p, forStroke ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_REFLECT);
        } else {
            // Offset 0 sits on the ellipse of r and offset 1 at its centre; outside the ellipse
            // nothing is painted.
            p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            cairo_matrix_t e, t, m;
            // Maps the unit circle onto the ellipse inscribed in r: a 100 x 60 r gives radii 50
            // and 30 about its centre.
            cairo_matrix_init(
                &e, r.Width() / 2.0, 0, 0, r.Height() / 2.0, (r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
            t = ToCairo(g.RadialTransform().Matrix());
            // cairo_matrix_multiply applies e first, then the radial transform t. The inverse maps
            // user space back into the unit-circle space the pattern lives in, as pattern matrices
            // require.
            cairo_matrix_multiply(&m, &e, &t);
            // A combination that cannot be inverted, such as an empty r, paints nothing.
            if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
                cairo_pattern_destroy(p);
                return -1;
            }
            cairo_pattern_set_matrix(p, &m);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
        }
        // Radial offsets are flipped, because cairo's offset 0 is at the centre: a stop at 0.25
        // lands at 0.75. Each stop colour's alpha is scaled by the opacity.
        auto stop = [&](double off, uint32_t c) { AddStop(p, radial ? 1 - off : off, ScaleAlpha(c, opacity)); };
        // For fills the end colours are repeated at 0 and 1, so stops at 0.2 and 0.8 leave flat
        // bands at both ends; strokes keep only the given stops.
        if (!forStroke && pts.front().Offset > 0)
            stop(0, pts.front().Color);
        for (const auto& gp : pts)
            stop(gp.Offset, gp.Color);
        if (!forStroke && pts.back().Offset < 1)
            stop(1, pts.back().Color);
        cairo_set_source(cr_, p);
        cairo_pattern_destroy(p);
        return 1;
    }
    case TvxBrushStyle::vgBrushBitmap: {
        const TvxBitmap& bm = brush.Bitmap().Bitmap().Effective();
        // An empty picture paints nothing.
        if (bm.IsEmpty())
            return -1;
        cairo_surface_t* s = WrapBitmap(bm);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        // The pattern holds its own reference to the surface.
        cairo_surface_destroy(s);
        // The texture is anchored at the origin of the present transform.
        if (brush.Bitmap().WrapMode() == TvxWrapMode::vgWrapTileStretch) {
            // Fills stretch the picture over r widened by half the pen width: r 100 wide, pen 2
            // and a 50-pixel bitmap give sx = 101 / 50.
            const double half = forStroke ? 0 : StrokeThickness / 2.0;
            const double sx = (r.Width() + half) / bm.Width(), sy = (r.Height() + half) / bm.Height();
            if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
                cairo_pattern_destroy(p);
                return -1;
            }
            cairo_matrix_t m;
            // Pattern matrices map user space into the picture, hence 1/sx. Strokes are also
            // shifted so that the picture starts at r's top-left.
            cairo_matrix_init_scale(&m, 1 / sx, 1 / sy);
            if (forStroke)
                cairo_matrix_translate(&m, -r.Left, -r.Top);
            cairo_pattern_set_matrix(p, &m);
            // Clamped, the picture would fade into transparency along its smoothed edges.
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        } else {
            cairo_pattern_set_extend(
                p, brush.Bitmap().WrapMode() == TvxWrapMode::vgWrapTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
        }
        cairo_set_source(cr_, p);
        cairo_pattern_destroy(p);
        return forStroke || opacity >= 1 ? 1 : std::max(0.0f, opacity);
    }
    default:
        // Other styles paint nothing here; FillCurrentPath handles visual brushes before this
        // point is reached.
        return -1;
    }
}

// Fills the current cairo path and leaves it cleared. A visual brush clips to the path and lets
// its source paint r; for other brushes, SetSource's result picks a plain fill or a clipped paint
// with alpha.
void TvxCanvasCairo::FillCurrentPath(const TvxRect& r, float opacity)
{
    const TvxBrush& brush = fill_.Resolved();
    if (brush.Style() == TvxBrushStyle::vgBrushVisual) {
        IvxVisualSource* v = brush.Visual().Source();
        if (!v) {
            cairo_new_path(cr_);
            return;
        }
        // The saved state bounds the clip and any canvas changes the visual makes while painting.
        const int h = SaveCanvas();
        cairo_clip(cr_);
        TvxBrush stroke;
        stroke.Assign(stroke_);
        const float thickness = StrokeThickness;
        v->PaintTo(*this, r, opacity);
        // The caller's stroke brush and pen width are put back before RestoreCanvas, whatever
        // PaintTo changed.
        stroke_.Assign(stroke);
        StrokeThickness = thickness;
        RestoreCanvas(h);
        return;
    }
    const double alpha = SetSource(brush, r, opacity, false);
    if (alpha < 0) {
        cairo_new_path(cr_);
    } else if (alpha >= 1) {
        cairo_fill(cr_);
    } else {
        // Clipping and then painting applies one alpha to the whole fill, on top of a bitmap's own
        // transparency.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
    }
}

// Strokes the current path with the pen fields; cairo_stroke leaves the path cleared.
void TvxCanvasCairo::StrokeCurrentPath(const TvxRect& r, float opacity)
{
    if (SetSource(stroke_.Resolved(), r, opacity, true) < 0) {
        cairo_new_path(cr_);
        return;
    }
    cairo_set_line_cap(cr_, StrokeCap == TvxStrokeCap::vgCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_,
        StrokeJoin == TvxStrokeJoin::vgJoinRound       ? CAIRO_LINE_JOIN_ROUND
            : StrokeJoin == TvxStrokeJoin::vgJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10);
    // A pen of width 0 draws one device pixel wide.
    const bool hairline = !(StrokeThickness > 0) || !std::isfinite(StrokeThickness);
    double width = StrokeThickness;
    if (hairline) {
        // cairo keeps path points in device space, so dropping the object transform here changes
        // only the pen. A width of 1/scale logical units is one device pixel (0.5 at scale 2),
        // even under a scaled transform.
        cairo_identity_matrix(cr_);
        width = 1.0 / scale_;
    }
    cairo_set_line_width(cr_, width);
    // Dashes are in units of the pen width; an array cairo would refuse draws solid.
    bool dashed = !DashArray.empty();
    double sum = 0;
    for (float d : DashArray) {
        // Any negative or non-finite entry, or an all-zero array, draws solid.
        dashed = dashed && d >= 0 && std::isfinite(d);
        sum += d;
    }
    if (dashed && sum > 0) {
        std::vector<double> d(DashArray.begin(), DashArray.end());
        // Scaled by the pen width: {3, 1} at width 4 becomes 12 on and 4 off, and DashOffset
        // scales the same way.
        for (auto& v : d)
            v *= width;
        cairo_set_dash(cr_, d.data(), int(d.size()), DashOffset * width);
    } else {
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
    cairo_stroke(cr_);
    // Brings the object transform back after a hairline.
    if (hairline)
        ApplyMatrix();
}

void TvxCanvasCairo::DrawLine(TvxPoint p1, TvxPoint p2, float opacity)
{
    if (!Drawable() || stroke_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, p1.X, p1.Y);
    cairo_line_to(cr_, p2.X, p2.Y);
    // The endpoints' bounding box is the rectangle that gradients and bitmap brushes are laid out
    // on.
    StrokeCurrentPath(
        { std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y) }, opacity);
}

void TvxCanvasCairo::AddRectPath(const TvxRect& r, float xr, float yr, TvxCorners corners, TvxCornerType type)
{
    // Radii are capped at half of each side and lose their sign: a 40 x 20 r with radius 15 gets
    // rx 15 and ry 10.
    const double w = std::fabs(r.Width()), h = std::fabs(r.Height());
    const double rx = std::min<double>(std::fabs(xr), w / 2);
    const double ry = std::min<double>(std::fabs(yr), h / 2);
    const double L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    struct Corner {
        // px, py is the corner itself; A lies on the incoming edge and B on the outgoing edge,
        // each one radius away.
        TvxCorner bit;
        double px, py, ax, ay, bx, by;
    };
    // Clockwise from the top-left corner; each corner is entered at A and left at B.
    const Corner cs[4] = {
        { vgCornerTopLeft, L, T, L, T + ry, L + rx, T },
        { vgCornerTopRight, R, T, R - rx, T, R, T + ry },
        { vgCornerBottomRight, R, B, R, B - ry, R - rx, B },
        { vgCornerBottomLeft, L, B, L + rx, B, L, B - ry },
    };
    cairo_new_path(cr_);
    cairo_move_to(cr_, cs[0].ax, cs[0].ay);
    for (const Corner& c : cs) {
        cairo_line_to(cr_, c.ax, c.ay);
        if (!(corners & c.bit)) {
            // A corner not in the set stays square: a line straight to the corner, then out along
            // the next edge.
            cairo_line_to(cr_, c.px, c.py);
            cairo_line_to(cr_, c.bx, c.by);
            continue;
        }
        switch (type) {
        case TvxCornerType::vgCornerRound:
            // Control points lie CornerK of the way from the corner towards A and B, giving a
            // convex rounded corner.
            cairo_curve_to(cr_, c.px + CornerK * (c.ax - c.px), c.py + CornerK * (c.ay - c.py),
                c.px + CornerK * (c.bx - c.px), c.py + CornerK * (c.by - c.py), c.bx, c.by);
            break;
        case TvxCornerType::vgCornerBevel:
            cairo_line_to(cr_, c.bx, c.by);
            break;
        case TvxCornerType::vgCornerInnerRound:
            // Each control point is its own end moved by the vector from the corner to the other
            // end, which points into the rectangle, so the curve bows inward.
            cairo_curve_to(cr_, c.ax + CornerK * (c.bx - c.px), c.ay + CornerK * (c.by - c.py),
                c.bx + CornerK * (c.ax - c.px), c.by + CornerK * (c.ay - c.py), c.bx, c.by);
            break;
        case TvxCornerType::vgCornerInnerLine:
            // The same two inward points joined by straight lines give a notched corner.
            cairo_line_to(cr_, c.ax + CornerK * (c.bx - c.px), c.ay + CornerK * (c.by - c.py));
            cairo_line_to(cr_, c.bx + CornerK * (c.ax - c.px), c.by + CornerK * (c.ay - c.py));
            cairo_line_to(cr_, c.bx, c.by);
            break;
        }
    }
    cairo_close_path(cr_);
}

void TvxCanvasCairo::FillRect(
    const TvxRect& r, float xRadius, float yRadius, TvxCorners corners, float opacity, TvxCornerType cornerType)
{
    if (!Drawable() || fill_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    // A plain rectangle is used when there are no radii or no selected corners.
    if ((xRadius == 0 && yRadius == 0) || corners == 0) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    } else {
        AddRectPath(r, xRadius, yRadius, corners, cornerType);
    }
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    FillCurrentPath(r, opacity);
}

void TvxCanvasCairo::DrawRect(
    const TvxRect& r, float xRadius, float yRadius, TvxCorners corners, float opacity, TvxCornerType cornerType)
{
    if (!Drawable() || stroke_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    if (xRadius == 0 && yRadius == 0) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    } else {
        AddRectPath(r, xRadius, yRadius, corners, cornerType);
    }
    StrokeCurrentPath(r, opacity);
}

void TvxCanvasCairo::AddEllipsePath(const TvxRect& r)
{
    cairo_new_path(cr_);
    // The scale sits inside save and restore, so it shapes only the arc; the pen width used later
    // stays in object units.
    cairo_save(cr_);
    cairo_translate(cr_, (r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
    cairo_scale(cr_, r.Width() / 2.0, r.Height() / 2.0);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void TvxCanvasCairo::FillEllipse(const TvxRect& r, float opacity)
{
    // A zero width or height would need a zero scale, which cairo cannot invert.
    if (!Drawable() || fill_.Style() == TvxBrushStyle::vgBrushNone || r.Width() == 0 || r.Height() == 0)
        return;
    AddEllipsePath(r);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    FillCurrentPath(r, opacity);
}

void TvxCanvasCairo::DrawEllipse(const TvxRect& r, float opacity)
{
    if (!Drawable() || stroke_.Style() == TvxBrushStyle::vgBrushNone || r.Width() == 0 || r.Height() == 0)
        return;
    AddEllipsePath(r);
    StrokeCurrentPath(r, opacity);
}

// Adds a path to cr_ with its bounds mapped onto r: bounds 0..10 across and r from 100 to 200 give
// sx = 10, so x = 5 lands at 150. It returns false and adds nothing for an empty path or for
// bounds of zero or non-finite area, so a single horizontal line is refused. With segments set,
// each line and curve becomes its own sub-path starting at the previous end point.
bool TvxCanvasCairo::AddMappedPath(const TvxPathData& pathIn, const TvxRect& r, bool segments)
{
    const TvxPathData& path = pathIn.Effective();
    if (path.IsEmpty())
        return false;
    const TvxRect b = path.GetBounds();
    const double bw = b.Width(), bh = b.Height();
    if (!(bw * bh != 0) || !std::isfinite(bw * bh))
        return false;
    const double sx = r.Width() / bw, sy = r.Height() / bh;
    auto mx = [&](const TvxPoint& p) { return r.Left + (p.X - b.Left) * sx; };
    auto my = [&](const TvxPoint& p) { return r.Top + (p.Y - b.Top) * sy; };
    const auto& pts = path.Points();
    cairo_new_path(cr_);
    double lastX = 0, lastY = 0, startX = 0, startY = 0;
    bool have = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& p = pts[i];
        if (!have && p.Kind != TvxPathPointKind::MoveTo) {
            // A figure without a move-to starts at its first point.
            lastX = startX = mx(p.Point);
            lastY = startY = my(p.Point);
            have = true;
            if (!segments)
                cairo_move_to(cr_, lastX, lastY);
        }
        switch (p.Kind) {
        case TvxPathPointKind::MoveTo:
            lastX = startX = mx(p.Point);
            lastY = startY = my(p.Point);
            have = true;
            // In segment mode a move only records the position; the next segment's own move_to
            // starts from there.
            if (!segments)
                cairo_move_to(cr_, lastX, lastY);
            break;
        case TvxPathPointKind::LineTo:
            if (segments)
                cairo_move_to(cr_, lastX, lastY);
            lastX = mx(p.Point);
            lastY = my(p.Point);
            cairo_line_to(cr_, lastX, lastY);
            have = true;
            break;
        case TvxPathPointKind::CurveTo: {
            if (i + 2 >= pts.size())
                return true; // an unfinished curve at the end is dropped
            if (segments)
                cairo_move_to(cr_, lastX, lastY);
            // A curve takes three items in a row: two control points, then the end.
            const auto &c1 = pts[i].Point, &c2 = pts[i + 1].Point, &e = pts[i + 2].Point;
            cairo_curve_to(cr_, mx(c1), my(c1), mx(c2), my(c2), mx(e), my(e));
            lastX = mx(e);
            lastY = my(e);
            have = true;
            i += 2;
            break;
        }
        case TvxPathPointKind::Close:
            if (segments) {
                cairo_move_to(cr_, lastX, lastY);
                // Segment mode draws the closing edge as a separate line.
                cairo_line_to(cr_, startX, startY);
            } else {
                cairo_close_path(cr_);
            }
            lastX = startX;
            lastY = startY;
            break;
        }
    }
    return true;
}

bool TvxCanvasCairo::PtInPath(TvxPoint p, const TvxRect& r, const TvxPathData& path)
{
    if (!Drawable())
        return false;
    // A point outside r cannot lie inside a path mapped into r.
    if (p.X < r.Left || p.X > r.Right || p.Y < r.Top || p.Y > r.Bottom)
        return false;
    if (!AddMappedPath(path, r, false))
        return false;
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    // Tested in user space, so p is in the same units as r.
    const bool in = cairo_in_fill(cr_, p.X, p.Y);
    cairo_new_path(cr_);
    return in;
}

void TvxCanvasCairo::FillPath(const TvxPathData& path, const TvxRect& r, float opacity)
{
    if (!Drawable() || fill_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    if (!AddMappedPath(path, r, false))
        return;
    // Even-odd leaves holes where figures overlap, matching PtInPath.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    FillCurrentPath(r, opacity);
}

void TvxCanvasCairo::DrawPath(const TvxPathData& path, const TvxRect& r, float opacity)
{
    if (!Drawable() || stroke_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    // Each segment is its own piece, drawn with caps and without joins.
    if (!AddMappedPath(path, r, true))
        return;
    StrokeCurrentPath(r, opacity);
}

void TvxCanvasCairo::DrawBitmap(
    const TvxBitmap& bitmapIn, const TvxRect& src, const TvxRect& dst, float opacity, bool highSpeed)
{
    const TvxBitmap& bm = bitmapIn.Effective();
    if (!Drawable() || bm.IsEmpty() || !(opacity > 0) || src.Width() == 0 || src.Height() == 0 || dst.Width() == 0
        || dst.Height() == 0)
        return;
    cairo_surface_t* s = WrapBitmap(bm);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    // The pattern matrix maps destination to source: src 0..100 and dst 10..60 give sx = 2, so
    // user x 35 reads source x 50.
    const double sx = src.Width() / double(dst.Width()), sy = src.Height() / double(dst.Height());
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, src.Left - dst.Left * sx, src.Top - dst.Top * sy);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, highSpeed ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels beyond the picture, so filtered edges do not fade into
    // transparency.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dst.Left, dst.Top, dst.Width(), dst.Height());
    if (opacity >= 1) {
        cairo_fill(cr_);
    } else {
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, opacity);
        cairo_restore(cr_);
    }
}

void TvxCanvasCairo::DrawThumbnail(const TvxBitmap& bitmap, float width, float /*height*/)
{
    // Thumbnails are only drawn on a bitmap canvas.
    if (!bitmap_ || bitmap.IsEmpty() || !(width > 0))
        return;
    // The scale is uniform and comes from width alone: a 400-pixel bitmap at width 100 draws at
    // 0.25 both ways. height is not used.
    const float s = width / float(bitmap.Width());
    const TvxMatrix old = matrix_;
    SetMatrix(TvxMatrix::Scaling(s, s) * matrix_);
    const TvxRect all { 0, 0, float(bitmap.Width()), float(bitmap.Height()) };
    DrawBitmap(bitmap, all, all, 1, false);
    // The transform is put back, degenerate_ included.
    SetMatrix(old);
}

bool TvxCanvasCairo::LoadFontFromStream(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return false;
    // An anonymous in-memory file gives fontconfig something to open by path; the name is only a
    // label.
    const int fd = memfd_create("horalux-font", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop continues until all are written; a failed
    // or zero write gives up.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += size_t(n);
    }
    // fontconfig opens fonts by path, and this path names the open descriptor.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    EnsureFonts();
    if (!fonts_->privateConfig)
        fonts_->privateConfig = FcConfigCreate();
    if (!FcConfigAppFontAddFile(fonts_->privateConfig, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        Log("canvas: a font stream of " + std::to_string(bytes.size()) + " bytes holds no font");
        close(fd);
        return false;
    }
    // Kept open from here on (see FontFiles); only accepted fonts keep their descriptor.
    FontFiles().push_back(fd);
    if (!fonts_->privateMap) {
        fonts_->privateMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fonts_->privateMap), fonts_->privateConfig);
        fonts_->privateContext = pango_font_map_create_context(fonts_->privateMap);
        Fonts::SetHinting(fonts_->privateContext, fonts_->gridFit);
        fonts_->privateLayout = pango_layout_new(fonts_->privateContext);
    } else {
        // Later loads go into the same configuration, and the map is told it changed so that the
        // new family resolves.
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fonts_->privateMap));
    }
    // Picks the layout again, since the current family may now be among the private fonts.
    FontChanged();
    return true;
}

// Sets text, alignment and wrapping on the current layout and returns it. x and y give where to
// place it in logical units, and w and h give its logical size. The layout is shared, so its text
// stays set until the next call.
PangoLayout* TvxCanvasCairo::PrepareLayout(const std::u16string& text, const TvxRect& r, bool wordWrap,
    TvxTextAlign align, TvxTextAlign vAlign, double& x, double& y, double& w, double& h)
{
    PangoLayout* l = EnsureFonts().layout;
    const std::string utf8 = ToUtf8(text);
    pango_layout_set_text(l, utf8.c_str(), int(utf8.size()));
    const PangoAlignment pa = align == TvxTextAlign::vgTextAlignNear ? PANGO_ALIGN_LEFT
        : align == TvxTextAlign::vgTextAlignFar                      ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_CENTER;
    pango_layout_set_alignment(l, pa);
    if (wordWrap && r.Width() > 0) {
        // The wrap width is in device Pango units: r 100 wide at scale 2 gives 100 x 2 x 1024.
        pango_layout_set_width(l, int(r.Width() * scale_ * PANGO_SCALE));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    } else {
        // -1 turns wrapping off, so the text runs as laid out.
        pango_layout_set_width(l, -1);
    }
    if (cr_) {
        // Brings the layout in line with cr_'s transform and font options before measuring.
        pango_cairo_update_layout(cr_, l);
    }
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    // The layout is in device pixels (see LayoutUnits); placing is logical.
    const double unit = double(PANGO_SCALE) * scale_;
    // A logical width of 40960 Pango units at scale 2 is 20 logical pixels.
    w = double(logical.width) / unit;
    h = double(logical.height) / unit;
    const double lx = double(logical.x) / unit, ly = double(logical.y) / unit;
    // A wrapped layout is as wide as r and aligns its own lines; an unwrapped one is placed.
    double left = r.Left;
    if (!(wordWrap && r.Width() > 0)) {
        // Unwrapped text is placed inside r: centred in r from 0 to 100, a width of 40 gives left
        // 30.
        if (align == TvxTextAlign::vgTextAlignCenter)
            left = r.Left + (r.Width() - w) / 2;
        else if (align == TvxTextAlign::vgTextAlignFar)
            left = r.Right - w;
        // Subtracting the logical origin puts the box, not the layout origin, at left.
        left -= lx;
    }
    double top = r.Top;
    if (vAlign == TvxTextAlign::vgTextAlignCenter)
        top = r.Top + (r.Height() - h) / 2;
    else if (vAlign == TvxTextAlign::vgTextAlignFar)
        top = r.Bottom - h;
    x = left;
    // y is the layout origin that puts the top of the logical box at top.
    y = top - ly;
    return l;
}

void TvxCanvasCairo::FillText(const TvxRect& r, const TvxRect& /*clip*/, const std::u16string& text, bool wordWrap,
    float opacity, TvxTextAlign align, TvxTextAlign vAlign)
{
    if (!Drawable() || text.empty() || fill_.Style() == TvxBrushStyle::vgBrushNone)
        return;
    // A fractional scale draws with unhinted outlines for this call.
    const bool fractional = matrix_.m11 != std::trunc(matrix_.m11) || matrix_.m22 != std::trunc(matrix_.m22);
    // Only the diagonal entries are tested: 1.5 or 0.8 counts as fractional, 2 does not.
    if (fractional)
        EnsureFonts().Hint(false);
    double x, y, w, h;
    PangoLayout* l = PrepareLayout(text, r, wordWrap, align, vAlign, x, y, w, h);
    const float op = opacity == 1 ? 0.99f : opacity;
    const TvxBrush& brush = fill_.Resolved();
    cairo_new_path(cr_);
    if (brush.Style() == TvxBrushStyle::vgBrushSolid || brush.Style() == TvxBrushStyle::vgBrushGradient) {
        if (SetSource(brush, r, op, false) >= 0) {
            LayoutUnits units(cr_, scale_, x, y);
            // Solid and gradient sources paint the glyphs directly.
            pango_cairo_show_layout(cr_, l);
        }
    } else {
        {
            LayoutUnits units(cr_, scale_, x, y);
            // Bitmap and visual brushes need the glyph outlines as a path for FillCurrentPath; the
            // scope closes first, so the fill runs in object units.
            pango_cairo_layout_path(cr_, l);
        }
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        FillCurrentPath(r, op);
    }
    cairo_new_path(cr_);
    // Restores the hinting the font asks for.
    if (fractional)
        fonts_->Hint(font_.ClearType());
}

void TvxCanvasCairo::MeasureText(TvxRect& r, const TvxRect& /*clip*/, const std::u16string& text, bool wordWrap,
    TvxTextAlign align, TvxTextAlign vAlign)
{
    if (text.empty())
        return;
    double x, y, w, h;
    PangoLayout* l = PrepareLayout(text, r, wordWrap, align, vAlign, x, y, w, h);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    // Adding the logical origin back gives the box's own top-left. For an unwrapped layout this is
    // the placed left; for a wrapped one it is r.Left plus the line's offset inside the wrap
    // width.
    const double left = x + double(logical.x) / (double(PANGO_SCALE) * scale_);
    const double top = y + double(logical.y) / (double(PANGO_SCALE) * scale_);
    // r is both the input layout box and the output logical box of the text.
    r = { float(left), float(top), float(left + w), float(top + h) };
}

void TvxCanvasCairo::TextToPath(TvxPathData& path, const TvxRect& r, const std::u16string& text, bool wordWrap,
    TvxTextAlign align, TvxTextAlign vAlign)
{
    if (!cr_ || text.empty())
        return;
    // Outlines are taken in object units, free of the present transform.
    cairo_save(cr_);
    // Under the identity the outlines come out in logical units, free of the object transform.
    cairo_identity_matrix(cr_);
    double x, y, w, h;
    PangoLayout* l = PrepareLayout(text, r, wordWrap, align, vAlign, x, y, w, h);
    cairo_new_path(cr_);
    {
        LayoutUnits units(cr_, scale_, x, y);
        pango_cairo_layout_path(cr_, l);
    }
    cairo_path_t* cp = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_restore(cr_);
    // The layout was last synced under the identity; syncing again matches it to the restored
    // transform for later drawing.
    pango_cairo_update_layout(cr_, l);

    std::vector<TvxPathPoint> pts;
    bool afterClose = false;
    // Each cairo path element spans header.length entries, the header plus its points; a path in
    // an error state yields no points.
    for (int i = 0; cp && cp->status == CAIRO_STATUS_SUCCESS && i < cp->num_data; i += cp->data[i].header.length) {
        const cairo_path_data_t* d = &cp->data[i];
        auto pt = [&](int k) { return TvxPoint { float(d[k].point.x), float(d[k].point.y) }; };
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            // cairo repeats the figure's start after every close; that move adds nothing.
            if (!(afterClose && !pts.empty() && pts.back().Point == pt(1)))
                pts.push_back({ TvxPathPointKind::MoveTo, pt(1) });
            break;
        case CAIRO_PATH_LINE_TO:
            pts.push_back({ TvxPathPointKind::LineTo, pt(1) });
            break;
        case CAIRO_PATH_CURVE_TO:
            // Three CurveTo items per curve, control points first and then the end, as
            // AddMappedPath reads them.
            for (int k = 1; k <= 3; ++k)
                pts.push_back({ TvxPathPointKind::CurveTo, pt(k) });
            break;
        case CAIRO_PATH_CLOSE_PATH: {
            TvxPoint start;
            for (auto it = pts.rbegin(); it != pts.rend(); ++it) {
                if (it->Kind == TvxPathPointKind::MoveTo) {
                    start = it->Point;
                    break;
                }
            }
            // The close repeats its figure's start so that the bounds stay those of the points, as
            // in PolygonPath.
            pts.push_back({ TvxPathPointKind::Close, start });
            break;
        }
        }
        afterClose = d->header.type == CAIRO_PATH_CLOSE_PATH;
    }
    if (cp)
        cairo_path_destroy(cp);
    path.SetPoints(std::move(pts));
}

std::unique_ptr<TvxCanvas> CreateCanvas(int width, int height, int scale)
{
    return std::make_unique<TvxCanvasCairo>(width, height, scale);
}

std::unique_ptr<TvxCanvas> CreateBitmapCanvas(TvxBitmap& bitmap) { return std::make_unique<TvxCanvasCairo>(bitmap); }

} // namespace hx
