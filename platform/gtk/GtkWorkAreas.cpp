/*
 * Watches GDK for monitors added or removed and for screen changes, and the root window for
 * _NET_WORKAREA rewrites. All of these go to Schedule, which queues at most one idle callback;
 * Report clears it and calls the owner once. List reads every monitor's work area afresh from GDK.
 * The destructor removes every handler, the filter and a pending idle, so no callback reaches a
 * destroyed object.
 */
#include "platform/gtk/GtkWorkAreas.h"

#include <gdk/gdkx.h>
// Xlib's macros (None, Bool, ...) clash with other headers: it comes last.
#include <X11/Xlib.h>

namespace hx {

GtkWorkAreas::GtkWorkAreas(std::function<void()> changed)
    : changed_(std::move(changed))
    , display_(gdk_display_get_default())
{
    // Without a display nothing is connected, and changes are never reported.
    if (!display_)
        return;
    displayHandlers_.push_back(g_signal_connect(display_, "monitor-added", G_CALLBACK(OnMonitor), this));
    displayHandlers_.push_back(g_signal_connect(display_, "monitor-removed", G_CALLBACK(OnMonitor), this));
    screen_ = gdk_display_get_default_screen(display_);
    if (screen_) {
        screenHandlers_.push_back(g_signal_connect(screen_, "monitors-changed", G_CALLBACK(OnScreen), this));
        screenHandlers_.push_back(g_signal_connect(screen_, "size-changed", G_CALLBACK(OnScreen), this));
    }
    // A panel that moves or grows only rewrites the window manager's _NET_WORKAREA on the root
    // window: GDK reads it when asked but tells nobody, so the property's changes are watched.
    if (GDK_IS_X11_DISPLAY(display_) && screen_) {
        root_ = gdk_screen_get_root_window(screen_);
        workareaAtom_ = gdk_x11_get_xatom_by_name_for_display(display_, "_NET_WORKAREA");
        // Property events have to be selected on the root window. The mask is combined with the
        // current one, so events that others selected are kept.
        gdk_window_set_events(
            root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_PROPERTY_CHANGE_MASK));
        gdk_window_add_filter(root_, OnRootEvent, this);
    }
}

GtkWorkAreas::~GtkWorkAreas()
{
    if (root_)
        gdk_window_remove_filter(root_, OnRootEvent, this);
    for (gulong id : displayHandlers_)
        g_signal_handler_disconnect(display_, id);
    for (gulong id : screenHandlers_)
        g_signal_handler_disconnect(screen_, id);
    if (idle_)
        g_source_remove(idle_);
}

std::vector<WorkArea> GtkWorkAreas::List()
{
    std::vector<WorkArea> areas;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return areas;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (!monitor)
            continue;
        GdkRectangle r {};
        gdk_monitor_get_workarea(monitor, &r);
        const WorkArea area { r.x, r.y, r.width, r.height };
        // The primary moves to the front. Without a primary, GDK's order stands.
        if (monitor == primary)
            areas.insert(areas.begin(), area);
        else
            areas.push_back(area);
    }
    return areas;
}

void GtkWorkAreas::OnMonitor(GdkDisplay*, GdkMonitor*, gpointer self) { static_cast<GtkWorkAreas*>(self)->Schedule(); }

void GtkWorkAreas::OnScreen(GdkScreen*, gpointer self) { static_cast<GtkWorkAreas*>(self)->Schedule(); }

GdkFilterReturn GtkWorkAreas::OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkWorkAreas*>(data);
    const XEvent* e = static_cast<const XEvent*>(xevent);
    if (e->type == PropertyNotify && e->xproperty.atom == self->workareaAtom_)
        self->Schedule();
    return GDK_FILTER_CONTINUE;
}

void GtkWorkAreas::Schedule()
{
    // News that arrives while an idle is pending collapses into that one report.
    if (idle_ || !changed_)
        return;
    // After GDK's own handlers: the monitors' geometry is up to date by then.
    idle_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Report, this, nullptr);
}

gboolean GtkWorkAreas::Report(gpointer data)
{
    auto* self = static_cast<GtkWorkAreas*>(data);
    // Cleared before the call, so news that arrives during the callback schedules a fresh report.
    self->idle_ = 0;
    // A copy, so the callback stays alive even if it destroys this object.
    auto changed = self->changed_;
    changed();
    return G_SOURCE_REMOVE;
}

} // namespace hx
