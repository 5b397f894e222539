// The popup seams of visual objects: TvxPopupMenu is the menu a right click opens (the
// platform's menu subclasses it); IvxContextPopup is what a toolkit popup (the `Popup`
// property) offers so that a right click can open it.
#pragma once

#include "scene/Component.h"
#include "scene/Geometry.h"

namespace hx {

class TvxPopupMenu : public TComponent {
    HX_CLASS(TvxPopupMenu)

    explicit TvxPopupMenu(TComponent* owner)
        : TComponent(owner)
    {
    }

    // The object the menu was opened for, as its items see it.
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    // Shows the menu with its top-left at (x, y) in screen pixels.
    virtual void Popup(int x, int y) = 0;

private:
    TComponent* popupComponent_ = nullptr;
};

class IvxContextPopup {
public:
    // Opens the popup as a context popup: it closes when the user clicks outside it.
    virtual void OpenAsContextPopup() = 0;

protected:
    ~IvxContextPopup() = default;
};

} // namespace hx
