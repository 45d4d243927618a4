/*
 * Intercepts allocation, release, mutex-lock and sleep calls for the whole process and records
 * those made while the calling thread is inside an AudioCall scope. Each replaced entry point
 * calls note(). note() takes a backtrace, classifies it as processor, plug-in framework or host,
 * counts it by origin and may store it in a fixed array without allocating. setPluginModule
 * supplies the module path and symbol tables that classify() and describe() read; before it runs,
 * every noted call counts as the processor's. takeSummary later names the stored stacks, merges
 * repeats into one example each and resets every counter.
 */
#include "RealtimeProbe.h"

#include "ElfSymbols.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <memory>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <tuple>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define T9V_PROBE 0
#else
#define T9V_PROBE 1
#endif

namespace t9validate::rt
{
namespace
{
// Deeper stacks are cut at 32 frames by backtrace, so their outermost callers are lost.
constexpr int maxFrames = 32;
// After 4096 stored records, further calls that would be kept only raise numUnrecorded until
// takeSummary resets.
constexpr size_t capacity = 4096;

// One kept call: call is always a string literal passed by an interposer, and frames hold raw
// return addresses that are named only later, in takeSummary.
struct Record
{
    Kind kind;
    Origin origin;
    const char* call;
    int depth;
    void* frames[maxFrames];
};

// Fixed storage: recording must not allocate, it runs inside the allocator.
Record records[capacity];
// Next free slot; concurrent note() calls can push it past capacity, so it is clamped back.
std::atomic<size_t> numRecords{ 0 };
// Calls that passed the keep filter but found every slot taken.
std::atomic<uint64_t> numUnrecorded{ 0 };

// Number of live AudioCall objects on this thread; note() ignores calls while it is zero.
thread_local int audioDepth = 0;
// Per-thread guard against reentry: backtrace, dladdr and symbol lookup run inside note(), and any
// call of theirs into a probed function returns at once instead of recursing.
[[maybe_unused]] thread_local bool recording = false;

std::string pluginModulePath;
char pluginModuleName[4096] = {}; // the same, readable inside the allocator

// Every call is counted by origin; the wrappers' calls are kept only as a few examples,
// so that a wrapper that allocates on every call cannot crowd out the plug-in's own.
constexpr uint64_t wrapperExamplesKept = 64;
// Indexed by the Origin value; these totals include calls that were counted but not stored.
std::atomic<uint64_t> callsByOrigin[3]{};
std::unique_ptr<ElfSymbols> pluginSymbols;
std::unique_ptr<ElfSymbols> hostSymbols; // this executable's, for naming its frames
} // namespace

#if T9V_PROBE
namespace
{

// Classified at once, without allocating: any frame of the processor's own namespace
// makes it the processor's; other frames in the plug-in module are the framework's.
Origin classify (void* const* frames, int depth) noexcept
{
    // Without a module name nothing can be told apart, so the call is kept as the processor's.
    if (pluginModuleName[0] == 0)
        return Origin::processor;
    // Stays host when no frame lies in the plug-in module.
    Origin origin = Origin::host;
    for (int d = 0; d < depth; ++d)
    {
        Dl_info info{};
        // Frames are matched to the plug-in by exact string comparison of the file name that
        // dladdr reports.
        if (dladdr (frames[d], &info) == 0 || info.dli_fname == nullptr ||
            std::strcmp (info.dli_fname, pluginModuleName) != 0)
            continue;
        origin = Origin::pluginFramework;
        // Return address minus load base: a frame at base+0x1a40 looks up 0x1a3f, so a call that
        // ends a function is charged to that function, not the next one.
        const auto offset =
            static_cast<uintptr_t> (static_cast<char*> (frames[d]) - static_cast<char*> (info.dli_fbase));
        const char* name = pluginSymbols != nullptr ? pluginSymbols->find (offset > 0 ? offset - 1 : 0) : nullptr;
        // The scan goes on past framework frames, so processor code deeper in the stack still
        // decides the origin.
        if (name == nullptr || std::strstr (name, "9Tessaro9V") != nullptr)
            return Origin::processor; // unnamed plug-in code counts as ours: no excuse
    }
    return origin;
}

void note (Kind kind, const char* call) noexcept
{
    if (audioDepth == 0 || recording)
        return;
    recording = true;
    void* frames[maxFrames];
    const int depth = backtrace (frames, maxFrames);
    const Origin origin = classify (frames, depth);
    // Counted before the keep decision; fetch_add returns the earlier count, so for host or
    // framework origin only the first 64 calls (counts 0 to 63) are stored.
    const auto seenBefore = callsByOrigin[static_cast<size_t> (origin)].fetch_add (1);
    if (origin == Origin::processor || seenBefore < wrapperExamplesKept)
    {
        // The relaxed fetch_add gives each concurrent caller its own slot without a lock.
        const size_t slot = numRecords.fetch_add (1, std::memory_order_relaxed);
        if (slot < capacity)
        {
            auto& r = records[slot];
            r.kind = kind;
            r.origin = origin;
            r.call = call;
            r.depth = depth;
            // Copies all maxFrames slots; only the first depth entries are read later.
            std::memcpy (r.frames, frames, sizeof (frames));
        }
        else
        {
            // Clamped so the counter stays bounded; takeSummary also takes the minimum with
            // capacity.
            numRecords.store (capacity, std::memory_order_relaxed);
            numUnrecorded.fetch_add (1, std::memory_order_relaxed);
        }
    }
    recording = false;
}

template <typename Fn>
Fn resolveNext (const char* name) noexcept
{
    // RTLD_NEXT finds the next definition after this object in lookup order, that is, the
    // implementation these wrappers replace.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

using MutexFn = int (*) (pthread_mutex_t*);
using NanosleepFn = int (*) (const timespec*, timespec*);
using ClockNanosleepFn = int (*) (clockid_t, int, const timespec*, timespec*);
using UsleepFn = int (*) (useconds_t);
using SleepFn = unsigned (*) (unsigned);

// The implementations behind the lock and sleep wrappers; the allocation wrappers call the __libc_
// functions directly instead.
struct NextFunctions
{
    MutexFn lock = nullptr, trylock = nullptr;
    NanosleepFn nanosleep = nullptr;
    ClockNanosleepFn clockNanosleep = nullptr;
    UsleepFn usleep = nullptr;
    SleepFn sleep = nullptr;
};

// A function-local static, so the lookups run exactly once, on the first call.
NextFunctions& next() noexcept
{
    static NextFunctions fns = []
    {
        NextFunctions f;
        f.lock = resolveNext<MutexFn> ("pthread_mutex_lock");
        f.trylock = resolveNext<MutexFn> ("pthread_mutex_trylock");
        f.nanosleep = resolveNext<NanosleepFn> ("nanosleep");
        f.clockNanosleep = resolveNext<ClockNanosleepFn> ("clock_nanosleep");
        f.usleep = resolveNext<UsleepFn> ("usleep");
        f.sleep = resolveNext<SleepFn> ("sleep");
        return f;
    }();
    return fns;
}

// Resolve before any thread starts, and load the unwinder so that the first backtrace
// inside the allocator does not have to.
[[maybe_unused]] const bool warmedUp = []
{
    next();
    void* frames[2];
    backtrace (frames, 2);
    return true;
}();
} // namespace
#endif

// Returns "?" for any value outside the four enumerators.
const char* kindName (Kind k) noexcept
{
    switch (k)
    {
        case Kind::allocation:
            return "allocation";
        case Kind::release:
            return "release";
        case Kind::lock:
            return "lock";
        case Kind::sleep:
            return "sleep";
    }
    return "?";
}

bool probeAvailable() noexcept { return T9V_PROBE != 0; }

// Constructor and destructor raise and lower this thread's depth, so nested scopes keep probing on
// until the outermost one ends.
AudioCall::AudioCall() noexcept { ++audioDepth; }
AudioCall::~AudioCall() { --audioDepth; }

// Call this before any probed audio call runs: classify() reads these globals and symbol tables
// with no synchronization. The name is cut to 4095 characters.
void setPluginModule (const std::string& path)
{
    pluginModulePath = path;
    std::snprintf (pluginModuleName, sizeof (pluginModuleName), "%s", path.c_str());
    pluginSymbols = std::make_unique<ElfSymbols> (path);
    // Read from the running executable so that describe() can name its own frames.
    hostSymbols = std::make_unique<ElfSymbols> ("/proc/self/exe");
}

namespace
{
// Gives the demangled form when __cxa_demangle reports status 0, the raw name when it fails (for
// example a plain C symbol) and an empty string for null.
std::string demangle (const char* name)
{
    if (name == nullptr)
        return {};
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, released here through std::free.
    std::unique_ptr<char, decltype (&std::free)> text (abi::__cxa_demangle (name, nullptr, nullptr, &status),
                                                       &std::free);
    return status == 0 && text != nullptr ? std::string (text.get()) : std::string (name);
}

struct Frame
{
    bool inPlugin = false;
    std::string name;
};

// Tries the plug-in's table, then the executable's table, then dladdr's exported symbol, and at
// last the file name plus a hex offset such as "libx.so+0x1a40".
Frame describe (void* address)
{
    Frame f;
    Dl_info info{};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return { false, "?" };

    const auto offset = static_cast<uintptr_t> (static_cast<char*> (address) - static_cast<char*> (info.dli_fbase));
    f.inPlugin = !pluginModulePath.empty() && pluginModulePath == info.dli_fname;
    if (f.inPlugin && pluginSymbols != nullptr)
        f.name = demangle (
            pluginSymbols->nameAt (offset > 0 ? offset - 1 : 0).c_str()); // return address: look just before it
    Dl_info self{};
    // dladdr on describe itself gives this executable's base; the host table is used only for
    // frames in that same module.
    if (f.name.empty() && hostSymbols != nullptr && dladdr (reinterpret_cast<void*> (&describe), &self) != 0 &&
        self.dli_fbase == info.dli_fbase)
        f.name = demangle (hostSymbols->nameAt (offset > 0 ? offset - 1 : 0).c_str());
    if (f.name.empty())
        f.name = demangle (info.dli_sname);
    if (f.name.empty())
    {
        std::string file = info.dli_fname;
        // With no slash, find_last_of returns npos, npos + 1 wraps to 0, and the whole name is
        // kept.
        f.name = file.substr (file.find_last_of ('/') + 1) + "+0x";
        char hex[20];
        std::snprintf (hex, sizeof (hex), "%zx", static_cast<size_t> (offset));
        f.name += hex;
    }
    return f;
}

} // namespace

// Only the first stored record for each origin, kind and innermost frame name becomes an example,
// with at most 12 frames of its stack; afterwards the totals and the record count are reset.
Summary takeSummary()
{
    Summary s;
    const size_t n = std::min (numRecords.load(), capacity);
    // Used as a set: emplace reports second == false for a triple seen before.
    std::map<std::tuple<int, int, std::string>, bool> seen;

    for (size_t i = 0; i < n; ++i)
    {
        const auto& r = records[i];
        std::vector<Frame> frames;
        // Frame 0 is note(), frame 1 the probed function itself.
        for (int d = 2; d < r.depth; ++d)
            frames.push_back (describe (r.frames[d]));

        const Origin origin = r.origin;
        const std::string innermost = frames.empty() ? std::string ("?") : frames.front().name;
        if (!seen.emplace (std::make_tuple (static_cast<int> (origin), static_cast<int> (r.kind), innermost), true)
                 .second)
            continue;

        Finding f{ r.kind, origin, r.call, {} };
        for (size_t d = 0; d < frames.size() && d < 12; ++d)
            f.stack += "      " + std::string (frames[d].inPlugin ? "[plug-in] " : "") + frames[d].name + "\n";
        s.examples.push_back (std::move (f));
    }

    // exchange reads and zeroes in one step, so calls noted meanwhile go to the next summary.
    for (size_t o = 0; o < 3; ++o)
        s.countByOrigin[o] = callsByOrigin[o].exchange (0);
    s.unrecorded = numUnrecorded.exchange (0);
    // Reset last, so the slots are reused only after they have been read.
    numRecords.store (0);
    return s;
}
} // namespace t9validate::rt

//==============================================================================
// The replaced entry points. They forward to glibc's own implementations.
#if T9V_PROBE
extern "C"
{
    // glibc's underlying allocator entry points, called directly so that the wrappers never call
    // back into the malloc family they replace.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        t9validate::rt::note (t9validate::rt::Kind::allocation, "malloc");
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        t9validate::rt::note (t9validate::rt::Kind::allocation, "calloc");
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        t9validate::rt::note (t9validate::rt::Kind::allocation, "realloc");
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        // free(nullptr) does nothing, so it is not noted.
        if (p != nullptr)
            t9validate::rt::note (t9validate::rt::Kind::release, "free");
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        t9validate::rt::note (t9validate::rt::Kind::lock, "pthread_mutex_lock");
        return t9validate::rt::next().lock (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        t9validate::rt::note (t9validate::rt::Kind::lock, "pthread_mutex_trylock");
        return t9validate::rt::next().trylock (m);
    }

    int nanosleep (const timespec* t, timespec* rem)
    {
        t9validate::rt::note (t9validate::rt::Kind::sleep, "nanosleep");
        return t9validate::rt::next().nanosleep (t, rem);
    }

    int clock_nanosleep (clockid_t clock, int flags, const timespec* t, timespec* rem)
    {
        t9validate::rt::note (t9validate::rt::Kind::sleep, "clock_nanosleep");
        return t9validate::rt::next().clockNanosleep (clock, flags, t, rem);
    }

    int usleep (useconds_t us)
    {
        t9validate::rt::note (t9validate::rt::Kind::sleep, "usleep");
        return t9validate::rt::next().usleep (us);
    }

    unsigned sleep (unsigned s)
    {
        t9validate::rt::note (t9validate::rt::Kind::sleep, "sleep");
        return t9validate::rt::next().sleep (s);
    }

    // sched_yield is not counted: the only lock the audio path may take is a filter section's
    // own spin lock, which yields while a setter on another thread installs coefficients.
}

namespace
{
// Size 0 becomes 1 so that operator new still returns a distinct non-null pointer for zero-byte
// requests.
void* allocate (size_t size, const char* call)
{
    t9validate::rt::note (t9validate::rt::Kind::allocation, call);
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (size_t size, std::align_val_t align, const char* call)
{
    t9validate::rt::note (t9validate::rt::Kind::allocation, call);
    // memalign takes the alignment first and the size second.
    return __libc_memalign (static_cast<size_t> (align), size == 0 ? 1 : size);
}

void release (void* p, const char* call) noexcept
{
    if (p != nullptr)
        t9validate::rt::note (t9validate::rt::Kind::release, call);
    __libc_free (p);
}

// The throwing forms turn a null result into bad_alloc; the nothrow forms return null unchanged.
void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (size_t n) { return orThrow (allocate (n, "operator new")); }
void* operator new[] (size_t n) { return orThrow (allocate (n, "operator new[]")); }
void* operator new (size_t n, const std::nothrow_t&) noexcept { return allocate (n, "operator new"); }
void* operator new[] (size_t n, const std::nothrow_t&) noexcept { return allocate (n, "operator new[]"); }
void* operator new (size_t n, std::align_val_t a) { return orThrow (allocateAligned (n, a, "operator new")); }
void* operator new[] (size_t n, std::align_val_t a) { return orThrow (allocateAligned (n, a, "operator new[]")); }
void* operator new (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (n, a, "operator new");
}
void* operator new[] (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (n, a, "operator new[]");
}
// Every delete form goes through release and ignores the size and alignment, since __libc_free
// takes memory from both __libc_malloc and __libc_memalign.
void operator delete (void* p) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, size_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, size_t) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { release (p, "operator delete[]"); }
#endif
