#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "logic/couponsheet.h"
#include "logic/randomsource.h"

// What a test's random source was asked and what it gave: every call in
// order ("reseed", "draw <range>"), and every draw's value.
struct TSourceLog {
    std::vector<std::string> Calls;
    std::vector<int> Draws;
};

// A random source that plays back a fixed list of draws and writes down
// every call made of it, so a test can check both what the sheet asked for
// and in which order. Past the end of its script it counts upwards, which
// lets a short script end any fill.
class TScriptedSource final : public TRandomSource {
public:
    TScriptedSource(std::vector<int> script, std::shared_ptr<TSourceLog> log)
        : FScript(std::move(script)),
          FLog(std::move(log))
    {
    }

    int Draw(int range) override
    {
        FLog->Calls.push_back("draw " + std::to_string(range));
        const int value
            = FNext < FScript.size() ? FScript[FNext] : static_cast<int>(FNext % static_cast<std::size_t>(range));
        ++FNext;
        FLog->Draws.push_back(value);
        return value;
    }

    void Reseed() override { FLog->Calls.emplace_back("reseed"); }

private:
    std::vector<int> FScript;
    std::size_t FNext = 0;
    std::shared_ptr<TSourceLog> FLog;
};

// Uniform draws from a seeded generator of the standard library's (none of
// the program's own code), written down like the scripted source's: a long
// run that a test can replay exactly from its seed. Reseeding leaves the
// stream where it is.
class TSeededSource final : public TRandomSource {
public:
    TSeededSource(std::uint64_t seed, std::shared_ptr<TSourceLog> log) : FEngine(seed), FLog(std::move(log)) {}

    int Draw(int range) override
    {
        FLog->Calls.push_back("draw " + std::to_string(range));
        const int value = range < 1 ? 0 : std::uniform_int_distribution<int>(0, range - 1)(FEngine);
        FLog->Draws.push_back(value);
        return value;
    }

    void Reseed() override { FLog->Calls.emplace_back("reseed"); }

private:
    std::mt19937_64 FEngine;
    std::shared_ptr<TSourceLog> FLog;
};

// A fill's draws that give grid g the numbers g, g + 1, ... in turn, each
// grid drawing its first number twice, which the fill must skip.
inline std::vector<int> RunsPerGrid()
{
    std::vector<int> draws;
    for (int g = 1; g <= GridCount; ++g) {
        draws.push_back(g - 1);
        for (int k = 0; k < PicksPerGrid; ++k)
            draws.push_back((g - 1 + k) % NumbersPerGrid);
    }
    return draws;
}
