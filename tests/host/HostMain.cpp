#include "HostEnvironment.h"
#include "tools/hosting/XDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace t9vhost
{
namespace
{
std::array<std::unique_ptr<t9vhosting::PluginBundle>, 2> bundles;
} // namespace

const t9vhosting::PluginBundle& bundleUnderTest (t9vhosting::Format format)
{
    auto& bundle = bundles[format == t9vhosting::Format::vst3 ? 0 : 1];
    if (bundle == nullptr)
        bundle = format == t9vhosting::Format::vst3
                     ? std::make_unique<t9vhosting::PluginBundle> (juce::File (T9V_VST3_BUNDLE))
                     : std::make_unique<t9vhosting::PluginBundle> (juce::File (T9V_LV2_BUNDLE), T9V_LV2_URI);
    return *bundle;
}
} // namespace t9vhost

int main (int argc, char** argv)
{
    // Windows are opened only when asked for (T9V_HOST_WINDOWS=1, under Xvfb); otherwise
    // nothing reaches an X server, whatever the environment this runs in.
    const char* windows = std::getenv ("T9V_HOST_WINDOWS");
    if (windows != nullptr && std::string (windows) == "1")
        t9vhosting::installNonFatalXErrorHandler();
    else
        setenv ("DISPLAY", "none", 1); // unset, the framework would try ":0.0"

    // JUCE's LV2 host also scans ~/.lv2 and LV2_PATH, where an installed copy of the plug-in would
    // stand in for the bundle under test: give it an empty home.
    const auto home = juce::File::createTempFile ("t9v210-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("LV2_PATH");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
        for (auto& bundle : t9vhost::bundles)
            bundle.reset();
    }
    home.deleteRecursively();
    return result;
}
