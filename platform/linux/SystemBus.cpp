/*
 * Implements the synchronous system-bus calls. CallSystemBusForReply resolves the system bus
 * address, opens a private authenticated connection, makes one blocking method call and closes the
 * connection again; CallSystemBus wraps it and drops the reply.
 */
#include "platform/linux/SystemBus.h"

namespace hx::linux_bus {
namespace {

    // Turns a GError into text and frees it, so each failure branch reports and releases in one
    // step; a null error gives a fixed text.
    std::string TakeMessage(GError* err)
    {
        std::string text = err && err->message ? err->message : "unknown error";
        if (err)
            g_error_free(err);
        return text;
    }

} // namespace

bool CallSystemBus(const char* service, const char* path, const char* iface, const char* method, GVariant* args,
    int timeoutMs, std::string& error)
{
    GVariant* reply = CallSystemBusForReply(service, path, iface, method, args, timeoutMs, error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

GVariant* CallSystemBusForReply(const char* service, const char* path, const char* iface, const char* method,
    GVariant* args, int timeoutMs, std::string& error)
{
    // ref_sink takes ownership of a floating args and adds a reference to a non-floating one. The
    // unref on each exit path below balances this, leaving any reference the caller holds
    // untouched.
    if (args)
        g_variant_ref_sink(args);
    GError* err = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &err);
    if (!address) {
        error = "no system bus: " + TakeMessage(err);
        if (args)
            g_variant_unref(args);
        return nullptr;
    }
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    g_free(address);
    if (!bus) {
        error = "cannot connect to the system bus: " + TakeMessage(err);
        if (args)
            g_variant_unref(args);
        return nullptr;
    }
    // args is no longer floating here, so the call does not consume the reference taken above, and
    // the unref that follows is still needed.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, service, path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &err);
    if (args)
        g_variant_unref(args);
    if (!reply)
        error = TakeMessage(err);
    // The connection is closed explicitly before the last unref, so nothing stays connected after
    // the call.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return reply;
}

} // namespace hx::linux_bus
