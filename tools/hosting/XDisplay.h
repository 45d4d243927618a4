#pragma once

#include <array>
#include <optional>

namespace t9vhosting
{
// Makes X protocol errors non-fatal for the whole process. A console host under Xvfb has
// no window manager and the framework installs its own X error handler only in GUI
// applications, so Xlib's default handler would end the process on a harmless error (for
// example a request about a window that another client has just destroyed).
void installNonFatalXErrorHandler();

// The mean red, green and blue (0..255) of the top-left width x height pixels of an X
// window as the X server shows it, child windows included (a hosted plug-in draws into a
// window of its own inside the host's); nullopt if the window cannot be read.
std::optional<std::array<double, 3>> meanColourOfWindow (unsigned long window, int width, int height);
} // namespace t9vhosting
