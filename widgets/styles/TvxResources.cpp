/*
 * Implements the style library component. Its root comes from object text, which is set directly
 * or read from FileName, or from the stored binary. Each replacement goes through ReplaceRoot,
 * which frees the old root and asks each registered scene to update its style. On destruction,
 * registered scenes get opRemove instead. ReadStyleLibrary turns binary data into a root with
 * design hiding turned off on every visual object.
 */
#include "widgets/styles/TvxResources.h"

#include "platform/Log.h"
#include "scene/ClassBuilder.h"
#include "scene/IvxScene.h"
#include "scene/ObjectText.h"
#include "scene/TvxObject.h"
#include "scene/visual/TvxVisualObject.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace hx {

HX_REGISTER_CLASS(TvxResources, TComponent)
{
    // The program's windows store the binary form only; the text form is for authoring.
    b.String("Resource", &TvxResources::Resource, &TvxResources::SetResource).Stored(false);
    b.String("FileName", &TvxResources::FileName, &TvxResources::SetFileName).Default("");
    // The binary is written only while a root is loaded, and reading it back replaces the root.
    b.DefinedBinary(
        "ResourcesBin", [](const TvxResources& r) { return r.Root() != nullptr; },
        [](const TvxResources& r) { return r.SaveToBinary(); },
        [](TvxResources& r, std::span<const uint8_t> data) { r.LoadFromBinary(data); });
}

namespace {

    // Recurses over the whole tree, not only the direct entries.
    void ShowAtDesignTime(TvxObject& o)
    {
        if (o.IsVisual())
            static_cast<TvxVisualObject&>(o).SetDesignHide(false);
        for (TvxObject* c : o.Children())
            ShowAtDesignTime(*c);
    }

    bool ReadFile(const std::filesystem::path& path, std::string& out)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        // The whole file is read in binary mode, so line endings stay as they are.
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

} // namespace

TvxObject* ReadStyleLibrary(std::span<const uint8_t> data)
{
    TvxObject* root = TvxObject::CreateFromBinary(data, nullptr);
    if (root)
        ShowAtDesignTime(*root);
    return root;
}

TvxResources::TvxResources(TComponent* owner)
    : TComponent(owner)
{
}

TvxResources::~TvxResources()
{
    // Scenes that still use this library are told, so that none keeps a dangling Style.
    const std::vector<IvxScene*> scenes = std::move(scenes_);
    // The list was moved out first, so if a scene calls RemoveScene during its notification, it
    // edits the emptied member and not the list being walked.
    for (IvxScene* s : scenes)
        s->Notification(this, opRemove);
}

void TvxResources::SetResource(const std::string& text)
{
    if (text == resource_)
        return;
    resource_ = text;
    TvxObject* root = nullptr;
    // Empty text gives a null root. Text that does not convert also leaves the root nullptr after
    // a log line, so the old library is replaced by none.
    if (!text.empty()) {
        std::vector<uint8_t> bin;
        if (ObjectTextToBinary(text, bin))
            root = ReadStyleLibrary(bin);
        else
            Log("styles: the library text of " + Name() + " is not a valid object text");
    }
    ReplaceRoot(root);
}

void TvxResources::SetFileName(const std::string& name)
{
    if (name == fileName_)
        return;
    fileName_ = name;
    // During loading the file is read only once, in Loaded, after the properties are set.
    if (!IsLoading())
        LoadFile();
}

void TvxResources::Loaded()
{
    TComponent::Loaded();
    LoadFile();
}

void TvxResources::LoadFile()
{
    if (fileName_.empty())
        return;
    std::error_code ec;
    // The program's folder comes from the /proc/self/exe link. If that link cannot be read or the
    // file is not there, the name is tried as given, relative to the working directory.
    const std::filesystem::path exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    std::string text;
    // If neither read succeeds, the current library is kept.
    if (!(!ec && ReadFile(exeDir / fileName_, text)) && !ReadFile(fileName_, text))
        return;
    // Text equal to the current Resource changes nothing, since SetResource returns early.
    SetResource(text);
}

void TvxResources::LoadFromBinary(std::span<const uint8_t> data) { ReplaceRoot(ReadStyleLibrary(data)); }

std::vector<uint8_t> TvxResources::SaveToBinary() const
{
    // With no root the result is empty; the DefinedBinary predicate keeps that case from being
    // stored.
    return root_ ? root_->SaveToBinary() : std::vector<uint8_t> {};
}

void TvxResources::AddScene(IvxScene* scene)
{
    // Null and duplicate scenes are ignored, so each scene is restyled once per change.
    if (scene && std::find(scenes_.begin(), scenes_.end(), scene) == scenes_.end())
        scenes_.push_back(scene);
}

void TvxResources::RemoveScene(IvxScene* scene) { std::erase(scenes_, scene); }

void TvxResources::ReplaceRoot(TvxObject* root)
{
    // Controls hold copies, never pointers into the library, so the old root can go first.
    root_.reset(root);
    RestyleScenes();
}

void TvxResources::RestyleScenes()
{
    // A copy: restyling runs ApplyResource handlers, which may change the list.
    const std::vector<IvxScene*> scenes = scenes_;
    for (IvxScene* s : scenes)
        s->UpdateStyle();
}

} // namespace hx
