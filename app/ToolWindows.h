// The settings window and task window as the clock window knows them: each is a form holding
// one transparent scene (empty until its window's layout is built), created in the program's
// order. A form makes its window only when first shown, so hidden ones cost nothing. The info
// panel is info/panel/clock_content.h.
// FIXME: move each into its own folder (settings/, tasks/) when its window is drawn.
#pragma once

#include "platform/Platform.h"
#include "scene/host/TvxForm.h"

#include <memory>
#include <string>

namespace hx {

class ToolWindow {
public:
    ToolWindow(IPlatform& platform, const std::string& title);
    virtual ~ToolWindow();
    TvxForm& Form() { return *form_; }
    void Show() { form_->Show(); }
    void Hide() { form_->Hide(); }
    bool Visible() const { return form_->Visible(); }
    // Modal show: returns when the window is closed. An empty window closes at once.
    virtual void ShowModal();

protected:
    std::unique_ptr<TvxForm> form_;
    std::string title_;
};

class Tfrm_set final : public ToolWindow {
public:
    explicit Tfrm_set(IPlatform& platform)
        : ToolWindow(platform, "Horalux - settings")
    {
    }
};

class Tfrm_task final : public ToolWindow {
public:
    explicit Tfrm_task(IPlatform& platform)
        : ToolWindow(platform, "Horalux - task")
    {
    }
};

} // namespace hx
