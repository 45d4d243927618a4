// The LV2 UI at the host's scale factor (ui:scaleFactor), opened through the module's C entry
// points on an X display (ctest runs this under Xvfb): the panel asks for a window of the
// scaled size, and at 200 % it draws its artwork at full resolution, pixel for pixel as the
// artwork file holds it (the images are stored at twice the panel's size), not a blurred
// enlargement of the 100 % panel.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <png.h>

#include "Lv2TestHost.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int panelWidth = 300, panelHeight = 525;
// The top of the panel's left half holds nothing but the painted plate.
constexpr int plateWidth = 150, plateHeight = 60;

struct Rgb
{
    int r, g, b;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at (int x, int y) const { return pixels[static_cast<size_t> (y * width + x)]; }
};

Picture readPng (const char* path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file (&image, path))
        return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes (PNG_IMAGE_SIZE (image));
    if (!png_image_finish_read (&image, nullptr, bytes.data(), 0, nullptr))
        return picture;
    picture.width = static_cast<int> (image.width);
    picture.height = static_cast<int> (image.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        picture.pixels.push_back ({ bytes[i], bytes[i + 1], bytes[i + 2] });
    return picture;
}

// Pixels of `a` (from ax, ay) that differ from `b` by more than a rounding step, over an area.
int differingPixels (const Picture& a, int ax, int ay, const Picture& b, int width, int height)
{
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = a.at (ax + x, ay + y), q = b.at (x, y);
            n += std::abs (p.r - q.r) > 2 || std::abs (p.g - q.g) > 2 || std::abs (p.b - q.b) > 2 ? 1 : 0;
        }
    return n;
}

// The host: URIDs, the scale factor option, the size the UI asks for.
struct UiHost
{
    t9vlv2test::UridMap uridMap;
    float scale;
    std::array<LV2_Options_Option, 2> options{};
    int requestedWidth = 0, requestedHeight = 0;
    LV2UI_Resize resize{ this, [] (LV2UI_Feature_Handle h, int w, int hgt)
                         {
                             static_cast<UiHost*> (h)->requestedWidth = w;
                             static_cast<UiHost*> (h)->requestedHeight = hgt;
                             return 0;
                         } };
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, options.data() };
    LV2_Feature resizeFeature{ LV2_UI__resize, &resize };
    LV2_Feature parentFeature{ LV2_UI__parent, nullptr };
    std::array<const LV2_Feature*, 5> features{ &uridMap.feature, &optionsFeature, &resizeFeature, &parentFeature,
                                                nullptr };

    UiHost (float s, Window parent) : scale (s)
    {
        parentFeature.data = reinterpret_cast<void*> (static_cast<uintptr_t> (parent));
        options[0] = { LV2_OPTIONS_INSTANCE,           0,     uridMap.urid (LV2_UI__scaleFactor), sizeof (float),
                       uridMap.urid (LV2_ATOM__Float), &scale };
    }
};

const LV2UI_Descriptor* uiDescriptor()
{
    const auto entry = t9vlv2test::entryPoint<LV2UI_DescriptorFunction> ("lv2ui_descriptor");
    return entry != nullptr ? entry (0) : nullptr;
}

struct OpenedUi
{
    int width = 0, height = 0;             // what the UI asked the host for
    int windowWidth = 0, windowHeight = 0; // its window as the X server has it
    Picture plate;                         // the top of its left half, in window pixels
};

// Opens the UI at a scale factor in a host window of its own, lets it draw, and grabs the
// plate area of its window.
OpenedUi openAt (float scale, Display* display)
{
    OpenedUi result;
    const auto* descriptor = uiDescriptor();
    if (descriptor == nullptr)
        return result;
    const Window parent =
        XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 2 * panelWidth, 2 * panelHeight, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);
    UiHost host (scale, parent);
    LV2UI_Widget widget = nullptr;
    auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    LV2UI_Handle ui = descriptor->instantiate (descriptor, "https://www.tessaro-audio.com/plugins/9v210",
                                               T9V_LV2_BUNDLE, write, nullptr, &widget, host.features.data());
    if (ui == nullptr || widget == nullptr)
        return result;
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
    result.width = host.requestedWidth;
    result.height = host.requestedHeight;

    const auto window = static_cast<Window> (reinterpret_cast<uintptr_t> (widget));
    const int grabWidth = static_cast<int> (plateWidth * scale), grabHeight = static_cast<int> (plateHeight * scale);
    // The framework paints from its message queue: run the UI's idle until the plate shows.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (idle != nullptr)
            idle->idle (ui);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        XWindowAttributes attributes{};
        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.width < grabWidth || attributes.height < grabHeight)
            continue;
        result.windowWidth = attributes.width;
        result.windowHeight = attributes.height;
        XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (grabWidth),
                                   static_cast<unsigned> (grabHeight), AllPlanes, ZPixmap);
        if (image == nullptr)
            continue;
        Picture grabbed{ grabWidth, grabHeight, {} };
        long sum = 0;
        for (int y = 0; y < grabHeight; ++y)
            for (int x = 0; x < grabWidth; ++x)
            {
                const auto p = XGetPixel (image, x, y);
                const Rgb rgb{ static_cast<int> ((p >> 16) & 0xff), static_cast<int> ((p >> 8) & 0xff),
                               static_cast<int> (p & 0xff) };
                grabbed.pixels.push_back (rgb);
                sum += rgb.r + rgb.g + rgb.b;
            }
        XDestroyImage (image);
        result.plate = std::move (grabbed);
        if (sum > 0 && attempt > 10) // painted, and given a few idles to settle
            break;
    }
    descriptor->cleanup (ui);
    XDestroyWindow (display, parent);
    XSync (display, False);
    return result;
}

TEST (Lv2UiScale, TheUiFollowsTheHostsScaleFactorAndDrawsTheArtworkAtFullResolution)
{
    // As toolkit hosts do: without a window manager the framework asks for window-manager
    // atoms that do not exist, a harmless error that Xlib's default handler makes fatal.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "needs an X display (ctest runs this test under Xvfb)";
    const auto artwork = readPng (T9V_PLATE_PNG);
    ASSERT_EQ (artwork.width, 2 * plateWidth) << "the plate's artwork is stored at twice the panel's size";

    const auto normal = openAt (1.0f, display);
    EXPECT_EQ (normal.width, panelWidth);
    EXPECT_EQ (normal.height, panelHeight);
    EXPECT_EQ (normal.windowWidth, panelWidth);
    EXPECT_EQ (normal.windowHeight, panelHeight);

    const auto doubled = openAt (2.0f, display);
    EXPECT_EQ (doubled.width, 2 * panelWidth);
    EXPECT_EQ (doubled.height, 2 * panelHeight);
    EXPECT_EQ (doubled.windowWidth, 2 * panelWidth);
    EXPECT_EQ (doubled.windowHeight, 2 * panelHeight);
    ASSERT_EQ (doubled.plate.width, 2 * plateWidth);
    ASSERT_EQ (normal.plate.width, plateWidth);

    // At 200 % the window shows the artwork's own pixels.
    const int area = 4 * plateWidth * plateHeight;
    const int sharp = differingPixels (doubled.plate, 0, 0, artwork, 2 * plateWidth, 2 * plateHeight);
    EXPECT_LE (sharp, area / 100) << sharp << " of " << area << " pixels differ from the artwork";

    // The comparison tells sharp from blurred: the 100 % panel, doubled, fails it by far.
    Picture enlarged{ 2 * plateWidth, 2 * plateHeight, {} };
    for (int y = 0; y < 2 * plateHeight; ++y)
        for (int x = 0; x < 2 * plateWidth; ++x)
            enlarged.pixels.push_back (normal.plate.at (x / 2, y / 2));
    const int blurred = differingPixels (enlarged, 0, 0, artwork, 2 * plateWidth, 2 * plateHeight);
    EXPECT_GE (blurred, area / 10) << "only " << blurred << " pixels of the enlarged 100 % panel differ";
    std::printf ("plate at 200 %%: %d of %d pixels differ from the artwork; the 100 %% plate doubled: %d\n", sharp,
                 area, blurred);
    XCloseDisplay (display);
}
} // namespace
