// The panel as the LV2 plug-ins' X11 UI. The UI owns a processor of its own that never
// processes audio: it mirrors the host's port values, so the unchanged panel shows them
// and its level LEDs, and every change the panel makes leaves as a port write.
#include "plugin/lv2/Lv2Identity.h"
#include "plugin/lv2/Lv2Features.h"
#include "plugin/lv2/Lv2Ports.h"
#include "processor/T9v210AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace juce
{
// The framework's own hook for running its message queue from a host's idle call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace Tessaro9V::lv2
{
namespace
{
// The host's scale factor for this UI (ui:scaleFactor), 1 when it gives none.
float findScaleFactor (const LV2_Feature* const* features) noexcept
{
    // Both the URID map and the options list are needed to recognise the scale option; without
    // either, the factor stays 1.
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return 1.0f;
    const auto key = map->map (map->handle, LV2_UI__scaleFactor);
    const auto floatType = map->map (map->handle, LV2_ATOM__Float);
    // The options array ends at an entry whose key is 0.
    for (auto o = options; o->key != 0; ++o)
        if (o->key == key && o->type == floatType && o->size == sizeof (float) && o->value != nullptr)
        {
            const float scale = *static_cast<const float*> (o->value);
            // Only a finite float between 0.5 and 8 is taken; an unusable entry lets the scan go
            // on to the next match.
            if (std::isfinite (scale) && scale >= 0.5f && scale <= 8.0f)
                return scale;
        }
    return 1.0f;
}

class PanelUi final : public juce::Component, private juce::AudioProcessorListener
{
public:
    PanelUi (LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn, void* parent, const LV2UI_Resize* resizeIn,
             float scale)
        : write (writeIn), controller (controllerIn), resize (resizeIn)
    {
        // Listening starts before the editor exists, so every parameter change the panel makes
        // from then on becomes a port write.
        mirror.addListener (this);
        editor.reset (mirror.createEditorIfNeeded());
        // With no editor, the window is never put on the desktop and isValid reports false, which
        // makes instantiate return null.
        if (editor == nullptr)
            return;
        editor->setScaleFactor (scale);
        // Measuring the editor's bounds in this component's space takes in the scale just set, so
        // the window is sized to the scaled panel.
        const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (bounds.getWidth(), bounds.getHeight());
        addAndMakeVisible (*editor);
        setOpaque (true);
        // Embeds the window in the host's parent window when the host gave one.
        addToDesktop (0, parent);
        setVisible (true);
        // Reports the size only when the host offered the resize feature with a callback.
        if (resize != nullptr && resize->ui_resize != nullptr)
            resize->ui_resize (resize->handle, getWidth(), getHeight());
    }

    ~PanelUi() override
    {
        // Stops listening first, so nothing the editor's teardown changes is written to the host.
        mirror.removeListener (this);
        if (editor != nullptr)
            mirror.editorBeingDeleted (editor.get());
        editor.reset();
    }

    bool isValid() const noexcept { return editor != nullptr; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // A port value from the host: a control, or the level the LEDs show.
    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        // Only plain float control values (format 0, four bytes) are handled; anything else is
        // ignored.
        if (format != 0 || size != sizeof (float) || buffer == nullptr)
            return;
        const float value = *static_cast<const float*> (buffer);
        if (port < static_cast<uint32_t> (kNumParameters))
        {
            const auto index = static_cast<int> (port);
            // The mirror's current value is the fallback, so a NaN port value leaves the parameter
            // as it is.
            mirror.setParameter (index, normalisedFromPort (index, value, mirror.getParameter (index)));
        }
        else if (port == static_cast<uint32_t> (levelPort) && std::isfinite (value))
        {
            // Inverts levelPortFromLinear: the floor or anything below it reads as silence, and
            // −20 dB gives 0.1.
            const float level = value <= levelFloorDb ? 0.0f : std::pow (10.0f, value / 20.0f);
            mirror.meterLevel.store (level, std::memory_order_relaxed);
        }
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        // Listener calls can carry indices outside the parameter table, and those have no port.
        if (!isParameterIndex (index))
            return;
        // Uses the same mapping as the plug-in, so normalised 0.75 on a gain parameter is written
        // as 12 dB, as a float in format 0.
        const float value = portFromNormalised (index, newValue);
        write (controller, static_cast<uint32_t> (index), sizeof (float), 0, &value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Declared first, so the framework is set up before the mirror and editor are built and torn
    // down only after them.
    juce::ScopedJuceInitialiser_GUI framework;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Resize* resize;
    T9v210AudioProcessor mirror;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

PanelUi* asUi (LV2UI_Handle handle) noexcept { return static_cast<PanelUi*> (handle); }

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // Without a write function nothing could leave the UI, and without a widget slot the window
    // could not be handed over.
    if (write == nullptr || widget == nullptr)
        return nullptr;
    // The host's UI thread runs the framework's messages from here on (see idle).
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // A missing parent feature leaves parent null, and the window then goes on the desktop without
    // a parent.
    auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));
    const auto* resize = static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize));
    auto ui = std::make_unique<PanelUi> (write, controller, parent, resize, findScaleFactor (features));
    // On failure, the unique pointer deletes the half-built UI.
    if (!ui->isValid())
        return nullptr;
    *widget = ui->getWindowHandle();
    // Ownership passes to the host, which hands the UI back through cleanup.
    return ui.release();
}

void cleanup (LV2UI_Handle handle) { delete asUi (handle); }

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    asUi (handle)->portEvent (port, size, format, buffer);
}

int idle (LV2UI_Handle)
{
    // Set again on each call, so the thread the host calls idle on is the one the framework treats
    // as its message thread.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // Runs at most 256 queued messages per call and stops as soon as the queue is empty, so one
    // idle call stays bounded.
    for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
    // Returning 0 tells the host that the UI is still open.
    return 0;
}

const void* extensionData (const char* uri)
{
    // Static, so the pointer handed out stays valid for the life of the module.
    static const LV2UI_Idle_Interface idleInterface{ idle };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return nullptr;
}

// The fields follow the descriptor's order: the UI's URI, then the instantiate, cleanup,
// port-event and extension callbacks.
const LV2UI_Descriptor descriptor{ uiUri, instantiate, cleanup, portEvent, extensionData };
} // namespace
} // namespace Tessaro9V::lv2

extern "C" __attribute__ ((visibility ("default"))) const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // The module describes a single UI, so any other index ends the host's enumeration.
    return index == 0 ? &Tessaro9V::lv2::descriptor : nullptr;
}
