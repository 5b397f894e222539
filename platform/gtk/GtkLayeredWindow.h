// The layered window on X11: an undecorated, keep-above GTK window with the screen's RGBA
// visual, kept off the taskbar and pager, painted only from pushed premultiplied frames, with
// the input shape (and, without a compositor, the bounding shape) cut from the frame's alpha.
// A clock window also keeps the clock's pieces on the server; a tool window takes key focus
// and input-method text.
#pragma once

#include "platform/LayeredWindow.h"
#include "platform/PiecesWindow.h"

#include <cairo.h>
#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <vector>

namespace hx {

class XRenderPieces; // X headers stay out of this one: their macros clash with other code

class GtkLayeredWindow final : public ILayeredWindow, public IPiecesWindow {
public:
    // onCloseRequest runs when the window manager asks the window to close (at logout, when
    // no session manager tells the program first) and the owner set no OnCloseRequest; the
    // window itself stays. Without either, the window hides.
    GtkLayeredWindow(const std::string& title, WindowKind kind, std::function<void()> onCloseRequest);
    ~GtkLayeredWindow() override;
    GtkLayeredWindow(const GtkLayeredWindow&) = delete;
    GtkLayeredWindow& operator=(const GtkLayeredWindow&) = delete;

    void SetPosition(int left, int top) override;
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return width_ / frameScale_; }
    int Height() const override { return height_ / frameScale_; }

    void Show() override;
    void Hide() override;
    bool IsShowing() const override;

    // With `changed`, only the boxes' hull is scaled, compared, reshaped and sent; an empty
    // box costs nothing.
    void Push(const LayerFrame& frame, std::span<const PixelBox> changed = {}) override;
    int ScaleFactor() const override;
    void SetCursor(MouseCursor shape) override;
    void SetCapture(bool on) override;
    bool HasCapture() const override { return captured_; }
    void SetTooltip(const std::u16string& text, const LogicalRect& area) override;
    void SetTextInput(bool on) override;
    void SetImeCursor(const LogicalRect& caret) override;
    bool HasFocus() const override { return focused_; }
    void RunModal() override;
    void EndModal() override;
    bool InModal() const override { return modalLoop_ != nullptr; }
    void BeginResize(ResizeEdge edge, const MouseEvent& from) override;
    IPiecesWindow* Pieces() override { return kind_ == WindowKind::Clock ? this : nullptr; }

    // On the X server, through the Render extension, once the window is on the screen with
    // the frame's size and a 32-bit visual; false before that (the first frames and every
    // resize go through Push).
    bool TakesPieces() const override { return !piecesRefused_ && mapped_ && frame_; }
    bool ShowPieces(const PieceFrame& frame, uint8_t constantAlpha) override;
    // Uploads them to the server now (the clock's warm-up draws the next minutes ahead).
    bool KeepPieces(const PieceFrame& frame) override;
    void BeginMove(const MouseEvent& from) override;

    GtkWidget* Widget() const { return window_; }
    // Ends every window's modal run: the program's loop is ending (a nested loop would hold
    // the outer one until the window closed).
    static void EndAllModal();

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnMapChanged(GtkWidget*, GdkEvent* event, gpointer self);
    static void OnCompositedChanged(GdkScreen*, gpointer self);
    static void OnScaleNotify(GObject*, GParamSpec*, gpointer self);
    static void OnMap(GtkWidget*, gpointer self);
    static void OnRealize(GtkWidget*, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
    static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip*, gpointer self);
    static void OnImCommit(GtkIMContext*, const gchar* text, gpointer self);

    void PushFrame(const LayerFrame& frame, const PixelBox* changed);
    // Device pixels of the X window per device pixel of the frame (1 when they match).
    int ShapeScale() const;
    void ReleaseCapture();
    void ApplyCursor();

    // The shapes are kept on the X window by this class alone, never through GTK: GDK would
    // check clicks against its own copy, which a box update cannot refresh cheaply.
    void ApplyShapes();
    // true when requests were queued that still need a flush
    bool ApplyShapesInBox(const cairo_rectangle_int_t& box, const cairo_region_t* inBox);
    // Sends the box straight to the window when it is on the screen with the frame's size;
    // false when GTK's redraw has to do it.
    bool PutDirect(const cairo_rectangle_int_t& box);
    void ReleaseGc();
    bool EnsurePieces();
    void SendShapeRuns(
        const std::vector<cairo_rectangle_int_t>& cuts, const std::vector<cairo_rectangle_int_t>& runs, bool whole);
    void RebuildShapeFromPieces();
    void CountFrame();
    bool EnsureSurface(int width, int height); // true when the frame surface was replaced

    WindowKind kind_;
    GtkWidget* window_ = nullptr;
    GdkScreen* screen_ = nullptr;
    gulong compositedHandler_ = 0;
    std::function<void()> onCloseRequest_;
    cairo_surface_t* frame_ = nullptr; // the last pushed frame, constant alpha applied
    cairo_region_t* shape_ = nullptr; // pixels with alpha > 0 of that frame
    uint8_t frameAlpha_ = 0; // the constant alpha frame_ was scaled with
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0; // size in frame (device) pixels
    int frameScale_ = 1; // the last frame's scale
    bool showing_ = false;
    bool moved_ = false;
    bool mapped_ = false; // configure positions count only once the window manager has it
    int configuredWidth_ = 0, configuredHeight_ = 0; // the last configure event's size
    unsigned long frames_ = 0;
    void* gc_ = nullptr; // the X graphics context of PutDirect (GC), made on first use
    void* gcDisplay_ = nullptr; // the Display it belongs to
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The pieces path: the server's frame, and whether the window shows it (then frame_ is
    // stale, and the next Push sends its whole frame).
    std::unique_ptr<XRenderPieces> pieces_;
    unsigned long piecesWindow_ = 0; // the X window pieces_ was made for
    bool piecesRefused_ = false; // this window's visual or server cannot
    bool piecesShown_ = false;
    bool piecesLogged_ = false; // the first pieces frame is logged once
    uint8_t piecesAlpha_ = 0;
    std::vector<cairo_rectangle_int_t> pieceRuns_, pieceCuts_;
    // The last pieces frame (its pieces' pixels are on the server), for a whole shape later.
    std::vector<PiecePlacement> lastPieces_;
    PieceFrame lastPieceFrame_;
    bool shapeFromPieces_ = false; // shape_ is stale: the server has the pieces' shape
    // Input: the click counting that flags a double click's second press, held keys (for
    // auto-repeat), the input method, capture, cursor and tooltip.
    uint32_t lastPressTime_ = 0;
    int lastPressButton_ = 0;
    double lastPressX_ = 0, lastPressY_ = 0;
    bool lastPressWasDouble_ = true;
    std::vector<unsigned> heldKeys_;
    GtkIMContext* im_ = nullptr;
    bool textInput_ = true;
    bool focused_ = false;
    bool captured_ = false;
    MouseCursor cursor_ = MouseCursor::Default;
    std::string tooltip_;
    LogicalRect tooltipArea_;
    std::string askedTip_; // OnTooltipQuery's text for the hover now
    bool tipAsked_ = false;
    GMainLoop* modalLoop_ = nullptr;
    static inline std::vector<GtkLayeredWindow*> modalWindows_; // UI thread only
};

} // namespace hx
