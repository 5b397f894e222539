// A scene link for tests: records repaint requests, keeps focus and capture as the scene host
// does, and paints its root objects on a real cairo canvas when asked.
#pragma once

#include "scene/IvxScene.h"
#include "scene/canvas/TvxCanvasCairo.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hx::test {

// Serves both as the component that owns its objects and as the scene those objects report to;
// roots still present when it is destroyed are deleted.
class TTestScene : public TComponent, public IvxScene {
public:
    // The whole canvas starts as the only paint rect: the default 100x100 gives one rect {0, 0,
    // 100, 100}. Render paints everything in it until SetPaintRects narrows it.
    explicit TTestScene(int width = 100, int height = 100)
        : TComponent(nullptr)
        , canvas_(std::make_unique<TvxCanvasCairo>(width, height))
        , paintRects_ { TvxRect { 0, 0, float(width), float(height) } }
    {
    }
    ~TTestScene() override
    {
        // The loop ends only if each deleted root leaves roots_ as it goes, through a call back to
        // RemoveObject.
        while (!roots_.empty())
            delete roots_.back();
    }

    // Recorded state.
    std::vector<TvxRect> updates; // every AddUpdateRect
    // Returned as is by GetMousePos; tests set it to place the pointer.
    TvxPoint mousePos { 0, 0 };
    // Returned by GetActiveControl and set back to null by Notification when that object is
    // removed.
    TvxObject* activeControl = nullptr;
    bool designing = false;
    bool animatedCaret = true;

    TvxCanvasCairo& CairoCanvas() { return *canvas_; }
    const std::vector<TvxObject*>& Roots() const { return roots_; }
    void SetPaintRects(std::vector<TvxRect> rects) { paintRects_ = std::move(rects); }

    // The scene's drawing pass over its root objects, on a transparent canvas.
    void Render()
    {
        // Each pass starts from a known canvas state: cleared, no clip, identity matrix, then
        // clipped to the paint rects.
        canvas_->Clear(0);
        canvas_->ResetClipRect();
        canvas_->SetMatrix(TvxMatrix::Identity());
        canvas_->SetClipRects(paintRects_);
        canvas_->StrokeThickness = 1;
        for (TvxObject* o : roots_) {
            // A hidden or non-visual root is skipped together with all of its children, since
            // PaintChildren is only reached below.
            if (!o->IsVisual() || !static_cast<TvxVisualObject*>(o)->Visible())
                continue;
            auto* v = static_cast<TvxVisualObject*>(o);
            // Each root paints under its own absolute transform, which replaces the identity
            // matrix set above.
            canvas_->SetMatrix(v->GetAbsoluteMatrix());
            // The object's own painting runs first, from BeforePaint to AfterPaint, and its
            // children paint after it.
            v->BeforePaint();
            v->Paint();
            v->AfterPaint();
            v->PaintChildren();
        }
        // Leaves no clip in force for any drawing done on the canvas after the pass.
        canvas_->ResetClipRect();
    }

    // The object is taken from any earlier parent first. Adding an object that is already a root
    // appends it a second time.
    void AddObject(TvxObject* obj) override
    {
        if (obj->Parent())
            obj->Parent()->RemoveObject(obj);
        roots_.push_back(obj);
        obj->SetScene(this);
    }
    void RemoveObject(TvxObject* obj) override
    {
        // Focus, capture and active control drop the object before it leaves the scene. The erase
        // then removes every copy of it from roots_.
        Notification(obj, opRemove);
        obj->SetScene(nullptr);
        roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
    }
    void BeginWindowMove() override { }
    void BeginWindowResize() override { }
    void AddUpdateRect(const TvxRect& r) override
    {
        // While updates are disabled, requests are dropped rather than held back, so updates lists
        // only the requests made while enabled.
        if (!disableUpdate_)
            updates.push_back(r);
    }
    TvxObject* GetActiveControl() const override { return activeControl; }
    bool GetDisableUpdate() const override { return disableUpdate_; }
    void SetDisableUpdate(bool disable) override { disableUpdate_ = disable; }
    bool IsDesigning() const override { return designing; }
    TvxCanvas* GetCanvas() const override { return canvas_.get(); }
    // The first root added, or null when there are none.
    TvxObject* GetRoot() const override { return roots_.empty() ? nullptr : roots_.front(); }
    TComponent* GetOwner() const override { return nullptr; }
    TComponent* GetComponent() override { return this; }
    TvxResources* GetStyle() const override { return nullptr; }
    void SetStyle(TvxResources*) override { }
    bool GetTransparency() const override { return true; }
    void UpdateStyle() override { }
    void Notification(TComponent* obj, TOperation operation) override
    {
        // Only removals matter. Each stored pointer to the removed object is cleared, so that
        // later getters return null instead of a stale object.
        if (operation != opRemove)
            return;
        if (obj == focused_)
            focused_ = nullptr;
        if (obj == captured_)
            captured_ = nullptr;
        if (obj == activeControl)
            activeControl = nullptr;
    }
    // Reports the paint rects, not the recorded updates. The index given to GetUpdateRect must be
    // below this count.
    int GetUpdateRectsCount() const override { return int(paintRects_.size()); }
    TvxRect GetUpdateRect(int i) const override { return paintRects_[size_t(i)]; }
    void SetCaptured(TvxObject* obj) override { captured_ = obj; }
    TvxObject* GetCaptured() const override { return captured_; }
    void SetFocused(TvxObject* obj) override
    {
        // Setting the same object again calls neither focus hook. Otherwise focused_ changes
        // first, so KillFocus and EnterFocus both see the new focus.
        if (obj == focused_)
            return;
        TvxObject* old = focused_;
        focused_ = obj;
        if (old && old->IsVisual())
            static_cast<TvxVisualObject*>(old)->KillFocus();
        if (obj && obj->IsVisual())
            static_cast<TvxVisualObject*>(obj)->EnterFocus();
    }
    TvxObject* GetFocused() const override { return focused_; }
    TvxPoint GetMousePos() const override { return mousePos; }
    // The window sits at (1000, 500) on the screen.
    TvxPoint LocalToScreen(TvxPoint p) const override { return { float(int(p.X)) + 1000, float(int(p.Y)) + 500 }; }
    bool GetAnimatedCaret() const override { return animatedCaret; }

private:
    std::unique_ptr<TvxCanvasCairo> canvas_;
    std::vector<TvxRect> paintRects_;
    // Roots in the order they were added. Render paints them in this order, so later roots draw
    // over earlier ones.
    std::vector<TvxObject*> roots_;
    TvxObject* focused_ = nullptr;
    TvxObject* captured_ = nullptr;
    // Only AddUpdateRect reads this flag; Render paints whatever its value.
    bool disableUpdate_ = false;
};

// "name: x,y wxh" for every visual object below root (root itself first), one per line.
std::string DumpBounds(TvxVisualObject& root);

} // namespace hx::test
