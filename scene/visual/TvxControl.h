// TvxControl: a visual object the user works with (buttons, boxes, pickers). It has a place
// in its parent's tab order and gets its look lazily as a private copy of a style entry; where
// entries come from (libraries, the default style) is the style source the styles library sets.
#pragma once

#include "scene/visual/TvxVisualObject.h"

#include <string>

namespace hx {

enum class THelpType { htKeyword, htContext };

class TvxControl;

// Finds the style entry for a control and returns a fresh copy of it owned by the control, or
// nullptr when there is none. The styles library installs the one source at toolkit start.
class IvxStyleSource {
public:
    virtual ~IvxStyleSource() = default;
    virtual TvxVisualObject* LookupStyle(TvxControl& control) = 0;
};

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

    bool AutoTranslate() const { return autoTranslate_; }
    void SetAutoTranslate(bool v) { autoTranslate_ = v; }

    // The style object applied to this control, and whether a lookup is still due.
    TvxObject* StyleObject() const { return styleObject_; }
    bool NeedStyleLookup() const { return needStyleLookup_; }
    static void SetStyleSource(IvxStyleSource* source);
    static IvxStyleSource* StyleSource();

    void Loaded() override;
    void EnterFocus() override;
    void BeforePaint() override;
    void UpdateStyle() override;
    // The applied style's parts first, then the control's own children; never inside nested
    // controls.
    TvxObject* FindByResourceName(std::string_view name) override;
    // Looks up, copies and applies the style entry when a lookup is due.
    void ApplyStyleLookup() override;
    // Binds the named parts of the applied style; each class adds its steps after its parent's.
    virtual void ApplyStyle();
    // Drops references into the applied style before it is freed.
    virtual void FreeStyle() { }

protected:
    void ChildRemoved(TvxObject* obj) override;
    void ChildrenDeleted() override;

    TvxObject* styleObject_ = nullptr;
    bool needStyleLookup_ = true;

private:
    std::string resource_;
    THelpType helpType_ = THelpType::htContext;
    std::string helpKeyword_;
    int helpContext_ = 0;
    bool autoTranslate_ = false;
};

} // namespace hx
