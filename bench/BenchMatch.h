#pragma once

#include <filesystem>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "game/boot/GameApp.h"

namespace Corvel
{

/// One bot match with seed 1 on the shipped content, its save in a fresh `folder` (emptied now):
/// headless, or drawn without a display.
inline GameOptions OneBotMatch(const std::filesystem::path& folder, bool offscreen)
{
    std::filesystem::remove_all(folder);
    GameOptions options;
    options.headless = !offscreen;
    options.offscreen = offscreen;
    options.autoplay = true;
    options.matches = 1;
    options.seed = 1;
    options.dataDir = folder;
    options.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    return options;
}

/// Keeps what is written to std::cout while it lives (a match's JSON lines) instead of printing it.
class CapturedOutput
{
public:
    CapturedOutput() : m_previous(std::cout.rdbuf(m_text.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(m_previous); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

} // namespace Corvel
