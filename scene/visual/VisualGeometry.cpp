// Geometry of visual objects: size and place setters, the local and absolute matrices, the
// cached absolute opacity, enabled state and update rectangle, repaint requests and hit tests.
#include "scene/IvxScene.h"
#include "scene/visual/IvxEffect.h"
#include "scene/visual/RectMath.h"
#include "scene/visual/TvxVisualObject.h"

#include <cmath>
#include <numbers>

namespace hx {

namespace {

    // Design-time resizing past zero flips the object instead of storing a negative size.
    float FoldNegative(float v, TvxPosition& scale, bool horizontal, bool designing)
    {
        // Outside design mode, or for a non-negative value, the value passes through unchanged, so
        // at run time a negative size is stored as given.
        if (!designing || v >= 0)
            return v;
        if (horizontal)
            scale.SetX(-scale.X());
        else
            scale.SetY(-scale.Y());
        // Example: at design time a width of -30 turns a scale X of 1 into -1 and stores 30, so
        // the object keeps its extent but is mirrored.
        return -v;
    }

    TvxMatrix Inverse(const TvxMatrix& m)
    {
        // Determinant by cofactor expansion along the first row, worked in double so that
        // near-cancelling products lose less precision than in float.
        const double det = double(m.m11) * (double(m.m22) * m.m33 - double(m.m23) * m.m32)
            - double(m.m12) * (double(m.m21) * m.m33 - double(m.m23) * m.m31)
            + double(m.m13) * (double(m.m21) * m.m32 - double(m.m22) * m.m31);
        // A singular or nearly singular matrix gives the identity, so AbsoluteToLocal then returns
        // the absolute point unchanged instead of dividing by zero.
        if (std::fabs(det) < 1.0e-40)
            return TvxMatrix::Identity();
        const double k = 1.0 / det;
        TvxMatrix r;
        // Each entry is a signed cofactor of the transposed matrix (the adjugate) times 1/det.
        r.m11 = float(k * (double(m.m22) * m.m33 - double(m.m23) * m.m32));
        r.m12 = float(-k * (double(m.m12) * m.m33 - double(m.m13) * m.m32));
        r.m13 = float(k * (double(m.m12) * m.m23 - double(m.m13) * m.m22));
        r.m21 = float(-k * (double(m.m21) * m.m33 - double(m.m23) * m.m31));
        r.m22 = float(k * (double(m.m11) * m.m33 - double(m.m13) * m.m31));
        r.m23 = float(-k * (double(m.m11) * m.m23 - double(m.m13) * m.m21));
        r.m31 = float(k * (double(m.m21) * m.m32 - double(m.m22) * m.m31));
        r.m32 = float(-k * (double(m.m11) * m.m32 - double(m.m12) * m.m31));
        r.m33 = float(k * (double(m.m11) * m.m22 - double(m.m12) * m.m21));
        return r;
    }

} // namespace

bool TvxVisualObject::Designing() const { return Scene() && Scene()->IsDesigning(); }

bool TvxVisualObject::CanRequestRepaint() const
{
    // Repaint requests are held back while the scene disables updates, while the object is
    // off-screen, and while updating_ is raised by BeginUpdate or by GetUpdateRect.
    return Scene() && !Scene()->GetDisableUpdate() && !offScreen_ && updating_ == 0;
}

// Size and place.

void TvxVisualObject::SetWidth(float width)
{
    // Exact float comparison: setting the same width does nothing, not even a repaint.
    if (width == width_)
        return;
    // Invalidates the old area before the size changes; SizeChanged repaints the new one.
    Repaint();
    width_ = FoldNegative(width, *scale_, true, Designing());
    SizeChanged();
}

void TvxVisualObject::SetHeight(float height)
{
    if (height == height_)
        return;
    Repaint();
    height_ = FoldNegative(height, *scale_, false, Designing());
    SizeChanged();
}

void TvxVisualObject::SizeChanged()
{
    // The rotation centre is a fraction of the size, so a rotated object turns about a new
    // point.
    if (rotateAngle_ != 0)
        MatrixChanged();
    // Without a scene or while loading, only the matrix is refreshed; alignment and the update
    // rectangle wait.
    if (!Scene() || IsLoading())
        return;
    MarkEffectsStaleUpward();
    RecalcUpdateRect();
    // The parent lays out again when this child is aligned, or when the parent itself asks to
    // follow child resizes.
    if (TvxVisualObject* p = ParentVisual(); p && (align_ != TvxAlign::vaNone || p->RealignsOnChildResize()))
        p->Realign();
    if (ChildrenCount() > 0)
        Realign();
    Repaint();
}

void TvxVisualObject::SetBounds(float x, float y, float width, float height)
{
    // Invalidates the old area before anything moves.
    Repaint();
    // Taken before the fields change, since the comparisons would all be false afterwards.
    const bool sizeChanged = width != width_ || height != height_;
    if (height != height_)
        height_ = FoldNegative(height, *scale_, false, Designing());
    if (width != width_)
        width_ = FoldNegative(width, *scale_, true, Designing());
    // The position is written through SetPointQuietly, and the matrix is then rebuilt here by a
    // single MatrixChanged call.
    if (x != X() || y != Y()) {
        SetPointQuietly(*position_, { x, y });
        MatrixChanged();
    } else if (sizeChanged && rotateAngle_ != 0) {
        MatrixChanged();
    }
    // Unlike SizeChanged, only an aligned child makes the parent realign here;
    // RealignsOnChildResize is not consulted.
    if (!IsLoading() && sizeChanged) {
        if (TvxVisualObject* p = ParentVisual(); p && align_ != TvxAlign::vaNone)
            p->Realign();
        if (ChildrenCount() > 0)
            Realign();
    }
    if (!IsLoading()) {
        RecalcUpdateRect();
        Repaint();
    }
}

void TvxVisualObject::SetLocalBounds(const TvxRect& r)
{
    // The requested corner is mapped to absolute coordinates with the matrix as it stands before
    // any field changes.
    const TvxPoint corner = LocalToAbsolute({ r.Left, r.Top });
    float w = r.Width();
    float h = r.Height();
    // A negative width or height mirrors the scale, as FoldNegative does, but here in every mode,
    // not only at design time.
    if (w < 0) {
        w = -w;
        SetPointQuietly(*scale_, { -scale_->X(), scale_->Y() });
    }
    if (h < 0) {
        h = -h;
        SetPointQuietly(*scale_, { scale_->X(), -scale_->Y() });
    }
    width_ = w;
    height_ = h;
    TvxPoint moved = position_->Point();
    // The position moves by the gap, in parent coordinates, between the requested corner and the
    // current origin. Example without a parent: position X 5 and r.Left 10 give corner 15 and
    // origin 5, so X becomes 5 + 15 - 5 = 10.
    if (TvxVisualObject* p = ParentVisual()) {
        const TvxPoint inParent = p->AbsoluteToLocal(corner);
        const TvxPoint origin = LocalToAbsolute({ 0, 0 });
        const TvxPoint originInParent = p->AbsoluteToLocal(origin);
        moved = { moved.X + inParent.X - originInParent.X, moved.Y + inParent.Y - originInParent.Y };
    } else {
        moved = { moved.X + corner.X - LocalToAbsolute({ 0, 0 }).X, moved.Y + corner.Y - LocalToAbsolute({ 0, 0 }).Y };
    }
    SetPointQuietly(*position_, moved);
    // Rebuilds the matrix once for the new position and scale, then lays the children out for the
    // new size.
    MatrixChanged();
    Realign();
}

void TvxVisualObject::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    // The old area is repainted only while the object is still shown. When showing, the repaint
    // comes after the flag is set, because Repaint returns early for hidden objects outside design
    // mode.
    if (visible_ && Scene())
        Repaint();
    visible_ = visible;
    if (TvxVisualObject* p = ParentVisual(); p && align_ != TvxAlign::vaNone && !IsLoading())
        p->Realign();
    if (visible) {
        RecalcUpdateRect();
        Repaint();
        StartTriggerAnimation(this, "IsVisible");
        return;
    }
    // A hidden object cannot keep the keyboard, nor can anything below it.
    if (IvxScene* scene = Scene()) {
        // Walks up from the focused object; if this object is on that path, the focus is cleared.
        for (TvxObject* f = scene->GetFocused(); f; f = f->Parent()) {
            if (f == this) {
                scene->SetFocused(nullptr);
                break;
            }
        }
    }
}

void TvxVisualObject::SetAlign(TvxAlign align)
{
    if (align == align_)
        return;
    align_ = align;
    TvxVisualObject* p = ParentVisual();
    if (!p)
        return;
    // The parent's alignedChildren_ flag is only ever set here, never cleared.
    if (align != TvxAlign::vaNone)
        p->alignedChildren_ = true;
    if (!IsLoading())
        p->Realign();
}

// Margin changes lay out this object's own children.
void TvxVisualObject::MarginsChanged()
{
    if (!IsLoading())
        Realign();
}

// Padding changes make the parent lay out again.
void TvxVisualObject::PaddingChanged()
{
    if (TvxVisualObject* p = ParentVisual(); p && !IsLoading())
        p->Realign();
}

// Matrices.

void TvxVisualObject::BuildLocalMatrix()
{
    // Points map as row vectors: m11 and m22 hold the scale, and m31 and m32 the translation.
    TvxMatrix m;
    m.m11 = scale_->X();
    m.m22 = scale_->Y();
    m.m31 = position_->X();
    m.m32 = position_->Y();
    if (rotateAngle_ != 0) {
        // The rotation centre is a fraction of the size; for example (0.5, 0.5) on a 100 x 40
        // object gives (50, 20).
        const float cx = rotateCenter_->X() * width_;
        const float cy = rotateCenter_->Y() * height_;
        // Degrees to radians; 90 gives cos 0 and sin 1.
        const double a = double(rotateAngle_) * std::numbers::pi / 180.0;
        TvxMatrix r;
        r.m11 = float(std::cos(a));
        r.m12 = float(std::sin(a));
        r.m21 = -r.m12;
        r.m22 = r.m11;
        // Applied left to right to a row vector: shift the centre to the origin, rotate, shift
        // back, then scale and translate.
        m = TvxMatrix::Translation(-cx, -cy) * r * TvxMatrix::Translation(cx, cy) * m;
    }
    localMatrix_ = m;
}

void TvxVisualObject::MatrixChanged()
{
    // Repaints the area at the old placement, and again after the rebuild at the new one.
    if (CanRequestRepaint())
        Repaint();
    BuildLocalMatrix();
    MarkAbsoluteStale();
    RecalcUpdateRect();
    MarkEffectsStaleUpward();
    if (CanRequestRepaint())
        Repaint();
}

void TvxVisualObject::MarkAbsoluteStale()
{
    // Every visual descendant is marked too, because each absolute matrix includes its ancestors'.
    absMatrixStale_ = true;
    invStale_ = true;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->MarkAbsoluteStale();
    }
}

void TvxVisualObject::RecalcAbsolute() { MarkAbsoluteStale(); }

TvxMatrix TvxVisualObject::GetChildrenMatrix() const { return TvxMatrix::Identity(); }

const TvxMatrix& TvxVisualObject::GetAbsoluteMatrix()
{
    // Lazy: the matrix is recomputed only when stale, and a recomputation recurses up through the
    // parent chain.
    if (!absMatrixStale_)
        return absMatrix_;
    if (TvxVisualObject* p = ParentVisual())
        absMatrix_ = localMatrix_ * p->GetChildrenMatrix() * p->GetAbsoluteMatrix();
    else if (detached_)
        absMatrix_ = localMatrix_ * outerMatrix_;
    else
        absMatrix_ = localMatrix_;
    absMatrixStale_ = false;
    // A fresh absolute matrix makes the cached inverse outdated.
    invStale_ = true;
    if (CanRequestRepaint())
        Repaint();
    return absMatrix_;
}

TvxMatrix TvxVisualObject::InverseAbsoluteMatrix()
{
    const TvxMatrix& m = GetAbsoluteMatrix();
    if (invStale_) {
        // The inverse is computed only on demand after the absolute matrix changes.
        invAbsMatrix_ = Inverse(m);
        invStale_ = false;
    }
    return invAbsMatrix_;
}

TvxPoint TvxVisualObject::LocalToAbsolute(TvxPoint p) { return GetAbsoluteMatrix().MapPoint(p); }
TvxPoint TvxVisualObject::AbsoluteToLocal(TvxPoint p) { return InverseAbsoluteMatrix().MapPoint(p); }
TvxPoint TvxVisualObject::LocalToAbsoluteVector(TvxPoint v) { return GetAbsoluteMatrix().MapVector(v); }
TvxPoint TvxVisualObject::AbsoluteToLocalVector(TvxPoint v) { return InverseAbsoluteMatrix().MapVector(v); }

// Multiplies the scales up the visual parent chain; rotation and GetChildrenMatrix are not
// included.
TvxPoint TvxVisualObject::GetAbsoluteScale() const
{
    TvxPoint s = scale_->Point();
    for (TvxVisualObject* p = ParentVisual(); p; p = p->ParentVisual()) {
        s.X *= p->scale_->X();
        s.Y *= p->scale_->Y();
    }
    return s;
}

// Rectangles.

TvxRect TvxVisualObject::LocalRect() const { return { 0, 0, width_, height_ }; }
TvxRect TvxVisualObject::GetBoundsRect() const { return LocalRect(); }
TvxRect TvxVisualObject::GetClipRect() const { return LocalRect(); }

TvxRect TvxVisualObject::GetParentedRect() const
{
    TvxRect r = LocalRect();
    // The local rectangle shifted by the position, ignoring scale and rotation.
    return OffsetRect(r, X(), Y());
}

// The axis-aligned box around the four mapped corners of the local rectangle.
TvxRect TvxVisualObject::GetAbsoluteRect() { return MapRectBounds(GetAbsoluteMatrix(), LocalRect()); }

TvxRect TvxVisualObject::GetEffectsRect()
{
    TvxRect r = LocalRect();
    for (TvxObject* o : Children()) {
        // Only enabled effect children widen the area, each by the rectangle it reports for the
        // local bounds.
        if (auto* e = dynamic_cast<IvxEffect*>(o); e && e->EffectEnabled())
            r = UnionRect(r, e->GetRect(LocalRect()));
    }
    return r;
}

// Caches.

void TvxVisualObject::RecalcOpacity()
{
    // Only marks the subtree stale; AbsoluteOpacity recomputes the value when it is next read.
    opacityStale_ = true;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->RecalcOpacity();
    }
}

void TvxVisualObject::RecalcEnabled()
{
    enabledStale_ = true;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->RecalcEnabled();
    }
}

bool TvxVisualObject::IsRootOrRootChild() const
{
    const TvxObject* root = Scene() ? Scene()->GetRoot() : nullptr;
    if (!root) {
        // Outside a scene the top of the tree stands in for the root.
        root = this;
        while (root->Parent())
            root = root->Parent();
    }
    return this == root || Parent() == root;
}

float TvxVisualObject::AbsoluteOpacity()
{
    if (!opacityStale_)
        return absOpacity_;
    TvxVisualObject* p = ParentVisual();
    // Product of opacities up the chain; a parent at 0.5 and an own opacity of 0.8 give 0.4.
    absOpacity_ = p ? p->AbsoluteOpacity() * opacity_ : opacity_;
    // Disabled objects below the root's direct children are dimmed by a further 80%, for example
    // 0.4 to 0.32.
    if (!GetAbsoluteEnabled() && !IsRootOrRootChild())
        absOpacity_ *= 0.8f;
    opacityStale_ = false;
    return absOpacity_;
}

bool TvxVisualObject::GetAbsoluteEnabled()
{
    if (!enabledStale_)
        return absEnabled_;
    TvxVisualObject* p = ParentVisual();
    // A disabled ancestor disables the whole subtree, whatever the object's own enabled_ says.
    absEnabled_ = p && !p->GetAbsoluteEnabled() ? false : enabled_;
    enabledStale_ = false;
    // Reading the value can drop the scene's focus once the object is found disabled.
    if (!absEnabled_ && canFocused_ && isFocused_ && Scene())
        Scene()->SetFocused(nullptr);
    return absEnabled_;
}

bool TvxVisualObject::GetAbsoluteVisible() const
{
    for (const TvxVisualObject* o = this; o; o = o->ParentVisual()) {
        if (!o->visible_)
            return false;
    }
    return true;
}

void TvxVisualObject::RecalcUpdateRectSubtree()
{
    updateRectStale_ = true;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->RecalcUpdateRectSubtree();
    }
}

void TvxVisualObject::RecalcUpdateRect()
{
    RecalcUpdateRectSubtree();
    // A parent's area holds its children's: one that reaches outside its parent makes the
    // parent's (and so on up) stale too.
    TvxVisualObject* o = this;
    // Climbs while parents do not clip, stopping at the first parent that fully holds the child's
    // position and size. Example: a child at X 90, 20 wide, in a 100-wide parent reaches 110, so
    // the parent is marked stale and the climb goes on.
    for (TvxVisualObject* p = ParentVisual(); p && !p->clipChildren_; o = p, p = p->ParentVisual()) {
        if (o->X() >= 0 && o->Y() >= 0 && o->X() + o->width_ <= p->width_ && o->Y() + o->height_ <= p->height_)
            break;
        p->updateRectStale_ = true;
    }
}

TvxRect TvxVisualObject::GetUpdateRect()
{
    if (!updateRectStale_)
        return updateRect_;
    // Raising updating_ stops the GetAbsoluteMatrix calls below from requesting repaints, which
    // would re-enter this method.
    ++updating_;
    TvxRect r = GetAbsoluteRect();
    if (Scene() && !Scene()->GetDisableUpdate() && !IsLoading()) {
        for (TvxVisualObject* p = ParentVisual(); p; p = p->ParentVisual()) {
            // Each clipping ancestor narrows the area to its own update rectangle.
            if (p->clipChildren_)
                r = IntersectRect(r, p->GetUpdateRect());
        }
        // Focused objects paint a margin, so the area grows by 5 units on each side.
        if (canFocused_ && isFocused_)
            r = InflateRect(r, 5, 5);
        if (!clipChildren_ && HasEnabledEffects())
            r = UnionRect(r, MapRectBounds(GetAbsoluteMatrix(), GetEffectsRect()));
        // Without clipping, the area also covers every visible child's update rectangle.
        if (!clipChildren_) {
            for (TvxObject* c : Children()) {
                if (c->IsVisual() && static_cast<TvxVisualObject*>(c)->visible_)
                    r = UnionRect(r, static_cast<TvxVisualObject*>(c)->GetUpdateRect());
            }
        }
    }
    --updating_;
    updateRect_ = r;
    updateRectStale_ = false;
    return r;
}

// Repaint requests.

void TvxVisualObject::Repaint()
{
    IvxScene* scene = Scene();
    if (!scene || updating_ > 0 || scene->GetDisableUpdate())
        return;
    const bool designing = scene->IsDesigning();
    if (designing && designHide_)
        return;
    if (!designing) {
        // Outside design mode, any hidden ancestor suppresses the request; at design time hidden
        // objects still repaint.
        for (const TvxVisualObject* o = this; o; o = o->ParentVisual()) {
            if (!o->visible_)
                return;
        }
    }
    if (ReplacingEffect())
        effectStale_ = true;
    scene->AddUpdateRect(GetUpdateRect());
}

void TvxVisualObject::BeginUpdate()
{
    // Each object in the subtree keeps its own counter, so nested BeginUpdate calls must be
    // matched.
    ++updating_;
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->BeginUpdate();
    }
}

void TvxVisualObject::EndUpdate()
{
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->EndUpdateQuietly();
    }
    // Only this object realigns, once its counter reaches zero; children are released without
    // realigning. A call with the counter already at zero is ignored.
    if (updating_ > 0 && --updating_ == 0)
        Realign();
}

void TvxVisualObject::EndUpdateQuietly()
{
    for (TvxObject* c : Children()) {
        if (c->IsVisual())
            static_cast<TvxVisualObject*>(c)->EndUpdateQuietly();
    }
    if (updating_ > 0)
        --updating_;
}

// Hit testing.

bool TvxVisualObject::PointInObject(float x, float y)
{
    const TvxPoint p = AbsoluteToLocal({ x, y });
    // Strict bounds: a point exactly on an edge, such as x = 0, is not inside.
    return p.X > 0 && p.X < width_ && p.Y > 0 && p.Y < height_;
}

TvxVisualObject* TvxVisualObject::ObjectAtPoint(TvxPoint p)
{
    const bool designing = Designing();
    // At design time, hidden objects and their children can still be picked.
    if (!visible_ && !designing)
        return nullptr;
    // At run time, a disabled control and its whole subtree are skipped.
    if (!designing && IsControl() && !GetAbsoluteEnabled())
        return nullptr;
    if (clipChildren_ && !PointInObject(p.X, p.Y))
        return nullptr;
    if (!(designing && designHide_)) {
        const auto& children = Children();
        // Children are tried from the last to the first, and the first hit wins.
        for (size_t i = children.size(); i-- > 0;) {
            TvxObject* o = children[i];
            if (!o->IsVisual())
                continue;
            auto* c = static_cast<TvxVisualObject*>(o);
            if (!c->visible_ && !designing)
                continue;
            if (TvxVisualObject* hit = c->ObjectAtPoint(p))
                return hit;
        }
    }
    // At design time an object is hit unless it is locked or hidden for design; at run time
    // hitTest_ decides.
    const bool hits = designing ? !locked_ && !designHide_ : hitTest_;
    return hits && PointInObject(p.X, p.Y) ? this : nullptr;
}

} // namespace hx
