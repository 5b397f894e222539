#include "platform/gtk/GtkLayeredWindow.h"

#include "platform/Log.h"
#include "platform/gtk/AlphaShape.h"
#include "platform/gtk/GtkKeyMap.h"
#include "platform/gtk/GtkTriggerEvent.h"
#include "platform/gtk/XRenderPieces.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <bit>
#include <cairo-xlib.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gdk/gdkx.h>
#include <memory>
#include <vector>

namespace hx {
namespace {

    unsigned ToKeyState(unsigned gdkState)
    {
        unsigned state = 0;
        if (gdkState & GDK_SHIFT_MASK)
            state |= kShiftHeld;
        if (gdkState & GDK_CONTROL_MASK)
            state |= kCtrlHeld;
        if (gdkState & GDK_MOD1_MASK)
            state |= kAltHeld;
        if (gdkState & GDK_BUTTON1_MASK)
            state |= kLeftHeld;
        if (gdkState & GDK_BUTTON2_MASK)
            state |= kMiddleHeld;
        if (gdkState & GDK_BUTTON3_MASK)
            state |= kRightHeld;
        return state;
    }

    unsigned ButtonMask(int button)
    {
        return button == 1 ? GDK_BUTTON1_MASK : button == 2 ? GDK_BUTTON2_MASK : button == 3 ? GDK_BUTTON3_MASK : 0;
    }

    MouseEvent ToMouseEvent(double x, double y, double rootX, double rootY, int button, unsigned state, uint32_t time)
    {
        MouseEvent m;
        m.x = x;
        m.y = y;
        m.rootX = static_cast<int>(std::floor(rootX));
        m.rootY = static_cast<int>(std::floor(rootY));
        m.button = button;
        m.state = ToKeyState(state);
        m.time = time;
        return m;
    }

    // Handlers may destroy the window (a menu choice that ends the program); the result tells
    // the caller whether it may still touch the window afterwards.
    template <typename Handler, typename... Args>
    bool Fire(const Handler& handler, const std::shared_ptr<bool>& alive, const Args&... args)
    {
        if (!handler)
            return true;
        auto keep = alive;
        auto copy = handler;
        copy(args...);
        return *keep;
    }

    std::u16string Utf16(const char* utf8)
    {
        std::u16string out;
        glong n = 0;
        if (gunichar2* text = g_utf8_to_utf16(utf8, -1, nullptr, &n, nullptr)) {
            out.assign(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(n));
            g_free(text);
        }
        return out;
    }

    std::string Utf8(const std::u16string& text)
    {
        std::string out;
        if (gchar* s = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), static_cast<glong>(text.size()),
                nullptr, nullptr, nullptr)) {
            out = s;
            g_free(s);
        }
        return out;
    }

    const char* CursorName(MouseCursor shape)
    {
        switch (shape) {
        case MouseCursor::Default:
            return nullptr;
        case MouseCursor::Arrow:
            return "default";
        case MouseCursor::IBeam:
            return "text";
        case MouseCursor::HandPoint:
            return "pointer";
        case MouseCursor::SizeNWSE:
            return "nwse-resize";
        case MouseCursor::SizeNESW:
            return "nesw-resize";
        case MouseCursor::SizeWE:
            return "ew-resize";
        case MouseCursor::SizeNS:
            return "ns-resize";
        case MouseCursor::SizeAll:
            return "move";
        case MouseCursor::Wait:
            return "wait";
        case MouseCursor::Cross:
            return "crosshair";
        case MouseCursor::No:
            return "not-allowed";
        }
        return nullptr;
    }

    // X cursor themes without the CSS names still have the core font's shapes.
    GdkCursorType CursorFallback(MouseCursor shape)
    {
        switch (shape) {
        case MouseCursor::IBeam:
            return GDK_XTERM;
        case MouseCursor::HandPoint:
            return GDK_HAND2;
        case MouseCursor::SizeNWSE:
            return GDK_BOTTOM_RIGHT_CORNER;
        case MouseCursor::SizeNESW:
            return GDK_BOTTOM_LEFT_CORNER;
        case MouseCursor::SizeWE:
            return GDK_SB_H_DOUBLE_ARROW;
        case MouseCursor::SizeNS:
            return GDK_SB_V_DOUBLE_ARROW;
        case MouseCursor::SizeAll:
            return GDK_FLEUR;
        case MouseCursor::Wait:
            return GDK_WATCH;
        case MouseCursor::Cross:
            return GDK_CROSSHAIR;
        case MouseCursor::No:
            return GDK_X_CURSOR;
        default:
            return GDK_LEFT_PTR;
        }
    }

    GdkWindowEdge ToGdkEdge(ResizeEdge edge)
    {
        switch (edge) {
        case ResizeEdge::Left:
            return GDK_WINDOW_EDGE_WEST;
        case ResizeEdge::Top:
            return GDK_WINDOW_EDGE_NORTH;
        case ResizeEdge::Right:
            return GDK_WINDOW_EDGE_EAST;
        case ResizeEdge::Bottom:
            return GDK_WINDOW_EDGE_SOUTH;
        case ResizeEdge::TopLeft:
            return GDK_WINDOW_EDGE_NORTH_WEST;
        case ResizeEdge::TopRight:
            return GDK_WINDOW_EDGE_NORTH_EAST;
        case ResizeEdge::BottomLeft:
            return GDK_WINDOW_EDGE_SOUTH_WEST;
        case ResizeEdge::BottomRight:
            return GDK_WINDOW_EDGE_SOUTH_EAST;
        }
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    }

} // namespace

GtkLayeredWindow::GtkLayeredWindow(const std::string& title, WindowKind kind, std::function<void()> onCloseRequest)
    : kind_(kind)
    , onCloseRequest_(std::move(onCloseRequest))
    , shape_(cairo_region_create())
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(window_);
    GtkWindow* w = GTK_WINDOW(window_);
    gtk_window_set_title(w, title.c_str());
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_keep_above(w, TRUE);
    gtk_window_set_skip_taskbar_hint(w, TRUE);
    gtk_window_set_skip_pager_hint(w, TRUE);
    // A utility window is kept off the taskbar and out of Alt+Tab by the usual window managers.
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
    // The clock never takes focus from the application in use; a tool window is there to be typed in.
    gtk_window_set_focus_on_map(w, kind == WindowKind::Tool);
    gtk_window_set_default_size(w, 1, 1);
    gtk_window_set_gravity(w, GDK_GRAVITY_NORTH_WEST);
    // The position is the program's own (stored, or the first-start place near the right
    // edge): as user-specified, the window manager neither re-places it nor pulls it fully
    // onto the screen, so that a clock whose transparent strip reaches past the edge stays put.
    GdkGeometry geometry {};
    gtk_window_set_geometry_hints(w, nullptr, &geometry, GDK_HINT_USER_POS);
    gtk_widget_set_app_paintable(window_, TRUE);

    screen_ = gtk_widget_get_screen(window_);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen_))
        gtk_widget_set_visual(window_, rgba);
    else
        Log("window: the screen has no RGBA visual; the clock is drawn without transparency");

    gtk_widget_add_events(window_,
        GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK
            | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK
            | GDK_FOCUS_CHANGE_MASK);
    gtk_widget_set_can_focus(window_, kind == WindowKind::Tool);
    g_signal_connect(window_, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(window_, "enter-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(window_, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(window_, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
    g_signal_connect(window_, "query-tooltip", G_CALLBACK(OnQueryTooltip), this);
    g_signal_connect(window_, "realize", G_CALLBACK(OnRealize), this);
    // Only windows that are typed in load an input method (a module, often a bus connection).
    if (kind == WindowKind::Tool) {
        im_ = gtk_im_multicontext_new();
        g_signal_connect(im_, "commit", G_CALLBACK(OnImCommit), this);
    } else {
        textInput_ = false;
    }
    g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(OnMapChanged), this);
    g_signal_connect(window_, "unmap-event", G_CALLBACK(OnMapChanged), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(OnScaleNotify), this);
    // Not on realize: GTK resets the input shape to its own record right after that signal.
    g_signal_connect_after(window_, "map", G_CALLBACK(OnMap), this);
    compositedHandler_ = g_signal_connect(screen_, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
}

GtkLayeredWindow::~GtkLayeredWindow()
{
    *alive_ = false;
    EndModal();
    ReleaseCapture();
    if (im_) {
        g_signal_handlers_disconnect_by_data(im_, this);
        gtk_im_context_set_client_window(im_, nullptr);
        g_object_unref(im_);
    }
    ReleaseGc();
    pieces_.reset(); // its pictures and pixmaps, while the display is there
    if (compositedHandler_)
        g_signal_handler_disconnect(screen_, compositedHandler_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
    if (frame_)
        cairo_surface_destroy(frame_);
    cairo_region_destroy(shape_);
}

void GtkLayeredWindow::SetPosition(int left, int top)
{
    if (left == left_ && top == top_ && moved_)
        return;
    left_ = left;
    top_ = top;
    moved_ = true;
    gtk_window_move(GTK_WINDOW(window_), left, top);
}

void GtkLayeredWindow::Show()
{
    showing_ = true;
    // Until the first frame there is nothing to see: mapping then gives the window manager
    // the real size with the position, instead of a 1x1 window that it later resizes.
    if (!frame_)
        return;
    gtk_widget_show(window_);
    if (kind_ == WindowKind::Tool)
        gtk_window_present(GTK_WINDOW(window_));
}

void GtkLayeredWindow::Hide()
{
    ReleaseCapture();
    gtk_widget_hide(window_);
    showing_ = false;
    EndModal();
}

bool GtkLayeredWindow::IsShowing() const { return showing_; }

bool GtkLayeredWindow::EnsureSurface(int width, int height)
{
    if (frame_ && cairo_image_surface_get_width(frame_) == width && cairo_image_surface_get_height(frame_) == height)
        return false;
    if (frame_)
        cairo_surface_destroy(frame_);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height); // cleared to transparent
    return true;
}

void GtkLayeredWindow::Push(const LayerFrame& frame, std::span<const PixelBox> changed)
{
    if (changed.empty()) {
        PushFrame(frame, nullptr);
        return;
    }
    // One box, the hull: the clock sends one, and the X requests of a few boxes cost more
    // than the pixels between them.
    PixelBox hull;
    for (const PixelBox& box : changed) {
        if (box.Empty())
            continue;
        if (hull.Empty()) {
            hull = box;
            continue;
        }
        const int x0 = std::min(hull.x, box.x), y0 = std::min(hull.y, box.y);
        const int x1 = std::max(hull.x + hull.width, box.x + box.width);
        const int y1 = std::max(hull.y + hull.height, box.y + box.height);
        hull = { x0, y0, x1 - x0, y1 - y0 };
    }
    PushFrame(frame, &hull);
}

int GtkLayeredWindow::ScaleFactor() const { return std::max(1, gtk_widget_get_scale_factor(window_)); }

int GtkLayeredWindow::ShapeScale() const
{
    const int scale = ScaleFactor();
    return scale == frameScale_ ? 1 : scale;
}

void GtkLayeredWindow::PushFrame(const LayerFrame& f, const PixelBox* changed)
{
    const uint8_t* pixels = f.pixels;
    const int width = f.width, height = f.height, stride = f.stride;
    const uint8_t constantAlpha = f.constantAlpha;
    const int scale = f.scale;
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || width > 16384 || height > 16384 || scale < 1
        || scale > 8 || width % scale != 0 || height % scale != 0) {
        Log("window: a frame of " + std::to_string(width) + "x" + std::to_string(height) + " (stride "
            + std::to_string(stride) + ", scale " + std::to_string(scale) + ") was refused");
        return;
    }
    // After frames composed from pieces, frame_ no longer is what the window shows: all of it goes.
    const bool afterPieces = piecesShown_;
    RebuildShapeFromPieces();
    piecesShown_ = false;
    if (afterPieces && frame_) {
        cairo_surface_flush(frame_);
        std::memset(cairo_image_surface_get_data(frame_), 0,
            static_cast<size_t>(cairo_image_surface_get_stride(frame_)) * cairo_image_surface_get_height(frame_));
        cairo_surface_mark_dirty(frame_);
    }
    // The promise holds only against the frame this window keeps: same size, same scaling.
    const bool hinted = !afterPieces && changed && frame_ && width == width_ && height == height_
        && scale == frameScale_ && constantAlpha == frameAlpha_ && cairo_image_surface_get_width(frame_) == width
        && cairo_image_surface_get_height(frame_) == height;
    cairo_rectangle_int_t box { 0, 0, width, height };
    if (hinted) {
        const int x0 = std::max(changed->x, 0), y0 = std::max(changed->y, 0);
        const int x1 = std::min(changed->x + std::max(changed->width, 0), width);
        const int y1 = std::min(changed->y + std::max(changed->height, 0), height);
        if (x1 <= x0 || y1 <= y0) {
            CountFrame();
            return;
        }
        box = { x0, y0, x1 - x0, y1 - y0 };
    }
    const bool rescaled = scale != frameScale_;
    frameScale_ = scale;
    const bool resized = EnsureSurface(width, height) || rescaled;
    // The frame is drawn in logical units: at the window's own scale that is 1:1 on the device.
    if (resized)
        cairo_surface_set_device_scale(frame_, scale, scale);
    frameAlpha_ = constantAlpha;
    cairo_surface_flush(frame_);
    const cairo_rectangle_int_t scaled = ScaleByConstantAlphaInBox(pixels, stride, cairo_image_surface_get_data(frame_),
        cairo_image_surface_get_stride(frame_), box, constantAlpha);
    cairo_surface_mark_dirty(frame_);

    // The shape only changes when the digits do; reshaping costs X requests, so skip equal
    // ones. An unchanged scaled frame has the same shape, unless a constant alpha below 128
    // scaled some faint pixels to 0 (they still take the mouse).
    bool unflushed = false;
    if (resized || scaled.width > 0 || constantAlpha < 128) {
        if (hinted) {
            cairo_region_t* inBox = RegionFromAlphaInBox(pixels, stride, box);
            if (ReplaceRegionInBox(shape_, box, inBox))
                unflushed = ApplyShapesInBox(box, inBox);
            cairo_region_destroy(inBox);
        } else {
            cairo_region_t* shape = RegionFromAlpha(pixels, width, height, stride);
            if (!cairo_region_equal(shape, shape_)) {
                cairo_region_destroy(shape_);
                shape_ = shape;
                ApplyShapes();
            } else {
                cairo_region_destroy(shape);
            }
        }
    }

    if (width != width_ || height != height_ || rescaled) {
        width_ = width;
        height_ = height;
        const int logicalWidth = width / scale, logicalHeight = height / scale;
        // A minimum size would keep a resize grip from making a tool window smaller.
        if (kind_ == WindowKind::Clock)
            gtk_widget_set_size_request(window_, logicalWidth, logicalHeight);
        gtk_window_resize(GTK_WINDOW(window_), logicalWidth, logicalHeight);
        // A resize alone lets the window manager pull the window back onto the screen; with
        // the position in the same request it keeps the left edge where it is, as the
        // clock's face grows to the right.
        if (GdkWindow* gdkWindow = gtk_widget_get_window(window_); gdkWindow && gtk_widget_get_mapped(window_))
            gdk_window_move_resize(gdkWindow, left_, top_, logicalWidth, logicalHeight);
    }
    if (showing_ && !gtk_widget_get_visible(window_)) {
        // A window shown before its first frame maps here; a tool window then takes the
        // keyboard just as a later Show gives it (until now the panel's first show left the
        // focus on the clock).
        gtk_widget_show(window_);
        if (kind_ == WindowKind::Tool)
            gtk_window_present(GTK_WINDOW(window_));
    }
    // Only what changed goes to the X server (from tick to tick, mostly the seconds).
    if (resized || width / scale != gtk_widget_get_allocated_width(window_)
        || height / scale != gtk_widget_get_allocated_height(window_))
        gtk_widget_queue_draw(window_);
    else if (afterPieces && PutDirect({ 0, 0, width, height }))
        unflushed = false;
    else if (afterPieces)
        gtk_widget_queue_draw(window_);
    else if (scaled.width > 0 && PutDirect(scaled))
        unflushed = false; // it flushed the shape requests with the image
    else if (scaled.width > 0)
        gtk_widget_queue_draw_area(window_, scaled.x / scale, scaled.y / scale, (scaled.width + 2 * scale - 1) / scale,
            (scaled.height + 2 * scale - 1) / scale);
    if (unflushed)
        gdk_display_flush(gtk_widget_get_display(window_));
    CountFrame();
}

// For soak runs: a count that says how many ticks the window has taken so far, an unchanged
// frame included.
void GtkLayeredWindow::CountFrame()
{
    if (++frames_ % 1000 == 0 && std::getenv("HORALUX_TRACE_UI"))
        Log("window: " + std::to_string(frames_) + " frames pushed");
}

// GTK's redraw of a box runs a frame-clock cycle (a paint phase, a drawing context, an offscreen
// surface copied to the window): for a clock that changes a few digits a second it cost more
// than the face itself. The frame is already exactly what the window shows, so the box goes to
// the window as one PutImage; the compositor sees it as damage like any other drawing. Expose
// and resizes still go through OnDraw, which paints the same frame.
bool GtkLayeredWindow::PutDirect(const cairo_rectangle_int_t& box)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!frame_ || !mapped_ || !gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    // Only a frame at the window's scale is the window's device pixels as they are.
    const int scale = gdk_window_get_scale_factor(gdkWindow);
    if (scale != frameScale_ || gdk_window_get_width(gdkWindow) * scale != width_
        || gdk_window_get_height(gdkWindow) * scale != height_)
        return false;
    GdkVisual* visual = gdk_window_get_visual(gdkWindow);
    const int depth = gdk_visual_get_depth(visual);
    if (depth != 32 && depth != 24)
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    if (gc_ && gcDisplay_ != display)
        ReleaseGc();
    if (!gc_) {
        gc_ = XCreateGC(display, xid, 0, nullptr);
        gcDisplay_ = display;
    }
    cairo_surface_flush(frame_);
    XImage* image = XCreateImage(display, gdk_x11_visual_get_xvisual(visual), depth, ZPixmap, 0,
        reinterpret_cast<char*>(cairo_image_surface_get_data(frame_)), width_, height_, 32,
        cairo_image_surface_get_stride(frame_));
    if (!image)
        return false;
    // The frame is in this machine's byte order; Xlib converts when the server's differs.
    image->byte_order = image->bitmap_bit_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display, xid, static_cast<GC>(gc_), image, box.x, box.y, box.x, box.y, box.width, box.height);
    image->data = nullptr; // the frame's own pixels
    XDestroyImage(image);
    XFlush(display);
    return true;
}

void GtkLayeredWindow::ReleaseGc()
{
    if (gc_)
        XFreeGC(static_cast<Display*>(gcDisplay_), static_cast<GC>(gc_));
    gc_ = nullptr;
    gcDisplay_ = nullptr;
}

// The server side of the pieces path, for the X window GTK has now.
bool GtkLayeredWindow::EnsurePieces()
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (piecesRefused_ || !gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    const unsigned long xid = GDK_WINDOW_XID(gdkWindow);
    if (pieces_ && piecesWindow_ == xid)
        return true;
    piecesShown_ = false;
    pieces_ = std::make_unique<XRenderPieces>(
        GDK_WINDOW_XDISPLAY(gdkWindow), xid, gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdkWindow)));
    piecesWindow_ = xid;
    if (!pieces_->Usable()) {
        pieces_.reset();
        piecesRefused_ = true;
        Log("window: no Render extension or no 32-bit visual with alpha; frames go as pixels");
        return false;
    }
    return true;
}

bool GtkLayeredWindow::KeepPieces(const PieceFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || (frame.count > 0 && !frame.placements) || !EnsurePieces())
        return false;
    if (!pieces_->Keep(frame))
        return false;
    // Drawn ahead in chunks between ticks: the requests go now, not with the next tick.
    XFlush(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(window_)));
    return true;
}

bool GtkLayeredWindow::ShowPieces(const PieceFrame& frame, uint8_t constantAlpha)
{
    // Pieces are in device pixels: they go on the X window 1:1 only when the frame's scale is
    // the window's, as the last pushed frame's was.
    if (piecesRefused_ || !frame_ || !mapped_ || frame.scale != frameScale_ || frame.width != width_
        || frame.height != height_ || frame.width <= 0 || frame.height <= 0 || (frame.count > 0 && !frame.placements))
        return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    const int scale = gdkWindow ? gdk_window_get_scale_factor(gdkWindow) : 0;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow) || scale != frameScale_
        || gdk_window_get_width(gdkWindow) * scale != width_ || gdk_window_get_height(gdkWindow) * scale != height_)
        return false;
    if (!EnsurePieces())
        return false;
    // A window that showed pushed pixels, or another alpha, takes the whole frame.
    const bool whole = !piecesShown_ || constantAlpha != piecesAlpha_;
    cairo_rectangle_int_t box { 0, 0, frame.width, frame.height };
    if (!whole) {
        const int x0 = std::max(frame.changed.x, 0), y0 = std::max(frame.changed.y, 0);
        const int x1 = std::min(frame.changed.x + std::max(frame.changed.width, 0), frame.width);
        const int y1 = std::min(frame.changed.y + std::max(frame.changed.height, 0), frame.height);
        if (x1 <= x0 || y1 <= y0) {
            CountFrame();
            return true;
        }
        box = { x0, y0, x1 - x0, y1 - y0 };
    }
    pieceRuns_.clear();
    if (!pieces_->Compose(frame, box, constantAlpha, whole ? nullptr : &lastPieces_, pieceRuns_, pieceCuts_)) {
        piecesShown_ = false;
        return false;
    }
    if (!piecesShown_ && !piecesLogged_) {
        piecesLogged_ = true;
        Log("window: frames composed on the X server from kept pieces (scale " + std::to_string(frameScale_) + ")");
    }
    piecesShown_ = true;
    piecesAlpha_ = constantAlpha;
    // The box's runs go to the server as they are: it unites them, and this side keeps no
    // region (shape_ is rebuilt from the pieces when it is needed whole).
    lastPieces_.assign(frame.placements, frame.placements + frame.count);
    lastPieceFrame_ = frame;
    lastPieceFrame_.placements = nullptr;
    shapeFromPieces_ = true;
    SendShapeRuns(pieceCuts_, pieceRuns_, whole);
    XFlush(GDK_WINDOW_XDISPLAY(gdkWindow));
    CountFrame();
    return true;
}

void GtkLayeredWindow::BeginMove(const MouseEvent& from)
{
    // The window manager's move follows a held button until its release; without one held it
    // would drag the window along with every later hover, so nothing starts then.
    const int button = from.button != 0 ? from.button : (from.LeftDown() ? 1 : 0);
    if (button == 0)
        return;
    ReleaseCapture(); // the window manager takes the pointer
    gtk_window_begin_move_drag(GTK_WINDOW(window_), button, from.rootX, from.rootY, from.time);
}

void GtkLayeredWindow::BeginResize(ResizeEdge edge, const MouseEvent& from)
{
    const int button = from.button != 0 ? from.button : (from.LeftDown() ? 1 : 0);
    if (button == 0)
        return;
    ReleaseCapture();
    gtk_window_begin_resize_drag(GTK_WINDOW(window_), ToGdkEdge(edge), button, from.rootX, from.rootY, from.time);
}

void GtkLayeredWindow::SetCursor(MouseCursor shape)
{
    if (shape == cursor_)
        return;
    cursor_ = shape;
    ApplyCursor();
}

void GtkLayeredWindow::ApplyCursor()
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return; // OnRealize applies it
    GdkCursor* cursor = nullptr;
    if (const char* name = CursorName(cursor_)) {
        GdkDisplay* display = gdk_window_get_display(gdkWindow);
        cursor = gdk_cursor_new_from_name(display, name);
        if (!cursor)
            cursor = gdk_cursor_new_for_display(display, CursorFallback(cursor_));
    }
    gdk_window_set_cursor(gdkWindow, cursor);
    if (cursor)
        g_object_unref(cursor);
}

void GtkLayeredWindow::SetCapture(bool on)
{
    if (on == captured_)
        return;
    if (!on) {
        ReleaseCapture();
        return;
    }
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow || !gtk_widget_get_mapped(window_))
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    // Not owner_events: every pointer event comes to this window, in its coordinates.
    captured_
        = gdk_seat_grab(seat, gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr, nullptr)
        == GDK_GRAB_SUCCESS;
    if (!captured_)
        Log("window: the pointer could not be captured");
}

void GtkLayeredWindow::ReleaseCapture()
{
    if (!captured_)
        return;
    captured_ = false;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window_))
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(gdkWindow)));
}

void GtkLayeredWindow::SetTooltip(const std::u16string& text, const LogicalRect& area)
{
    std::string utf8 = Utf8(text);
    if (utf8 == tooltip_ && area == tooltipArea_)
        return;
    tooltip_ = std::move(utf8);
    tooltipArea_ = area;
    tipAsked_ = false;
    // With a query the text comes when the tip opens; the area alone turns it on.
    const bool on = !tooltip_.empty() || (OnTooltipQuery && area.width > 0 && area.height > 0);
    gtk_widget_set_has_tooltip(window_, on);
    if (on)
        gtk_widget_trigger_tooltip_query(window_);
}

void GtkLayeredWindow::SetTextInput(bool on)
{
    if (on == textInput_ || !im_)
        return;
    textInput_ = on;
    if (!focused_)
        return;
    if (on) {
        gtk_im_context_focus_in(im_);
    } else {
        gtk_im_context_reset(im_);
        gtk_im_context_focus_out(im_);
    }
}

void GtkLayeredWindow::SetImeCursor(const LogicalRect& caret)
{
    GdkRectangle r { static_cast<int>(std::floor(caret.x)), static_cast<int>(std::floor(caret.y)),
        static_cast<int>(std::ceil(caret.width)), static_cast<int>(std::ceil(caret.height)) };
    if (im_)
        gtk_im_context_set_cursor_location(im_, &r);
}

void GtkLayeredWindow::RunModal()
{
    if (modalLoop_)
        return;
    modalLoop_ = g_main_loop_new(nullptr, FALSE);
    GMainLoop* loop = modalLoop_;
    auto alive = alive_;
    modalWindows_.push_back(this);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    // The window may have gone while its loop ran (EndModal ran in its destructor).
    if (*alive)
        modalLoop_ = nullptr;
}

void GtkLayeredWindow::EndModal()
{
    if (!modalLoop_)
        return;
    std::erase(modalWindows_, this);
    g_main_loop_quit(modalLoop_);
    modalLoop_ = nullptr; // RunModal unrefs it
}

void GtkLayeredWindow::EndAllModal()
{
    const std::vector<GtkLayeredWindow*> windows = modalWindows_;
    for (GtkLayeredWindow* w : windows)
        w->EndModal();
}

namespace {

    // The X window of a realised GTK window and its scale (X pixels per frame pixel).
    struct XTarget {
        Display* display = nullptr;
        Window xid = 0;
        int scale = 1;
    };

    bool XTargetOf(GtkWidget* widget, int scale, XTarget& to)
    {
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
            return false;
        to.display = GDK_WINDOW_XDISPLAY(gdkWindow);
        to.xid = GDK_WINDOW_XID(gdkWindow);
        to.scale = scale;
        return true;
    }

    void AppendXRectangles(const cairo_region_t* region, int scale, std::vector<XRectangle>& out)
    {
        const int n = cairo_region_num_rectangles(region);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            out.push_back({ static_cast<short>(r.x * scale), static_cast<short>(r.y * scale),
                static_cast<unsigned short>(r.width * scale), static_cast<unsigned short>(r.height * scale) });
        }
    }

    // cairo gives a region's rectangles in bands, top to bottom and left to right in each.
    void CombineRegion(const XTarget& t, int kind, const cairo_region_t* region, int op)
    {
        thread_local std::vector<XRectangle> rects;
        rects.clear();
        AppendXRectangles(region, t.scale, rects);
        XShapeCombineRectangles(
            t.display, t.xid, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), op, YXBanded);
    }

} // namespace

void GtkLayeredWindow::ApplyShapes()
{
    RebuildShapeFromPieces();
    XTarget t;
    if (!XTargetOf(window_, ShapeScale(), t))
        return; // OnMap sends them
    CombineRegion(t, ShapeInput, shape_, ShapeSet);
    // Composited, the alpha channel does the showing; without a compositor an RGBA window is a
    // black box, so the bounding shape has to cut the digits out.
    if (gdk_screen_is_composited(screen_))
        XShapeCombineMask(t.display, t.xid, ShapeBounding, 0, 0, None, ShapeSet);
    else
        CombineRegion(t, ShapeBounding, shape_, ShapeSet);
    XFlush(t.display);
}

// The box is cut out of the shape the X window has and its new runs put back: two small
// requests instead of the whole shape, which is the same for every pixel outside the box.
bool GtkLayeredWindow::ApplyShapesInBox(const cairo_rectangle_int_t& box, const cairo_region_t* inBox)
{
    XTarget t;
    if (!XTargetOf(window_, ShapeScale(), t))
        return false;
    XRectangle cut { static_cast<short>(box.x * t.scale), static_cast<short>(box.y * t.scale),
        static_cast<unsigned short>(box.width * t.scale), static_cast<unsigned short>(box.height * t.scale) };
    const bool bounding = !gdk_screen_is_composited(screen_);
    for (int kind : { ShapeInput, ShapeBounding }) {
        if (kind == ShapeBounding && !bounding)
            continue;
        XShapeCombineRectangles(t.display, t.xid, kind, 0, 0, &cut, 1, ShapeSubtract, Unsorted);
        CombineRegion(t, kind, inBox, ShapeUnion);
    }
    return true;
}

void GtkLayeredWindow::SendShapeRuns(
    const std::vector<cairo_rectangle_int_t>& cuts, const std::vector<cairo_rectangle_int_t>& runs, bool whole)
{
    XTarget t;
    if (!XTargetOf(window_, ShapeScale(), t))
        return;
    thread_local std::vector<XRectangle> rects;
    rects.clear();
    for (const cairo_rectangle_int_t& r : runs)
        rects.push_back({ static_cast<short>(r.x * t.scale), static_cast<short>(r.y * t.scale),
            static_cast<unsigned short>(r.width * t.scale), static_cast<unsigned short>(r.height * t.scale) });
    thread_local std::vector<XRectangle> cutRects;
    cutRects.clear();
    for (const cairo_rectangle_int_t& c : cuts)
        cutRects.push_back({ static_cast<short>(c.x * t.scale), static_cast<short>(c.y * t.scale),
            static_cast<unsigned short>(c.width * t.scale), static_cast<unsigned short>(c.height * t.scale) });
    const bool bounding = !gdk_screen_is_composited(screen_);
    for (int kind : { ShapeInput, ShapeBounding }) {
        if (kind == ShapeBounding && !bounding)
            continue;
        if (whole) {
            XShapeCombineRectangles(
                t.display, t.xid, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet, Unsorted);
        } else {
            XShapeCombineRectangles(t.display, t.xid, kind, 0, 0, cutRects.data(), static_cast<int>(cutRects.size()),
                ShapeSubtract, Unsorted);
            XShapeCombineRectangles(
                t.display, t.xid, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeUnion, Unsorted);
        }
    }
    if (bounding)
        return;
    if (whole)
        XShapeCombineMask(t.display, t.xid, ShapeBounding, 0, 0, None, ShapeSet);
}

// After frames of pieces the shape lives on the server only; the whole of it, when needed
// (a map, a compositor coming or going), comes from the last frame's pieces.
void GtkLayeredWindow::RebuildShapeFromPieces()
{
    if (!shapeFromPieces_)
        return;
    shapeFromPieces_ = false;
    if (!pieces_)
        return;
    std::vector<cairo_rectangle_int_t> runs;
    PieceFrame frame = lastPieceFrame_;
    frame.placements = lastPieces_.data();
    frame.count = lastPieces_.size();
    pieces_->ShapeRuns(frame, { 0, 0, frame.width, frame.height }, runs);
    cairo_region_destroy(shape_);
    shape_ = cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

void GtkLayeredWindow::OnMap(GtkWidget*, gpointer data) { static_cast<GtkLayeredWindow*>(data)->ApplyShapes(); }

gboolean GtkLayeredWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    GdkWindow* gdkWindow = gtk_widget_get_window(self->window_);
    if (self->piecesShown_ && self->pieces_ && self->pieces_->FramePixmap() && gdkWindow) {
        // The window shows the server's frame: an expose repaints from there.
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_surface_t* server
            = cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(gdkWindow), self->pieces_->FramePixmap(),
                gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdkWindow)), self->width_, self->height_);
        // The server's frame is in device pixels, like the window.
        cairo_surface_set_device_scale(server, self->frameScale_, self->frameScale_);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cr, server, 0, 0);
        cairo_paint_with_alpha(cr, self->piecesAlpha_ / 255.0);
        cairo_surface_destroy(server);
    } else {
        if (self->frame_)
            cairo_set_source_surface(cr, self->frame_, 0, 0);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return TRUE;
}

gboolean GtkLayeredWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    // GDK adds a 2BUTTON_PRESS after the second press; the count below flags that press itself,
    // as the toolkit's desktop does, so the synthetic events are not needed.
    if (event->type != GDK_BUTTON_PRESS)
        return TRUE;
    RememberTriggerEvent(reinterpret_cast<GdkEvent*>(event));
    const int button = static_cast<int>(event->button);
    MouseEvent e = ToMouseEvent(
        event->x, event->y, event->x_root, event->y_root, button, event->state | ButtonMask(button), event->time);
    GtkSettings* settings = gtk_widget_get_settings(self->window_);
    int doubleTime = 400, doubleDistance = 5;
    g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance", &doubleDistance, nullptr);
    e.doubleClick = !self->lastPressWasDouble_ && button == self->lastPressButton_
        && event->time - self->lastPressTime_ <= static_cast<uint32_t>(doubleTime)
        && std::abs(event->x_root - self->lastPressX_) <= doubleDistance
        && std::abs(event->y_root - self->lastPressY_) <= doubleDistance;
    self->lastPressWasDouble_ = e.doubleClick;
    self->lastPressButton_ = button;
    self->lastPressTime_ = event->time;
    self->lastPressX_ = event->x_root;
    self->lastPressY_ = event->y_root;
    // Without a window manager (or with one that does not focus on click) a click still
    // gives a tool window the keyboard.
    if (self->kind_ == WindowKind::Tool && !self->focused_)
        gdk_window_focus(gtk_widget_get_window(self->window_), event->time);
    auto alive = self->alive_;
    if (!Fire(self->OnMouseDown, alive, e))
        return TRUE;
    if (gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent*>(event)))
        Fire(self->OnContextMenu, alive, e);
    return TRUE;
}

gboolean GtkLayeredWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    const int button = static_cast<int>(event->button);
    const MouseEvent e = ToMouseEvent(
        event->x, event->y, event->x_root, event->y_root, button, event->state & ~ButtonMask(button), event->time);
    Fire(self->OnMouseUp, self->alive_, e);
    return TRUE;
}

gboolean GtkLayeredWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    const MouseEvent e = ToMouseEvent(event->x, event->y, event->x_root, event->y_root, 0, event->state, event->time);
    Fire(self->OnMouseMove, self->alive_, e);
    return TRUE;
}

gboolean GtkLayeredWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    WheelEvent e;
    e.x = event->x;
    e.y = event->y;
    e.rootX = static_cast<int>(std::floor(event->x_root));
    e.rootY = static_cast<int>(std::floor(event->y_root));
    e.state = ToKeyState(event->state);
    switch (event->direction) {
    case GDK_SCROLL_UP:
        e.delta = 120;
        break;
    case GDK_SCROLL_DOWN:
        e.delta = -120;
        break;
    case GDK_SCROLL_LEFT:
        e.delta = -120, e.horizontal = true;
        break;
    case GDK_SCROLL_RIGHT:
        e.delta = 120, e.horizontal = true;
        break;
    case GDK_SCROLL_SMOOTH:
        // GDK's smooth deltas grow downwards and to the right, one unit a notch.
        if (event->delta_x != 0) {
            e.horizontal = true;
            e.delta = static_cast<int>(std::lround(event->delta_x * 120));
        } else {
            e.delta = static_cast<int>(std::lround(-event->delta_y * 120));
        }
        break;
    }
    if (e.delta != 0)
        Fire(self->OnMouseWheel, self->alive_, e);
    return TRUE;
}

gboolean GtkLayeredWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    // Crossings into and out of GTK's own child windows are no news for the owner.
    if (event->detail == GDK_NOTIFY_INFERIOR)
        return FALSE;
    // A new hover asks for the tooltip's text afresh.
    self->tipAsked_ = false;
    if (event->type == GDK_ENTER_NOTIFY)
        Fire(self->OnMouseEnter, self->alive_);
    else
        Fire(self->OnMouseLeave, self->alive_);
    return FALSE;
}

gboolean GtkLayeredWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    auto alive = self->alive_;
    const bool press = event->type == GDK_KEY_PRESS;
    // The virtual key names the key, not the character: look the key up without Shift and
    // Caps Lock (Shift+1 is still '1'); keypad keys keep their NumLock meaning.
    guint keyval = event->keyval;
    if (!(keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9)) {
        guint base = 0;
        if (gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gtk_widget_get_display(self->window_)),
                event->hardware_keycode, static_cast<GdkModifierType>(event->state & ~(GDK_SHIFT_MASK | GDK_LOCK_MASK)),
                event->group, &base, nullptr, nullptr, nullptr)
            && VirtualKeyFromKeyval(base) != 0)
            keyval = base;
    }
    KeyEvent k;
    k.key = VirtualKeyFromKeyval(keyval);
    k.state = ToKeyState(event->state);
    k.time = event->time;
    auto held = std::find(self->heldKeys_.begin(), self->heldKeys_.end(), event->hardware_keycode);
    if (press) {
        k.repeat = held != self->heldKeys_.end();
        if (!k.repeat)
            self->heldKeys_.push_back(event->hardware_keycode);
    } else if (held != self->heldKeys_.end()) {
        self->heldKeys_.erase(held);
    }
    if (k.key != 0 && !Fire(press ? self->OnKeyDown : self->OnKeyUp, alive, k))
        return TRUE;
    if (self->textInput_ && gtk_im_context_filter_keypress(self->im_, event))
        return TRUE; // the input method took it (its text comes as a commit)
    if (!press || !*alive)
        return TRUE;
    if (const char16_t c = ControlCharFor(k.key, (event->state & GDK_CONTROL_MASK) != 0)) {
        Fire(self->OnChar, alive, c, k.state);
        return TRUE;
    }
    // Without the input method, plain characters still arrive as text.
    if (!self->textInput_ && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) {
        const gunichar c = gdk_keyval_to_unicode(event->keyval);
        if (c >= 0x20 && c != 0x7f) {
            gchar utf8[8] = {};
            g_unichar_to_utf8(c, utf8);
            Fire(self->OnTextInput, alive, Utf16(utf8));
        }
    }
    return TRUE;
}

void GtkLayeredWindow::OnImCommit(GtkIMContext*, const gchar* text, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    const std::u16string utf16 = Utf16(text);
    if (!utf16.empty())
        Fire(self->OnTextInput, self->alive_, utf16);
}

gboolean GtkLayeredWindow::OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    const bool in = event->in != 0;
    if (in == self->focused_)
        return FALSE;
    self->focused_ = in;
    if (!in)
        self->heldKeys_.clear(); // their releases go elsewhere
    if (self->textInput_ && self->im_) {
        if (in)
            gtk_im_context_focus_in(self->im_);
        else
            gtk_im_context_focus_out(self->im_);
    }
    Fire(in ? self->OnFocusIn : self->OnFocusOut, self->alive_);
    return FALSE;
}

gboolean GtkLayeredWindow::OnGrabBroken(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<GtkLayeredWindow*>(data)->captured_ = false;
    return FALSE;
}

gboolean GtkLayeredWindow::OnQueryTooltip(
    GtkWidget* widget, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    const LogicalRect a = self->tooltipArea_;
    if (self->tooltip_.empty() && !self->OnTooltipQuery)
        return FALSE;
    // A hover timer started just before a right click can run out after the context menu took
    // the pointer: the tip would then open over the menu. No tips while another widget (a menu,
    // a modal window) holds the grab.
    if (GtkWidget* grab = gtk_grab_get_current(); grab && grab != widget)
        return FALSE;
    if (!keyboard && (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height))
        return FALSE;
    const std::string* text = &self->tooltip_;
    if (self->OnTooltipQuery) {
        // GTK asks again on every move while the tip is up: the owner's text is built once a
        // hover (the pointer entering the face), not once a move.
        if (!self->tipAsked_) {
            auto alive = self->alive_;
            auto query = self->OnTooltipQuery;
            std::string asked = Utf8(query(x, y));
            if (!*alive)
                return FALSE;
            self->askedTip_ = std::move(asked);
            self->tipAsked_ = true;
        }
        text = &self->askedTip_;
    }
    if (text->empty())
        return FALSE;
    gtk_tooltip_set_text(tooltip, text->c_str());
    // GTK hides the tip once the pointer leaves the area, and asks again.
    GdkRectangle area { static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
        static_cast<int>(std::ceil(a.width)), static_cast<int>(std::ceil(a.height)) };
    gtk_tooltip_set_tip_area(tooltip, &area);
    return TRUE;
}

void GtkLayeredWindow::OnRealize(GtkWidget* widget, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    if (self->im_)
        gtk_im_context_set_client_window(self->im_, gtk_widget_get_window(widget));
    self->ApplyCursor();
}

gboolean GtkLayeredWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    // GDK gives a toplevel's configure position in root coordinates, which also tracks the
    // window manager's moves (a drag) without a round trip per question.
    auto* self = static_cast<GtkLayeredWindow*>(data);
    // Before the window is mapped, configure events still tell of the unplaced window (0,0
    // until the window manager has framed it); the requested position stands until then.
    if (!self->mapped_)
        return FALSE;
    self->left_ = event->x;
    self->top_ = event->y;
    // A size of the window manager's own (a resize drag), not the answer to a push.
    const bool news = event->width != self->configuredWidth_ || event->height != self->configuredHeight_;
    self->configuredWidth_ = event->width;
    self->configuredHeight_ = event->height;
    if (news && self->width_ > 0 && (event->width != self->Width() || event->height != self->Height()))
        Fire(self->OnResize, self->alive_, event->width, event->height);
    return FALSE;
}

gboolean GtkLayeredWindow::OnMapChanged(GtkWidget*, GdkEvent* event, gpointer data)
{
    static_cast<GtkLayeredWindow*>(data)->mapped_ = event->type == GDK_MAP;
    return FALSE;
}

gboolean GtkLayeredWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    if (auto handler = self->OnCloseRequest)
        handler();
    else if (auto request = self->onCloseRequest_)
        request();
    else
        self->Hide();
    return TRUE; // the program decides when its window goes
}

void GtkLayeredWindow::OnCompositedChanged(GdkScreen*, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    // The visual is fixed at realisation; the shapes are what follows the compositor.
    self->ApplyShapes();
    gtk_widget_queue_draw(self->window_);
}

void GtkLayeredWindow::OnScaleNotify(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkLayeredWindow*>(data);
    self->ApplyShapes(); // kept in X pixels
    gtk_widget_queue_draw(self->window_);
    Fire(self->OnScaleChanged, self->alive_, self->ScaleFactor());
}

} // namespace hx
