// TvxCustomPath and its published form TvxPath: a vector outline (an arrow, a check mark, a
// cross) filled and outlined, placed at its own size, fitted, stretched or tiled. Only
// points inside the outline hit it.
#pragma once

#include "scene/canvas/TvxPathData.h"
#include "widgets/shapes/TvxShape.h"

#include <memory>

namespace hx {

enum class TvxPathWrap { vgPathOriginal, vgPathFit, vgPathStretch, vgPathTile };

class TvxCustomPath : public TvxShape {
    HX_CLASS(TvxCustomPath)

    explicit TvxCustomPath(TComponent* owner);
    ~TvxCustomPath() override;

    TvxPathData* Data() const { return data_.get(); }
    // The object's data slot (binding) stays reachable beside the path setter.
    using TvxShape::SetData;
    void SetData(const TvxPathData& data) { data_->Assign(data); }
    TvxPathWrap WrapMode() const { return wrapMode_; }
    void SetWrapMode(TvxPathWrap v);

    void Paint() override;
    bool PointInObject(float x, float y) override;

    // Copies drawn per axis at most in the tiled mode (a tiny outline in a large area would
    // otherwise loop for millions of copies that mostly fall outside the clip).
    static constexpr int MaxTiles = 1024;

private:
    void Draw(TvxCanvas& c, const TvxPathData& path, const TvxRect& r, float opacity);

    std::unique_ptr<TvxPathData> data_;
    TvxPathWrap wrapMode_ = TvxPathWrap::vgPathStretch;
};

class TvxPath : public TvxCustomPath {
    HX_CLASS(TvxPath)

    explicit TvxPath(TComponent* owner);
};

} // namespace hx
