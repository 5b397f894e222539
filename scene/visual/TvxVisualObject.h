// TvxVisualObject: every scene object with a place on the screen. It holds the published
// geometry and state, caches its absolute matrix, opacity, enabled state and update
// rectangle, aligns its visual children, paints its subtree and takes mouse, key and focus
// input from the scene.
#pragma once

#include "scene/Geometry.h"
#include "scene/TvxBounds.h"
#include "scene/TvxObject.h"
#include "scene/TvxPosition.h"
#include "scene/canvas/TvxBrush.h"
#include "scene/visual/TvxAlign.h"
#include "scene/visual/VisualEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hx {

class IvxEffect;
class TvxBitmap;
class TvxCanvas;
class TvxPopupMenu;

class TvxVisualObject : public TvxObject, public IvxVisualSource {
    HX_CLASS(TvxVisualObject)

    explicit TvxVisualObject(TComponent* owner);
    ~TvxVisualObject() override;

    // Published properties.
    TvxPosition* Position() const { return position_.get(); }
    TvxPosition* Scale() const { return scale_.get(); }
    TvxPosition* RotateCenter() const { return rotateCenter_.get(); }
    TvxBounds* Margins() const { return margins_.get(); }
    TvxBounds* Padding() const { return padding_.get(); }
    float Width() const { return width_; }
    float Height() const { return height_; }
    float RotateAngle() const { return rotateAngle_; }
    void SetRotateAngle(float degrees); // stored normalised (-270 reads back 90)
    TvxAlign Align() const { return align_; }
    float Opacity() const { return opacity_; }
    void SetOpacity(float opacity); // clamped to 0..1
    bool Visible() const { return visible_; }
    bool IsVisible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool v) { hitTest_ = v; }
    bool ClipChildren() const { return clipChildren_; }
    void SetClipChildren(bool v);
    bool ClipParent() const { return clipParent_; }
    void SetClipParent(bool v);
    bool CanClipped() const { return canClipped_; }
    void SetCanClipped(bool v) { canClipped_ = v; }
    bool Locked() const { return locked_; }
    void SetLocked(bool v) { locked_ = v; }
    bool DesignHide() const { return designHide_; }
    void SetDesignHide(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    const std::u16string& Hint() const { return hint_; }
    void SetHint(const std::u16string& h) { hint_ = h; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    TvxPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TvxPopupMenu* menu);
    TvxObject* Popup() const { return popup_; }
    void SetPopup(TvxObject* popup);
    TvxDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TvxDragMode m) { dragMode_ = m; }
    bool DragDisableHighlight() const { return dragDisableHighlight_; }
    void SetDragDisableHighlight(bool v) { dragDisableHighlight_ = v; }
    bool IsMouseOver() const { return isMouseOver_; }
    bool IsFocused() const { return isFocused_; }
    bool IsDragOver() const { return isDragOver_; }
    void SetPosition(TvxPoint p); // both coordinates, one change notification
    float X() const { return position_->X(); }
    float Y() const { return position_->Y(); }

    // Published events.
    TvxMouseEvent OnMouseDown;
    TvxMouseEvent OnMouseUp;
    TvxMouseMoveEvent OnMouseMove;
    TvxMouseWheelEvent OnMouseWheel;
    TvxKeyEvent OnKeyDown;
    TvxKeyEvent OnKeyUp;
    TOnPaintEvent OnBeforePaint;
    TOnPaintEvent OnPaint;
    TvxCanFocusedEvent OnCanFocused;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnEnterFocus;
    TNotifyEvent OnKillFocus;
    TNotifyEvent OnApplyResource;
    TNotifyEvent OnDragLeave;
    TNotifyEvent OnDragEnd;
    TvxDragEnterEvent OnDragEnter;
    TvxDragOverEvent OnDragOver;
    TvxDragDropEvent OnDragDrop;

    // Input and focus state set by controls.
    bool CanFocused() const { return canFocused_; }
    void SetCanFocused(bool v) { canFocused_ = v; }
    bool DisableFocusEffect() const { return disableFocusEffect_; }
    void SetDisableFocusEffect(bool v) { disableFocusEffect_ = v; }
    bool AutoCapture() const { return autoCapture_; }
    void SetAutoCapture(bool v) { autoCapture_ = v; }

    // Virtual operations, in slot order.
    virtual void SetVisible(bool visible);
    virtual void SetHeight(float height);
    virtual void SetWidth(float width);
    virtual void SetAlign(TvxAlign align);
    virtual TvxRect GetAbsoluteRect();
    virtual const TvxMatrix& GetAbsoluteMatrix();
    virtual TvxMatrix GetChildrenMatrix() const; // identity; a scaled layout overrides it
    virtual TvxPoint GetAbsoluteScale() const;
    virtual TvxRect LocalRect() const;
    virtual TvxRect GetUpdateRect();
    virtual TvxRect GetBoundsRect() const;
    virtual TvxRect GetParentedRect() const;
    virtual TvxRect GetClipRect() const;
    virtual TvxRect GetEffectsRect();
    virtual bool GetAbsoluteEnabled();
    virtual void SetLocalBounds(const TvxRect& r);
    virtual void RecalcOpacity();
    virtual void RecalcAbsolute();
    virtual float AbsoluteOpacity();
    virtual void DesignSelect() { }
    virtual void DesignClick() { }
    virtual void DesignInsert() { }
    virtual void BeginAutoDrag() { }
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseMove(TShiftState shift, float x, float y, float dx, float dy);
    virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseWheel(TShiftState shift, int wheelDelta, bool& handled);
    virtual void KeyDown(uint16_t& key, char16_t& keyChar, TShiftState shift);
    virtual void KeyUp(uint16_t& key, char16_t& keyChar, TShiftState shift);
    virtual void DialogKey(uint16_t& key, TShiftState shift);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void ContextPopup(TvxPoint screen);
    virtual void DragEnter(TObject*, TvxPoint) { }
    virtual void DragOver(TObject*, TvxPoint, bool&) { }
    virtual void DragDrop(TObject*, TvxPoint) { }
    virtual void DragLeave() { }
    virtual void DragEnd() { }
    virtual bool DescendantFocused(TvxVisualObject* descendant);
    virtual void EnterFocus();
    virtual void KillFocus();
    virtual void ApplyStyleLookup() { }
    virtual void BeforePaint() { }
    virtual void Paint() { }
    virtual void AfterPaint() { }
    virtual void PaintChildren();
    virtual void MarginsChanged();
    virtual void PaddingChanged();
    virtual void MatrixChanged();
    virtual TvxPoint AbsoluteToLocal(TvxPoint p);
    virtual TvxPoint LocalToAbsolute(TvxPoint p);
    virtual TvxPoint AbsoluteToLocalVector(TvxPoint v);
    virtual TvxPoint LocalToAbsoluteVector(TvxPoint v);
    // The topmost object at (x, y) in scene pixels within this subtree, or nullptr.
    virtual TvxVisualObject* ObjectAtPoint(TvxPoint p);
    // (x, y) in scene pixels lies strictly inside the object (its edges are outside).
    virtual bool PointInObject(float x, float y);
    virtual void SetBounds(float x, float y, float width, float height);
    virtual bool GetAbsoluteVisible() const;
    virtual void BeginUpdate();
    virtual void EndUpdate();
    void Realign() override;
    // True for a parent that lays out all its children whenever one of them is resized by
    // its setter, aligned or not (a scroll box's content); false here.
    virtual bool RealignsOnChildResize() const { return false; }
    // False for a child this object leaves out of its painting for now (a background hides
    // its applied style); true here.
    virtual bool PaintsChild(const TvxVisualObject* /*child*/) const { return true; }
    void Repaint() override;

    // Overrides of the tree.
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void SetScene(IvxScene* scene) override;
    // Animations run only on shown objects; the trigger walk goes into style parts (locked,
    // not hit-testing children).
    bool IsShownForAnimation() const override { return Visible(); }
    bool PassesTriggersOn() const override { return Locked() && !HitTest(); }

    // Geometry helpers.
    const TvxMatrix& LocalMatrix() const { return localMatrix_; }
    TvxMatrix InverseAbsoluteMatrix();
    TvxVisualObject* ParentVisual() const; // the parent when it is visual
    // Marks the update rectangles of the subtree stale (and the parent's when this object
    // reaches outside it).
    void RecalcUpdateRect();
    void RecalcEnabled();
    int UpdateCount() const { return updating_; }

    // Painting into another canvas; the visual brush paints objects this way.
    void PaintTo(TvxCanvas& canvas, const TvxRect& r, TvxObject* parent = nullptr);
    void PaintTo(TvxCanvas& canvas, const TvxRect& r, float opacity) override;
    // A picture of Width x Height pixels (rounded) holding the object at full size.
    std::unique_ptr<TvxBitmap> MakeScreenshot();
    // The canvas the object paints on: the override while painted off-screen, else the scene's.
    TvxCanvas* Canvas() const;
    bool IsOffScreen() const { return offScreen_; }

    // Effects (IvxEffect children).
    bool HasEffects() const { return hasEffects_; }
    bool HasEnabledEffects() const;
    // An effect was added, removed or changed: the pictures of this object and of its ancestors
    // with effects are made again, the update rectangles grow or shrink with the effect's area,
    // and the object is repainted.
    void UpdateEffects();
    void MarkEffectsStale();

    // Input and focus.
    void SetFocus();
    // Tab order: the visual children in the order Tab walks them.
    const std::vector<TvxVisualObject*>& TabList() const { return tabList_; }
    // Places children by their stored tab order (after loading).
    void RebuildTabOrder();
    int TabIndexOf(const TvxVisualObject* child) const; // -1 when not in the list
    // Moves a child to that place (clamped); nothing when it is not in the list.
    void MoveInTabList(TvxVisualObject* child, int index);

    // The caret (a text box's insertion mark), created on first use.
    void ShowCaret();
    void HideCaret();
    void SetCaretPosition(TvxPoint p); // rounded to whole units
    void SetCaretSize(TvxPoint size);
    void SetCaretColor(uint32_t argb);
    TvxVisualObject* Caret() const { return caret_; }

protected:
    TvxVisualObject(TComponent* owner, bool hitTestDefault);

    // Tree slots.
    void ChildAdded(TvxObject* obj) override;
    void ChildRemoving(TvxObject* obj) override;
    void ChildRemoved(TvxObject* obj) override;
    void ChildrenDeleted() override;

    // Goes false when the object is destroyed: a handler may free the object it serves.
    std::shared_ptr<bool> AliveFlag() const { return alive_; }
    // Stored tab order of a control (kept while loading); -1 when none.
    int16_t storedTabOrder_ = -1;
    bool Aligning() const { return aligning_; }
    // Sets a point without its change notification.
    static void SetPointQuietly(TvxPosition& pos, TvxPoint p);

private:
    friend class TvxAlignPass;

    bool Designing() const; // the scene is in design mode
    // In a scene whose updates are on, not off-screen and not inside BeginUpdate.
    bool CanRequestRepaint() const;
    bool IsRootOrRootChild() const;
    void BuildLocalMatrix();
    void RecalcUpdateRectSubtree();
    void MarkAbsoluteStale();
    void MarkEffectsStaleUpward();
    void SizeChanged();
    void EndUpdateQuietly();
    void RecalcAlignedChildren();
    void PaintEffects(TvxCanvas& canvas);
    void PaintChild(TvxVisualObject* c, TvxCanvas& canvas);
    void SetOffScreenSubtree(bool off, TvxCanvas* canvas);
    bool MeetsSceneRects(TvxVisualObject* c);
    IvxEffect* ReplacingEffect() const;
    void EnsureCaret();

    std::unique_ptr<TvxPosition> position_;
    std::unique_ptr<TvxPosition> scale_;
    std::unique_ptr<TvxPosition> rotateCenter_;
    std::unique_ptr<TvxBounds> margins_;
    std::unique_ptr<TvxBounds> padding_;
    float width_ = 50;
    float height_ = 50;
    float rotateAngle_ = 0;
    float opacity_ = 1;
    TvxAlign align_ = TvxAlign::vaNone;
    TCursor cursor_ = crDefault;
    std::u16string hint_;
    TvxPopupMenu* popupMenu_ = nullptr;
    TvxObject* popup_ = nullptr;
    TvxDragMode dragMode_ = TvxDragMode::vgDragManual;
    bool visible_ = true;
    bool enabled_ = true;
    bool hitTest_ = true;
    bool clipChildren_ = false;
    bool clipParent_ = false;
    bool canClipped_ = true;
    bool locked_ = false;
    bool designHide_ = false;
    bool showHint_ = false;
    bool dragDisableHighlight_ = false;
    bool isMouseOver_ = false;
    bool isFocused_ = false;
    bool isDragOver_ = false;

    // Caches.
    TvxMatrix localMatrix_;
    TvxMatrix absMatrix_;
    TvxMatrix invAbsMatrix_;
    TvxRect updateRect_;
    float absOpacity_ = 1;
    bool absMatrixStale_ = true;
    bool invStale_ = true;
    bool opacityStale_ = true;
    bool absEnabled_ = true;
    bool enabledStale_ = true;
    bool updateRectStale_ = true;

    int updating_ = 0;
    bool offScreen_ = false;
    TvxCanvas* canvasOverride_ = nullptr;
    bool hasEffects_ = false;
    // While painted into another canvas the object stands alone: paintParent_ replaces its
    // parent and outerMatrix_ comes after its own matrix.
    bool detached_ = false;
    TvxVisualObject* paintParent_ = nullptr;
    TvxMatrix outerMatrix_;
    // One picture per enabled effect, in child order: a glow and a shadow on the same object
    // each keep their own.
    std::vector<std::unique_ptr<TvxBitmap>> effectPictures_;
    bool effectStale_ = true;

    // Alignment.
    TvxPoint lastSize_ { 50, 50 };
    bool alignedChildren_ = false;
    bool aligning_ = false;

    // Input and focus.
    bool canFocused_ = false;
    bool disableFocusEffect_ = false;
    bool autoCapture_ = false;
    bool pressed_ = false;
    bool doubleClick_ = false;
    std::vector<TvxVisualObject*> tabList_;
    TvxVisualObject* caret_ = nullptr;
    // False once the object is destroyed: input handlers may free the object they serve.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Enters every class of the visual library in the class registry (toolkit start calls it).
void RegisterVisualClasses();

} // namespace hx
