// What a scene needs from the form that holds it: to be adopted when the layout is read, the
// form's Tag (65535 keeps the window still on a press no object takes), and the modal run
// that Escape cancels.
#pragma once

namespace hx {

class TvxScene;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class IvxSceneOwner {
public:
    virtual void AdoptScene(TvxScene& scene) = 0;
    virtual bool IsShownModal() const = 0;
    virtual void SetModalResult(int result) = 0;

protected:
    ~IvxSceneOwner() = default;
};

// A visual object that drags the window's bottom-right corner instead of taking the press.
class IvxSizeGrip {
protected:
    ~IvxSizeGrip() = default;
};

} // namespace hx
