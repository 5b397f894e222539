/*
 * Holds a control's text, alignments, word wrap, font and text colour, and mirrors each into the
 * style's "text" part when that part is a TvxText. Each setter returns early on an unchanged
 * value, and otherwise updates the part or repaints. ApplyStyle re-pushes every value into the
 * part, taking the colour from a "foreground" brush object first. Font and colour changes arrive
 * through OnChange callbacks, which the destructor clears. A process-wide translator, empty by
 * default, rewrites the text when AutoTranslate is on.
 */
#include "widgets/controls/TvxTextControl.h"

#include "scene/ClassBuilder.h"
#include "scene/canvas/TvxResourceObjects.h"
#include "widgets/shapes/TvxText.h"

namespace hx {

namespace {

    // A function-local static, so the hook exists before any control and is shared by all of them;
    // while it is empty, Translate returns its input unchanged.
    std::function<std::u16string(const std::u16string&)>& Translator()
    {
        static std::function<std::u16string(const std::u16string&)> t;
        return t;
    }

} // namespace

HX_REGISTER_CLASS(TvxTextControl, TvxControl)
{
    using T = TvxTextControl;
    b.Redefine("AutoTranslate").Default(true);
    b.Object("Font", &T::Font);
    b.Enum("TextAlign", TextAlignNames(), &T::TextAlign, &T::SetTextAlign).Default(TvxTextAlign::vgTextAlignCenter);
    b.Enum("VertTextAlign", TextAlignNames(), &T::VertTextAlign, &T::SetVertTextAlign)
        .Default(TvxTextAlign::vgTextAlignCenter);
    b.Boolean("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
    b.WideString("Text", &T::Text, &T::SetText).Default(u"");
}

TvxTextControl::TvxTextControl(TComponent* owner)
    : TvxControl(owner)
    , font_(std::make_unique<TvxFont>())
    , textColor_(std::make_unique<TvxBrush>(vgBrushSolid, 0xFF000000))
{
    SetAutoTranslate(true);
    font_->OnChange = [this](TObject*) { FontChanged(); };
    textColor_->OnChange = [this](TObject*) { TextColorChanged(); };
}

TvxTextControl::~TvxTextControl()
{
    font_->OnChange = nullptr;
    textColor_->OnChange = nullptr;
}

void TvxTextControl::SetTranslator(std::function<std::u16string(const std::u16string&)> translate)
{
    Translator() = std::move(translate);
}

std::u16string TvxTextControl::Translate(const std::u16string& text)
{
    return Translator() ? Translator()(text) : text;
}

TvxText* TvxTextControl::TextPart() const
{
    // FindByResourceName is not const, hence the cast; a "text" part of another type gives null,
    // so callers take their fallback path.
    return dynamic_cast<TvxText*>(const_cast<TvxTextControl*>(this)->FindByResourceName("text"));
}

void TvxTextControl::SetText(const std::u16string& text)
{
    if (text == text_)
        return;
    text_ = text;
    if (TvxText* part = TextPart()) {
        part->SetText(text_);
        MarkEffectsStale();
    } else if (auto* whole = dynamic_cast<TvxText*>(StyleObject())) {
        whole->SetText(text_);
    } else {
        Repaint();
    }
}

void TvxTextControl::SetTextAlign(TvxTextAlign a)
{
    if (a == textAlign_)
        return;
    textAlign_ = a;
    if (TvxText* part = TextPart())
        part->SetHorzTextAlign(a);
    else
        Repaint();
}

void TvxTextControl::SetVertTextAlign(TvxTextAlign a)
{
    if (a == vertTextAlign_)
        return;
    vertTextAlign_ = a;
    if (TvxText* part = TextPart())
        part->SetVertTextAlign(a);
    else
        Repaint();
}

void TvxTextControl::SetWordWrap(bool v)
{
    if (v == wordWrap_)
        return;
    wordWrap_ = v;
    if (TvxText* part = TextPart())
        part->SetWordWrap(v);
    else
        Repaint();
}

void TvxTextControl::FontChanged()
{
    if (TvxText* part = TextPart())
        part->SetFont(*font_);
}

void TvxTextControl::TextColorChanged()
{
    if (TvxText* part = TextPart())
        part->Fill()->Assign(*textColor_);
}

void TvxTextControl::ApplyStyle()
{
    TvxControl::ApplyStyle();
    if (auto* fg = dynamic_cast<TvxBrushObject*>(FindByResourceName("foreground")))
        textColor_->Assign(fg->Brush());
    if (TvxText* part = TextPart()) {
        if (AutoTranslate())
            text_ = Translate(text_);
        part->SetText(text_);
        part->SetHorzTextAlign(textAlign_);
        part->SetVertTextAlign(vertTextAlign_);
        part->SetWordWrap(wordWrap_);
        part->SetFont(*font_);
        // The colour reaches the part even when the brush itself did not change.
        part->Fill()->Assign(*textColor_);
    }
}

void TvxTextControl::FreeStyle() { TvxControl::FreeStyle(); }

TValue TvxTextControl::GetData() const { return TValue(text_); }

// Only string values carry text: UTF-16 is taken as is, UTF-8 is converted first, and any other
// value clears the text.
void TvxTextControl::SetData(const TValue& value)
{
    if (auto* s = std::get_if<std::u16string>(&value))
        SetText(*s);
    else if (auto* s8 = std::get_if<std::string>(&value))
        SetText(Utf8ToUtf16(*s8));
    else
        SetText({});
}

} // namespace hx
