/*
 * Registers Fill and paints the root node. The brush in fill_ covers the local rect unless its
 * style is vgBrushNone, and PaintsChild decides whether the applied style object is drawn.
 */
#include "widgets/shapes/TvxBackground.h"

#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"
#include "scene/canvas/TvxCanvas.h"

namespace hx {

HX_REGISTER_CLASS(TvxBackground, TvxControl) { b.Object("Fill", &TvxBackground::Fill); }

TvxBackground::TvxBackground(TComponent* owner)
    : TvxControl(owner)
    , fill_(std::make_unique<TvxBrush>(vgBrushNone, 0xFFE0E0E0))
{
    // Any change to the brush repaints the background; the destructor clears this handler because
    // it captures this.
    fill_->OnChange = [this](TObject*) { Repaint(); };
}

TvxBackground::~TvxBackground() { fill_->OnChange = nullptr; }

void TvxBackground::Paint()
{
    if (fill_->Style() == vgBrushNone)
        return;
    TvxCanvas* c = Canvas();
    if (!c)
        return;
    c->Fill().Assign(*fill_);
    c->FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
}

bool TvxBackground::PaintsChild(const TvxVisualObject* child) const
{
    // Children other than the style object are always painted.
    if (!styleObject_ || child != styleObject_)
        return true;
    if (fill_->Style() != vgBrushNone)
        return false;
    const IvxScene* scene = Scene();
    // With no fill, the style object shows unless this is a parentless root in a scene that
    // reports transparency.
    return !(scene && !Parent() && scene->GetTransparency());
}

} // namespace hx
