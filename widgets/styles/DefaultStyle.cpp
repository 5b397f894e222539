#include "widgets/styles/DefaultStyle.h"

#include "platform/Log.h"
#include "scene/EmbeddedLayouts.h"
#include "scene/TvxObject.h"
#include "widgets/styles/StyleData.h"
#include "widgets/styles/TvxResources.h"

#include <memory>

namespace hx {

namespace {

    std::unique_ptr<TvxObject>& Root()
    {
        static std::unique_ptr<TvxObject> root;
        return root;
    }
    // A failed read is not retried: the built-in data does not change while the program runs.
    bool tried = false;

} // namespace

TvxObject* DefaultStyle()
{
    if (!Root() && !tried) {
        tried = true;
        LinkStyleData();
        const auto data = FindEmbeddedLayout("DEFAULTVXSTYLE");
        if (data.empty())
            Log("styles: no built-in default style");
        else
            Root().reset(ReadStyleLibrary(data));
    }
    return Root().get();
}

TvxObject* LoadedDefaultStyle() { return Root().get(); }

void FreeDefaultStyle()
{
    Root().reset();
    tried = false;
}

} // namespace hx
