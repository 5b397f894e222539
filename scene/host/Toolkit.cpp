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

#include <memory>

namespace hx {

namespace {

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
    RegisterHostClasses();
    ClockHost() = std::make_unique<TPlatformAniClockHost>(platform, SteadySeconds, std::move(pump));
    TvxAniThread::SetHost(ClockHost().get());
}

void EndToolkit()
{
    TvxAniThread::SetHost(nullptr);
    ClockHost().reset();
    FreeObjectList();
}

} // namespace hx
