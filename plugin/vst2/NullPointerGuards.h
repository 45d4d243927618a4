#pragma once

// The dispatcher opcodes whose answer the framework's VST wrapper writes through ptr without
// looking at it first: the module's front answers 0 to them when ptr is null (and, where
// marked, when value is 0: the arrangement's second pointer travels in value). One table for
// the front and for the tests of the built module. It needs the VST 2 interface's names in
// scope: the front includes it inside the framework's Vst2 namespace, a host after the
// interface's header.
struct NullPointerGuard
{
    VstInt32 opcode;
    bool valueToo;
};

inline constexpr NullPointerGuard nullPointerGuards[] = {
    { effEditGetRect, false },
    { effEditOpen, false },
    { effGetChunk, false },
    { effGetInputProperties, false },
    { effGetOutputProperties, false },
    { effString2Parameter, false },
    { effGetSpeakerArrangement, true },
};

// True when the call must be refused before it reaches the wrapper.
constexpr bool refusesNullPointer (VstInt32 opcode, VstIntPtr value, const void* ptr) noexcept
{
    for (const auto& guard : nullPointerGuards)
        if (guard.opcode == opcode)
            return ptr == nullptr || (guard.valueToo && value == 0);
    return false;
}
