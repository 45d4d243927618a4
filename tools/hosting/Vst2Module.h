#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstdint>
#include <string>
#include <vector>

// A minimal VST 2.4 host: opens a module with dlopen, creates instances through its entry
// point with a host callback of our own, and drives them through the effect record. Only
// the module's exported C interface is used, as a host sees it.
namespace t9vvst2
{
// Four characters as one big-endian 32-bit code.
constexpr VstInt32 fourCC (const char (&code)[5]) noexcept
{
    return static_cast<VstInt32> ((static_cast<uint32_t> (static_cast<unsigned char> (code[0])) << 24) |
                                  (static_cast<uint32_t> (static_cast<unsigned char> (code[1])) << 16) |
                                  (static_cast<uint32_t> (static_cast<unsigned char> (code[2])) << 8) |
                                  static_cast<uint32_t> (static_cast<unsigned char> (code[3])));
}

class Module
{
public:
    // Opens the module; loaded() is false (and error() says why) if it cannot be opened or
    // exports neither VSTPluginMain nor main.
    explicit Module (const std::string& path);
    ~Module();
    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    bool loaded() const noexcept { return entry != nullptr; }
    const std::string& error() const noexcept { return message; }

    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entryPoint() const noexcept { return entry; }

private:
    void* handle = nullptr;
    Entry entry = nullptr;
    std::string message;
};

// The host side of one instance: our callback answers as a plain host does (interface
// version 2400, no time information, no window resizing) and records automation.
class Instance
{
public:
    // Creates an instance through the entry point; effect() is null if the module refused.
    explicit Instance (const Module& module);
    ~Instance(); // effClose
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    AEffect* effect() const noexcept { return aeffect; }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) const;
    std::string text (VstInt32 opcode, VstInt32 index = 0) const; // a name or label query
    VstIntPtr canDo (const char* query) const;

    // effSetSampleRate, effSetBlockSize, effMainsChanged(1).
    void start (double sampleRate, int blockSize) const;
    void stop() const; // effMainsChanged(0)
    // processReplacing on one buffer per channel, in place when inPlace.
    void process (std::vector<std::vector<float>>& channels, bool inPlace = true) const;
    // The chunk (effGetChunk, whole bank), copied out of the plug-in's memory.
    std::vector<uint8_t> chunk() const;
    void setChunk (const void* data, VstIntPtr size) const;

    void setParameter (VstInt32 index, float value) const { aeffect->setParameter (aeffect, index, value); }
    float getParameter (VstInt32 index) const { return aeffect->getParameter (aeffect, index); }

    // Automation the plug-in reported through audioMasterAutomate.
    int automateCalls = 0;

private:
    static VstIntPtr hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
    AEffect* aeffect = nullptr;
};
} // namespace t9vvst2
