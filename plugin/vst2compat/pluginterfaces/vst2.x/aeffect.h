#pragma once

// The core of the VST 2.4 plug-in interface: the effect record a module hands to its host,
// the callback types, the host-to-plug-in opcodes of the core set and the effect flags.
// Our own declaration, written from the interface's documented values and layouts; the
// framework's VST wrapper includes it inside a namespace, so it must include nothing.
// Layout: natural alignment (all members 4 or pointer-sized), 192 bytes on 64-bit systems.

typedef int VstInt32;
typedef short VstInt16;
typedef __INTPTR_TYPE__ VstIntPtr;

// The interface version a plug-in built on this declaration reports (effGetVstVersion).
#define kVstVersion 2400

struct AEffect;

typedef VstIntPtr (*audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
typedef VstIntPtr (*AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
typedef void (*AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void (*AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
typedef void (*AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (*AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

// The record that identifies one plug-in instance to its host.
struct AEffect
{
    VstInt32 magic;                       // 'VstP'
    AEffectDispatcherProc dispatcher;     // host to plug-in opcodes
    AEffectProcessProc process;           // accumulating process, unused since 2.4
    AEffectSetParameterProc setParameter; // normalised 0..1
    AEffectGetParameterProc getParameter; // normalised 0..1
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                                  // VstAEffectFlags
    VstIntPtr resvd1;                                // reserved for the host, zero
    VstIntPtr resvd2;                                // reserved for the host, zero
    VstInt32 initialDelay;                           // latency in samples
    VstInt32 realQualities;                          // unused
    VstInt32 offQualities;                           // unused
    float ioRatio;                                   // unused
    void* object;                                    // the plug-in's own instance pointer
    void* user;                                      // free for the host
    VstInt32 uniqueID;                               // four-character plug-in code
    VstInt32 version;                                // plug-in version
    AEffectProcessProc processReplacing;             // 32-bit float process
    AEffectProcessDoubleProc processDoubleReplacing; // 64-bit float process
    char future[56];                                 // reserved, zero
};

// The effect record's flags.
enum VstAEffectFlags
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in opcodes, core set.
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,           // 1: the plug-in deletes itself
    effSetProgram,      // 2: value = program index
    effGetProgram,      // 3
    effSetProgramName,  // 4: ptr = text
    effGetProgramName,  // 5: ptr = 24-byte buffer
    effGetParamLabel,   // 6: index, ptr = 8-byte buffer
    effGetParamDisplay, // 7: index, ptr = 8-byte buffer
    effGetParamName,    // 8: index, ptr = 8-byte buffer
    effGetVu,           // 9: unused
    effSetSampleRate,   // 10: opt = rate
    effSetBlockSize,    // 11: value = maximum block size
    effMainsChanged,    // 12: value = 1 resume, 0 suspend
    effEditGetRect,     // 13: ptr = ERect** to fill
    effEditOpen,        // 14: ptr = parent window
    effEditClose,       // 15
    effEditDraw,        // 16: unused
    effEditMouse,       // 17: unused
    effEditKey,         // 18: unused
    effEditIdle,        // 19
    effEditTop,         // 20: unused
    effEditSleep,       // 21: unused
    effIdentify,        // 22: answers 'NvEf'
    effGetChunk,        // 23: ptr = void** to fill, index 0 bank, 1 program; answers size
    effSetChunk,        // 24: ptr = data, value = size, index 0 bank, 1 program
    effNumOpcodes       // 25
};

// Plug-in to host opcodes, core set.
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0, // index, opt = value
    audioMasterVersion,      // 1: answers the host's interface version
    audioMasterCurrentId,    // 2
    audioMasterIdle,         // 3
    audioMasterPinConnected  // 4: unused
};
