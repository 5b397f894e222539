// Horalux's entry point: makes sure it is the one clock of these settings, picks the real
// desktop and runs the program until "退出程序" or the end of the session.
#include "app/ClockTooltip.h"
#include "app/Horalux_main.h"
#include "config/KeyStore.h"
#include "info/Almanac.h"
#include "info/InfoWorkers.h"
#include "nettime/NetTimeSync.h"
#include "platform/Log.h"
#include "platform/gtk/GtkPlatform.h"
#include "platform/linux/SingleInstance.h"
#include "scene/host/Toolkit.h"

#include <clocale>
#include <cstdlib>
#include <glib.h>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // One clock per settings folder: a second one would sit on top of the first, and the last
    // to exit would overwrite the other's settings. Checked before the desktop is touched.
    hx::SingleInstance instance(hx::DefaultSettingsPath().parent_path().string());
    if (instance.Acquire() == hx::SingleInstance::Outcome::AnotherRunning) {
        using namespace std::chrono_literals;
        if (const long pid = instance.AskToShow(2s))
            hx::Log("instance: Horalux is already running (pid " + std::to_string(pid)
                + "); asked it to show its face, not starting a second clock");
        else
            hx::Log("instance: another Horalux holds " + instance.LockPath()
                + " but did not answer; not starting a second clock");
        return 0;
    }

    auto platform = hx::CreateGtkPlatform(argc, argv);
    if (!platform)
        return 1;
    // A waited animation pumps the real loop; the pump may block until the next event.
    hx::StartToolkit(*platform, [] { g_main_context_iteration(nullptr, TRUE); });
    {
        std::unique_ptr<hx::HoraluxApp> app;
        hx::InfoWorkers workers(*platform, [&app] {
            if (app)
                app->Clock().OnInfoArrived();
        });
        hx::ClockServices services;
        services.StartFetch = [&workers] { workers.Start(hx::Settings().City, hx::Settings().Astro); };
        services.SyncTime = [&platform] { hx::SyncClockAsync(*platform); };
        services.StopAll = [&workers] {
            workers.StopAll();
            hx::StopClockSync();
        };
        services.TooltipText = [&platform] {
            const hx::SystemTimePoint now = platform->Now();
            const hx::LocalDateTime today = hx::ToLocal(now);
            return hx::ClockTooltipText(today,
                hx::AlmanacTextFor(hx::AlmanacLibrary::Program().Function(), today.year, today.month, today.day),
                hx::LastClockCheck(), now);
        };
        app = std::make_unique<hx::HoraluxApp>(*platform, services);
        instance.Listen([&platform, &app] {
            platform->Post([&app] {
                if (app)
                    app->Clock().ShowYourself();
            });
        });
        // Benchmark knob: the program benchmark measures the clock with the info panel open.
        if (const char* page = std::getenv("HORALUX_BENCH_PAGE"); page && *page) {
            const int i = std::atoi(page);
            platform->Post([&app, i] {
                app->Clock().ShowPage(i);
                hx::Settings().ShowIndex = i;
            });
        }
        app->Run();
        instance.Stop(); // before the app and the platform go
        app.reset();
    }
    hx::EndToolkit();
    hx::Log("exit");
    return 0;
}
