#pragma once

namespace t9vhost
{
// Makes X protocol errors non-fatal for the whole process. A console host under Xvfb has
// no window manager and the framework installs its own X error handler only in GUI
// applications, so Xlib's default handler would end the process on a harmless error (for
// example a request about a window that another client has just destroyed).
void installNonFatalXErrorHandler();
} // namespace t9vhost
