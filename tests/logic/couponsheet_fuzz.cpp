// libFuzzer target: the input becomes a run of Toggle, ClearAll and
// FillRandom calls, grids and numbers out of range among them, with the
// fill's random source fed from the input too (out-of-range draws and
// endless repeats among them). After every call the sheet is compared with
// a reference model of the rules, and every invariant is checked.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "logic/couponsheet.h"
#include "support/sheetmodel.h"

namespace {

class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    [[nodiscard]] bool Empty() const { return FNext >= FSize; }
    std::uint8_t Byte() { return Empty() ? 0 : FData[FNext++]; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FNext = 0;
};

// Draws come from the input while it lasts, then count upwards, so every
// fill ends. Each draw and reseed is written down for the model.
class TFuzzSource final : public TRandomSource {
public:
    explicit TFuzzSource(TInput& input) : FInput(input) {}

    int Draw(int range) override
    {
        int value = 0;
        if (!FInput.Empty())
            value = static_cast<std::int8_t>(FInput.Byte()); // -128..127: many outside the range
        else
            value = static_cast<int>(FCounter++ % static_cast<unsigned>(range));
        Draws.push_back(value);
        Calls.push_back(range);
        return value;
    }
    void Reseed() override
    {
        ++Reseeds;
        Calls.push_back(0);
    }

    std::vector<int> Draws;
    std::vector<int> Calls; // 0 for a reseed, else the range asked for
    int Reseeds = 0;

private:
    TInput& FInput;
    unsigned FCounter = 0;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Mostly a value in 1..`last`; one byte in eight of the rest picks one of
// the values just outside or far outside that range.
int InOrOut(TInput& input, int last)
{
    const std::uint8_t b = input.Byte();
    if (b < 224)
        return 1 + b % last;
    const std::array<int, 8> outside{0, last + 1, -1, 2 * last, INT_MIN, INT_MAX, -last, 255};
    return outside[b % outside.size()];
}

void Compare(const TCouponSheet& sheet, const TSheetModel& model)
{
    for (int g = 1; g <= GridCount; ++g) {
        int marked = 0;
        for (int n = 1; n <= NumbersPerGrid; ++n) {
            Check(sheet.IsSelected(g, n) == model.Marked[g][n]);
            marked += model.Marked[g][n] ? 1 : 0;
        }
        Check(sheet.Count(g) == model.Counts[g]);
        Check(marked == model.Counts[g]);
        Check(model.Counts[g] >= 0 && model.Counts[g] <= PicksPerGrid);
    }
    for (int g : {0, GridCount + 1, -1, INT_MIN, INT_MAX})
        Check(sheet.Count(g) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput input(data, size);
    auto owned = std::make_unique<TFuzzSource>(input);
    TFuzzSource& source = *owned;
    TCouponSheet sheet(std::move(owned));
    TSheetModel model;

    for (int step = 0; step < 2000 && !input.Empty(); ++step) {
        switch (input.Byte() % 8) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const int g = InOrOut(input, GridCount);
            const int n = InOrOut(input, NumbersPerGrid);
            Check(sheet.Toggle(g, n) == model.Toggle(g, n));
            break;
        }
        case 5:
            sheet.ClearAll();
            model.Clear();
            break;
        default: {
            source.Draws.clear();
            source.Calls.clear();
            const int reseeds = source.Reseeds;
            sheet.FillRandom();
            // One reseed, before any draw; every draw over a grid's numbers.
            Check(source.Reseeds == reseeds + 1);
            Check(!source.Calls.empty() && source.Calls.front() == 0);
            for (std::size_t i = 1; i < source.Calls.size(); ++i)
                Check(source.Calls[i] == NumbersPerGrid);
            // The rule replayed on the same draws, which it uses up exactly.
            Check(model.Fill(source.Draws) == source.Draws.size());
            break;
        }
        }
        Compare(sheet, model);
    }
    return 0;
}
