// The property a property animation drives: its dotted PropertyName resolved once, through
// the property table, from the animation's parent ("Fill.Color", "Parent.Opacity").
#pragma once

#include "scene/PropertyPath.h"

#include <string>

namespace hx {

class TvxObject;

class TAnimatedProperty {
public:
    // Resolves path from parent unless already resolved from that parent (a target found from
    // an old parent may have been freed with it); a name that does not resolve leaves the
    // animation running without effect.
    void Resolve(TvxObject* parent, const std::string& path);
    void Forget()
    {
        target_ = {};
        name_.clear();
        from_ = nullptr;
        resolved_ = false;
    }
    bool IsResolved() const { return resolved_; }

    // The resolved property, when it exists and is a plain property (not a defined one).
    TPersistent* Object() const { return target_.prop ? target_.object : nullptr; }
    const TPropInfo* Prop() const { return target_.prop; }
    TPropKind Kind() const { return target_.prop ? target_.prop->kind : TPropKind::Event; }
    const std::string& Name() const { return name_; }

    std::optional<TValue> Get() const;
    void Set(const TValue& v) const;

private:
    TPropertyTarget target_;
    std::string name_; // the last segment of the path
    const TvxObject* from_ = nullptr;
    bool resolved_ = false;
};

} // namespace hx
