#include "scene/host/TvxForm.h"

#include "platform/Log.h"
#include "platform/WorkAreaPlacement.h"
#include "scene/ClassBuilder.h"
#include "scene/ObjectReader.h"
#include "scene/ObjectText.h"
#include "scene/TextUtil.h"
#include "scene/host/TvxScene.h"

#include <string>
#include <vector>

namespace hx {

HX_REGISTER_CLASS(TvxForm, TComponent)
{
    b.Integer("Left", &TvxForm::Left, &TvxForm::SetLeft).Default(0);
    b.Integer("Top", &TvxForm::Top, &TvxForm::SetTop).Default(0);
    b.Integer("ClientWidth", &TvxForm::ClientWidth, &TvxForm::SetClientWidth).Default(100);
    b.Integer("ClientHeight", &TvxForm::ClientHeight, &TvxForm::SetClientHeight).Default(100);
    b.WideString("Caption", &TvxForm::Caption, &TvxForm::SetCaption).Default(u"");
}

TvxForm::TvxForm(TComponent* owner)
    : TComponent(owner)
{
}

TvxForm::TvxForm(IPlatform& platform, TComponent* owner)
    : TComponent(owner)
    , platform_(&platform)
{
}

TvxForm::~TvxForm()
{
    modal_ = false;
    workAreasLink_.Reset();
    // The scene (an owned component) goes before the window it draws on.
    if (scene_) {
        TvxScene* s = scene_;
        scene_ = nullptr;
        s->AttachWindow(nullptr, nullptr);
        RemoveComponent(s);
        delete s;
    }
    window_.reset();
}

bool TvxForm::LoadLayout(std::span<const uint8_t> binary)
{
    TReadOptions options;
    options.findHandler = [this](std::string_view name) -> std::any {
        for (const auto& [key, handler] : handlers_) {
            if (SameText(key, name))
                return handler;
        }
        return {};
    };
    const TReadReport report = ReadComponentFromBinary(binary, *this, options);
    FitScene();
    return report.complete;
}

bool TvxForm::LoadLayoutText(std::string_view text)
{
    std::vector<uint8_t> binary;
    if (!ObjectTextToBinary(text, binary)) {
        Log("form: layout text not understood");
        return false;
    }
    return LoadLayout(binary);
}

void TvxForm::SetLeft(int v)
{
    if (v == Left())
        return;
    left_ = v;
    top_ = Top();
    if (window_)
        window_->SetPosition(left_, top_);
}

void TvxForm::SetTop(int v)
{
    if (v == Top())
        return;
    top_ = v;
    left_ = Left();
    if (window_)
        window_->SetPosition(left_, top_);
}

void TvxForm::SetClientWidth(int v)
{
    if (v == clientWidth_)
        return;
    clientWidth_ = v;
    FitScene();
}

void TvxForm::SetClientHeight(int v)
{
    if (v == clientHeight_)
        return;
    clientHeight_ = v;
    FitScene();
}

void TvxForm::FitScene()
{
    if (scene_ && scene_->Align() == TAlign::alClient)
        scene_->SetSize(clientWidth_, clientHeight_);
}

void TvxForm::AdoptScene(TvxScene& scene)
{
    scene_ = &scene;
    scene.SetPlatform(platform_);
    scene.FreeNotification(this);
    FitScene();
    if (window_)
        scene.AttachWindow(window_.get(), platform_);
}

void TvxForm::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == scene_)
        scene_ = nullptr;
}

// The form's own components without a parent (a style library) first, then the scene.
void TvxForm::GetChildren(const ChildProc& proc, TComponent*) const
{
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Component(i);
        if (!c->HasParent())
            proc(c);
    }
    if (scene_)
        proc(scene_);
}

// The window is made on first show: a form that is never shown costs no X window.
void TvxForm::EnsureWindow()
{
    if (window_ || !platform_)
        return;
    window_ = platform_->CreateLayeredWindow(Utf16ToUtf8(caption_), WindowKind::Tool);
    window_->SetPosition(left_, top_);
    window_->OnCloseRequest = [this] { Close(); };
    window_->OnResize = [this](int w, int h) {
        clientWidth_ = w;
        clientHeight_ = h;
        if (scene_)
            scene_->SetSize(w, h);
    };
    if (scene_)
        scene_->AttachWindow(window_.get(), platform_);
    // Only a shown form follows: a hidden one is placed when it is shown next.
    workAreasLink_ = platform_->OnWorkAreasChanged.Connect([this] {
        if (Visible())
            KeepInWorkArea();
    });
}

// The position asked for (the layout's, the form's own first-show rule, or where the user left
// it) is a wish: a window partly off the screen cannot be dragged back by the part that is gone.
// The client size is in logical pixels, as are the work areas and window positions on the
// desktop, whatever the window's scale. Moves made by the window manager (the user's drag) are
// never answered, so a drag is not fought.
void TvxForm::KeepInWorkArea()
{
    if (!window_ || !platform_)
        return;
    const std::vector<WorkArea> areas = platform_->GetWorkAreas();
    const ScreenPlace wanted { Left(), Top() };
    const ScreenPlace place = PlaceInWorkAreas(wanted, clientWidth_, clientHeight_, areas);
    if (place == wanted)
        return;
    Log("form " + Name() + ": moved from " + std::to_string(wanted.left) + "," + std::to_string(wanted.top) + " to "
        + std::to_string(place.left) + "," + std::to_string(place.top) + " to lie inside the work area");
    left_ = place.left;
    top_ = place.top;
    window_->SetPosition(left_, top_);
}

void TvxForm::Show()
{
    EnsureWindow();
    if (!window_ || window_->IsShowing())
        return;
    KeepInWorkArea();
    window_->Show();
    if (scene_)
        scene_->Showing();
}

void TvxForm::Hide()
{
    if (window_)
        window_->Hide();
}

bool TvxForm::Visible() const { return window_ && window_->IsShowing(); }

int TvxForm::ShowModal()
{
    Show();
    if (!window_)
        return mrCancel;
    modalResult_ = mrNone;
    modal_ = true;
    // One run: it ends with a result, a hide, the window's close or the program's end.
    if (window_->IsShowing())
        window_->RunModal();
    modal_ = false;
    Hide();
    const int result = modalResult_ == mrNone ? int(mrCancel) : modalResult_;
    return result;
}

void TvxForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (modal_ && result != mrNone && window_)
        window_->EndModal();
}

void TvxForm::Close()
{
    if (CloseQuery())
        return;
    if (modal_)
        SetModalResult(mrCancel);
    Hide();
}

} // namespace hx

namespace hx {

void RegisterHostClasses()
{
    RegisterClass(TvxScene::StaticClass());
    RegisterClass(TvxForm::StaticClass());
}

} // namespace hx
