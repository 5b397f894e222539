/*
 * Hands out the Linux power and clock services as the desktop platform's own.
 */
#include "platform/gtk/GtkServices.h"

#include "platform/linux/LinuxServices.h"

namespace hx {

std::unique_ptr<IPower> CreateDesktopPower() { return CreateLinuxPower(); }
std::unique_ptr<ISystemClock> CreateDesktopSystemClock() { return CreateLinuxSystemClock(); }

} // namespace hx
