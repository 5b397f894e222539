// Painting a visual object's subtree on the scene's canvas (with clipping and effects), and
// painting an object into another canvas (effect pictures, screenshots, visual brushes).
#include "scene/IvxScene.h"
#include "scene/canvas/TvxBitmap.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/visual/IvxEffect.h"
#include "scene/visual/RectMath.h"
#include "scene/visual/TvxVisualObject.h"

#include <cmath>
#include <optional>

namespace hx {

namespace {

    // Colour of the frame drawn around an object while something is dragged over it, unless its
    // dragDisableHighlight_ is set.
    constexpr uint32_t DragHighlightColor = 0xB2005ACC;

    // Saves the canvas state and restores it when the scope ends, also on an exception.
    class SavedCanvas {
    public:
        explicit SavedCanvas(TvxCanvas& c)
            : c_(c)
            , handle_(c.SaveCanvas())
        {
        }
        ~SavedCanvas() { c_.RestoreCanvas(handle_); }
        // Copying is deleted so one saved state can never be restored twice.
        SavedCanvas(const SavedCanvas&) = delete;
        SavedCanvas& operator=(const SavedCanvas&) = delete;

    private:
        TvxCanvas& c_;
        int handle_;
    };

} // namespace

// An override set through SetOffScreenSubtree during PaintTo wins over the scene's canvas. With
// neither, the result is null, and PaintChildren then returns without painting.
TvxCanvas* TvxVisualObject::Canvas() const
{
    if (canvasOverride_)
        return canvasOverride_;
    return Scene() ? Scene()->GetCanvas() : nullptr;
}

// Tells whether child c overlaps any pending scene update rectangle, and gives false when there
// are none. Scene() is dereferenced unchecked; PaintChildren calls this only after confirming a
// scene.
bool TvxVisualObject::MeetsSceneRects(TvxVisualObject* c)
{
    // A child's update rectangle already holds its visible children's areas unless it clips
    // them, so it stands for the whole subtree here.
    const TvxRect r = c->GetUpdateRect();
    IvxScene* scene = Scene();
    const int n = scene->GetUpdateRectsCount();
    for (int i = 0; i < n; ++i) {
        if (RectsMeet(r, scene->GetUpdateRect(i)))
            return true;
    }
    return false;
}

// Walks children in list order, so later ones paint over earlier ones. Each that survives the
// filters goes to PaintChild, which calls the child's own PaintChildren, making the walk recursive
// over the subtree.
void TvxVisualObject::PaintChildren()
{
    IvxScene* scene = Scene();
    if (!scene || ChildrenCount() == 0)
        return;
    TvxCanvas* canvas = Canvas();
    if (!canvas)
        return;
    const bool designing = scene->IsDesigning();
    const auto& children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->IsVisual())
            continue;
        auto* c = static_cast<TvxVisualObject*>(children[i]);
        // Hidden children are skipped, except while designing, when hidden but unlocked ones still
        // paint.
        if (!c->visible_ && !(designing && !c->locked_))
            continue;
        if (designing && c->designHide_)
            continue;
        if (!PaintsChild(c))
            continue;
        const TvxRect ur = c->GetUpdateRect();
        if (ur.Width() == 0 || ur.Height() == 0)
            continue;
        // The child adopts this scene first, because its Canvas() and update rectangles come from
        // Scene().
        if (c->Scene() != scene)
            c->SetScene(scene);
        // When this object clips its children, a child whose update rect misses this object's
        // can't show.
        if (clipChildren_ && !RectsMeet(ur, GetUpdateRect()))
            continue;
        // Outside design mode, on-screen children paint only where the scene has pending update
        // rects. Off-screen painting from PaintTo targets another canvas and ignores them.
        if (!designing && !c->offScreen_ && !MeetsSceneRects(c))
            continue;
        PaintChild(c, *canvas);
    }
}

// Effects split by DrawsAfterObject. If both kinds are enabled, the before pass is skipped and the
// after pass runs PaintEffects, which draws every enabled effect over the object.
void TvxVisualObject::PaintChild(TvxVisualObject* c, TvxCanvas& canvas)
{
    bool effectsBefore = false;
    bool effectsAfter = false;
    if (c->hasEffects_) {
        for (TvxObject* o : c->Children()) {
            if (auto* e = dynamic_cast<IvxEffect*>(o); e && e->EffectEnabled())
                (e->DrawsAfterObject() ? effectsAfter : effectsBefore) = true;
        }
    }
    {
        // Ends with the inner block, so the parent's clip also covers AfterPaint and the drag
        // frame, but not the after-effects.
        std::optional<SavedCanvas> clippedByParent;
        if (clipChildren_ && c->canClipped_) {
            clippedByParent.emplace(canvas);
            // The parent's clip rect is in its own coordinates, so its matrix is set before
            // intersecting and the child's matrix is set afterwards.
            canvas.SetMatrix(GetAbsoluteMatrix());
            canvas.IntersectClipRect(GetClipRect());
        }
        canvas.SetMatrix(c->GetAbsoluteMatrix());
        c->BeforePaint();
        if (effectsBefore && !effectsAfter)
            c->PaintEffects(canvas);
        // A replacing effect stands in for the object: Paint, children and OnPaint are skipped,
        // while BeforePaint, AfterPaint and effects still run.
        if (!c->ReplacingEffect()) {
            {
                std::optional<SavedCanvas> clippedToChild;
                // Only the first child marked clipParent_ clips c, by its local rect under its own
                // matrix. The matrix then goes back to c's so c paints in its own coordinates.
                for (TvxObject* o : c->Children()) {
                    if (o->IsVisual() && static_cast<TvxVisualObject*>(o)->clipParent_) {
                        auto* cp = static_cast<TvxVisualObject*>(o);
                        clippedToChild.emplace(canvas);
                        canvas.SetMatrix(cp->GetAbsoluteMatrix());
                        canvas.IntersectClipRect(cp->LocalRect());
                        canvas.SetMatrix(c->GetAbsoluteMatrix());
                        break;
                    }
                }
                // c's own clip covers only OnBeforePaint and Paint. Its children are clipped by c
                // individually in their PaintChild calls, when they allow clipping.
                if (c->clipChildren_) {
                    SavedCanvas clipped(canvas);
                    canvas.IntersectClipRect(c->GetClipRect());
                    if (c->OnBeforePaint)
                        c->OnBeforePaint(c, canvas, c->LocalRect());
                    c->Paint();
                } else {
                    if (c->OnBeforePaint)
                        c->OnBeforePaint(c, canvas, c->LocalRect());
                    c->Paint();
                }
            }
            // Runs after the clipParent_ clip has closed, so that clip limits only c's own
            // drawing.
            c->PaintChildren();
            if (c->OnPaint) {
                // Painting children leaves their matrices on the canvas, so c's matrix is set
                // again before the handler.
                canvas.SetMatrix(c->GetAbsoluteMatrix());
                c->OnPaint(c, canvas, c->LocalRect());
            }
        }
        c->AfterPaint();
        // Stroke brush and thickness are kept and put back afterwards so later drawing is
        // unaffected. The frame is 3 units thick, on the local rect inflated by -1.
        if (c->isDragOver_ && !c->dragDisableHighlight_) {
            TvxBrush stroke;
            stroke.Assign(canvas.Stroke());
            const float thickness = canvas.StrokeThickness;
            canvas.Stroke().SetStyle(vgBrushSolid);
            canvas.Stroke().SetColor(DragHighlightColor);
            canvas.StrokeThickness = 3;
            canvas.DrawRect(InflateRect(c->LocalRect(), -1, -1), 0, 0, AllCorners, 1);
            canvas.Stroke().Assign(stroke);
            canvas.StrokeThickness = thickness;
        }
    }
    // Painted after the parent clip was restored, so after-effects may reach past it.
    if (effectsAfter) {
        canvas.SetMatrix(c->GetAbsoluteMatrix());
        c->PaintEffects(canvas);
    }
}

// effectPictures_ keeps one bitmap per enabled effect, in child order. While effectStale_ is set
// they are re-rendered; otherwise the kept ones are drawn again. The closing resize drops slots
// beyond the enabled count.
void TvxVisualObject::PaintEffects(TvxCanvas& canvas)
{
    if (ChildrenCount() == 0 || !Scene() || !HasEnabledEffects())
        return;
    SavedCanvas saved(canvas);
    const bool fresh = !effectStale_;
    const TvxPoint s = GetAbsoluteScale();
    size_t k = 0;
    for (TvxObject* o : Children()) {
        auto* e = dynamic_cast<IvxEffect*>(o);
        if (!e || !e->EffectEnabled())
            continue;
        if (effectPictures_.size() <= k)
            effectPictures_.push_back(std::make_unique<TvxBitmap>());
        TvxBitmap& picture = *effectPictures_[k++];
        const TvxRect r = e->GetRect(LocalRect());
        if (!fresh) {
            // Worked number: an effect rect of 0,0..50.6,20 under an absolute scale of 2,2 gives a
            // 101 x 40 picture after truncation, rendering at device resolution.
            const TvxRect scaled { r.Left * s.X, r.Top * s.Y, r.Right * s.X, r.Bottom * s.Y };
            if (!picture.SetSize(int(std::trunc(scaled.Width())), int(std::trunc(scaled.Height())))
                || picture.IsEmpty())
                continue;
            TvxCanvas& bc = picture.Canvas();
            {
                SavedCanvas pictureState(bc);
                bc.BeginScene();
                bc.Clear(0);
                bc.SetMatrix(TvxMatrix::Identity());
                const TvxPoint off = e->GetOffset();
                // Renders this object, shifted by the effect's offset and scaled by s, into the
                // picture; PaintTo puts the object's placement back afterwards.
                PaintTo(bc, { off.X * s.X, off.Y * s.Y, (off.X + width_) * s.X, (off.Y + height_) * s.Y });
                bc.EndScene();
            }
            e->ProcessEffect(bc, picture, s.X);
        }
        if (picture.IsEmpty())
            continue;
        canvas.SetMatrix(GetAbsoluteMatrix());
        const TvxRect src { 0, 0, float(picture.Width()), float(picture.Height()) };
        // The full picture is mapped back onto r in local coordinates, so the absolute matrix
        // scales it down again. The last argument is true only when unrotated.
        canvas.DrawBitmap(picture, src, r, AbsoluteOpacity(), rotateAngle_ == 0);
    }
    effectPictures_.resize(k);
    // The stale flag is cleared only after a pass that rebuilt the pictures.
    if (!fresh)
        effectStale_ = false;
}

// Recursively sets the off-screen flag and each object's canvas override; passing null makes
// Canvas() fall back to the scene's again.
void TvxVisualObject::SetOffScreenSubtree(bool off, TvxCanvas* canvas)
{
    offScreen_ = off;
    canvasOverride_ = canvas;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->SetOffScreenSubtree(off, canvas);
    }
}

// Temporarily detaches the object and fits its width_ x height_ box into r, then paints it and its
// subtree. Example: width_ 200 and height_ 100 into r 0,0..400,50 gives a scale of 2 and 0.5.
// Every changed field is put back by restore, also when painting throws.
void TvxVisualObject::PaintTo(TvxCanvas& canvas, const TvxRect& r, TvxObject* parent)
{
    IvxScene* scene = Scene();
    // A zero size returns early, which also keeps the scale divisions below from dividing by zero.
    if (!scene || width_ * height_ == 0)
        return;
    const bool updatesWereDisabled = scene->GetDisableUpdate();
    scene->SetDisableUpdate(true);
    const bool wasAligning = aligning_;
    aligning_ = true;
    TvxCanvas* const oldOverride = canvasOverride_;
    const bool wasOffScreen = offScreen_;
    SetOffScreenSubtree(true, &canvas);
    const int state = canvas.SaveCanvas();

    const TvxPoint keptPosition = position_->Point();
    const TvxPoint keptScale = scale_->Point();
    const float keptAngle = rotateAngle_;
    const bool wasDetached = detached_;
    TvxVisualObject* const keptPaintParent = paintParent_;
    const TvxMatrix keptOuter = outerMatrix_;

    // Fields are restored first, then derived matrices, rects, opacity and enabled state are
    // recomputed, then the subtree's canvas override, canvas state and update flag are put back.
    auto restore = [&] {
        SetPointQuietly(*position_, keptPosition);
        SetPointQuietly(*scale_, keptScale);
        rotateAngle_ = keptAngle;
        detached_ = wasDetached;
        paintParent_ = keptPaintParent;
        outerMatrix_ = keptOuter;
        BuildLocalMatrix();
        MarkAbsoluteStale();
        RecalcUpdateRect();
        RecalcOpacity();
        RecalcEnabled();
        SetOffScreenSubtree(wasOffScreen, oldOverride);
        canvas.RestoreCanvas(state);
        aligning_ = wasAligning;
        scene->SetDisableUpdate(updatesWereDisabled);
    };

    try {
        detached_ = true;
        paintParent_ = parent && parent->IsVisual() ? static_cast<TvxVisualObject*>(parent) : nullptr;
        // An object already detached keeps its outer matrix; the brush overload uses this to pass
        // in the canvas's transform.
        if (!wasDetached)
            outerMatrix_ = TvxMatrix::Identity();
        SetPointQuietly(*position_, { r.Left, r.Top });
        SetPointQuietly(*scale_, { r.Width() / width_, r.Height() / height_ });
        rotateAngle_ = 0;
        BuildLocalMatrix();
        MarkAbsoluteStale();
        RecalcUpdateRectSubtree();
        RecalcOpacity();
        RecalcEnabled();
        canvas.SetMatrix(GetAbsoluteMatrix());
        BeforePaint();
        Paint();
        AfterPaint();
        PaintChildren();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TvxVisualObject::PaintTo(TvxCanvas& canvas, const TvxRect& r, float opacity)
{
    // A visual brush paints under the canvas's present transform: the object is placed in r
    // of those coordinates.
    const TvxMatrix outer = canvas.Matrix();
    const bool wasDetached = detached_;
    const TvxMatrix keptOuter = outerMatrix_;
    // At full opacity the object paints straight onto the canvas, under the canvas's present
    // transform.
    if (opacity >= 1) {
        detached_ = true;
        outerMatrix_ = outer;
        PaintTo(canvas, r, nullptr);
        detached_ = wasDetached;
        outerMatrix_ = keptOuter;
        return;
    }
    // Translucent: paint at full strength into a picture, then draw that at the opacity.
    TvxBitmap picture;
    // Size rounds up, e.g. r of 10.2 x 5 gives an 11 x 5 picture, into whose origin the object is
    // painted.
    if (!picture.SetSize(int(std::ceil(r.Width())), int(std::ceil(r.Height()))) || picture.IsEmpty())
        return;
    TvxCanvas& pc = picture.Canvas();
    pc.Clear(0);
    pc.SetMatrix(TvxMatrix::Identity());
    PaintTo(pc, { 0, 0, r.Width(), r.Height() }, nullptr);
    // The transform read at entry is set again before the picture is drawn into r at the given
    // opacity.
    canvas.SetMatrix(outer);
    canvas.DrawBitmap(picture, { 0, 0, float(picture.Width()), float(picture.Height()) }, r, opacity);
}

// Returns a bitmap in every case. It stays unpainted when resizing fails or the picture is empty.
std::unique_ptr<TvxBitmap> TvxVisualObject::MakeScreenshot()
{
    auto picture = std::make_unique<TvxBitmap>();
    if (!picture->SetSize(int(RoundEven(width_)), int(RoundEven(height_))))
        return picture;
    picture->Clear(0);
    if (picture->IsEmpty())
        return picture;
    TvxCanvas& c = picture->Canvas();
    c.BeginScene();
    c.SetMatrix(TvxMatrix::Identity());
    PaintTo(c, { 0, 0, float(picture->Width()), float(picture->Height()) });
    c.EndScene();
    return picture;
}

} // namespace hx
