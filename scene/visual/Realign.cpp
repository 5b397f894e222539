// The alignment pass: places a visual object's visible children by their Align value inside
// its area less its Margins, keeping each child's Padding free around it.
#include "scene/visual/RectMath.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

    // Groups are laid out in this order, so the outermost docks take their edge strips before the
    // plain docks, and those before the client and centred children use what is left. A child
    // whose Align is not listed here, such as vaTopLeft, is never moved by the pass.
    constexpr TvxAlign GroupOrder[] = { TvxAlign::vaMostTop, TvxAlign::vaMostBottom, TvxAlign::vaMostLeft,
        TvxAlign::vaMostRight, TvxAlign::vaTop, TvxAlign::vaBottom, TvxAlign::vaLeft, TvxAlign::vaRight,
        TvxAlign::vaClient, TvxAlign::vaHorizontal, TvxAlign::vaVertical, TvxAlign::vaContents, TvxAlign::vaCenter,
        TvxAlign::vaHorzCenter, TvxAlign::vaVertCenter, TvxAlign::vaScale, TvxAlign::vaFit, TvxAlign::vaFitLeft,
        TvxAlign::vaFitRight, TvxAlign::vaTopRight, TvxAlign::vaBottomLeft, TvxAlign::vaBottomRight };

    bool Any(TvxAlign a, std::initializer_list<TvxAlign> set)
    {
        return std::find(set.begin(), set.end(), a) != set.end();
    }

    // Moves r, keeping its size, so that it is centred in b. For r 10 wide and b spanning 0 to 30,
    // dx is RoundEven(10) + 0 = 10, so r spans 10 to 20.
    TvxRect Center(TvxRect r, const TvxRect& b)
    {
        const float dx = RoundEven((b.Width() - r.Width()) / 2) + b.Left;
        const float dy = RoundEven((b.Height() - r.Height()) / 2) + b.Top;
        return OffsetRect(OffsetRect(r, -r.Left, -r.Top), dx, dy);
    }

    // Fits r into b keeping its aspect (never enlarging it) and centres it; returns the ratio
    // of r to b.
    float FitInto(TvxRect& r, const TvxRect& b)
    {
        // A zero-area b leaves r untouched and reports a ratio of 1.
        if (b.Width() * b.Height() == 0)
            return 1;
        const float rw = r.Width() / b.Width();
        const float rh = r.Height() / b.Height();
        // The larger ratio is the side that overflows most. For r 200x100 in b 100x100, the ratio
        // is 2, r becomes 100x50 and is centred 25 down. A ratio below 1 keeps r's size.
        const float ratio = rw > rh ? rw : rh;
        if (ratio >= 1)
            r = { 0, 0, RoundEven(r.Width() / ratio), RoundEven(r.Height() / ratio) };
        else
            r = { 0, 0, r.Width(), r.Height() };
        r = Center(r, b);
        return ratio;
    }

} // namespace

// One pass over one object's children; a friend of TvxVisualObject so that it writes
// positions and sizes without their setters' change handling.
class TvxAlignPass {
public:
    // r_ starts as the parent's area less its Margins. It is the free area still open, and each
    // edge-docked child cuts its strip off one side.
    explicit TvxAlignPass(TvxVisualObject& p)
        : p_(p)
        , r_(p.margins_->MarginRect(p.LocalRect()))
    {
    }

    void Run()
    {
        for (TvxAlign a : GroupOrder) {
            for (TvxVisualObject* c : Group(a))
                AlignChild(*c);
        }
    }

private:
    // The visible children with that Align, in the order the group is laid out.
    std::vector<TvxVisualObject*> Group(TvxAlign a) const
    {
        std::vector<TvxVisualObject*> list;
        // Children keep their list order within a group, except for the edge docks. Top and left
        // are sorted by ascending Y or X, ties going after earlier ones. Bottom and right put the
        // lowest bottom or rightmost right edge first, so that child docks against the edge.
        for (TvxObject* o : p_.Children()) {
            if (!o->IsVisual())
                continue;
            auto* c = static_cast<TvxVisualObject*>(o);
            if (c->align_ != a || !c->visible_)
                continue;
            auto before = list.end();
            if (Any(a, { TvxAlign::vaTop, TvxAlign::vaMostTop }))
                before = std::find_if(list.begin(), list.end(), [&](auto* e) { return c->Y() < e->Y(); });
            else if (Any(a, { TvxAlign::vaLeft, TvxAlign::vaMostLeft }))
                before = std::find_if(list.begin(), list.end(), [&](auto* e) { return c->X() < e->X(); });
            else if (Any(a, { TvxAlign::vaRight, TvxAlign::vaMostRight }))
                before = std::find_if(
                    list.begin(), list.end(), [&](auto* e) { return e->X() + e->width_ <= c->X() + c->width_; });
            else if (Any(a, { TvxAlign::vaBottom, TvxAlign::vaMostBottom }))
                before = std::find_if(
                    list.begin(), list.end(), [&](auto* e) { return e->Y() + e->height_ <= c->Y() + c->height_; });
            list.insert(before, c);
        }
        return list;
    }

    // Writes position and size past the setters, then has the child redo its own layout for its
    // new size.
    static void Place(TvxVisualObject& c, float x, float y, float w, float h)
    {
        TvxVisualObject::SetPointQuietly(*c.position_, { x, y });
        c.width_ = w;
        c.height_ = h;
        c.MatrixChanged();
        c.Realign();
    }

    void AlignChild(TvxVisualObject& c)
    {
        using enum TvxAlign;
        const TvxRect p = c.padding_->Rect();
        const TvxAlign a = c.align_;
        const float ownW = c.width_ + p.Left + p.Right;
        const float ownH = c.height_ + p.Top + p.Bottom;
        // A negative free extent, after the docks have used it up, and the docks along the other
        // axis take the child's own padded size rather than the free one.
        float slotW = r_.Right - r_.Left;
        if (slotW < 0
            || Any(a,
                { vaTopLeft, vaTopRight, vaBottomLeft, vaBottomRight, vaLeft, vaRight, vaMostLeft, vaMostRight,
                    vaVertical }))
            slotW = ownW;
        float slotH = r_.Bottom - r_.Top;
        if (slotH < 0
            || Any(a,
                { vaTopLeft, vaTopRight, vaBottomLeft, vaBottomRight, vaTop, vaBottom, vaMostTop, vaMostBottom,
                    vaHorizontal }))
            slotH = ownH;
        float slotX = r_.Left;
        float slotY = r_.Top;
        // vaVertical keeps the child's own column and spans the free height. vaHorizontal keeps
        // its row and spans the free width.
        if (a == vaVertical)
            slotX = c.X() - p.Left;
        if (a == vaHorizontal)
            slotY = c.Y() - p.Top;

        const float w = p_.width_;
        const float h = p_.height_;
        const TvxPoint last = p_.lastSize_;
        // The corner cases follow the parent's growth since the last pass. If the parent grew from
        // 200 to 250 wide, a vaTopRight child at X 150 moves to 200, and its size stays the same.
        switch (a) {
        case vaTopRight:
            c.position_->SetX(c.X() + w - last.X);
            return;
        case vaBottomLeft:
            c.position_->SetY(c.Y() + h - last.Y);
            return;
        case vaBottomRight:
            c.SetPosition({ c.X() + w - last.X, c.Y() + h - last.Y });
            return;
        // The slot was already pinned at the old top or left, so only the free rectangle shrinks.
        // Bottom and right place the slot at the new edge.
        case vaTop:
        case vaMostTop:
            r_.Top += slotH;
            break;
        case vaBottom:
        case vaMostBottom:
            r_.Bottom -= slotH;
            slotY = r_.Bottom;
            break;
        case vaLeft:
        case vaMostLeft:
            r_.Left += slotW;
            break;
        case vaRight:
        case vaMostRight:
            r_.Right -= slotW;
            slotX = r_.Right;
            break;
        case vaContents:
            // vaContents fills the parent's whole size less the child's padding, ignoring Margins
            // and what the docks took.
            Place(c, p.Left, p.Top, w - p.Left - p.Right, h - p.Top - p.Bottom);
            return;
        case vaCenter:
            // For a slot 100 wide and a child 30 wide with no padding, the offset is trunc(35) =
            // 35.
            slotX = r_.Left + std::trunc((slotW - ownW) / 2);
            slotY = r_.Top + std::trunc((slotH - ownH) / 2);
            slotW = ownW;
            slotH = ownH;
            break;
        case vaHorzCenter:
            slotX = r_.Left + std::trunc((slotW - ownW) / 2);
            slotW = ownW;
            break;
        case vaVertCenter:
            slotY = r_.Top + std::trunc((slotH - ownH) / 2);
            slotH = ownH;
            break;
        case vaScale:
            // Scales position and size by the new size over the last one. For example, with the
            // width going from 100 to 200, X 10 and width 20 become 20 and 40. It is skipped while
            // either size is not positive.
            if (last.X > 0 && last.Y > 0 && w > 0 && h > 0)
                Place(c, c.X() * w / last.X, c.Y() * h / last.Y, c.width_ * w / last.X, c.height_ * h / last.Y);
            return;
        case vaFit:
        case vaFitLeft:
        case vaFitRight:
            Fit(c, p);
            return;
        default:
            break;
        }

        TvxVisualObject::SetPointQuietly(*c.position_, { slotX + p.Left, slotY + p.Top });
        const float newW = slotW - p.Left - p.Right;
        const float newH = slotH - p.Top - p.Bottom;
        // Only a real size change lays out the child's children again, but the matrix is refreshed
        // for the move as well.
        const bool resized = newW != c.width_ || newH != c.height_;
        if (resized) {
            c.width_ = newW;
            c.height_ = newH;
        }
        c.MatrixChanged();
        if (resized)
            c.Realign();

        // A child that did not take its whole slot gives the rest back.
        const float dw = slotW - (c.width_ + p.Left + p.Right);
        const float dh = slotH - (c.height_ + p.Top + p.Bottom);
        if (dw == 0 && dh == 0)
            return;
        switch (a) {
        case vaTop:
            r_.Top -= dh;
            break;
        case vaBottom:
            r_.Bottom += dh;
            break;
        case vaLeft:
            r_.Left -= dw;
            break;
        case vaRight:
            r_.Right += dw;
            break;
        case vaClient:
            r_.Right += dw;
            r_.Bottom += dh;
            break;
        default:
            break;
        }
    }

    void Fit(TvxVisualObject& c, const TvxRect& p)
    {
        // v is the child's box with its padding. When v fits inside t (ratio below 1), it is
        // scaled up by 1/ratio and centred. For 50x25 in 100x100, the ratio is 0.5, giving 100x50
        // at Y 25.
        const TvxRect t = p_.margins_->MarginRect(p_.LocalRect());
        TvxRect v { c.X() - p.Left, c.Y() - p.Top, c.X() + c.width_ + p.Right, c.Y() + c.height_ + p.Bottom };
        const float ratio = FitInto(v, t);
        if (ratio < 1) {
            v = { v.Left / ratio, v.Top / ratio, v.Right / ratio, v.Bottom / ratio };
            v = Center(v, t);
        }
        // vaFitLeft and vaFitRight then push the fitted box against t's left or right edge.
        if (c.align_ == TvxAlign::vaFitLeft)
            v = OffsetRect(v, t.Left - v.Left, 0);
        else if (c.align_ == TvxAlign::vaFitRight)
            v = OffsetRect(v, t.Right - v.Right, 0);
        Place(c, v.Left + p.Left, v.Top + p.Top, v.Width() - p.Left - p.Right, v.Height() - p.Top - p.Bottom);
    }

    TvxVisualObject& p_;
    TvxRect r_;
};

void TvxVisualObject::Realign()
{
    // aligning_ keeps a layout change made during the pass from starting another pass on the same
    // object.
    if (IsDestroying() || aligning_ || updating_ > 0)
        return;
    // Any width or height strictly between -2 and 2 skips the pass.
    if ((width_ > -2 && width_ < 2) || (height_ > -2 && height_ < 2))
        return;
    // While loading, only the size is recorded, so that the first real pass measures corner and
    // scale changes from the loaded size.
    if (IsLoading()) {
        lastSize_ = { width_, height_ };
        return;
    }
    if ((width_ != lastSize_.X || height_ != lastSize_.Y) && HasEnabledEffects())
        effectStale_ = true;
    if (!alignedChildren_ || ChildrenCount() == 0)
        return;
    aligning_ = true;
    // aligning_ is cleared before a throw escapes, or every later Realign would return early.
    try {
        TvxAlignPass(*this).Run();
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
    // lastSize_ is updated only after the pass, because the corner and scale cases read the
    // previous size during it.
    lastSize_ = { width_, height_ };
    Repaint();
}

} // namespace hx
