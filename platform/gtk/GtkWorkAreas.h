// The monitors' work areas on X11 and the news that they changed: a monitor added or removed,
// a new resolution, or the window manager's _NET_WORKAREA rewritten (a panel moved or grew).
// Bursts of news come out as one call, from an idle callback on the UI thread.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <gtk/gtk.h>
#include <vector>

namespace hx {

class GtkWorkAreas {
public:
    explicit GtkWorkAreas(std::function<void()> changed);
    ~GtkWorkAreas();
    GtkWorkAreas(const GtkWorkAreas&) = delete;
    GtkWorkAreas& operator=(const GtkWorkAreas&) = delete;

    // Every monitor's work area in screen (logical) pixels, the primary's first; empty when
    // there is no display or no monitor.
    static std::vector<WorkArea> List();

private:
    static void OnMonitor(GdkDisplay*, GdkMonitor*, gpointer self);
    static void OnScreen(GdkScreen*, gpointer self);
    static GdkFilterReturn OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
    static gboolean Report(gpointer self);
    void Schedule();

    std::function<void()> changed_;
    GdkDisplay* display_ = nullptr;
    GdkScreen* screen_ = nullptr;
    GdkWindow* root_ = nullptr;
    std::vector<gulong> displayHandlers_, screenHandlers_;
    guint idle_ = 0;
    unsigned long workareaAtom_ = 0;
};

} // namespace hx
