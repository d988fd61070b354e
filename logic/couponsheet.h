#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "randomsource.h"

// The coupon sheet: eight grids of the numbers 1 to 49, at most six marked
// in each. Grids and numbers are 1-based at this interface, exactly as the
// window shows them; nothing here knows about windows.

inline constexpr int GridCount = 8;       // grids on the sheet, 1..8
inline constexpr int NumbersPerGrid = 49; // numbers in each grid, 1..49
inline constexpr int PicksPerGrid = 6;    // most marks one grid may hold

enum class TToggleResult {
    trSelected,   // the number is now marked
    trDeselected, // the number is now unmarked
    trRefused,    // nothing changed: the grid was full, or the call was out of range
};

class TCouponSheet {
public:
    // An empty sheet whose fills draw from the program's default source.
    TCouponSheet();
    // An empty sheet whose fills draw from `source` (never null).
    explicit TCouponSheet(std::unique_ptr<TRandomSource> source);

    // True when `number` is marked in `grid`; false for any grid outside
    // 1..8 or number outside 1..49.
    [[nodiscard]] bool IsSelected(int grid, int number) const;

    // How many numbers `grid` holds, 0..6; 0 for a grid outside 1..8.
    [[nodiscard]] int Count(int grid) const;

    // Marks an unmarked number while its grid holds fewer than six, and
    // always unmarks a marked one, so a full grid can be thinned. A pick in
    // a full grid, or any grid or number out of range, changes nothing and
    // gives trRefused.
    TToggleResult Toggle(int grid, int number);

    // Unmarks everything; every count becomes 0.
    void ClearAll();

    // Replaces the whole sheet by a fresh draw: clears it, reseeds the source
    // once, then gives grids 1 to 8, in this order, six distinct numbers each,
    // a draw that repeats a number already in the grid being discarded. On
    // return every count is 6. Never fails, provided the source keeps to its
    // contract: a draw outside 0..48 is discarded like a repeat, and a source
    // that never yields six distinct numbers never lets the fill end.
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
