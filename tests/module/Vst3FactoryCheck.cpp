// Loads the built VST3 module the way a host scans it and reads its factory through the
// VST3 interfaces: vendor, classes, names, categories, versions, class identifiers and the
// component's buses.
#include "plugin/ClassIdentifiers.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

using namespace Steinberg;
namespace classIds = Tessaro9V::classIds;

namespace
{
// Copies the 16 raw bytes of a TUID into a ClassId and formats them with toHex, so the factory's
// identifiers and the plug-in's own identifier constants become the same kind of string and can be
// compared directly.
std::string hex (const TUID id)
{
    classIds::ClassId bytes{};
    std::memcpy (bytes.data(), id, 16);
    return classIds::toHex (bytes);
}

// Opens the module, enters it and fetches its factory; undoes all of it on destruction.
class LoadedModule
{
public:
    // RTLD_NOW resolves every symbol at load, so a module with an unresolved import fails here
    // rather than partway through a test; RTLD_LOCAL keeps its symbols out of the global
    // namespace. When dlopen fails the other members keep their defaults and the destructor does
    // nothing.
    explicit LoadedModule (const char* path) : handle (dlopen (path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory*(PLUGIN_API*)();
        auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        // ModuleEntry must succeed before the factory is requested, and entered records that so
        // the destructor calls ModuleExit only for a module that was actually entered.
        entered = entry != nullptr && entry (handle);
        if (entered && getFactory != nullptr)
            factory = getFactory();
    }

    // Teardown runs in the reverse order of setup: drop the factory's reference, leave the module,
    // then unload it; releasing after dlclose could run code that is no longer mapped.
    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    // Null when dlopen failed; the first test then reports dlerror().
    void* handle = nullptr;
    bool entered = false;
    // Holds the one reference returned by GetPluginFactory until the destructor releases it.
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST (Vst3Module, FactoryAndClassesDescribeThePlugIn)
{
    LoadedModule module (T9V_VST3_MODULE_PATH);
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);
    // Beyond the module having been entered, all three exports a host looks for must be findable
    // by name.
    for (const char* symbol : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        EXPECT_NE (dlsym (module.handle, symbol), nullptr) << symbol;

    PFactoryInfo info;
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Tessaro");
    EXPECT_STREQ (info.url, "https://www.tessaro-audio.com");
    EXPECT_STREQ (info.email, "support@tessaro-audio.com");
    EXPECT_EQ (info.flags, 16); // Unicode

    // Two classes, the component and its controller, in the order the expected table below lists
    // them.
    ASSERT_EQ (module.factory->countClasses(), 2);
    IPluginFactory2* factory2 = nullptr;
    // The extended class info lives on IPluginFactory2, reached through queryInterface; the
    // reference this adds is dropped by the release after the loop.
    ASSERT_EQ (module.factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    ASSERT_NE (factory2, nullptr);

    struct Expected
    {
        const char* category;
        const char* classId;
        // The identifier constant is checked against the factory's cid as well as the literal
        // string, so a change on either side shows up.
        const classIds::ClassId& derived;
    };
    const Expected expected[] = {
        { "Audio Module Class", "5653545451783439762D323130000000", classIds::component },
        { "Component Controller Class", "5653455451783439762D323130000000", classIds::controller },
    };

    // Index i addresses the same class in getClassInfo and getClassInfo2: the component at 0, the
    // controller at 1.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = expected[i];
        PClassInfo basic;
        ASSERT_EQ (module.factory->getClassInfo (i, &basic), kResultOk);
        EXPECT_EQ (hex (basic.cid), e.classId);
        EXPECT_EQ (hex (basic.cid), classIds::toHex (e.derived)); // what the VST2 build hands out
        EXPECT_STREQ (basic.category, e.category);
        EXPECT_STREQ (basic.name, "9V-210");
        EXPECT_EQ (basic.cardinality, PClassInfo::kManyInstances);

        // The extended record must agree with the basic one on identifier and name, besides
        // carrying the fields only it has.
        PClassInfo2 info2;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_EQ (hex (info2.cid), e.classId);
        EXPECT_STREQ (info2.name, "9V-210");
        // Zero means neither class sets any class flag.
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_STREQ (info2.subCategories, "Fx");
        EXPECT_STREQ (info2.vendor, "Tessaro");
        EXPECT_STREQ (info2.version, "1.0.2");
        // The SDK version is the one the framework's wrapper compiles in (the product's
        // statement, "VST 3.6.0", is recorded beside it in tests/formats).
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2");
    }
    factory2->release();
}

TEST (Vst3Module, ComponentNamesItsAudioBuses)
{
    LoadedModule module (T9V_VST3_MODULE_PATH);
    ASSERT_NE (module.factory, nullptr);
    PClassInfo info;
    // Class 0 is the audio module class, as the first test checks; its cid is what createInstance
    // needs.
    ASSERT_EQ (module.factory->getClassInfo (0, &info), kResultOk);

    Vst::IComponent* component = nullptr;
    // The component comes back with one reference, dropped by the release at the end of the test.
    ASSERT_EQ (module.factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component)),
               kResultOk);
    ASSERT_NE (component, nullptr);
    // Initialized with no host context; the bus queries below are made on the initialized
    // component.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    // String128 holds 16-bit characters; the lambda keeps the low byte of each up to the first
    // zero or the 128th character, enough to compare with plain ASCII names.
    const auto ascii = [] (const Vst::String128 text)
    {
        std::string result;
        for (int i = 0; i < 128 && text[i] != 0; ++i)
            result += static_cast<char> (text[i]);
        return result;
    };
    struct Bus
    {
        Vst::BusDirection direction;
        const char* name;
    };
    // Each direction must have exactly one main audio bus, stereo, with the given name.
    for (const auto& bus : { Bus{ Vst::kInput, "Audio Input" }, Bus{ Vst::kOutput, "Audio Output" } })
    {
        ASSERT_EQ (component->getBusCount (Vst::kAudio, bus.direction), 1);
        Vst::BusInfo busInfo{};
        ASSERT_EQ (component->getBusInfo (Vst::kAudio, bus.direction, 0, busInfo), kResultOk);
        EXPECT_EQ (ascii (busInfo.name), bus.name);
        EXPECT_EQ (busInfo.channelCount, 2);
        EXPECT_EQ (busInfo.busType, Vst::kMain);
    }
    // No event input bus: the component takes no note or event input.
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    // terminate undoes initialize and must come before the final release.
    component->terminate();
    component->release();
}
