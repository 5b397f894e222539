/*
 * The scene component holds the root objects, a drawing canvas and a background fill brush. It
 * links to a layered window: it hooks the window's input events to the routers, keeps the canvas
 * sized and scaled, and fits the root to its area. It tracks the hovered, focused, captured and
 * active objects, and free notifications clear them. A style library is joined through the static
 * hooks the toolkit sets. The shared alive_ flag turns false in the destructor, and every deferred
 * call checks it before it touches the scene.
 */
#include "scene/host/TvxScene.h"

#include "scene/ClassBuilder.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>

namespace hx {

HX_REGISTER_CLASS(TvxScene, TComponent)
{
    b.Enum("Align", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" }, &TvxScene::Align,
         &TvxScene::SetAlign)
        .Default(TAlign::alNone);
    b.Integer("Width", &TvxScene::Width, &TvxScene::SetWidth).Default(100);
    b.Integer("Height", &TvxScene::Height, &TvxScene::SetHeight).Default(100);
    b.Boolean("AnimatedCaret", &TvxScene::AnimatedCaret, &TvxScene::SetAnimatedCaret).Default(true);
    b.Object("Fill", &TvxScene::Fill);
    b.Boolean("Transparency", &TvxScene::Transparency, &TvxScene::SetTransparency).Default(false);
    b.Boolean("TabStop", &TvxScene::TabStop, &TvxScene::SetTabStop).Default(false);
    b.Component<TvxObject>("ActiveControl", &TvxScene::ActiveControl, &TvxScene::SetActiveControl);
    b.Component<TComponent>("Style", &TvxScene::StyleAsComponent, &TvxScene::SetStyleComponent);
    // The designer's snapping switches: kept so that stored forms read and write them back.
    for (auto entry : { std::pair { "DesignSnapGridShow", TvxScene::SnapGridShow },
             std::pair { "DesignSnapToGrid", TvxScene::SnapToGrid },
             std::pair { "DesignSnapToLines", TvxScene::SnapToLines } }) {
        // The designer's switches are always written, since the stored-check lambda returns true.
        const char* name = entry.first;
        auto f = entry.second;
        b.DefinedValue(
            name, [](const TvxScene&) { return true; }, [f](const TvxScene& s) { return TValue(s.Design(f)); },
            [f](TvxScene& s, const TValue& v) {
                // A stored value that is not a bool switches the flag off instead of failing the
                // read.
                const bool* on = std::get_if<bool>(&v);
                s.SetDesign(f, on && *on);
            });
    }
}

// The canvas starts at 100 by 100, the published default Width and Height.
TvxScene::TvxScene(TComponent* owner)
    : TComponent(owner)
    , canvas_(CreateCanvas(100, 100))
    , fill_(std::make_unique<TvxBrush>(vgBrushNone, 0xFF000000))
{
    // A new background covers everything, so the queue is dropped and one whole-area rectangle
    // replaces it.
    fill_->OnChange = [this](TObject*) {
        pending_.Clear();
        AddUpdateRect({ 0, 0, float(width_), float(height_) });
    };
}

// The alive flag goes false first, so posted passes, the load timer and handlers still on the
// stack see that the scene is gone.
TvxScene::~TvxScene()
{
    *alive_ = false;
    if (loadTimer_ && platform_)
        platform_->StopTimer(loadTimer_);
    // The window's handlers are cleared before anything else is freed, so input cannot reach a
    // half-destroyed scene.
    AttachWindow(nullptr, platform_);
    hovered_ = nullptr;
    focused_ = nullptr;
    captured_ = nullptr;
    SetStyle(nullptr);
    // Each root leaves the list through RemoveObject as it is destroyed.
    while (!roots_.empty()) {
        TvxObject* root = roots_.back();
        if (root->Owner())
            root->Owner()->RemoveComponent(root);
        delete root;
    }
}

void TvxScene::SetTransparency(bool v)
{
    if (v == transparency_)
        return;
    transparency_ = v;
    // A 10000 by 10000 rectangle stands for the whole area whatever the current size.
    AddUpdateRect({ 0, 0, 10000, 10000 });
}

// The free notification moves to the new control, so its destruction clears activeControl_. During
// a load only the reference is kept; focus is given only outside a load.
void TvxScene::SetActiveControl(TvxObject* control)
{
    if (control == activeControl_)
        return;
    if (activeControl_)
        activeControl_->RemoveFreeNotification(this);
    activeControl_ = control;
    if (!control)
        return;
    control->FreeNotification(this);
    if (!IsLoading() && control->IsVisual())
        static_cast<TvxVisualObject*>(control)->SetFocus();
}

void TvxScene::SetSize(int width, int height)
{
    // Negative sizes clamp to zero. An unchanged size returns before any redraw, while a new one
    // resizes the buffer, forces a whole push and queues everything.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    canvas_->ResizeBuffer(width_, height_);
    fullPushNeeded_ = true;
    FitRoot();
    QueueAll();
}

// The root takes the scene's whole area in its own units; a root turned a quarter swaps its
// width and height and is placed so that it still covers the scene.
void TvxScene::FitRoot()
{
    TvxObject* root = GetRoot();
    if (!root || !root->IsVisual())
        return;
    auto* v = static_cast<TvxVisualObject*>(root);
    // A zero scale counts as 1 so that the divisions below stay finite.
    const float sx = v->Scale()->X() != 0 ? v->Scale()->X() : 1;
    const float sy = v->Scale()->Y() != 0 ? v->Scale()->Y() : 1;
    const float a = v->RotateAngle();
    const float w = float(width_), h = float(height_);
    // For example, a 200 by 100 scene with the root at 90 degrees and scale 1 gives the bounds
    // (50, -50, 100, 200): the root is 100 wide and 200 tall, centred.
    if (a == 90 || a == -90 || a == 270 || a == -270)
        v->SetBounds((w - h) / 2, -(w - h) / 2, h / sy, w / sx);
    else
        v->SetBounds(0, 0, w / sx, h / sy);
}

void TvxScene::AttachWindow(ILayeredWindow* window, IPlatform* platform)
{
    // The platform is kept even when the window is unchanged; a null platform keeps the old one.
    if (platform)
        platform_ = platform;
    if (window == window_)
        return;
    if (window_) {
        // The old window's callbacks are cleared so that it stops calling this scene.
        window_->OnMouseDown = nullptr;
        window_->OnMouseUp = nullptr;
        window_->OnMouseMove = nullptr;
        window_->OnMouseWheel = nullptr;
        window_->OnMouseLeave = nullptr;
        window_->OnKeyDown = nullptr;
        window_->OnKeyUp = nullptr;
        window_->OnChar = nullptr;
        window_->OnTextInput = nullptr;
        window_->OnScaleChanged = nullptr;
    }
    window_ = window;
    if (!window_)
        return;
    HookWindow();
    // A new window brings its own scale, so the buffer is rebuilt and pushed whole.
    canvas_->SetScale(window_->ScaleFactor());
    canvas_->ResizeBuffer(width_, height_);
    fullPushNeeded_ = true;
    FitRoot();
    QueueAll();
}

void TvxScene::HookWindow()
{
    window_->OnMouseDown = [this](const MouseEvent& e) { MouseDown(e); };
    window_->OnMouseUp = [this](const MouseEvent& e) { MouseUp(e); };
    window_->OnMouseMove = [this](const MouseEvent& e) { MouseMove(e); };
    window_->OnMouseWheel = [this](const WheelEvent& e) { MouseWheel(e); };
    window_->OnMouseLeave = [this] { MouseLeave(); };
    window_->OnKeyDown = [this](const KeyEvent& e) { KeyDown(e); };
    window_->OnKeyUp = [this](const KeyEvent& e) { KeyUp(e); };
    window_->OnChar = [this](char16_t code, unsigned state) { Char(code, state); };
    window_->OnTextInput = [this](const std::u16string& text) { TextInput(text); };
    window_->OnScaleChanged = [this](int scale) {
        // A new scale is a new buffer: everything is drawn and pushed again.
        canvas_->SetScale(scale);
        fullPushNeeded_ = true;
        QueueAll();
    };
}

void TvxScene::Showing()
{
    // The hidden window's contents may be stale, so the first frame after showing goes whole.
    fullPushNeeded_ = true;
    QueueAll();
}

// ---- the tree's link ----

void TvxScene::AddObject(TvxObject* obj)
{
    if (!obj)
        return;
    // An object leaves its old parent or other scene first, so that it sits in only one list; a
    // duplicate is not added twice.
    if (obj->Parent())
        obj->Parent()->RemoveObject(obj);
    else if (obj->Scene() && obj->Scene() != this)
        obj->Scene()->RemoveObject(obj);
    if (std::find(roots_.begin(), roots_.end(), obj) == roots_.end())
        roots_.push_back(obj);
    obj->SetScene(this);
    // While the scene is destroying, no bounds are recalculated and nothing is repainted.
    if (IsDestroying())
        return;
    if (obj->IsVisual()) {
        auto* v = static_cast<TvxVisualObject*>(obj);
        v->RecalcUpdateRect();
        v->RecalcAbsolute();
        v->Repaint();
    }
    FitRoot();
}

void TvxScene::RemoveObject(TvxObject* obj)
{
    auto it = std::find(roots_.begin(), roots_.end(), obj);
    if (it == roots_.end())
        return;
    // The whole area is queued, since the removed root's pixels must be painted over.
    AddUpdateRect({ 0, 0, float(width_), float(height_) });
    obj->SetScene(nullptr);
    // Notification clears any hovered, focused, captured or active pointer that still names the
    // object.
    Notification(obj, opRemove);
    roots_.erase(std::find(roots_.begin(), roots_.end(), obj));
}

void TvxScene::SetStyle(TvxResources* style)
{
    // The hooks are null before StartToolkit and after EndToolkit; then no registration happens
    // and styleComponent_ stays null.
    if (style == style_)
        return;
    if (style_ && StyleRegistration)
        StyleRegistration(style_, *this, false);
    if (styleComponent_)
        styleComponent_->RemoveFreeNotification(this);
    style_ = style;
    styleComponent_ = style_ && StyleComponent ? StyleComponent(style_) : nullptr;
    if (styleComponent_)
        styleComponent_->FreeNotification(this);
    if (style_ && StyleRegistration)
        StyleRegistration(style_, *this, true);
    if (!IsDestroying())
        UpdateStyle();
}

void TvxScene::SetStyleComponent(TComponent* component)
{
    SetStyle(component && StyleFromComponent ? StyleFromComponent(component) : nullptr);
}

void TvxScene::UpdateStyle()
{
    if (TvxObject* root = GetRoot())
        root->UpdateStyle();
}

void TvxScene::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == activeControl_)
        activeControl_ = nullptr;
    if (component == captured_) {
        captured_ = nullptr;
        // The window's mouse capture is released too, so it does not outlive the captured object.
        if (window_)
            window_->SetCapture(false);
    }
    if (component == hovered_)
        hovered_ = nullptr;
    if (component == focused_)
        focused_ = nullptr;
    if (component == styleComponent_) {
        // The library is being destroyed (its own part already is): it is not told again.
        styleComponent_ = nullptr;
        style_ = nullptr;
        if (!IsDestroying())
            UpdateStyle();
    }
}

// During a pass the pass's own copy is reported; otherwise the pending queue is.
int TvxScene::GetUpdateRectsCount() const { return rendering_ ? int(passRects_.size()) : int(pending_.Count()); }

TvxRect TvxScene::GetUpdateRect(int i) const
{
    const std::vector<TvxRect>& rects = rendering_ ? passRects_ : pending_.Rects();
    // An index out of range yields an empty rectangle.
    return i >= 0 && size_t(i) < rects.size() ? rects[size_t(i)] : TvxRect {};
}

void TvxScene::SetCaptured(TvxObject* obj)
{
    captured_ = obj;
    if (window_)
        window_->SetCapture(obj != nullptr);
}

void TvxScene::SetFocused(TvxObject* obj)
{
    if (obj == focused_)
        return;
    std::shared_ptr<bool> alive = alive_;
    // focused_ changes before KillFocus runs, so the old object's handler already sees the new
    // focus and may move it elsewhere.
    TvxObject* old = focused_;
    focused_ = obj;
    if (old && old->IsVisual())
        static_cast<TvxVisualObject*>(old)->KillFocus();
    if (!*alive)
        return;
    // KillFocus may have moved the focus on (or the new object may be gone).
    if (focused_ == obj && obj && obj->IsVisual())
        static_cast<TvxVisualObject*>(obj)->EnterFocus();
    if (*alive)
        UpdateImeCursor();
}

TvxPoint TvxScene::LocalToScreen(TvxPoint p) const
{
    const float left = window_ ? float(window_->Left()) : 0;
    const float top = window_ ? float(window_->Top()) : 0;
    // The point is truncated to whole pixels before the window's position is added.
    return { float(int(p.X)) + left, float(int(p.Y)) + top };
}

// The caret's rectangle (or the focused object's when it shows none) places the input
// method's candidate window beside the text being typed.
void TvxScene::UpdateImeCursor()
{
    if (!window_ || !focused_ || !focused_->IsVisual())
        return;
    auto* v = static_cast<TvxVisualObject*>(focused_);
    TvxVisualObject* caret = v->Caret();
    const TvxRect r = caret && caret->Visible() ? caret->GetAbsoluteRect() : v->GetAbsoluteRect();
    window_->SetImeCursor({ r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top });
}

// ---- streaming ----

void TvxScene::SetParentComponent(TComponent* parent)
{
    parent_ = parent;
    // A scene owner adopts the scene: it sets the platform, fits the size and attaches its window
    // if it has one.
    if (auto* form = dynamic_cast<IvxSceneOwner*>(parent))
        form->AdoptScene(*this);
}

void TvxScene::GetChildren(const ChildProc& proc, TComponent*) const
{
    for (TvxObject* o : roots_) {
        // Only stored roots are streamed out; the others are left out of the layout.
        if (o->Stored())
            proc(o);
    }
}

void TvxScene::Loaded()
{
    TComponent::Loaded();
    savedCursor_ = crDefault;
    // Snapping to lines overrides snapping to the grid.
    if (design_[SnapToLines])
        design_[SnapToGrid] = false;
    // Requests made while the tree was read were dropped; one pass right after loading makes
    // up for them. Without a window there is nothing to draw yet: attaching one queues it all.
    if (!platform_ || !window_)
        return;
    std::weak_ptr<bool> alive = alive_;
    // The timer stops itself on its first tick, so QueueAll runs once. The callback checks both
    // expiry and a false flag, because the destructor lowers the flag before the shared flag is
    // released.
    loadTimer_ = platform_->StartTimer(1, [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        platform_->StopTimer(loadTimer_);
        loadTimer_ = 0;
        QueueAll();
    });
}

} // namespace hx
