/*
 * Resolves a dotted property path against the animation's parent once per parent, then reads and
 * writes the resolved property through its getter and setter; an unresolved path or a missing
 * accessor makes Get return empty and Set do nothing.
 */
#include "widgets/animations/AnimatedProperty.h"

#include "scene/TvxObject.h"

namespace hx {

void TAnimatedProperty::Resolve(TvxObject* parent, const std::string& path)
{
    if (resolved_ && parent == from_)
        return;
    // Clearing first means a null parent or an empty path leaves nothing resolved.
    Forget();
    if (!parent || path.empty())
        return;
    from_ = parent;
    target_ = ResolvePropertyPath(*parent, path, TPathMode::SkipUnknown);
    const size_t dot = path.rfind('.');
    name_ = dot == std::string::npos ? path : path.substr(dot + 1);
    // A name that did not resolve is tried again at the next start.
    resolved_ = target_.prop != nullptr;
}

std::optional<TValue> TAnimatedProperty::Get() const
{
    if (!target_.prop || !target_.prop->get)
        return std::nullopt;
    return target_.prop->get(*target_.object);
}

void TAnimatedProperty::Set(const TValue& v) const
{
    if (target_.prop && target_.prop->set)
        target_.prop->set(*target_.object, v);
}

} // namespace hx
