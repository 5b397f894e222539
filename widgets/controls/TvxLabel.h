// TvxLabel: a caption. It wraps its text by default and, with AutoSize, takes the size of its
// text as its style's "text" part measures it.
#pragma once

#include "widgets/controls/TvxTextControl.h"

namespace hx {

class TvxLabel : public TvxTextControl {
    HX_CLASS(TvxLabel)

    explicit TvxLabel(TComponent* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

    void SetText(const std::u16string& text) override;
    void ApplyStyle() override;

private:
    bool autoSize_ = false;
};

// TvxGroupBox: a frame with a caption on its top edge; its look is its entry, its children are
// laid over the frame.
class TvxGroupBox : public TvxTextControl {
    HX_CLASS(TvxGroupBox)

    explicit TvxGroupBox(TComponent* owner);
};

} // namespace hx
