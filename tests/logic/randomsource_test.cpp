#include "logic/randomsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times a positive range this is range * 2^64 - range, whose high word is range - 1, the top draw.
constexpr std::uint64_t Max = UINT64_MAX;
// Gives half the range: 49 * 2^63 is 24.5 * 2^64, so the draw is 24. For 6 the product is exactly
// 3 * 2^64, whose low word 0 is rejected.
constexpr std::uint64_t Half = 1ULL << 63;

struct Mapping {
    const char* Name;
    std::uint64_t Raw;
    int Range;
    // Empty means the output is rejected, which is different from a draw of 0.
    std::optional<int> Expected;
};

void PrintTo(const Mapping& m, std::ostream* os)
{
    *os << m.Name;
}

class BoundedDrawCase : public ::testing::TestWithParam<Mapping> {};

// The draw is the high word of raw * range. For 49, 2^64 mod 49 = 2 outputs
// are rejected: 0 and the one whose product has low word 1; for 6, four,
// 2^63 among them.
TEST_P(BoundedDrawCase, MapsEngineOutput)
{
    const Mapping& m = GetParam();
    EXPECT_EQ(BoundedDraw(m.Raw, m.Range), m.Expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BoundedDrawCase,
    ::testing::Values(
        Mapping{"Range49Zero", 0, 49, std::nullopt},
        Mapping{"Range49One", 1, 49, 0},
        Mapping{"Range49OtherRejected", 9035139954469984465ULL, 49, std::nullopt},
        Mapping{"Range49AfterRejected", 9035139954469984466ULL, 49, 24},
        Mapping{"Range49Half", Half, 49, 24},
        Mapping{"Range49Top", Max, 49, 48},
        Mapping{"Range49BelowTop", Max - 1, 49, 48},
        Mapping{"Range1Zero", 0, 1, 0},
        Mapping{"Range1Top", Max, 1, 0},
        Mapping{"Range2Zero", 0, 2, 0},
        Mapping{"Range2Half", Half, 2, 1},
        Mapping{"Range2Top", Max, 2, 1},
        Mapping{"Range6Zero", 0, 6, std::nullopt},
        Mapping{"Range6HalfRejected", Half, 6, std::nullopt},
        Mapping{"Range6One", 1, 6, 0},
        Mapping{"Range6Top", Max, 6, 5},
        Mapping{"PowerOfTwoTakesAll", 0, 1 << 30, 0},
        Mapping{"PowerOfTwoTop", Max, 1 << 30, (1 << 30) - 1},
        Mapping{"IntMaxZero", 0, INT_MAX, std::nullopt},
        Mapping{"IntMaxRejected", 13835058053134680063ULL, INT_MAX, std::nullopt},
        Mapping{"IntMaxTop", Max, INT_MAX, INT_MAX - 1},
        Mapping{"RangeZeroGivesZero", 12345, 0, 0},
        Mapping{"RangeNegativeGivesZero", Max, -5, 0}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

TEST(SplitMix64, MatchesReferenceOutputs)
{
    // Each call advances this variable, so the three expected values depend on the order of the
    // calls.
    std::uint64_t state = 0;
    EXPECT_EQ(TXoshiro256::SplitMix64(state), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(TXoshiro256::SplitMix64(state), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(TXoshiro256::SplitMix64(state), 0x06c45d188009454fULL);
}

TEST(Xoshiro256, MatchesReferenceOutputs)
{
    // Sets the four state words directly, without seeding. The first output uses the second word:
    // 2 * 5 = 10, rotated left by 7 bits is 1280, times 9 is 11520. That word then becomes 0, so
    // the second output is a genuine 0.
    auto engine = TXoshiro256::FromState({1, 2, 3, 4});
    EXPECT_EQ(engine(), 11520U);
    EXPECT_EQ(engine(), 0U);
    EXPECT_EQ(engine(), 1509978240U);
    EXPECT_EQ(engine(), 1215971899390074240ULL);
}

TEST(DefaultRandomSource, SameSeedSameDraws)
{
    TDefaultRandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Draw(49);
        ASSERT_EQ(x, b.Draw(49)) << "draw " << i;
        // Once a difference is found, c is no longer drawn from; one is enough, as different seeds
        // may still agree on single draws.
        differs = differs || x != c.Draw(49);
    }
    EXPECT_TRUE(differs);
}

class DrawRange : public ::testing::TestWithParam<int> {};

TEST_P(DrawRange, StaysInRangeAndReachesBothEnds)
{
    const int range = GetParam();
    TDefaultRandomSource source(7);
    bool sawLow = false, sawHigh = false;
    // Enough draws for the widest range: at 1000, missing a given end has a chance of about e^-20.
    // A much wider range would need more draws. The fixed seed keeps the result the same on each
    // run.
    for (int i = 0; i < 20000; ++i) {
        const int x = source.Draw(range);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, range);
        sawLow = sawLow || x == 0;
        sawHigh = sawHigh || x == range - 1;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

INSTANTIATE_TEST_SUITE_P(Ranges, DrawRange, ::testing::Values(1, 2, 6, 49, 1000));

TEST(DefaultRandomSource, ReseedNeverRepeatsASeed)
{
    TDefaultRandomSource source;
    std::uint64_t last = source.LastSeed();
    for (int i = 0; i < 100000; ++i) {
        source.Reseed();
        // Strictly greater than the last one means that no earlier seed can return, even when
        // reseeds come faster than the clock ticks.
        ASSERT_GT(source.LastSeed(), last) << "reseed " << i;
        last = source.LastSeed();
    }
}

TEST(DefaultRandomSource, ReseedReadsTheClock)
{
    // A seed of nanoseconds since the epoch lies far past any small fixed seed.
    TDefaultRandomSource source(1);
    source.Reseed();
    // Seconds times nanoseconds per second, about 1.6 * 10^18, which fits in 64 bits. The test
    // needs a machine clock set later than this.
    constexpr std::uint64_t year2020 = 1577836800ULL * 1000000000ULL;
    EXPECT_GT(source.LastSeed(), year2020);
}

// A clock that reads out the given times in turn, then stays at the last.
TNanoClock ScriptedClock(std::vector<std::uint64_t> times)
{
    return [times = std::move(times), next = std::size_t{0}]() mutable {
        const std::uint64_t now = times.at(next);
        next = std::min(next + 1, times.size() - 1);
        return now;
    };
}

struct ClockCase {
    const char* Name;
    std::vector<std::uint64_t> Times; // the start's reading, then one per reseed
};

void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ReseedClock : public ::testing::TestWithParam<ClockCase> {};

// Whatever the clock does, each reseed sets the engine from a seed the
// process has not used before, so no fill replays an earlier one; and the
// draws after it differ from the draws after every earlier seed.
TEST_P(ReseedClock, EverySeedIsNew)
{
    const ClockCase& c = GetParam();
    TDefaultRandomSource source(ScriptedClock(c.Times));
    std::set<std::uint64_t> seeds{source.LastSeed()};
    std::set<std::vector<int>> draws;
    for (std::size_t i = 1; i < c.Times.size(); ++i) {
        source.Reseed();
        EXPECT_TRUE(seeds.insert(source.LastSeed()).second)
            << "reseed " << i << " took seed " << source.LastSeed() << " again";
        std::vector<int> drawn(6);
        for (int& draw : drawn)
            draw = source.Draw(49);
        EXPECT_TRUE(draws.insert(drawn).second) << "reseed " << i << " replayed a fill";
    }
}

constexpr std::uint64_t Now = 1798761600ULL * 1000000000ULL; // 2027-01-01

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReseedClock,
    ::testing::Values(
        ClockCase{"TwoReseedsInOneTick", {Now, Now, Now}},
        ClockCase{"ManyReseedsInOneTick", {Now, Now, Now, Now, Now, Now, Now, Now}},
        ClockCase{"ClockSetBack", {Now, Now + 10, Now - 3600'000'000'000ULL, Now - 3600'000'000'000ULL + 1, Now + 5}},
        ClockCase{"ClockSetBackToTheStart", {Now, Now + 1, Now + 2, Now, Now + 1, Now + 2}},
        ClockCase{"ClockJumpsForward", {Now, Now + 86400'000'000'000ULL, Now + 86400'000'000'000ULL, Now + 1}},
        ClockCase{"ClockJumpsForwardOneTick", {Now, Now + 1, Now + 1, Now + 2}}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

// A source seeded by hand still reads the clock at its reseeds, and never
// takes its first seed again there.
TEST(DefaultRandomSource, SeededSourceReseedsFromTheClock)
{
    TDefaultRandomSource source(Now, ScriptedClock({Now + 7, Now, Now}));
    source.Reseed();
    EXPECT_EQ(source.LastSeed(), Now + 7);
    source.Reseed();
    EXPECT_EQ(source.LastSeed(), Now + 8);
    TDefaultRandomSource sameTick(Now, ScriptedClock({Now}));
    sameTick.Reseed();
    EXPECT_NE(sameTick.LastSeed(), Now);
}

} // namespace
