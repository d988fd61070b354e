#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <optional>

#include "logic/couponsheet.h"

// Where everything lies in the window, in pixels, worked out from the
// sheet's shape (GridCount, NumbersPerGrid) and the sizes of the controls.
// The window, the benchmarks' floor window and the tests' helpers that
// find a number on a screenshot all take their positions from here.
namespace Layout {

// The pictures are shown at their own sizes.
inline constexpr QSize LogoSize(55, 210);
inline constexpr QSize BannerSize(575, 20);
inline constexpr int LogoInset = 4;
inline constexpr int BannerLeft = 13;

// The window is as wide as the banner with its margins, unless a sheet of
// many grids needs more. The grids take that width less the least the
// logo's panel needs, the panel the rest.
inline constexpr int BannerWidth = BannerSize.width() + 2 * BannerLeft - 1;
inline constexpr int LogoPanelLeastWidth = 64;

// A number button, and how they are laid out in a grid: in rows, filled
// from the top left, inside the grid panel's four-pixel margin.
inline constexpr int NumberWidth = 14;
inline constexpr int NumberHeight = 17;
inline constexpr int GridMargin = 4;

// The grid panels: two rows of them, numbered down each column, then
// across (grid 1 above grid 2, grid 3 to the right of grid 1).
inline constexpr int GridRows = std::min(2, GridCount);
inline constexpr int GridColumns = (GridCount + GridRows - 1) / GridRows;

// As many numbers to a row as the grids' share of the width holds: nine
// for eight grids in four columns.
inline constexpr int NumbersPerRow
    = std::max(1, ((BannerWidth - LogoPanelLeastWidth) / GridColumns - 2 * GridMargin) / NumberWidth);
inline constexpr int NumberRows = (NumbersPerGrid + NumbersPerRow - 1) / NumbersPerRow;

inline constexpr int GridWidth = 2 * GridMargin + NumbersPerRow * NumberWidth;
inline constexpr int GridHeight = 2 * GridMargin + NumberRows * NumberHeight;
inline constexpr int SheetWidth = GridColumns * GridWidth;
inline constexpr int SheetHeight = GridRows * GridHeight;

// Beneath the grids, two pixels apart: the band of the die and the fill
// button, then the banner's strip, with one pixel to spare at the bottom.
inline constexpr int BandGap = 2;
inline constexpr int BandHeight = 72;
inline constexpr int DieLeft = 6;
inline constexpr int DieSize = 66;
inline constexpr int FillButtonLeft = 81;
inline constexpr int BannerStripHeight = 25;
inline constexpr int BannerTopInset = 3;

inline constexpr int BandTop = SheetHeight + BandGap;
inline constexpr int BannerStripTop = BandTop + BandHeight + BandGap;

inline constexpr QSize ClientSize(
    std::max(SheetWidth + LogoPanelLeastWidth, BannerWidth), BannerStripTop + BannerStripHeight + 1);
// The logo's panel stands right of the grids, as tall as they are.
inline constexpr int LogoPanelWidth = ClientSize.width() - SheetWidth;

inline constexpr QRect Bevel1Rect(0, BannerStripTop, ClientSize.width(), BannerStripHeight);
inline constexpr QRect Image2Rect(QPoint(BannerLeft, BannerStripTop + BannerTopInset), BannerSize);
inline constexpr QRect Panel9Rect(SheetWidth, 0, LogoPanelWidth, SheetHeight);
// In Panel9.
inline constexpr QRect Image1Rect(QPoint(LogoInset, LogoInset), LogoSize);
inline constexpr QRect RxDice1Rect(DieLeft, BandTop + BandGap, DieSize, DieSize);
inline constexpr QRect Button1Rect(FillButtonLeft, BandTop, ClientSize.width() - FillButtonLeft, BandHeight);

// Grid `grid`'s panel, in the window.
constexpr QRect GridRect(int grid)
{
    return {GridWidth * ((grid - 1) / GridRows), GridHeight * ((grid - 1) % GridRows), GridWidth, GridHeight};
}

// Number `number`'s button, in its grid's panel.
constexpr QRect NumberRect(int number)
{
    return {GridMargin + NumberWidth * ((number - 1) % NumbersPerRow),
        GridMargin + NumberHeight * ((number - 1) / NumbersPerRow), NumberWidth, NumberHeight};
}

// Number `number` of grid `grid`, in the window.
constexpr QRect NumberRect(int grid, int number)
{
    return NumberRect(number).translated(GridRect(grid).topLeft());
}

struct TCell {
    int Grid = 0;
    int Number = 0;
    bool operator==(const TCell&) const = default;
};

// The number button under `point` of the window, if any.
constexpr std::optional<TCell> NumberAt(const QPoint& point)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= SheetWidth || point.y() >= SheetHeight)
        return std::nullopt;
    const int column = point.x() / GridWidth;
    const int row = point.y() / GridHeight;
    const int grid = column * GridRows + row + 1;
    const int x = point.x() - column * GridWidth - GridMargin;
    const int y = point.y() - row * GridHeight - GridMargin;
    if (grid > GridCount || x < 0 || y < 0 || x >= NumbersPerRow * NumberWidth || y >= NumberRows * NumberHeight)
        return std::nullopt;
    const int number = (y / NumberHeight) * NumbersPerRow + x / NumberWidth + 1;
    if (number > NumbersPerGrid)
        return std::nullopt;
    return TCell{grid, number};
}

} // namespace Layout
