#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "logic/couponsheet.h"

// The sheet as the rules say it must be, written from the rules alone and
// shared by every test that checks the sheet or the window against them.
// Indexed 1-based, as the rules are.
struct TSheetModel {
    std::array<std::array<bool, NumbersPerGrid + 1>, GridCount + 1> Marked{};
    std::array<int, GridCount + 1> Counts{};

    static bool InRange(int grid, int number)
    {
        return grid >= 1 && grid <= GridCount && number >= 1 && number <= NumbersPerGrid;
    }

    // A pick by hand: a marked number is always unmarked, an unmarked one
    // is marked while its grid holds fewer than the most it may; anything
    // else, out of range included, is refused and changes nothing.
    TToggleResult Toggle(int grid, int number)
    {
        if (!InRange(grid, number))
            return TToggleResult::trRefused;
        bool& marked = Marked[grid][number];
        if (marked) {
            marked = false;
            --Counts[grid];
            return TToggleResult::trDeselected;
        }
        if (Counts[grid] >= PicksPerGrid)
            return TToggleResult::trRefused;
        marked = true;
        ++Counts[grid];
        return TToggleResult::trSelected;
    }

    void Clear() { *this = TSheetModel{}; }

    // The fill replayed on `draws` (each in 0..NumbersPerGrid-1 as a source
    // gives them): the sheet cleared, then the grids in order, each taking
    // draws until it holds PicksPerGrid distinct numbers, a repeat or a
    // draw out of range skipped. Gives how many draws it used, or nothing
    // when they ran out first.
    std::optional<std::size_t> Fill(const std::vector<int>& draws)
    {
        Clear();
        std::size_t next = 0;
        for (int grid = 1; grid <= GridCount; ++grid) {
            while (Counts[grid] < PicksPerGrid) {
                if (next >= draws.size())
                    return std::nullopt;
                const int number = draws[next++] + 1;
                if (number < 1 || number > NumbersPerGrid || Marked[grid][number])
                    continue;
                Marked[grid][number] = true;
                ++Counts[grid];
            }
        }
        return next;
    }
};

// As many numbers as a grid may hold, spread evenly from `first` to the
// grid's last number, in order: a full grid that is not just its first row.
inline std::vector<int> FullGridFrom(int first)
{
    std::vector<int> numbers;
    numbers.reserve(PicksPerGrid);
    for (int k = 0; k < PicksPerGrid; ++k)
        numbers.push_back(PicksPerGrid == 1 ? first : first + k * (NumbersPerGrid - first) / (PicksPerGrid - 1));
    return numbers;
}
