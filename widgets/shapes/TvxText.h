// TvxText: a caption or block of text filled with the shape's fill. It aligns and wraps the
// text in its area, can stretch the text to fill the area, and can size itself to the text.
#pragma once

#include "scene/canvas/TvxFont.h"
#include "widgets/shapes/TvxShape.h"

#include <memory>
#include <string>

namespace hx {

class TvxText : public TvxShape {
    HX_CLASS(TvxText)

    explicit TvxText(TComponent* owner);
    ~TvxText() override;

    const std::u16string& Text() const { return text_; }
    void SetText(const std::u16string& text);
    TvxFont* Font() const { return font_.get(); }
    void SetFont(const TvxFont& font) { font_->Assign(font); }
    TvxTextAlign VertTextAlign() const { return vertAlign_; }
    void SetVertTextAlign(TvxTextAlign v);
    TvxTextAlign HorzTextAlign() const { return horzAlign_; }
    void SetHorzTextAlign(TvxTextAlign v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v); // true switches AutoSize off

    // The distance between the baselines of two lines in pixels; 0 (the default) takes the
    // font's own. Not stored: a window sets it to match the ruling of its picture.
    float LineHeight() const { return lineHeight_; }
    void SetLineHeight(float px);

    // Virtual operation added: the font changed.
    virtual void FontChanged();

    void Paint() override;
    void Realign() override;
    // Sizes to the text once a canvas is at hand (a stored form is read before its scene).
    void SetScene(IvxScene* scene) override;

    // Sizes the object to its text when AutoSize is on and a canvas is at hand.
    void AdjustSize();

private:
    void PaintStretched(TvxCanvas& c, float opacity);

    std::u16string text_;
    std::unique_ptr<TvxFont> font_;
    TvxTextAlign vertAlign_ = TvxTextAlign::vgTextAlignCenter;
    TvxTextAlign horzAlign_ = TvxTextAlign::vgTextAlignCenter;
    bool wordWrap_ = true;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool sizing_ = false;
    float lineHeight_ = 0;
};

} // namespace hx
