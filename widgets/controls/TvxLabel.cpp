/*
 * Registers and implements two TvxTextControl subclasses: a label that can take the measured size
 * of its style's text part, and a group box that cannot take focus. The registered defaults match
 * what the constructors set. The label re-runs ApplyStyle only when AutoSize is on and something
 * changed, and measures after the base class has pushed text, font and alignment into the part.
 */
#include "widgets/controls/TvxLabel.h"

#include "scene/ClassBuilder.h"
#include "widgets/shapes/TvxText.h"

namespace hx {

HX_REGISTER_CLASS(TvxLabel, TvxTextControl)
{
    b.Redefine("Width").Default(120);
    b.Redefine("Height").Default(15);
    b.Redefine("HitTest").Default(false);
    b.Redefine("WordWrap").Default(true);
    b.Boolean("AutoSize", &TvxLabel::AutoSize, &TvxLabel::SetAutoSize).Default(false);
}

HX_REGISTER_CLASS(TvxGroupBox, TvxTextControl)
{
    b.Redefine("Width").Default(120);
    b.Redefine("Height").Default(100);
}

TvxLabel::TvxLabel(TComponent* owner)
    : TvxTextControl(owner)
{
    SetWidth(120);
    SetHeight(15);
    SetHitTest(false);
    TvxTextControl::SetWordWrap(true);
}

void TvxLabel::SetAutoSize(bool v)
{
    if (v == autoSize_)
        return;
    autoSize_ = v;
    if (v)
        ApplyStyle();
}

void TvxLabel::SetText(const std::u16string& text)
{
    const bool changed = text != Text();
    TvxTextControl::SetText(text);
    if (changed && autoSize_)
        ApplyStyle();
}

void TvxLabel::ApplyStyle()
{
    TvxTextControl::ApplyStyle();
    TvxText* part = TextPart();
    if (!part)
        return;
    part->SetWordWrap(WordWrap());
    if (!autoSize_)
        return;
    TvxTextControl::SetWordWrap(false);
    part->SetWordWrap(false);
    part->SetHorzTextAlign(TvxTextAlign::vgTextAlignNear);
    part->SetVertTextAlign(TvxTextAlign::vgTextAlignNear);
    // The part's alignment is saved and set to none so that its own autosize reports its natural
    // size rather than one imposed by layout; it is restored after the size is copied to the
    // label.
    const TvxAlign oldAlign = part->Align();
    part->SetAlign(TvxAlign::vaNone);
    part->SetAutoSize(true);
    SetWidth(part->Width());
    SetHeight(part->Height());
    part->SetAutoSize(false);
    part->SetAlign(oldAlign);
}

TvxGroupBox::TvxGroupBox(TComponent* owner)
    : TvxTextControl(owner)
{
    SetWidth(120);
    SetHeight(100);
    SetCanFocused(false);
}

} // namespace hx
