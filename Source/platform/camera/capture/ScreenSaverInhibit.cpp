// The screen-saver inhibit over the freedesktop ScreenSaver interface.
#include "ScreenSaverInhibit.h"

#include <cstdlib>

#include <gio/gio.h>

namespace {

// Asks the desktop's screen saver service to hold off and later hands back the cookie it gave.
// Both calls block the caller, with a reply timeout of half a second, and drop their bus reference
// before returning. Failure is silent: a missing bus, an absent service or a timeout leaves the
// cookie at 0, which the release ignores.
constexpr int cCallTimeoutMilliseconds = 500;

// The session bus when the environment names one; no autolaunch of a new bus.
GDBusConnection* SessionBus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        return nullptr;
    return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

// Consumes the floating arguments, so callers free only the reply, which is null on failure. The
// no-auto-start flag keeps the bus from launching a service just for this call.
GVariant* CallScreenSaver(GDBusConnection* bus, const char* method, GVariant* arguments,
                          const GVariantType* reply) {
    return g_dbus_connection_call_sync(
        bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
        "org.freedesktop.ScreenSaver", method, arguments, reply, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        cCallTimeoutMilliseconds, nullptr, nullptr);
}

} // namespace

uint32_t InhibitScreenSaver(const char* reason) {
    GDBusConnection* bus = SessionBus();
    if (bus == nullptr)
        return 0;
    uint32_t cookie = 0;
    if (GVariant* reply = CallScreenSaver(
            bus, "Inhibit", g_variant_new("(ss)", "vistrel-zr", reason), G_VARIANT_TYPE("(u)"))) {
        g_variant_get(reply, "(u)", &cookie);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return cookie;
}

void ReleaseScreenSaver(uint32_t cookie) {
    if (cookie == 0)
        return;
    GDBusConnection* bus = SessionBus();
    if (bus == nullptr)
        return;
    if (GVariant* reply = CallScreenSaver(bus, "UnInhibit", g_variant_new("(u)", cookie), nullptr))
        g_variant_unref(reply);
    g_object_unref(bus);
}
