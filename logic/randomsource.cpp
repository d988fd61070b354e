#include "randomsource.h"

#include <chrono>
#include <utility>

std::optional<int> BoundedDraw(std::uint64_t raw, int range)
{
    if (range < 1)
        return 0;
    const auto r = static_cast<std::uint64_t>(range);
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide(raw) * r;
    const auto low = static_cast<std::uint64_t>(product);
    // Only a low word below r can lie in the rejected zone, which spares the
    // division nearly always.
    if (low < r && low < (0 - r) % r)
        return std::nullopt;
    return static_cast<int>(product >> 64);
}

namespace {

constexpr std::uint64_t Rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

std::uint64_t TXoshiro256::SplitMix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

TXoshiro256 TXoshiro256::FromState(const std::array<std::uint64_t, 4>& state)
{
    TXoshiro256 engine;
    engine.FState = state;
    return engine;
}

void TXoshiro256::Seed(std::uint64_t seed)
{
    // SplitMix64 never yields four zero words in a row, so the state is
    // never the all-zero one from which xoshiro cannot leave.
    for (auto& word : FState)
        word = SplitMix64(seed);
}

std::uint64_t TXoshiro256::operator()()
{
    auto& s = FState;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

std::uint64_t SystemNanoseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

TDefaultRandomSource::TDefaultRandomSource(TNanoClock clock) : FClock(std::move(clock))
{
    Reseed();
}

TDefaultRandomSource::TDefaultRandomSource(std::uint64_t seed, TNanoClock clock) : FClock(std::move(clock))
{
    Seed(seed);
}

int TDefaultRandomSource::Draw(int range)
{
    for (;;) {
        if (const auto value = BoundedDraw(FEngine(), range))
            return *value;
    }
}

void TDefaultRandomSource::Reseed()
{
    auto seed = FClock();
    // Two presses within one tick of the clock, or a clock set back, must
    // still not replay an earlier fill.
    if (seed <= FLastSeed)
        seed = FLastSeed + 1;
    Seed(seed);
}

void TDefaultRandomSource::Seed(std::uint64_t seed)
{
    FEngine.Seed(seed);
    FLastSeed = seed;
}
