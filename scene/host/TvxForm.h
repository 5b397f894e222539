// TvxForm: a skinned window as a component. It owns one TvxScene read from a stored layout
// (event names bound to the form's handlers), creates its layered tool window the first time
// it is shown, keeps it inside a work area, and offers Show, Hide, ShowModal and Close.
#pragma once

#include "platform/Platform.h"
#include "scene/Component.h"
#include "scene/host/IvxSceneOwner.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace hx {

class TvxScene;

class TvxForm : public TComponent, public IvxSceneOwner {
    HX_CLASS(TvxForm)

    // The stored-class factory makes forms without a platform; a form is shown only with one.
    explicit TvxForm(TComponent* owner);
    TvxForm(IPlatform& platform, TComponent* owner = nullptr);
    ~TvxForm() override;

    // Reads the layout (binary or text form) into this form; false when it was incomplete.
    bool LoadLayout(std::span<const uint8_t> binary);
    bool LoadLayoutText(std::string_view text);
    // Event handlers the layout names; value: the event's exact std::function type.
    void RegisterHandler(const std::string& name, std::any handler) { handlers_[name] = std::move(handler); }

    TvxScene* Scene() const { return scene_; }
    // The window, or nullptr until the form is first shown.
    ILayeredWindow* Window() const { return window_.get(); }
    IPlatform* Platform() const { return platform_; }

    // Published properties.
    // Where the window is (the user may have dragged it), or where it will be shown.
    int Left() const { return window_ ? window_->Left() : left_; }
    void SetLeft(int v);
    int Top() const { return window_ ? window_->Top() : top_; }
    void SetTop(int v);
    int ClientWidth() const { return clientWidth_; }
    void SetClientWidth(int v);
    int ClientHeight() const { return clientHeight_; }
    void SetClientHeight(int v);
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(const std::u16string& c) { caption_ = c; }

    // Shows the window at Left, Top, moved by the least amount that puts it wholly inside a work
    // area; while shown it is moved back inside when the work areas change (a drag is not undone).
    void Show();
    void Hide();
    bool Visible() const;
    // Shows the form and runs until a modal result is set (Close sets mrCancel); returns it.
    int ShowModal();
    void Close();
    int ModalResult() const { return modalResult_; }

    // IvxSceneOwner.
    void AdoptScene(TvxScene& scene) override;
    bool IsShownModal() const override { return modal_; }
    void SetModalResult(int result) override;

    void GetChildren(const ChildProc& proc, TComponent* root) const override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    // Called when the window closes (the window manager's close, Close); true keeps it open.
    virtual bool CloseQuery() { return false; }

private:
    void EnsureWindow();
    void FitScene();
    void KeepInWorkArea();

    IPlatform* platform_ = nullptr;
    std::unique_ptr<ILayeredWindow> window_;
    Notice::Connection workAreasLink_;
    TvxScene* scene_ = nullptr;
    std::map<std::string, std::any> handlers_;
    int left_ = 0, top_ = 0, clientWidth_ = 100, clientHeight_ = 100;
    std::u16string caption_;
    bool modal_ = false;
    int modalResult_ = mrNone;
};

} // namespace hx
