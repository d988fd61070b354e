#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/randomsource.h"

// A random source that plays back a fixed list of draws and writes down
// every call made of it ("reseed", "draw 49"), so a test can check both
// what the sheet asked for and in which order. Past the end of its script
// it counts upwards, which lets a short script end any fill.
class TScriptedSource final : public TRandomSource {
public:
    struct TLog {
        std::vector<std::string> Calls;
    };

    TScriptedSource(std::vector<int> script, std::shared_ptr<TLog> log)
        : FScript(std::move(script)),
          FLog(std::move(log))
    {
    }

    int Draw(int range) override
    {
        FLog->Calls.push_back("draw " + std::to_string(range));
        if (FNext < FScript.size())
            return FScript[FNext++];
        return static_cast<int>(FNext++ % static_cast<std::size_t>(range));
    }

    void Reseed() override { FLog->Calls.emplace_back("reseed"); }

private:
    std::vector<int> FScript;
    std::size_t FNext = 0;
    std::shared_ptr<TLog> FLog;
};
