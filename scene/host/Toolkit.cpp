/*
 * Starts and ends the toolkit as a whole. StartToolkit registers each group of stored classes and
 * sets the scene's three static style hooks so that a scene can reach the style library type
 * without depending on it. It then builds one animation clock host on the platform and hands it to
 * the animation thread. EndToolkit detaches that host before destroying it, frees the default
 * style, clears the hooks and frees the program-wide object list.
 */
#include "scene/host/Toolkit.h"

#include "scene/ClassRegistry.h"
#include "scene/ObjectList.h"
#include "scene/canvas/TvxResourceObjects.h"
#include "scene/host/TvxForm.h"
#include "scene/host/TvxScene.h"
#include "scene/visual/TvxVisualObject.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/AnimationClasses.h"
#include "widgets/animations/TvxAniThread.h"
#include "widgets/controls/ControlClasses.h"
#include "widgets/effects/EffectClasses.h"
#include "widgets/shapes/TvxShape.h"
#include "widgets/styles/DefaultStyle.h"
#include "widgets/styles/TvxResources.h"
#include "widgets/styles/TvxStyleLookup.h"

#include <memory>

namespace hx {

namespace {

    // A function-local static owns the clock host from StartToolkit to EndToolkit; the animation
    // thread only receives its raw pointer.
    std::unique_ptr<TPlatformAniClockHost>& ClockHost()
    {
        static std::unique_ptr<TPlatformAniClockHost> host;
        return host;
    }

} // namespace

void StartToolkit(IPlatform& platform, std::function<void()> pump)
{
    RegisterSceneClasses();
    RegisterCanvasClasses();
    RegisterVisualClasses();
    RegisterShapeClasses();
    RegisterAnimationClasses();
    RegisterEffectClasses();
    RegisterControlClasses();
    RegisterStyleClasses();
    RegisterHostClasses();
    // The scene sits below the style libraries; these hooks join a scene's Style to them.
    TvxScene::StyleComponent = [](TvxResources* style) -> TComponent* { return style; };
    TvxScene::StyleFromComponent = [](TComponent* c) { return dynamic_cast<TvxResources*>(c); };
    TvxScene::StyleRegistration = [](TvxResources* style, TvxScene& scene, bool registered) {
        if (registered)
            style->AddScene(&scene);
        else
            style->RemoveScene(&scene);
    };
    ClockHost() = std::make_unique<TPlatformAniClockHost>(platform, SteadySeconds, std::move(pump));
    TvxAniThread::SetHost(ClockHost().get());
}

void EndToolkit()
{
    // The thread lets go of the host first, so it never keeps a pointer to the freed host.
    TvxAniThread::SetHost(nullptr);
    ClockHost().reset();
    FreeDefaultStyle();
    TvxScene::StyleRegistration = nullptr;
    TvxScene::StyleFromComponent = nullptr;
    TvxScene::StyleComponent = nullptr;
    FreeObjectList();
}

} // namespace hx
