// TvxTextControl: a control that carries a text, a font and a text colour and pushes them
// into its style's "text" part (and takes the colour from its "foreground" part). Labels,
// buttons, check boxes, radio buttons and group boxes derive from it.
#pragma once

#include "scene/canvas/TvxBrush.h"
#include "scene/canvas/TvxCanvas.h"
#include "scene/canvas/TvxFont.h"
#include "scene/visual/TvxControl.h"

#include <functional>
#include <memory>
#include <string>

namespace hx {

class TvxText;

// Keys the controls answer (virtual-key codes).
inline constexpr uint16_t VK_RETURN_KEY = 13;
inline constexpr uint16_t VK_ESCAPE_KEY = 27;
inline constexpr uint16_t VK_SPACE_KEY = 32;

class TvxTextControl : public TvxControl {
    HX_CLASS(TvxTextControl)

    explicit TvxTextControl(TComponent* owner);
    ~TvxTextControl() override;

    TvxFont* Font() const { return font_.get(); }
    TvxTextAlign TextAlign() const { return textAlign_; }
    void SetTextAlign(TvxTextAlign a);
    TvxTextAlign VertTextAlign() const { return vertTextAlign_; }
    void SetVertTextAlign(TvxTextAlign a);
    // The text colour, filled from the style's "foreground" part.
    TvxBrush* TextColor() const { return textColor_.get(); }
    bool WordWrap() const { return wordWrap_; }
    virtual void SetWordWrap(bool v);
    const std::u16string& Text() const { return text_; }
    virtual void SetText(const std::u16string& text);

    // The toolkit's translation hook for AutoTranslate; the program installs none, so texts
    // stay as they are.
    static void SetTranslator(std::function<std::u16string(const std::u16string&)> translate);
    static std::u16string Translate(const std::u16string& text);

    void ApplyStyle() override;
    void FreeStyle() override;
    TValue GetData() const override;
    void SetData(const TValue& value) override;

protected:
    virtual void FontChanged();
    virtual void TextColorChanged();
    // The style's "text" part when it is a TvxText.
    TvxText* TextPart() const;

private:
    std::unique_ptr<TvxFont> font_;
    std::unique_ptr<TvxBrush> textColor_;
    TvxTextAlign textAlign_ = TvxTextAlign::vgTextAlignCenter;
    TvxTextAlign vertTextAlign_ = TvxTextAlign::vgTextAlignCenter;
    bool wordWrap_ = false;
    std::u16string text_;
};

} // namespace hx
