/*
 * Keeps each grid's marks with a count beside them. Toggle and FillRandom keep the two in step, so
 * a full grid is known from its count alone, without a scan.
 */
#include "couponsheet.h"

#include <utility>

TCouponSheet::TCouponSheet(std::unique_ptr<TRandomSource> source)
    : FSource(source ? std::move(source) : std::make_unique<TDefaultRandomSource>())
{
}

TToggleResult TCouponSheet::Toggle(int grid, int number)
{
    if (!InRange(grid, number))
        return TToggleResult::trRefused;
    bool& selected = FSelected[grid - 1][number - 1];
    std::int32_t& count = FCounts[grid - 1];
    if (selected) {
        selected = false;
        --count;
        return TToggleResult::trDeselected;
    }
    if (count < PicksPerGrid) {
        selected = true;
        ++count;
        return TToggleResult::trSelected;
    }
    return TToggleResult::trRefused;
}

void TCouponSheet::ClearAll()
{
    FSelected = {};
    FCounts = {};
}

void TCouponSheet::FillRandom()
{
    ClearAll();
    FSource->Reseed();
    for (auto& grid : FSelected) {
        int picked = 0;
        while (picked < PicksPerGrid) {
            const int index = FSource->Draw(NumbersPerGrid);
            // An index out of range or already marked is drawn again, so the grid ends with
            // PicksPerGrid different numbers, provided the source in time yields enough different
            // ones.
            if (index < 0 || index >= NumbersPerGrid || grid[index])
                continue;
            grid[index] = true;
            ++picked;
        }
    }
    FCounts.fill(PicksPerGrid);
}
