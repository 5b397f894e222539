/*
 * Gives each tool window a form captioned with its title and filled by one transparent scene
 * parented to that form; a modal show only logs that the window has no content yet.
 */
#include "app/ToolWindows.h"

#include "platform/Log.h"
#include "scene/TextUtil.h"
#include "scene/host/TvxScene.h"

namespace hx {

ToolWindow::ToolWindow(IPlatform& platform, const std::string& title)
    : form_(std::make_unique<TvxForm>(platform))
    , title_(title)
{
    form_->SetCaption(Utf8ToUtf16(title));
    auto* scene = new TvxScene(form_.get());
    scene->SetAlign(TAlign::alClient);
    scene->SetTransparency(true);
    scene->SetParentComponent(form_.get());
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::ShowModal() { Log(title_ + ": this window has no content yet"); }

} // namespace hx
