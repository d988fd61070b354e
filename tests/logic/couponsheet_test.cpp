/*
 * Checks the marking rules of a sheet of grids: a toggle marks or unmarks a number, a grid with
 * PicksPerGrid marks refuses another, and calls outside the sheet are refused without effect.
 * Tests bring a sheet into a known state, mostly through Select, act on it, and compare Snapshot's
 * copy of the flags with an empty one, an earlier one or a separate model. Count is checked beside
 * the flags, since either could go wrong alone. Grids and numbers start at 1.
 */
#include "logic/couponsheet.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <vector>

#include "support/sheetmodel.h"

namespace {

using Flags = std::array<std::array<bool, NumbersPerGrid + 1>, GridCount + 1>;

// Everything the sheet reports, read through its interface only.
Flags Snapshot(const TCouponSheet& sheet)
{
    // Starts all false, so row 0 and column 0, which the loops never write, are equal in any two
    // snapshots and whole arrays can be compared.
    Flags flags{};
    for (int g = 1; g <= GridCount; ++g)
        for (int n = 1; n <= NumbersPerGrid; ++n)
            flags[g][n] = sheet.IsSelected(g, n);
    return flags;
}

// The numbers must be distinct, still unmarked and fit in the grid: a repeated one would be
// deselected and fail the check. A failed ASSERT leaves only this helper, so the calling test runs
// on.
void Select(TCouponSheet& sheet, int grid, const std::vector<int>& numbers)
{
    for (int n : numbers)
        ASSERT_EQ(sheet.Toggle(grid, n), TToggleResult::trSelected) << "grid " << grid << " number " << n;
}

// As many numbers as a grid may hold, from `first` on.
std::vector<int> Full(int first = 1)
{
    std::vector<int> numbers(PicksPerGrid);
    for (int k = 0; k < PicksPerGrid; ++k)
        numbers[k] = first + k;
    return numbers;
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
    // The last number of the last grid shows that both upper bounds are inclusive.
    EXPECT_EQ(sheet.Toggle(GridCount, NumbersPerGrid), TToggleResult::trSelected);
    EXPECT_TRUE(sheet.IsSelected(GridCount, NumbersPerGrid));
    EXPECT_EQ(sheet.Count(GridCount), 1);
    EXPECT_EQ(sheet.Toggle(GridCount, NumbersPerGrid), TToggleResult::trDeselected);
    EXPECT_FALSE(sheet.IsSelected(GridCount, NumbersPerGrid));
    EXPECT_EQ(sheet.Count(GridCount), 0);
}

TEST(CouponSheet, FullGridRefusesAndCanBeThinned)
{
    TCouponSheet sheet;
    Select(sheet, 3, Full());
    const Flags full = Snapshot(sheet);
    // Full() marks 1 to PicksPerGrid, so this is the lowest number still free: 7 when a grid holds
    // 6.
    const int seventh = PicksPerGrid + 1;

    EXPECT_EQ(sheet.Toggle(3, seventh), TToggleResult::trRefused);
    EXPECT_EQ(Snapshot(sheet), full);
    EXPECT_EQ(sheet.Count(3), PicksPerGrid);

    // A full grid still lets a mark go, which frees one place. With 6 picks, marks 1 to 6 lose 2
    // and then take 7, ending as 1, 3, 4, 5, 6, 7.
    EXPECT_EQ(sheet.Toggle(3, 2), TToggleResult::trDeselected);
    EXPECT_EQ(sheet.Count(3), PicksPerGrid - 1);
    EXPECT_EQ(sheet.Toggle(3, seventh), TToggleResult::trSelected);
    EXPECT_EQ(sheet.Count(3), PicksPerGrid);
    EXPECT_FALSE(sheet.IsSelected(3, 2));
    EXPECT_TRUE(sheet.IsSelected(3, seventh));
}

// A full grid holds up no other: every other grid still takes a pick.
class FullGrid : public ::testing::TestWithParam<int> {};

TEST_P(FullGrid, OtherGridsStillAccept)
{
    const int full = GetParam();
    TCouponSheet sheet;
    Select(sheet, full, FullGridFrom(10));
    for (int g = 1; g <= GridCount; ++g) {
        if (g == full)
            continue;
        EXPECT_EQ(sheet.Toggle(g, 1), TToggleResult::trSelected) << "grid " << g;
        EXPECT_EQ(sheet.Count(g), 1) << "grid " << g;
    }
    EXPECT_EQ(sheet.Toggle(full, 1), TToggleResult::trRefused);
    EXPECT_EQ(sheet.Count(full), PicksPerGrid);
}

// Range leaves out its end, hence the + 1 to include the last grid.
INSTANTIATE_TEST_SUITE_P(EachGrid, FullGrid, ::testing::Range(1, GridCount + 1));

TEST(CouponSheet, GridsAreIndependent)
{
    TCouponSheet sheet;
    for (int g : {1, 2, GridCount})
        Select(sheet, g, {17});
    // Three grids hold the same number, so a toggle that mixed up grids would show in the others.
    EXPECT_EQ(sheet.Toggle(2, 17), TToggleResult::trDeselected);
    EXPECT_TRUE(sheet.IsSelected(1, 17));
    EXPECT_FALSE(sheet.IsSelected(2, 17));
    EXPECT_TRUE(sheet.IsSelected(GridCount, 17));
    EXPECT_EQ(sheet.Count(1), 1);
    EXPECT_EQ(sheet.Count(2), 0);
    EXPECT_EQ(sheet.Count(GridCount), 1);
}

// A long seeded run of toggles against the rules model: after every toggle
// exactly the toggled flag may have changed, and the counts always match
// the flags. Numbers come from a few more than a grid holds, so grids fill
// up and refuse often.
TEST(CouponSheet, ToggleChangesOnlyItsOwnNumber)
{
    TCouponSheet sheet;
    TSheetModel model;
    std::mt19937 random(20261218);
    // The upper limit must stay within NumbersPerGrid for each draw to be a valid number. With 6
    // picks it is 12, so a full grid has 6 others to refuse.
    std::uniform_int_distribution<int> grid(1, GridCount), number(1, 2 * PicksPerGrid);
    for (int step = 0; step < 5000; ++step) {
        const int g = grid(random), n = number(random);
        // Sheet and model get the same toggle once per step. ASSERT stops at the first mismatch,
        // because later steps would start from differing states.
        ASSERT_EQ(sheet.Toggle(g, n), model.Toggle(g, n)) << "step " << step;
        ASSERT_EQ(Snapshot(sheet), model.Marked) << "step " << step;
        for (int h = 1; h <= GridCount; ++h)
            ASSERT_EQ(sheet.Count(h), model.Counts[h]) << "step " << step << " grid " << h;
    }
}

TEST(CouponSheet, ClearAllEmptiesEveryGrid)
{
    TCouponSheet sheet;
    Select(sheet, 1, Full());
    Select(sheet, 5, {7, NumbersPerGrid});
    Select(sheet, GridCount, {25});
    sheet.ClearAll();
    EXPECT_EQ(Snapshot(sheet), Flags{});
    for (int g = 1; g <= GridCount; ++g)
        EXPECT_EQ(sheet.Count(g), 0) << "grid " << g;
    // Grid 1 was full before the clearing, so accepting a new number shows that its room came back
    // too.
    EXPECT_EQ(sheet.Toggle(1, PicksPerGrid + 1), TToggleResult::trSelected);
}

struct OutOfRange {
    // Also becomes the test's name suffix, so it must be unique in the table and hold only
    // letters, digits or underscores.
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
    // Binds by position: swapping Grid and Number in the struct would silently swap them here.
    const auto [name, grid, number] = GetParam();
    TCouponSheet sheet;
    // These marks catch calls that spill into a neighbouring grid. If flags lay in one row at 49
    // per grid, grid 2 number -48 would land on index 49 - 49 = 0, the marked number 1 of grid 1,
    // and IsSelected would wrongly be true.
    Select(sheet, 1, {1, 2, 3});
    Select(sheet, GridCount, {NumbersPerGrid});
    const Flags before = Snapshot(sheet);

    EXPECT_FALSE(sheet.IsSelected(grid, number));
    EXPECT_EQ(sheet.Toggle(grid, number), TToggleResult::trRefused);
    // Asked again because a first call that had quietly stored a mark would make this one deselect
    // it.
    EXPECT_EQ(sheet.Toggle(grid, number), TToggleResult::trRefused);
    EXPECT_EQ(Snapshot(sheet), before);
    EXPECT_EQ(sheet.Count(1), 3);
    EXPECT_EQ(sheet.Count(GridCount), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeCall,
    ::testing::Values(
        OutOfRange{"GridZero", 0, 1},
        OutOfRange{"GridPastTheLast", GridCount + 1, 1},
        OutOfRange{"GridNegative", -1, NumbersPerGrid},
        OutOfRange{"NumberZero", 1, 0},
        OutOfRange{"NumberPastTheLastReachingNextGrid", 1, NumbersPerGrid + 1},
        OutOfRange{"NumberPastTheLastOfLastGrid", GridCount, NumbersPerGrid + 1},
        OutOfRange{"NumberBelowReachingPreviousGrid", 2, -(NumbersPerGrid - 1)},
        OutOfRange{"BothFar", INT_MIN, INT_MAX},
        OutOfRange{"BothFarOtherWay", INT_MAX, INT_MIN}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

TEST(CouponSheet, CountOfGridOutOfRangeIsZero)
{
    TCouponSheet sheet;
    // Both end grids hold a mark, so clamping a bad grid to the nearest valid one would give 1
    // instead of 0.
    Select(sheet, 1, {1});
    Select(sheet, GridCount, {1});
    for (int g : {0, GridCount + 1, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(sheet.Count(g), 0) << "grid " << g;
}

} // namespace
