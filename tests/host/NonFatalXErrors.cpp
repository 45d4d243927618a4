// Kept apart from the framework's headers: Xlib's macros (None, Bool, Status) clash with them.
#include "NonFatalXErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace t9vhost
{
namespace
{
// The first few are shown; a hosted editor without a window manager can cause thousands
// of the same harmless error (requests about window-manager atoms that do not exist).
int reportXError (Display* display, XErrorEvent* event)
{
    static int count = 0;
    if (++count <= 3)
    {
        char text[256] = {};
        XGetErrorText (display, event->error_code, text, sizeof text);
        std::fprintf (stderr, "X error (ignored%s): %s, request %d.%d\n", count == 3 ? ", further ones not shown" : "",
                      text, event->request_code, event->minor_code);
    }
    return 0;
}
} // namespace

void installNonFatalXErrorHandler() { XSetErrorHandler (reportXError); }
} // namespace t9vhost
