#include "dsp/Tessaro9VFilters.h"

#include "dsp/CoefficientDesigns.h"
#include "dsp/InstructionSet.h"
#include "dsp/LaneCascade.h"
#include "dsp/SoftSaturation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Tessaro9V
{
namespace
{
// 10^(6.5/20) - 1: boost 1 lifts the peak by 6.5 dB.
constexpr double hiBoostPerUnit = 1.1134890398366468;
// The hi band's gain factor stays within +-80 dB, whatever the boost value.
constexpr float hiGainMin = 1.0e-4f, hiGainMax = 1.0e4f;
// 10^(28/20): the make-up gain behind the passive low-boost network.
constexpr double loMakeUp = 25.11886431509581;
// The network's fixed series resistor: the 10 kOhm pot, loaded by 20 kOhm, works against
// it, so the share Rp / (11 kOhm + Rp) of the make-up gain is what the network adds.
constexpr double loSeriesOhms = 11000.0;
// The band adds half the network's gain to the direct signal: the full boost lifts the
// plateau to 1 + 4.74 (+15.2 dB), the module's range, instead of +20.4 dB.
constexpr double loAddedShare = 0.5;
// At 2.5 % of the pot's travel (250 Ohm) the shelf's corner is about 1 to 3 kHz, and it
// would run off towards infinity as the pot goes to 0: below that the band is a flat gain.
constexpr double loShelfFrom = 0.025;

// The signal that the analog high band adds, softly and asymmetrically saturated.
inline float saturateAdded (float d) noexcept { return 0.9f * d + 0.1f * (softSaturation (d + 0.01f) - 0.01f); }

// The same in lanes, with the curve's limits chosen per lane.
inline lanes::Float4 saturateAddedLanes (lanes::Float4 d) noexcept
{
    using lanes::splat;
    const lanes::Float4 p = softSaturationLanes (d + splat (0.01f));
    return splat (0.9f) * d + splat (0.1f) * (p - splat (0.01f));
}
} // namespace

Tessaro9VFilters::Tessaro9VFilters() = default;
Tessaro9VFilters::~Tessaro9VFilters() { channels.clear(); }

void Tessaro9VFilters::prepareToPlay (double newSampleRate, int newNumChannels)
{
    rebuildChannelStates (channels, newSampleRate, newNumChannels);
}

void Tessaro9VFilters::releaseResources() { channels.clear(); }

double Tessaro9VFilters::limitCorner (double frequency) const noexcept
{
    return std::min (std::max (frequency, 1.0), 0.49 * sampleRate);
}

//==============================================================================
void Tessaro9VFilters::processSamples (float* data, int numSamples, int channel)
{
    if (data == nullptr || numSamples <= 0 || !juce::isPositiveAndBelow (channel, channels.size()))
        return;

    auto& state = *channels.getUnchecked (channel);

    if (eqOn.load (std::memory_order_relaxed))
    {
        processHighBand (state, data, numSamples);
        processLowBand (state, data, numSamples);
    }
    // The biquads of both filters run in one pass (low-pass sections first), the same
    // result as one section after the other.
    BiquadSection* series[6];
    int inSeries = 0;
    if (lpOn.load (std::memory_order_relaxed))
    {
        if (lpSlope.load (std::memory_order_relaxed) == 6)
            for (auto& section : state.lpBiquads)
                series[inSeries++] = &section;
        else
            for (auto& onePole : state.lpOnePoles)
                onePole.process (data, numSamples);
    }
    const bool highPass = hpOn.load (std::memory_order_relaxed);
    if (highPass)
        for (auto& section : state.hpBiquads)
            series[inSeries++] = &section;
    BiquadSection::processInSeries (series, inSeries, data, numSamples);
    if (highPass)
        state.hpFirstOrder.processComplement (data, numSamples);

    state.sanitiseState();
}

void Tessaro9VFilters::processSamples (float* const* channelData, int numSamples)
{
    processChannels (channelData, numChannels, numSamples);
}

void Tessaro9VFilters::processChannels (float* const* channelData, int count, int numSamples,
                                        double* sumsOfSquares) noexcept
{
    if (sumsOfSquares != nullptr)
        std::fill (sumsOfSquares, sumsOfSquares + std::max (count, 0), 0.0);
    if (channelData == nullptr || numSamples <= 0)
        return;
    const int withState = std::min (count, channels.size());
    const auto single = [&] (int c)
    {
        if (c < withState)
            processSamples (channelData[c], numSamples, c);
        if (sumsOfSquares != nullptr && channelData[c] != nullptr)
            for (int i = 0; i < numSamples; ++i)
                sumsOfSquares[c] += static_cast<double> (channelData[c][i] * channelData[c][i]);
    };
    int c = 0;
    for (; c + 1 < withState; c += 2)
    {
        auto& left = *channels.getUnchecked (c);
        auto& right = *channels.getUnchecked (c + 1);
        if (channelData[c] != nullptr && channelData[c + 1] != nullptr &&
            processPair (left, right, channelData[c], channelData[c + 1], numSamples,
                         sumsOfSquares != nullptr ? sumsOfSquares + c : nullptr))
        {
            left.sanitiseState();
            right.sanitiseState();
            continue;
        }
        single (c);
        single (c + 1);
    }
    for (; c < std::max (count, 0); ++c)
        single (c);
}

namespace
{
using lanes::Double2;
using lanes::Float4;

// The stage configurations of a channel strip, known at compile time so that their loops
// test nothing per sample: the equaliser with its high band (plain or analog), no low-pass
// one-poles, the high-pass's first-order part idle or off, the level's sums taken.
enum class KnownStages
{
    none,
    strip,
    analogStrip
};

// What a pair's path runs besides the biquads in series, all per sample in one loop: the
// equaliser (the high band, its added signal saturated in analog mode, then x + gain *
// LP(x) of the low band) and the low-pass one-poles (slope codes 1 to 4) before them, the
// high-pass first-order part after them. Each stage keeps its own state, so the result is
// that of one stage over the whole block after the other.
struct PairStages
{
    bool eq = false, hiActive = false, analogBand = false, onePoles = false, firstOrder = false, sumSquares = false;
    // A silent first-order part whose state is +0 passes every finite sample unchanged
    // and keeps its state at +0, so it is left out while the samples stay finite; a
    // non-finite one is found afterwards and the part then runs from there (see runPairIn).
    bool firstOrderIdle = false;
    lanes::Mask4 nonFinite{};
    Float4 loGain{};
    Double2 sumsOfSquares{};
    BiquadSection::PairLanes hi{};
    OnePoleFilter::PairLanes lo{}, lpOnePoles[4]{}, hpFirst{};

    KnownStages known() const noexcept
    {
        if (!(eq && hiActive && !onePoles && !firstOrder && sumSquares))
            return KnownStages::none;
        return analogBand ? KnownStages::analogStrip : KnownStages::strip;
    }

    template <KnownStages k>
    [[gnu::always_inline]] Float4 before (Float4 x) noexcept
    {
        constexpr bool strip = k != KnownStages::none;
        if (strip || eq)
        {
            Float4 y = x;
            if (strip || hiActive)
                y = biquadStep (x, hi.c, hi.s1, hi.s2);
            if (k == KnownStages::analogStrip || (!strip && analogBand))
                y = x + saturateAddedLanes (y - x);
            x = y;
            x = x + lanes::narrow (lo.step (lanes::widen (x))) * loGain;
        }
        if (!strip && onePoles)
            for (auto& p : lpOnePoles)
                x = lanes::narrow (p.step (lanes::widen (x)));
        return x;
    }

    template <KnownStages k>
    [[gnu::always_inline]] Float4 after (Float4 x) noexcept
    {
        if (k == KnownStages::none && firstOrder)
        {
            const Double2 wide = lanes::widen (x);
            x = lanes::narrow (wide - hpFirst.step (wide));
        }
        else if (firstOrderIdle && k == KnownStages::none && !sumSquares)
        {
            // x - x is +0 for every finite x and NaN otherwise. With the sums of squares
            // taken, their own finiteness tells instead, at no cost per sample.
            nonFinite = nonFinite | reinterpret_cast<lanes::Mask4> (x - x);
        }
        return x;
    }

    // Whether the first-order part must run over the block after all: a sample in lane 0
    // or 1 was not finite (or, from the sums, a square overflowed: running it then finds
    // nothing to change).
    bool idleFirstOrderMissedWork() const noexcept
    {
        if (!firstOrderIdle)
            return false;
        if (sumSquares)
            return !(std::isfinite (sumsOfSquares[0]) && std::isfinite (sumsOfSquares[1]));
        return (nonFinite[0] | nonFinite[1]) != 0;
    }

    static bool isIdle (const OnePoleFilter::PairLanes& p) noexcept
    {
        const auto zero = [] (double v) { return std::bit_cast<uint64_t> (v) == 0; };
        return p.a[0] == 0.0 && p.a[1] == 0.0 && p.b[0] == 0.0 && p.b[1] == 0.0 && zero (p.z[0]) && zero (p.z[1]);
    }
};

// After a block with the idle first-order part left out but a sample that was not finite:
// up to the first such sample the part passed every sample unchanged with its state at +0,
// so it runs from there, on the block's output, and the sums of squares are made again.
void finishIdleFirstOrder (PairStages& stages, float* l, float* r, int numSamples) noexcept
{
    int first = 0;
    while (first < numSamples && std::isfinite (l[first]) && std::isfinite (r[first]))
        ++first;
    stages.firstOrderIdle = false;
    stages.firstOrder = true;
    for (int i = first; i < numSamples; ++i)
    {
        const Float4 x = stages.after<KnownStages::none> (lanes::pair (l[i], r[i]));
        l[i] = x[0];
        r[i] = x[1];
    }
    if (stages.sumSquares)
    {
        stages.sumsOfSquares = Double2{};
        for (int i = 0; i < numSamples; ++i)
        {
            const Float4 x = lanes::pair (l[i], r[i]);
            stages.sumsOfSquares = stages.sumsOfSquares + lanes::widen (x * x);
        }
    }
}

// A pair's path with N biquads in series, pipelined across S sections per vector.
// The stages are copied in and out, so that their states stay in registers.
template <int S, int N, KnownStages k>
[[gnu::always_inline]] inline void runPairWith (PairStages& stagesInOut, BiquadSection* const* ls,
                                                BiquadSection* const* rs, float* l, float* r, int numSamples) noexcept
{
    PairStages stages = stagesInOut;
    PairCascade<S, N> biquads (ls, rs);
    // The analog high band's saturation makes each sample's way through the equaliser long;
    // in a pass of its own (with the stages before the cascade), the equaliser's recursions
    // and the cascade's each overlap across samples where one long chain per sample would
    // hold them up. Without it, one pass is faster.
    const bool equaliserFirst =
        k == KnownStages::analogStrip || (k == KnownStages::none && stages.eq && stages.analogBand);
    if (equaliserFirst)
        for (int i = 0; i < numSamples; ++i)
        {
            const Float4 x = stages.before<k> (lanes::pair (l[i], r[i]));
            l[i] = x[0];
            r[i] = x[1];
        }
    // In one pass, the equaliser runs ahead: the step that feeds sample i to the cascade
    // works the equaliser on sample i + ahead. Each step's work then waits on little more
    // than the recursions of the step before, where otherwise the cascade's part waits for
    // the long way of its own sample through the equaliser, and the processor's window of
    // waiting work fills up. Each stage still sees its samples in order.
    constexpr int ahead = 2;
    Float4 queued[ahead]{};
    if (!equaliserFirst)
        for (int i = 0; i < std::min (ahead, numSamples); ++i)
            queued[i] = stages.before<k> (lanes::pair (l[i], r[i]));
    biquads.run (
        numSamples,
        [&](int i) __attribute__ ((always_inline)) {
            if (equaliserFirst)
                return lanes::pair (l[i], r[i]);
            const Float4 x = queued[0];
            for (int q = 0; q + 1 < ahead; ++q)
                queued[q] = queued[q + 1];
            if (i + ahead < numSamples)
                queued[ahead - 1] = stages.before<k> (lanes::pair (l[i + ahead], r[i + ahead]));
            return x;
        },
        [&](int i, Float4 y) __attribute__ ((always_inline)) {
            // Lanes 2 and 3 carry other sections' values along, unused.
            const Float4 x = stages.after<k> (y);
            l[i] = x[0];
            r[i] = x[1];
            if (k != KnownStages::none || stages.sumSquares)
                stages.sumsOfSquares = stages.sumsOfSquares + lanes::widen (x * x);
        });
    if (stages.idleFirstOrderMissedWork())
        finishIdleFirstOrder (stages, l, r, numSamples);
    stagesInOut = stages;
}

template <int S, int N>
[[gnu::always_inline]] inline void runPairIn (PairStages& stages, BiquadSection* const* ls, BiquadSection* const* rs,
                                              float* l, float* r, int numSamples) noexcept
{
    switch (stages.known())
    {
        case KnownStages::strip:
            runPairWith<S, N, KnownStages::strip> (stages, ls, rs, l, r, numSamples);
            break;
        case KnownStages::analogStrip:
            runPairWith<S, N, KnownStages::analogStrip> (stages, ls, rs, l, r, numSamples);
            break;
        case KnownStages::none:
            runPairWith<S, N, KnownStages::none> (stages, ls, rs, l, r, numSamples);
            break;
    }
}

// Three builds of each path: four sections per 8-lane vector where the processor has AVX2,
// two per 4-lane vector on the SSE2 baseline; where it has AVX-512 (F and VL), the AVX2
// path's lanes with 32 vector registers instead of 16, so that the cascade's and the
// equaliser's states and most coefficients stay in registers. All give the same values.
struct BaselineBuild
{
    template <int N>
    static void run (PairStages& stages, BiquadSection* const* ls, BiquadSection* const* rs, float* l, float* r,
                     int numSamples) noexcept
    {
        runPairIn<2, N> (stages, ls, rs, l, r, numSamples);
    }
};

struct Avx2Build
{
    template <int N>
    __attribute__ ((target ("avx2"))) static void run (PairStages& stages, BiquadSection* const* ls,
                                                       BiquadSection* const* rs, float* l, float* r,
                                                       int numSamples) noexcept
    {
        runPairIn<4, N> (stages, ls, rs, l, r, numSamples);
    }
};

struct Avx512Build
{
    template <int N>
    __attribute__ ((target ("avx512f,avx512vl"))) static void run (PairStages& stages, BiquadSection* const* ls,
                                                                   BiquadSection* const* rs, float* l, float* r,
                                                                   int numSamples) noexcept
    {
        runPairIn<4, N> (stages, ls, rs, l, r, numSamples);
    }
};

using PairRunner = void (*) (PairStages&, BiquadSection* const*, BiquadSection* const*, float*, float*, int) noexcept;

// A build's path for 0 to 6 biquads in series, one instance per count.
template <typename Build, int... n>
constexpr std::array<PairRunner, sizeof...(n)> pairRunners (std::integer_sequence<int, n...>) noexcept
{
    return { &Build::template run<n>... };
}

void runPairOf (int n, PairStages& stages, BiquadSection* const* ls, BiquadSection* const* rs, float* l, float* r,
                int numSamples) noexcept
{
    constexpr auto counts = std::make_integer_sequence<int, 7>{};
    static constexpr auto plain = pairRunners<BaselineBuild> (counts);
    static constexpr auto avx2 = pairRunners<Avx2Build> (counts);
    static constexpr auto avx512 = pairRunners<Avx512Build> (counts);
    const auto& runners = instructionSet::hasAvx512() ? avx512 : instructionSet::hasAvx2() ? avx2 : plain;
    runners[static_cast<size_t> (std::clamp (n, 0, 6))](stages, ls, rs, l, r, numSamples);
}
} // namespace

bool Tessaro9VFilters::processPair (Tessaro9VFiltersChannel& left, Tessaro9VFiltersChannel& right, float* l, float* r,
                                    int numSamples, double* sumsOfSquares) noexcept
{
    const bool eq = eqOn.load (std::memory_order_relaxed);
    const bool analogBand = analog.load (std::memory_order_relaxed);
    const bool lp = lpOn.load (std::memory_order_relaxed);
    const bool lpBiquads = lp && lpSlope.load (std::memory_order_relaxed) == 6;
    const bool hp = hpOn.load (std::memory_order_relaxed);

    // Every section of the block is locked for the block. Sections inactive in both
    // channels pass the signal and are left out; one active in a single channel sends the
    // pair down the per-channel path.
    BiquadSection::GroupLock locks;
    if (eq)
    {
        locks.add (left.hiBand);
        locks.add (right.hiBand);
    }
    for (size_t k = 0; k < 3; ++k)
    {
        if (lpBiquads)
        {
            locks.add (left.lpBiquads[k]);
            locks.add (right.lpBiquads[k]);
        }
        if (hp)
        {
            locks.add (left.hpBiquads[k]);
            locks.add (right.hpBiquads[k]);
        }
    }
    BiquadSection *ls[6], *rs[6];
    int n = 0;
    bool matched = true;
    const auto collect = [&] (BiquadSection& a, BiquadSection& b)
    {
        if (a.isActive() != b.isActive())
            matched = false;
        else if (a.isActive())
        {
            ls[n] = &a;
            rs[n] = &b;
            ++n;
        }
    };
    if (lpBiquads)
        for (size_t k = 0; k < 3; ++k)
            collect (left.lpBiquads[k], right.lpBiquads[k]);
    if (hp)
        for (size_t k = 0; k < 3; ++k)
            collect (left.hpBiquads[k], right.hpBiquads[k]);
    const bool hiActive = eq && left.hiBand.isActive();
    if (!matched || (eq && hiActive != right.hiBand.isActive()))
        return false;

    PairStages stages;
    stages.eq = eq;
    stages.hiActive = hiActive;
    stages.analogBand = analogBand;
    stages.onePoles = lp && !lpBiquads;
    stages.firstOrder = hp;
    if (eq)
    {
        stages.loGain = lanes::splat (static_cast<float> (loGain.load (std::memory_order_relaxed)));
        if (hiActive)
            BiquadSection::loadPair (left.hiBand, right.hiBand, stages.hi);
        stages.lo = OnePoleFilter::loadPair (left.loBand, right.loBand);
    }
    if (stages.onePoles)
        for (size_t k = 0; k < 4; ++k)
            stages.lpOnePoles[k] = OnePoleFilter::loadPair (left.lpOnePoles[k], right.lpOnePoles[k]);
    if (hp)
    {
        stages.hpFirst = OnePoleFilter::loadPair (left.hpFirstOrder, right.hpFirstOrder);
        stages.firstOrderIdle = PairStages::isIdle (stages.hpFirst);
        stages.firstOrder = !stages.firstOrderIdle;
    }

    stages.sumSquares = sumsOfSquares != nullptr;
    if (eq || stages.onePoles || hp || n > 0 || stages.sumSquares)
        runPairOf (n, stages, ls, rs, l, r, numSamples);
    if (stages.sumSquares)
    {
        sumsOfSquares[0] = stages.sumsOfSquares[0];
        sumsOfSquares[1] = stages.sumsOfSquares[1];
    }

    if (eq)
    {
        if (hiActive)
            BiquadSection::storePair (left.hiBand, right.hiBand, stages.hi);
        OnePoleFilter::storePair (left.loBand, right.loBand, stages.lo);
    }
    if (stages.onePoles)
        for (size_t k = 0; k < 4; ++k)
            OnePoleFilter::storePair (left.lpOnePoles[k], right.lpOnePoles[k], stages.lpOnePoles[k]);
    if (hp)
        OnePoleFilter::storePair (left.hpFirstOrder, right.hpFirstOrder, stages.hpFirst);
    return true;
}

void Tessaro9VFilters::processHighBand (Tessaro9VFiltersChannel& state, float* data, int numSamples) noexcept
{
    if (!analog.load (std::memory_order_relaxed))
    {
        state.hiBand.process (data, numSamples);
        return;
    }
    // Only what the band adds (its output minus its input) is saturated.
    state.hiBand.processCombined (data, numSamples, [] (float x, float y) { return x + saturateAdded (y - x); });
}

void Tessaro9VFilters::processLowBand (Tessaro9VFiltersChannel& state, float* data, int numSamples) noexcept
{
    // x + loGain * LP(x) in one pass; one gain for the whole block, the filter's
    // coefficients read once per stretch of lowBandStretch samples.
    const auto gain = static_cast<float> (loGain.load (std::memory_order_relaxed));
    for (int start = 0; start < numSamples; start += lowBandStretch)
        state.loBand.processAdding (data + start, std::min (lowBandStretch, numSamples - start), gain);
}

//==============================================================================
void Tessaro9VFilters::setHi (int frequencyIndex, double boost)
{
    if (std::isnan (boost))
        return;

    const double frequency = frequencyIndex == 2 ? 16000.0 : frequencyIndex == 1 ? 10000.0 : 6000.0;
    const float gain = std::clamp (static_cast<float> (1.0 + hiBoostPerUnit * boost), hiGainMin, hiGainMax);
    const auto design = designs::peak (sampleRate, limitCorner (frequency), 0.44, designs::amplitudeFromGain (gain));

    for (auto* state : channels)
        state->hiBand.install (design);
}

void Tessaro9VFilters::setLo (int frequencyIndex, double boost)
{
    if (std::isnan (boost))
        return;

    const double capacitance = frequencyIndex == 2 ? 0.22e-6 : frequencyIndex == 1 ? 0.47e-6 : 0.69e-6;
    const double pot = 10000.0 * boost;
    const double loaded = 1.0 / (1.0 / pot + 5.0e-5); // the pot in parallel with 20 kOhm

    if (channels.isEmpty())
        return;

    if (boost > loShelfFrom)
    {
        // 1 / (2 pi C (R || 5 kOhm)), below 0.49 fs.
        const double twoPiC = 2.0 * designs::pi * capacitance;
        const double corner = std::min (1.0 / (twoPiC * pot) + 1.0 / (twoPiC * 5000.0), 0.49 * sampleRate);
        for (auto* state : channels)
            state->loBand.setLowPass (corner, sampleRate);
    }
    else
    {
        for (auto* state : channels)
            state->loBand.setPassThrough();
    }
    // No boost at all adds nothing.
    const double networkGain = pot > 0.0 ? loaded * loMakeUp / (loSeriesOhms + loaded) : 0.0;
    loGain.store (loAddedShare * networkGain, std::memory_order_relaxed);
}

void Tessaro9VFilters::setLP (double frequency, int slope)
{
    if (std::isnan (frequency))
        frequency = lpCorner.load (std::memory_order_relaxed);
    lpCorner.store (frequency, std::memory_order_relaxed);
    const double corner = limitCorner (frequency);

    if (slope == 6)
    {
        const BiquadDesign sections[] = { designs::lowPass (sampleRate, corner, designs::invQ0_5176),
                                          designs::lowPass (sampleRate, corner, designs::invQ0_7071),
                                          designs::lowPass (sampleRate, corner, designs::invQ1_9319) };
        for (auto* state : channels)
            for (size_t i = 0; i < 3; ++i)
                state->lpBiquads[i].install (sections[i]);
    }
    else
    {
        for (auto* state : channels)
            for (int i = 0; i < 4; ++i)
            {
                auto& onePole = state->lpOnePoles[static_cast<size_t> (i)];
                if (slope >= i + 1)
                    onePole.setLowPass (corner, sampleRate);
                else
                    onePole.setPassThrough();
            }
    }
    // Published after the sections, so the audio thread switches to configured ones.
    lpSlope.store (slope, std::memory_order_relaxed);
}

void Tessaro9VFilters::setHP (double frequency, int slope)
{
    if (std::isnan (frequency))
        frequency = hpCorner.load (std::memory_order_relaxed);
    hpCorner.store (frequency, std::memory_order_relaxed);
    hpSlope.store (slope, std::memory_order_relaxed);
    const double corner = limitCorner (frequency);

    // Per code: the 1/Q of each biquad (0: deactivated) and whether the first-order part runs.
    struct Layout
    {
        double invQ[3];
        bool firstOrder;
    };
    Layout layout{};
    switch (slope)
    {
        case 1:
            layout = { { 0.0, 0.0, 0.0 }, true };
            break;
        case 2:
            layout = { { designs::invQ0_7071, 0.0, 0.0 }, false };
            break;
        case 3:
            layout = { { designs::invQ1, 0.0, 0.0 }, true };
            break;
        case 4:
            layout = { { designs::invQ0_5412, designs::invQ1_3065, 0.0 }, false };
            break;
        case 6:
            layout = { { designs::invQ0_5176, designs::invQ0_7071, designs::invQ1_9319 }, false };
            break;
        default:
            return; // unknown codes leave the sections as they are
    }

    BiquadDesign sections[3]{};
    for (size_t i = 0; i < 3; ++i)
        if (layout.invQ[i] > 0.0)
            sections[i] = designs::highPass (sampleRate, corner, layout.invQ[i]);

    for (auto* state : channels)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            if (layout.invQ[i] > 0.0)
                state->hpBiquads[i].install (sections[i]);
            else
                state->hpBiquads[i].deactivate();
        }
        if (layout.firstOrder)
            state->hpFirstOrder.setLowPass (corner, sampleRate);
        else
            state->hpFirstOrder.setSilent();
    }
}
} // namespace Tessaro9V
