#pragma once

// The VST 2.x extensions: the extended opcodes in both directions, events, time
// information, pins, speaker arrangements, editor rectangle and plug-in categories. Our own
// declaration of the documented values and layouts, like aeffect.h beside it.
#include "aeffect.h"

enum Vst2StringLengths
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8
};

// Host to plug-in opcodes, extended set (numbering continues from the core set).
enum AEffectXOpcodes
{
    effProcessEvents = effNumOpcodes, // 25: ptr = VstEvents*
    effCanBeAutomated,                // 26: index
    effString2Parameter,              // 27: index, ptr = text
    effGetNumProgramCategories,       // 28: unused
    effGetProgramNameIndexed,         // 29: index, ptr = 24-byte buffer
    effCopyProgram,                   // 30: unused
    effConnectInput,                  // 31: unused
    effConnectOutput,                 // 32: unused
    effGetInputProperties,            // 33: index, ptr = VstPinProperties*
    effGetOutputProperties,           // 34: index, ptr = VstPinProperties*
    effGetPlugCategory,               // 35: answers VstPlugCategory
    effGetCurrentPosition,            // 36: unused
    effGetDestinationBuffer,          // 37: unused
    effOfflineNotify,                 // 38
    effOfflinePrepare,                // 39
    effOfflineRun,                    // 40
    effProcessVarIo,                  // 41
    effSetSpeakerArrangement,         // 42: value = input VstSpeakerArrangement*, ptr = output
    effSetBlockSizeAndSampleRate,     // 43: unused
    effSetBypass,                     // 44: value = 1 bypass on, 0 off
    effGetEffectName,                 // 45: ptr = buffer
    effGetErrorText,                  // 46: unused
    effGetVendorString,               // 47: ptr = buffer
    effGetProductString,              // 48: ptr = buffer
    effGetVendorVersion,              // 49: answers the vendor version
    effVendorSpecific,                // 50: index, value, ptr, opt as the vendor defines
    effCanDo,                         // 51: ptr = capability text; answers 1, -1 or 0
    effGetTailSize,                   // 52: answers samples
    effIdle,                          // 53: unused
    effGetIcon,                       // 54: unused
    effSetViewPosition,               // 55: unused
    effGetParameterProperties,        // 56: index, ptr = properties
    effKeysRequired,                  // 57: unused
    effGetVstVersion,                 // 58: answers kVstVersion
    effEditKeyDown,                   // 59
    effEditKeyUp,                     // 60
    effSetEditKnobMode,               // 61
    effGetMidiProgramName,            // 62
    effGetCurrentMidiProgram,         // 63
    effGetMidiProgramCategory,        // 64
    effHasMidiProgramsChanged,        // 65
    effGetMidiKeyName,                // 66
    effBeginSetProgram,               // 67
    effEndSetProgram,                 // 68
    effGetSpeakerArrangement,         // 69: value = VstSpeakerArrangement** input, ptr = output
    effShellGetNextPlugin,            // 70
    effStartProcess,                  // 71
    effStopProcess,                   // 72
    effSetTotalSampleToProcess,       // 73: value = samples
    effSetPanLaw,                     // 74
    effBeginLoadBank,                 // 75
    effBeginLoadProgram,              // 76
    effSetProcessPrecision,           // 77: value = VstProcessPrecision
    effGetNumMidiInputChannels,       // 78
    effGetNumMidiOutputChannels       // 79
};

// Plug-in to host opcodes, extended set (5 is not used).
enum AudioMasterOpcodesX
{
    audioMasterWantMidi = 6,                // value = 1: the plug-in wants MIDI
    audioMasterGetTime,                     // 7: value = wanted VstTimeInfoFlags; answers VstTimeInfo*
    audioMasterProcessEvents,               // 8: ptr = VstEvents*
    audioMasterSetTime,                     // 9
    audioMasterTempoAt,                     // 10
    audioMasterGetNumAutomatableParameters, // 11
    audioMasterGetParameterQuantization,    // 12
    audioMasterIOChanged,                   // 13: numbers of pins or latency changed
    audioMasterNeedIdle,                    // 14
    audioMasterSizeWindow,                  // 15: index = width, value = height
    audioMasterGetSampleRate,               // 16
    audioMasterGetBlockSize,                // 17
    audioMasterGetInputLatency,             // 18
    audioMasterGetOutputLatency,            // 19
    audioMasterGetPreviousPlug,             // 20
    audioMasterGetNextPlug,                 // 21
    audioMasterWillReplaceOrAccumulate,     // 22
    audioMasterGetCurrentProcessLevel,      // 23: answers VstProcessLevels
    audioMasterGetAutomationState,          // 24
    audioMasterOfflineStart,                // 25
    audioMasterOfflineRead,                 // 26
    audioMasterOfflineWrite,                // 27
    audioMasterOfflineGetCurrentPass,       // 28
    audioMasterOfflineGetCurrentMetaPass,   // 29
    audioMasterSetOutputSampleRate,         // 30
    audioMasterGetOutputSpeakerArrangement, // 31
    audioMasterGetVendorString,             // 32
    audioMasterGetProductString,            // 33
    audioMasterGetVendorVersion,            // 34
    audioMasterVendorSpecific,              // 35
    audioMasterSetIcon,                     // 36
    audioMasterCanDo,                       // 37: ptr = capability text
    audioMasterGetLanguage,                 // 38
    audioMasterOpenWindow,                  // 39
    audioMasterCloseWindow,                 // 40
    audioMasterGetDirectory,                // 41
    audioMasterUpdateDisplay,               // 42
    audioMasterBeginEdit,                   // 43: index
    audioMasterEndEdit,                     // 44: index
    audioMasterOpenFileSelector,            // 45
    audioMasterCloseFileSelector,           // 46
    audioMasterEditFile,                    // 47
    audioMasterGetChunkFile,                // 48
    audioMasterGetInputSpeakerArrangement   // 49
};

// Answers of audioMasterGetCurrentProcessLevel.
enum VstProcessLevels
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    kPlugCategMaxCount
};

//==============================================================================
// Events.
enum VstEventTypes
{
    kVstMidiType = 1,
    kVstSysExType = 6
};

struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;    // size of the event after these first two fields
    VstInt32 deltaFrames; // offset in the current block
    VstInt32 flags;
    char data[16];
};

struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2]; // numEvents pointers follow
};

struct VstMidiEvent
{
    VstInt32 type; // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4]; // one to three bytes of a MIDI message, zero padded
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type; // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
// Time information (answer of audioMasterGetTime).
enum VstTimeInfoFlags
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate; // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags; // VstTimeInfoFlags
};

//==============================================================================
// Editor rectangle (effEditGetRect).
struct ERect
{
    VstInt16 top, left, bottom, right;
};

//==============================================================================
// Pins (effGetInputProperties, effGetOutputProperties).
enum VstPinPropertiesFlags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;           // VstPinPropertiesFlags
    VstInt32 arrangementType; // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

//==============================================================================
// Speakers and arrangements.
enum VstSpeakerType
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2
};

enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    kNumSpeakerArr
};

struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type; // VstSpeakerType
    char future[28];
};

// Holds eight speakers; larger arrangements are allocated with more speakers after it.
struct VstSpeakerArrangement
{
    VstInt32 type; // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};
