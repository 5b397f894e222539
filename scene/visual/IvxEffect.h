// IvxEffect: what painting asks of an effect child (a shadow, a glow). The effect classes are
// TvxObject subclasses that also implement this; a visual object finds them among its
// children and renders itself through them into a cached picture.
#pragma once

#include "scene/Geometry.h"

namespace hx {

class TvxCanvas;
class TvxBitmap;

class IvxEffect {
public:
    // Only enabled effects take part.
    virtual bool EffectEnabled() const = 0;
    // Drawn over the object (after it and its children) rather than under it.
    virtual bool DrawsAfterObject() const = 0;
    // The effect's picture stands in for the object's own painting.
    virtual bool ReplacesObject() const = 0;
    // The area the effect covers for an object whose local rectangle is r.
    virtual TvxRect GetRect(const TvxRect& r) const = 0;
    // Where the object itself lies inside the effect's picture.
    virtual TvxPoint GetOffset() const = 0;
    // Turns the picture of the object (drawn at `scale`) into the effect's picture.
    virtual void ProcessEffect(TvxCanvas& canvas, TvxBitmap& picture, float scale) = 0;

protected:
    ~IvxEffect() = default;
};

} // namespace hx
