#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "randomsource.h"

// The coupon sheet: GridCount grids of the numbers 1 to NumbersPerGrid, at
// most PicksPerGrid marked in each. Grids and numbers are 1-based at this
// interface, exactly as the window shows them; nothing here knows about
// windows. These three constants are the sheet's shape: everything else,
// the window's layout included (ui/layout.h: the grids' rows and columns,
// the numbers to a row, the window's size), is worked out from them.

inline constexpr int GridCount = 8;       // grids on the sheet
inline constexpr int NumbersPerGrid = 49; // numbers in each grid
inline constexpr int PicksPerGrid = 6;    // most marks one grid may hold

enum class TToggleResult {
    trSelected,   // the number is now marked
    trDeselected, // the number is now unmarked
    trRefused,    // nothing changed: the grid was full, or the call was out of range
};

class TCouponSheet {
public:
    // An empty sheet whose fills draw from `source`, or from the program's
    // default source when it is null.
    explicit TCouponSheet(std::unique_ptr<TRandomSource> source = nullptr);

    // True when `number` is marked in `grid`; false for any grid or number
    // out of range.
    [[nodiscard]] bool IsSelected(int grid, int number) const;

    // How many numbers `grid` holds, 0..PicksPerGrid; 0 for a grid out of range.
    [[nodiscard]] int Count(int grid) const;

    // Marks an unmarked number while its grid holds fewer than PicksPerGrid, and
    // always unmarks a marked one, so a full grid can be thinned. A pick in
    // a full grid, or any grid or number out of range, changes nothing and
    // gives trRefused.
    TToggleResult Toggle(int grid, int number);

    // Unmarks everything; every count becomes 0.
    void ClearAll();

    // Replaces the whole sheet by a fresh draw: clears it, reseeds the source
    // once, then gives every grid in order, first to last, PicksPerGrid
    // distinct numbers, a draw that repeats a number already in the grid
    // being discarded. On return every count is PicksPerGrid. Never fails,
    // provided the source keeps to its contract: a draw outside
    // 0..NumbersPerGrid-1 is discarded like a repeat, and a source that never
    // yields enough distinct numbers never lets the fill end.
    void FillRandom();

private:
    static bool InRange(int grid, int number);

    // Stored 0-based: FSelected[grid - 1][number - 1], FCounts[grid - 1].
    std::array<std::array<bool, NumbersPerGrid>, GridCount> FSelected{};
    std::array<std::int32_t, GridCount> FCounts{};
    std::unique_ptr<TRandomSource> FSource;
};

// Inline: the window reads the whole sheet after every fill.

inline bool TCouponSheet::InRange(int grid, int number)
{
    return grid >= 1 && grid <= GridCount && number >= 1 && number <= NumbersPerGrid;
}

inline bool TCouponSheet::IsSelected(int grid, int number) const
{
    return InRange(grid, number) && FSelected[grid - 1][number - 1];
}

inline int TCouponSheet::Count(int grid) const
{
    return grid >= 1 && grid <= GridCount ? FCounts[grid - 1] : 0;
}
