#include "logic/couponsheet.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>

namespace {

using Flags = std::array<std::array<bool, NumbersPerGrid + 1>, GridCount + 1>;

// Everything the sheet reports, read through its interface only.
Flags Snapshot(const TCouponSheet& sheet)
{
    Flags flags{};
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n)
            flags[g][n] = sheet.IsSelected(g, n);
    return flags;
}

void Select(TCouponSheet& sheet, int grid, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        ASSERT_EQ(sheet.Toggle(grid, n), TToggleResult::trSelected) << "grid " << grid << " number " << n;
}

TEST(CouponSheet, StartsEmpty)
{
    const TCouponSheet sheet;
    EXPECT_EQ(Snapshot(sheet), Flags{});
    for (int g = 1; g <= GridCount; ++g)
        EXPECT_EQ(sheet.Count(g), 0) << "grid " << g;
}

TEST(CouponSheet, ToggleMarksThenUnmarks)
{
    TCouponSheet sheet;
    EXPECT_EQ(sheet.Toggle(8, 49), TToggleResult::trSelected);
    EXPECT_TRUE(sheet.IsSelected(8, 49));
    EXPECT_EQ(sheet.Count(8), 1);
    EXPECT_EQ(sheet.Toggle(8, 49), TToggleResult::trDeselected);
    EXPECT_FALSE(sheet.IsSelected(8, 49));
    EXPECT_EQ(sheet.Count(8), 0);
}

TEST(CouponSheet, FullGridRefusesAndCanBeThinned)
{
    TCouponSheet sheet;
    Select(sheet, 3, {1, 2, 3, 4, 5, 6});
    const Flags full = Snapshot(sheet);

    EXPECT_EQ(sheet.Toggle(3, 7), TToggleResult::trRefused);
    EXPECT_EQ(Snapshot(sheet), full);
    EXPECT_EQ(sheet.Count(3), 6);

    EXPECT_EQ(sheet.Toggle(3, 4), TToggleResult::trDeselected);
    EXPECT_EQ(sheet.Count(3), 5);
    EXPECT_EQ(sheet.Toggle(3, 7), TToggleResult::trSelected);
    EXPECT_EQ(sheet.Count(3), 6);
    EXPECT_FALSE(sheet.IsSelected(3, 4));
    EXPECT_TRUE(sheet.IsSelected(3, 7));
}

// A full grid holds up no other: every other grid still takes a pick.
class FullGrid : public ::testing::TestWithParam<int> {};

TEST_P(FullGrid, OtherGridsStillAccept)
{
    const int full = GetParam();
    TCouponSheet sheet;
    Select(sheet, full, {10, 20, 30, 40, 45, 49});
    for (int g = 1; g <= GridCount; ++g) {
        if (g == full)
            continue;
        EXPECT_EQ(sheet.Toggle(g, 1), TToggleResult::trSelected) << "grid " << g;
        EXPECT_EQ(sheet.Count(g), 1) << "grid " << g;
    }
    EXPECT_EQ(sheet.Toggle(full, 1), TToggleResult::trRefused);
    EXPECT_EQ(sheet.Count(full), 6);
}

INSTANTIATE_TEST_SUITE_P(EachGrid, FullGrid, ::testing::Range(1, GridCount + 1));

TEST(CouponSheet, GridsAreIndependent)
{
    TCouponSheet sheet;
    for (int g : {1, 2, 8})
        Select(sheet, g, {17});
    EXPECT_EQ(sheet.Toggle(2, 17), TToggleResult::trDeselected);
    EXPECT_TRUE(sheet.IsSelected(1, 17));
    EXPECT_FALSE(sheet.IsSelected(2, 17));
    EXPECT_TRUE(sheet.IsSelected(8, 17));
    EXPECT_EQ(sheet.Count(1), 1);
    EXPECT_EQ(sheet.Count(2), 0);
    EXPECT_EQ(sheet.Count(8), 1);
}

// A long seeded run of toggles against a plain model of the rule: after
// every toggle exactly the toggled flag may have changed, and the counts
// always match the flags.
TEST(CouponSheet, ToggleChangesOnlyItsOwnNumber)
{
    TCouponSheet sheet;
    Flags model{};
    std::array<int, GridCount + 1> counts{};
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> grid(1, GridCount), number(1, 12);
    for (int step = 0; step < 5000; ++step) {
        const int g = grid(random), n = number(random);
        TToggleResult expected = TToggleResult::trRefused;
        if (model[g][n]) {
            model[g][n] = false;
            --counts[g];
            expected = TToggleResult::trDeselected;
        } else if (counts[g] < PicksPerGrid) {
            model[g][n] = true;
            ++counts[g];
            expected = TToggleResult::trSelected;
        }
        ASSERT_EQ(sheet.Toggle(g, n), expected) << "step " << step;
        ASSERT_EQ(Snapshot(sheet), model) << "step " << step;
        for (int h = 1; h <= GridCount; ++h)
            ASSERT_EQ(sheet.Count(h), counts[h]) << "step " << step << " grid " << h;
    }
}

TEST(CouponSheet, ClearAllEmptiesEveryGrid)
{
    TCouponSheet sheet;
    Select(sheet, 1, {1, 2, 3, 4, 5, 6});
    Select(sheet, 5, {7, 49});
    Select(sheet, 8, {25});
    sheet.ClearAll();
    EXPECT_EQ(Snapshot(sheet), Flags{});
    for (int g = 1; g <= GridCount; ++g)
        EXPECT_EQ(sheet.Count(g), 0) << "grid " << g;
    EXPECT_EQ(sheet.Toggle(1, 7), TToggleResult::trSelected);
}

struct OutOfRange {
    const char* Name;
    int Grid;
    int Number;
};

void PrintTo(const OutOfRange& call, std::ostream* os)
{
    *os << call.Name;
}

class OutOfRangeCall : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(OutOfRangeCall, IsRefusedAndChangesNothing)
{
    const auto [name, grid, number] = GetParam();
    TCouponSheet sheet;
    Select(sheet, 1, {1, 2, 3});
    Select(sheet, 8, {49});
    const Flags before = Snapshot(sheet);

    EXPECT_FALSE(sheet.IsSelected(grid, number));
    EXPECT_EQ(sheet.Toggle(grid, number), TToggleResult::trRefused);
    EXPECT_EQ(sheet.Toggle(grid, number), TToggleResult::trRefused);
    EXPECT_EQ(Snapshot(sheet), before);
    EXPECT_EQ(sheet.Count(1), 3);
    EXPECT_EQ(sheet.Count(8), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeCall,
    ::testing::Values(
        OutOfRange{"GridZero", 0, 1},
        OutOfRange{"GridNine", 9, 1},
        OutOfRange{"GridNegative", -1, 49},
        OutOfRange{"NumberZero", 1, 0},
        OutOfRange{"NumberFiftyReachingNextGrid", 1, 50},
        OutOfRange{"NumberFiftyOfLastGrid", 8, 50},
        OutOfRange{"NumberBelowReachingPreviousGrid", 2, -48},
        OutOfRange{"BothFar", INT_MIN, INT_MAX},
        OutOfRange{"BothFarOtherWay", INT_MAX, INT_MIN}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

TEST(CouponSheet, CountOfGridOutOfRangeIsZero)
{
    TCouponSheet sheet;
    Select(sheet, 1, {1});
    Select(sheet, 8, {1});
    for (int g : {0, 9, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(sheet.Count(g), 0) << "grid " << g;
}

} // namespace
