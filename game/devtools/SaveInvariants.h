#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/app/SavedDatas.h"

namespace Corvel
{

/// Watches the save file of a data folder from one check to the next, reading it with the game's own
/// reader. What must hold: once written, the file loads; the coins, gems and keys are never
/// negative (an unsigned amount at 2^63 or above is a negative one that wrapped round); the coins
/// and gems go down only when an item was bought in the same stretch; every item owned stays owned;
/// the level progression and the count of levels done never move back.
class SaveInvariants
{
public:
    explicit SaveInvariants(std::filesystem::path dataFolder);

    /// Reads the save now and compares it with the last one that loaded. Returns what broke, one
    /// sentence each (empty when everything holds). The save read becomes the one the next check
    /// compares with, and a wrong amount is told when it first shows, so each break is told once.
    std::vector<std::string> Check();

    int checks() const { return m_checks; }
    int failures() const { return m_failures; }

private:
    std::filesystem::path m_folder;
    std::optional<SavedDatas> m_last;
    std::vector<std::string> m_wrong; ///< what was wrong with the last save read by itself
    int m_checks = 0;
    int m_failures = 0;
};

} // namespace Corvel
