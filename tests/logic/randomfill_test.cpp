#include "logic/couponsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/scriptedsource.h"

namespace {

using SheetBits = std::bitset<std::size_t{GridCount} * NumbersPerGrid>;

SheetBits Bits(const TCouponSheet& sheet)
{
    SheetBits bits;
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n)
            bits[(g - 1) * NumbersPerGrid + (n - 1)] = sheet.IsSelected(g, n);
    return bits;
}

void ExpectFilledShape(const TCouponSheet& sheet)
{
    for (int g = 1; g <= GridCount; ++g) {
        int marked = 0;
        for (int n = 1; n <= NumbersPerGrid; ++n)
            marked += sheet.IsSelected(g, n) ? 1 : 0;
        EXPECT_EQ(marked, PicksPerGrid) << "grid " << g;
        EXPECT_EQ(sheet.Count(g), PicksPerGrid) << "grid " << g;
    }
}

struct Start {
    const char* Name;
    std::function<void(TCouponSheet&)> Prepare;
};

void PrintTo(const Start& start, std::ostream* os)
{
    *os << start.Name;
}

class FillFrom : public ::testing::TestWithParam<Start> {};

TEST_P(FillFrom, LeavesEveryGridFull)
{
    TCouponSheet sheet;
    GetParam().Prepare(sheet);
    sheet.FillRandom();
    ExpectFilledShape(sheet);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FillFrom,
    ::testing::Values(
        Start{"EmptySheet", [](TCouponSheet&) {}},
        Start{"PartlyFilled",
            [](TCouponSheet& s) {
                for (int n : {3, 9, 44})
                    s.Toggle(2, n);
                s.Toggle(GridCount - 1, NumbersPerGrid);
            }},
        Start{"AllGridsFull",
            [](TCouponSheet& s) {
                for (int g = 1; g <= GridCount; ++g)
                    for (int n = 1; n <= PicksPerGrid; ++n)
                        s.Toggle(g, n);
            }},
        Start{"AfterAnotherFill", [](TCouponSheet& s) { s.FillRandom(); }}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

// Each grid draws its own run of distinct numbers: grid g takes the g-th
// run of PicksPerGrid numbers from 1 on.
std::vector<int> DistinctPerGrid()
{
    std::vector<int> script;
    for (int g = 0; g < GridCount; ++g)
        for (int k = 0; k < PicksPerGrid; ++k)
            script.push_back(g * PicksPerGrid + k);
    return script;
}

TEST(FillRandomScripted, EarlierMarksAreGone)
{
    auto log = std::make_shared<TSourceLog>();
    TCouponSheet sheet(std::make_unique<TScriptedSource>(DistinctPerGrid(), log));
    // The script draws neither of these.
    sheet.Toggle(1, NumbersPerGrid);
    sheet.Toggle(GridCount, 1);
    sheet.FillRandom();
    EXPECT_FALSE(sheet.IsSelected(1, NumbersPerGrid));
    EXPECT_FALSE(sheet.IsSelected(GridCount, 1));
    ExpectFilledShape(sheet);
}

TEST(FillRandomScripted, ReseedsOnceThenDrawsGridsInOrder)
{
    auto log = std::make_shared<TSourceLog>();
    TCouponSheet sheet(std::make_unique<TScriptedSource>(DistinctPerGrid(), log));
    sheet.FillRandom();

    std::vector<std::string> expected{"reseed"};
    expected.insert(expected.end(), std::size_t{GridCount} * PicksPerGrid, "draw " + std::to_string(NumbersPerGrid));
    EXPECT_EQ(log->Calls, expected);

    // Grid g took the g-th run of draws.
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n)
            EXPECT_EQ(sheet.IsSelected(g, n), n > (g - 1) * PicksPerGrid && n <= g * PicksPerGrid)
                << "grid " << g << " number " << n;
}

TEST(FillRandomScripted, ReseedsOncePerFill)
{
    auto log = std::make_shared<TSourceLog>();
    TCouponSheet sheet(std::make_unique<TScriptedSource>(std::vector<int>{}, log));
    for (int fill = 0; fill < 3; ++fill)
        sheet.FillRandom();
    int reseeds = 0;
    for (const auto& call : log->Calls)
        reseeds += call == "reseed" ? 1 : 0;
    EXPECT_EQ(reseeds, 3);
    EXPECT_EQ(log->Calls.front(), "reseed");
}

TEST(FillRandomScripted, RepeatsAreSkipped)
{
    // Grid 1 draws each new number and then the one before it again, so
    // that every number but its first comes with a repeat; grid 2 begins
    // where grid 1 ended and takes the same numbers freely.
    const std::vector<int> distinct{6, 0, NumbersPerGrid - 1, 10, 20, 30, 40, 3, 13, 23};
    ASSERT_GE(distinct.size(), std::size_t{PicksPerGrid});
    std::vector<int> script;
    for (int i = 0; i < PicksPerGrid; ++i) {
        script.push_back(distinct[i]);
        if (i > 0)
            script.push_back(distinct[i - 1]);
    }
    script.insert(script.end(), distinct.begin(), distinct.begin() + PicksPerGrid);
    auto log = std::make_shared<TSourceLog>();
    TCouponSheet sheet(std::make_unique<TScriptedSource>(script, log));
    sheet.FillRandom();
    for (int g : {1, 2}) {
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            const bool drawn = std::find(distinct.begin(), distinct.begin() + PicksPerGrid, n - 1)
                != distinct.begin() + PicksPerGrid;
            EXPECT_EQ(sheet.IsSelected(g, n), drawn) << "grid " << g << " number " << n;
        }
    }
    ExpectFilledShape(sheet);
}

TEST(FillRandomScripted, DrawsOutsideTheRangeAreDiscarded)
{
    // A source that breaks its contract must not make the sheet write
    // outside itself or count a mark it did not make.
    std::vector<int> script{-1, NumbersPerGrid, 1000, -1000000};
    for (int k = 0; k < PicksPerGrid; ++k)
        script.push_back(k);
    auto log = std::make_shared<TSourceLog>();
    TCouponSheet sheet(std::make_unique<TScriptedSource>(script, log));
    sheet.FillRandom();
    for (int n = 1; n <= NumbersPerGrid; ++n)
        EXPECT_EQ(sheet.IsSelected(1, n), n <= PicksPerGrid) << "number " << n;
    ExpectFilledShape(sheet);
}

TEST(FillRandomScripted, SameScriptSameSheet)
{
    const std::vector<int> script{5, 17, 5, 33, 2, 48, 0, 17, 9, 9, 9, 40, 41, 42, 43, 44, 45};
    auto logA = std::make_shared<TSourceLog>();
    auto logB = std::make_shared<TSourceLog>();
    TCouponSheet a(std::make_unique<TScriptedSource>(script, logA));
    TCouponSheet b(std::make_unique<TScriptedSource>(script, logB));
    b.Toggle(3, 3);
    a.FillRandom();
    b.FillRandom();
    EXPECT_EQ(Bits(a), Bits(b));
}

// The default source on a fixed seed, with reseeding turned off so the run
// is the same every time.
class TSeededDefaultSource final : public TRandomSource {
public:
    explicit TSeededDefaultSource(std::uint64_t seed) : FSource(seed) {}
    int Draw(int range) override { return FSource.Draw(range); }
    void Reseed() override {}

private:
    TDefaultRandomSource FSource;
};

TEST(FillRandomDefaultSource, EveryNumberEquallyLikelyInEveryGrid)
{
    constexpr int fills = 20000;
    TCouponSheet sheet(std::make_unique<TSeededDefaultSource>(20261218));
    std::vector<std::vector<int>> seen(GridCount + 1, std::vector<int>(NumbersPerGrid + 1, 0));
    for (int f = 0; f < fills; ++f) {
        sheet.FillRandom();
        for (int g = 1; g <= GridCount; ++g)
            for (int n = 1; n <= NumbersPerGrid; ++n)
                seen[g][n] += sheet.IsSelected(g, n) ? 1 : 0;
    }
    // Chi-square over a grid's numbers, one degree of freedom fewer; the
    // limit is its 0.999 quantile (Wilson and Hilferty's approximation,
    // 84.1 for 48 degrees). A number that is never drawn, or drawn a few
    // percent too often, lands far above it.
    const double freedom = NumbersPerGrid - 1;
    const double z = 3.0902; // the normal distribution's 0.999 quantile
    const double limit = freedom * std::pow(1 - 2 / (9 * freedom) + z * std::sqrt(2 / (9 * freedom)), 3);
    const double expected = fills * double(PicksPerGrid) / NumbersPerGrid;
    for (int g = 1; g <= GridCount; ++g) {
        double chi2 = 0;
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            const double d = seen[g][n] - expected;
            chi2 += d * d / expected;
        }
        EXPECT_LT(chi2, limit) << "grid " << g;
    }
}

TEST(FillRandomDefaultSource, BackToBackFillsNeverRepeatASheet)
{
    // Each fill reseeds from the clock; with C(NumbersPerGrid, PicksPerGrid)
    // to the power GridCount sheets (about 10^57 as built) a repeat from
    // a sound source is out of the question, so any repeat means two fills
    // started from the same state.
    TCouponSheet sheet;
    std::set<std::string> sheets;
    constexpr int fills = 20000;
    for (int f = 0; f < fills; ++f) {
        sheet.FillRandom();
        ASSERT_TRUE(sheets.insert(Bits(sheet).to_string()).second) << "fill " << f;
    }
}

// No source given is the default source, not a null one to crash on.
TEST(FillRandomDefaultSource, NullSourceIsTheDefault)
{
    TCouponSheet sheet(nullptr);
    sheet.FillRandom();
    ExpectFilledShape(sheet);
}

TEST(FillRandomDefaultSource, ThinningAfterAFillFollowsTheRule)
{
    TCouponSheet sheet;
    sheet.FillRandom();
    for (int g = 1; g <= GridCount; ++g) {
        int marked = 0, unmarked = 0;
        for (int n = 1; n <= NumbersPerGrid; ++n)
            (sheet.IsSelected(g, n) ? marked : unmarked) = n;
        EXPECT_EQ(sheet.Toggle(g, unmarked), TToggleResult::trRefused) << "grid " << g;
        EXPECT_EQ(sheet.Toggle(g, marked), TToggleResult::trDeselected) << "grid " << g;
        EXPECT_EQ(sheet.Count(g), PicksPerGrid - 1) << "grid " << g;
        EXPECT_EQ(sheet.Toggle(g, unmarked), TToggleResult::trSelected) << "grid " << g;
    }
}

} // namespace
