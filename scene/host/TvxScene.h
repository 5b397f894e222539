// TvxScene: hosts a tree of scene objects on a layered window. It redraws only the requested
// rectangles into its canvas, once per loop turn, pushes the changed boxes to the window, and
// turns the window's mouse, key, text and focus events into the tree's events.
#pragma once

#include "platform/Platform.h"
#include "scene/Component.h"
#include "scene/IvxScene.h"
#include "scene/canvas/TvxBrush.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/host/IvxSceneOwner.h"
#include "scene/host/UpdateRegion.h"
#include "scene/visual/VisualEvents.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hx {

class TvxVisualObject;

// The scene's place in its form: the form's whole client area, or its stored size.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TvxScene : public TComponent, public IvxScene {
    HX_CLASS(TvxScene)

    explicit TvxScene(TComponent* owner);
    ~TvxScene() override;

    // Published properties.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a) { align_ = a; }
    bool AnimatedCaret() const { return animatedCaret_; }
    void SetAnimatedCaret(bool v) { animatedCaret_ = v; }
    TvxBrush* Fill() const { return fill_.get(); }
    bool Transparency() const { return transparency_; }
    void SetTransparency(bool v);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    TvxObject* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TvxObject* control);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int w) { SetSize(w, height_); }
    void SetHeight(int h) { SetSize(width_, h); }
    // Resizes the canvas and fits the first root object (SetBounds of the control).
    void SetSize(int width, int height);

    // The window the scene draws on (the form's); nullptr detaches. While no window is
    // attached, or it is hidden, repaint requests are dropped: showing queues the whole area.
    void AttachWindow(ILayeredWindow* window, IPlatform* platform);
    ILayeredWindow* Window() const { return window_; }
    IPlatform* Platform() const { return platform_; }
    void SetPlatform(IPlatform* platform) { platform_ = platform; }
    // The window became visible: everything is drawn again.
    void Showing();
    // Takes the finished pass instead of the window (a scene drawn somewhere else).
    std::function<void(TvxScene&)> OnFlush;

    // The drawing pass over the pending rectangles, and the push of what it drew.
    virtual void Render();
    void UpdateLayered();
    int PassCount() const { return passCount_; }
    // The rectangles the last pass drew (its clip), in scene pixels.
    const std::vector<TvxRect>& LastPassRects() const { return lastPass_; }
    const std::u16string& Hint() const { return hint_; }
    bool IsRendering() const { return rendering_; }

    // Input as the window reports it (the window's handlers call these; tests may too).
    void MouseDown(const MouseEvent& e);
    void MouseMove(const MouseEvent& e);
    void MouseUp(const MouseEvent& e);
    void MouseWheel(const WheelEvent& e);
    void MouseLeave();
    void KeyDown(const KeyEvent& e);
    void KeyUp(const KeyEvent& e);
    void Char(char16_t code, unsigned state);
    void TextInput(const std::u16string& text);
    // Key dispatch: dialog keys to the root first, Escape, Tab, then the focused object.
    void DispatchKeyDown(uint16_t key, char16_t keyChar, TShiftState shift);
    // Moves the focus to the next (or previous) focusable object, wrapping at the ends.
    void TabFocus(bool backward);

    // Style registration: the style library tells its scenes when it changes.
    static inline std::function<void(TvxResources* style, TvxScene& scene, bool registered)> StyleRegistration;
    // The component a style library is (filled with the styles), so that the scene hears of its
    // destruction and drops it.
    static inline std::function<TComponent*(TvxResources* style)> StyleComponent;
    // The library a stored Style reference names (nullptr when the component is none).
    static inline std::function<TvxResources*(TComponent* component)> StyleFromComponent;
    TComponent* StyleAsComponent() const { return styleComponent_; }
    void SetStyleComponent(TComponent* component);

    // IvxScene.
    void AddObject(TvxObject* obj) override;
    void RemoveObject(TvxObject* obj) override;
    void BeginWindowMove() override;
    void BeginWindowResize() override;
    void AddUpdateRect(const TvxRect& r) override;
    TvxObject* GetActiveControl() const override { return activeControl_; }
    bool GetDisableUpdate() const override { return disableUpdate_; }
    void SetDisableUpdate(bool disable) override { disableUpdate_ = disable; }
    bool IsDesigning() const override { return TComponent::IsDesigning(); }
    TvxCanvas* GetCanvas() const override { return canvas_.get(); }
    TvxObject* GetRoot() const override { return roots_.empty() ? nullptr : roots_.front(); }
    TComponent* GetOwner() const override { return Owner(); }
    TComponent* GetComponent() override { return this; }
    TvxResources* GetStyle() const override { return style_; }
    void SetStyle(TvxResources* style) override;
    bool GetTransparency() const override { return transparency_; }
    void UpdateStyle() override;
    void Notification(TComponent* component, TOperation operation) override;
    int GetUpdateRectsCount() const override;
    TvxRect GetUpdateRect(int i) const override;
    void SetCaptured(TvxObject* obj) override;
    TvxObject* GetCaptured() const override { return captured_; }
    void SetFocused(TvxObject* obj) override;
    TvxObject* GetFocused() const override { return focused_; }
    TvxPoint GetMousePos() const override { return mousePos_; }
    TvxPoint LocalToScreen(TvxPoint p) const override;
    bool GetAnimatedCaret() const override { return animatedCaret_; }

    const std::vector<TvxObject*>& Roots() const { return roots_; }
    TvxObject* Hovered() const { return hovered_; }

    // Streaming: the scene is a child of its form.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return parent_; }
    void SetParentComponent(TComponent* parent) override;
    void GetChildren(const ChildProc& proc, TComponent* root) const override;
    void Loaded() override;
    // The designer's snapping switches ("DesignSnapToLines" turns grid snapping off when loaded).
    enum DesignFlag { SnapGridShow, SnapToGrid, SnapToLines };
    bool Design(DesignFlag f) const { return design_[f]; }
    void SetDesign(DesignFlag f, bool on) { design_[f] = on; }

private:
    bool Accepting() const;
    void QueueAll() { AddUpdateRect({ 0, 0, 65535, 65535 }); }
    void PostPass();
    void FitRoot();
    void PaintBackground();
    void PaintRoots();
    TvxVisualObject* ObjectAt(TvxPoint p) const;
    void UpdateImeCursor();
    void ApplyCursor(TCursor cursor);
    IvxSceneOwner* ModalOwner() const;
    void HookWindow();

    std::unique_ptr<TvxCanvas> canvas_;
    std::unique_ptr<TvxBrush> fill_;
    TAlign align_ = TAlign::alNone;
    bool animatedCaret_ = true;
    bool transparency_ = false;
    bool tabStop_ = false;
    int width_ = 100, height_ = 100;
    TComponent* parent_ = nullptr;
    TvxObject* activeControl_ = nullptr;
    TvxResources* style_ = nullptr;
    TComponent* styleComponent_ = nullptr;
    bool design_[3] = { false, false, false };

    std::vector<TvxObject*> roots_;
    TvxUpdateRegion pending_;
    std::vector<TvxRect> passRects_; // the rectangles of the pass that runs
    std::vector<TvxRect> lastPass_;
    bool rendering_ = false;
    bool posted_ = false;
    bool disableUpdate_ = false;
    int passCount_ = 0;

    ILayeredWindow* window_ = nullptr;
    IPlatform* platform_ = nullptr;
    bool fullPushNeeded_ = true; // the window has no frame of the canvas's size and scale yet
    TimerId loadTimer_ = 0;

    TvxObject* captured_ = nullptr;
    TvxObject* hovered_ = nullptr;
    TvxObject* focused_ = nullptr;
    TvxPoint mousePos_ { 0, 0 };
    MouseEvent lastPress_;
    bool moving_ = false;
    bool resizing_ = false;
    std::u16string hint_;
    TCursor savedCursor_ = crDefault;
    // False once the scene is destroyed: a handler may free the form and its scene.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Enters TvxScene and TvxForm in the class registry (the toolkit's start calls it).
void RegisterHostClasses();

} // namespace hx
