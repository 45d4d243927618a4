// The host windows' plain Xlib helpers, kept apart from the framework's headers: Xlib's
// macros (None, Bool, Status) clash with them.
#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace t9vhosting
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

std::optional<std::array<double, 3>> meanColourOfWindow (unsigned long window, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<std::array<double, 3>> mean;
    XSync (display, False);
    if (XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height),
                                   AllPlanes, ZPixmap))
    {
        // Channel value from a pixel and the channel's mask (a TrueColor visual).
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return static_cast<double> ((pixel >> shift) & mask) * 255.0 / static_cast<double> (mask == 0 ? 1 : mask);
        };
        std::array<double, 3> sum{};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned long p = XGetPixel (image, x, y);
                sum[0] += channel (p, image->red_mask);
                sum[1] += channel (p, image->green_mask);
                sum[2] += channel (p, image->blue_mask);
            }
        for (auto& s : sum)
            s /= static_cast<double> (width) * height;
        mean = sum;
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return mean;
}
} // namespace t9vhosting
