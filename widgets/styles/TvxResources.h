// TvxResources: a style library placed on a window. It holds the library's root (entries are
// its direct children, found by ResourceName), stores it as "ResourcesBin", and restyles every
// scene that uses it whenever the library is replaced.
#pragma once

#include "scene/Component.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hx {

class IvxScene;
class TvxObject;

class TvxResources : public TComponent {
    HX_CLASS(TvxResources)

    explicit TvxResources(TComponent* owner);
    ~TvxResources() override;

    // The library in the text object form; setting it replaces the library.
    const std::string& Resource() const { return resource_; }
    void SetResource(const std::string& text);
    // A text-form library read from this file (in the program's folder first) at the end of
    // loading and whenever the name changes outside loading.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name);

    // The library root, or nullptr when nothing (readable) is loaded.
    TvxObject* Root() const { return root_.get(); }
    // Replaces the library from its binary object-stream form (the "ResourcesBin" data).
    void LoadFromBinary(std::span<const uint8_t> data);
    std::vector<uint8_t> SaveToBinary() const;

    // Scenes whose Style is this component; they are restyled when the library changes.
    void AddScene(IvxScene* scene);
    void RemoveScene(IvxScene* scene);
    const std::vector<IvxScene*>& Scenes() const { return scenes_; }

    void Loaded() override;

private:
    void ReplaceRoot(TvxObject* root);
    void RestyleScenes();
    void LoadFile();

    std::string resource_;
    std::string fileName_;
    std::unique_ptr<TvxObject> root_;
    std::vector<IvxScene*> scenes_;
};

// Reads a library root from its binary form: no owner, names cleared, errors inside entries
// ignored, every visual object shown at design time. nullptr when the data is not a library.
TvxObject* ReadStyleLibrary(std::span<const uint8_t> data);

} // namespace hx
