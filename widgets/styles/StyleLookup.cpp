/*
 * Finds a control's style entry and returns a copy of it for that control. A non-empty Resource
 * name is tried first in the scene's library, then in the already loaded default style, then among
 * stored objects. Failing that, the library is searched by resource and own class entry name.
 * After that the default style, loaded now if needed, is searched by those names and the parent
 * class's entry name. Only visual entries count.
 */
#include "scene/ClassRegistry.h"
#include "scene/IvxScene.h"
#include "scene/ObjectList.h"
#include "widgets/styles/DefaultStyle.h"
#include "widgets/styles/TvxResources.h"
#include "widgets/styles/TvxStyleLookup.h"

namespace hx {

namespace {

    TvxObject* Find(TvxObject* root, std::string_view name)
    {
        // An empty name, such as an unset Resource, matches nothing.
        return root && !name.empty() ? root->FindByResourceName(name) : nullptr;
    }

    // Only visual entries can be a control's look; anything else found under the name is
    // passed over.
    TvxVisualObject* Visual(TvxObject* o) { return o && o->IsVisual() ? static_cast<TvxVisualObject*>(o) : nullptr; }

    TvxVisualObject* FirstVisual(TvxObject* root, std::initializer_list<std::string_view> names)
    {
        for (std::string_view n : names) {
            if (TvxVisualObject* v = Visual(Find(root, n)))
                return v;
        }
        return nullptr;
    }

    TvxVisualObject* CopyFor(TvxVisualObject& entry, TvxControl& control)
    {
        // A clone that is not visual is deleted here, and the lookup then returns nullptr.
        TvxObject* copy = entry.Clone(&control);
        if (!copy)
            return nullptr;
        if (!copy->IsVisual()) {
            delete copy;
            return nullptr;
        }
        // The copy's resource name is cleared, so later lookups by that name do not find it.
        copy->SetResourceName({});
        return static_cast<TvxVisualObject*>(copy);
    }

} // namespace

TvxStyleLookup& TvxStyleLookup::Instance()
{
    static TvxStyleLookup lookup;
    return lookup;
}

std::string TvxStyleLookup::EntryNameOf(std::string_view className)
{
    // Example: "TvxEdit" gives "Editstyle"; a name of three characters or fewer gives just
    // "style".
    return std::string(className.size() > 3 ? className.substr(3) : std::string_view {}) + "style";
}

TvxVisualObject* TvxStyleLookup::LookupStyle(TvxControl& control)
{
    const std::string& resource = control.Resource();
    // A style part named like its own resource would otherwise look itself up.
    if (!resource.empty() && resource == control.ResourceName())
        return nullptr;

    IvxScene* scene = control.Scene();
    TvxResources* library = scene ? scene->GetStyle() : nullptr;
    TvxObject* libraryRoot = library ? library->Root() : nullptr;

    if (!resource.empty()) {
        TvxVisualObject* found = Visual(Find(libraryRoot, resource));
        if (!found)
            found = Visual(Find(LoadedDefaultStyle(), resource));
        if (!found)
            found = Visual(FindStoredObjectByResourceName(resource));
        // An entry that is the control itself is passed over, and the class-name search below runs
        // instead.
        if (found && found != &control)
            return CopyFor(*found, control);
    }

    // The default style is loaded only here, if it is not loaded yet; the resource search above
    // used only what was already loaded.
    TvxObject* defaultRoot = DefaultStyle();
    const std::string own = EntryNameOf(control.ClassType().Name());
    if (TvxVisualObject* found = FirstVisual(libraryRoot, { resource, own }))
        return CopyFor(*found, control);
    // Only the default style answers for the parent class: a window's library is never
    // searched by the parent's name.
    const TClassInfo* parent = control.ClassType().Parent();
    // A class without a parent gives an empty name, which Find skips.
    const std::string inherited = parent ? EntryNameOf(parent->Name()) : std::string();
    if (TvxVisualObject* found = FirstVisual(defaultRoot, { resource, own, inherited }))
        return CopyFor(*found, control);
    return nullptr;
}

} // namespace hx
