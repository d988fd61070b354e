// The coupon logic's hot paths, each beside a floor: the least work that
// does the same job without the sheet.

#include <benchmark/benchmark.h>

#include <array>

#include "logic/couponsheet.h"

namespace {

void BM_FillRandom(benchmark::State& state)
{
    TCouponSheet sheet;
    for (auto _ : state) {
        sheet.FillRandom();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRandom);

// A reseed and the draws a fill needs at the least, one per mark.
void BM_FillRandomFloor(benchmark::State& state)
{
    TDefaultRandomSource source;
    for (auto _ : state) {
        source.Reseed();
        int sum = 0;
        for (int i = 0; i < GridCount * PicksPerGrid; ++i)
            sum += source.Draw(NumbersPerGrid);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FillRandomFloor);

void BM_Toggle(benchmark::State& state)
{
    TCouponSheet sheet;
    int grid = 1, number = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheet.Toggle(grid, number));
        number = number == NumbersPerGrid ? 1 : number + 1;
        grid = number == 1 ? (grid == GridCount ? 1 : grid + 1) : grid;
    }
}
BENCHMARK(BM_Toggle);

// Flipping one flag in a plain array, walked the same way.
void BM_ToggleFloor(benchmark::State& state)
{
    std::array<std::array<bool, NumbersPerGrid>, GridCount> flags{};
    int grid = 1, number = 1;
    for (auto _ : state) {
        bool& flag = flags[grid - 1][number - 1];
        flag = !flag;
        benchmark::DoNotOptimize(flag);
        number = number == NumbersPerGrid ? 1 : number + 1;
        grid = number == 1 ? (grid == GridCount ? 1 : grid + 1) : grid;
    }
}
BENCHMARK(BM_ToggleFloor);

void BM_ReadSheet(benchmark::State& state)
{
    TCouponSheet sheet;
    sheet.FillRandom();
    for (auto _ : state) {
        int marked = 0;
        for (int g = 1; g <= GridCount; ++g)
            for (int n = 1; n <= NumbersPerGrid; ++n)
                marked += sheet.IsSelected(g, n) ? 1 : 0;
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_ReadSheet);

// Reading the same flags straight from an array.
void BM_ReadSheetFloor(benchmark::State& state)
{
    std::array<std::array<bool, NumbersPerGrid>, GridCount> flags{};
    flags[3][17] = true;
    benchmark::DoNotOptimize(flags);
    for (auto _ : state) {
        int marked = 0;
        for (const auto& grid : flags)
            for (bool flag : grid)
                marked += flag ? 1 : 0;
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_ReadSheetFloor);

} // namespace

BENCHMARK_MAIN();
