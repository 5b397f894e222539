#include "widgets/animations/TvxAniThread.h"

#include "scene/TextUtil.h"
#include "widgets/animations/AniClockHost.h"
#include "widgets/animations/TvxAnimation.h"

#include <algorithm>
#include <chrono>

namespace hx {

namespace {
    IAniClockHost* gHost = nullptr;
}

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TvxAniThread& TvxAniThread::Instance()
{
    // Never freed: animations may be destroyed during static destruction and still leave it.
    static TvxAniThread* clock = new TvxAniThread();
    return *clock;
}

void TvxAniThread::SetHost(IAniClockHost* host)
{
    if (host == gHost)
        return;
    TvxAniThread& clock = Instance();
    clock.Disarm();
    gHost = host;
    clock.startTime_ = host ? host->Seconds() : 0;
    clock.lastTime_ = 0;
    if (!clock.list_.empty())
        clock.Arm();
}

IAniClockHost* TvxAniThread::Host() { return gHost; }

TvxAniThread::TvxAniThread()
{
    if (gHost)
        startTime_ = gHost->Seconds();
}

double TvxAniThread::Now() const { return gHost ? gHost->Seconds() - startTime_ : 0; }

void TvxAniThread::Add(TvxAnimation* a)
{
    if (Contains(a))
        return;
    list_.push_back(a);
    if (!armed_)
        Arm();
}

void TvxAniThread::Remove(TvxAnimation* a)
{
    auto it = std::find(list_.begin(), list_.end(), a);
    if (it == list_.end())
        return;
    list_.erase(it);
    if (list_.empty())
        Disarm();
}

bool TvxAniThread::Contains(const TvxAnimation* a) const
{
    return std::find(list_.begin(), list_.end(), a) != list_.end();
}

void TvxAniThread::Arm()
{
    if (!gHost)
        return;
    // The first tick after a sleep measures from the wake, not from the last tick before the
    // sleep: otherwise a run started after an idle minute would jump to its end at once.
    lastTime_ = Now();
    armedOn_ = gHost;
    timer_ = gHost->StartTimer(Interval, [this] { Tick(); });
    armed_ = true;
}

void TvxAniThread::Disarm()
{
    if (!armed_)
        return;
    armedOn_->StopTimer(timer_);
    armed_ = false;
    armedOn_ = nullptr;
    timer_ = 0;
}

void TvxAniThread::Tick()
{
    const double t = Now();
    if (t <= lastTime_)
        return;
    const float delta = static_cast<float>(t - lastTime_);
    lastDelta_ = delta;
    lastTime_ = t;
    // Backwards, because animations leave the list while they are processed.
    for (int i = static_cast<int>(list_.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(list_.size())) {
            i = static_cast<int>(list_.size());
            continue;
        }
        TvxAnimation* a = list_[static_cast<size_t>(i)];
        if (SameText(a->BindingName(), "caret")) {
            // The caret blinks at a third of the pace: every third tick, same delta.
            a->SetTag(a->Tag() + 1);
            if (a->Tag() % 3 != 0)
                continue;
        }
        a->ProcessTick(delta);
    }
}

} // namespace hx
