#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// What the random fill needs of a generator: uniform draws and a reseed from
// the clock. Tests put a scripted source in its place.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;

    // An integer uniformly distributed over 0..range-1, for range >= 1.
    // A range below 1 has nothing to draw from and gives 0.
    virtual int Draw(int range) = 0;

    // Sets the generator's state from the current time.
    virtual void Reseed() = 0;
};

// Maps one 64-bit engine output onto 0..range-1 without bias (Lemire's
// multiply-and-reject): the draw is the high word of raw * range; the
// 2^64 mod range outputs whose low word falls below that count would favour
// some draws, so they are rejected (nullopt) and the caller draws again.
// Plain integer arithmetic, so the same engine outputs give the same draws
// with any compiler and library, and a division only in the rare case.
// A range below 1 gives 0.
[[nodiscard]] std::optional<int> BoundedDraw(std::uint64_t raw, int range);

// xoshiro256** (Blackman and Vigna), its 256-bit state spread from one
// 64-bit seed by SplitMix64 as its authors recommend.
class TXoshiro256 {
public:
    explicit TXoshiro256(std::uint64_t seed = 0) { Seed(seed); }
    // An engine standing in `state` (not all zero), for known-answer tests.
    static TXoshiro256 FromState(const std::array<std::uint64_t, 4>& state);

    void Seed(std::uint64_t seed);
    std::uint64_t operator()();

    // The SplitMix64 step that spreads a seed; exposed for the known-answer tests.
    static std::uint64_t SplitMix64(std::uint64_t& state);

private:
    std::array<std::uint64_t, 4> FState{};
};

// Nanoseconds since the epoch, as the reseed reads the time; tests script it.
using TNanoClock = std::function<std::uint64_t()>;

// The system clock, in nanoseconds since the epoch.
[[nodiscard]] std::uint64_t SystemNanoseconds();

// The program's own source: xoshiro256**, reseeded at every Reseed from the
// clock. Successive reseeds always take different seeds, even when the clock
// has not moved on between them or has been set back, so two fills never
// start from the same state.
class TDefaultRandomSource final : public TRandomSource {
public:
    // Seeded from the clock.
    explicit TDefaultRandomSource(TNanoClock clock = SystemNanoseconds);
    // Seeded with `seed`, for repeatable runs; a later Reseed still reads the clock.
    explicit TDefaultRandomSource(std::uint64_t seed, TNanoClock clock = SystemNanoseconds);

    int Draw(int range) override;
    void Reseed() override;

    // The seed the engine was last set from.
    [[nodiscard]] std::uint64_t LastSeed() const { return FLastSeed; }

private:
    void Seed(std::uint64_t seed);

    TNanoClock FClock;
    TXoshiro256 FEngine;
    std::uint64_t FLastSeed = 0;
};
