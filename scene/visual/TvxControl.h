// TvxControl: a visual object the user works with (buttons, boxes, pickers). It has a place
// in its parent's tab order and gets its look from a style entry (the style slots are
// filled in by the styles library).
#pragma once

#include "scene/visual/TvxVisualObject.h"

#include <string>

namespace hx {

enum class THelpType { htKeyword, htContext };

class TvxControl : public TvxVisualObject {
    HX_CLASS(TvxControl)

    explicit TvxControl(TComponent* owner);
    ~TvxControl() override;

    bool IsControl() const override { return true; }

    // The control's place in its parent's tab list (-1 without a visual parent). Set while
    // loading, the value waits for the parent's Loaded.
    int TabOrder() const;
    void SetTabOrder(int order);
    const std::string& Resource() const { return resource_; }
    void SetResource(const std::string& name);
    THelpType HelpType() const { return helpType_; }
    void SetHelpType(THelpType t) { helpType_ = t; }
    const std::string& HelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(const std::string& k) { helpKeyword_ = k; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int c) { helpContext_ = c; }

    // The style object applied to this control, and whether a lookup is still due.
    TvxObject* StyleObject() const { return styleObject_; }
    bool NeedStyleLookup() const { return needStyleLookup_; }

    void Loaded() override;
    void EnterFocus() override;
    // Style slots; the styles library fills them in.
    void ApplyStyleLookup() override { }
    virtual void ApplyStyle() { }
    virtual void FreeStyle() { }

protected:
    TvxObject* styleObject_ = nullptr;
    bool needStyleLookup_ = true;

private:
    std::string resource_;
    THelpType helpType_ = THelpType::htContext;
    std::string helpKeyword_;
    int helpContext_ = 0;
};

} // namespace hx
