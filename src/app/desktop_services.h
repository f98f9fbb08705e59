#pragma once

#include "app/machine.h"
#include "ui/app_services.h"

namespace glintwave {

// What the window asks of the application and the desktop, from the machine's real services:
// quitting the event loop, the desktop's Trash on a worker thread for the program file that is
// running now, and, for that file, whether the package manager installed it.
AppServices desktopServices(const Machine& machine);

}  // namespace glintwave
