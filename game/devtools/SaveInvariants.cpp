/*
 * Reads the save on each check and reports, as sentences, whatever breaks the rules it must keep.
 * A check first looks at the save alone, both its stored text and its parsed record, then compares
 * the record with the last one that loaded. That record and the last list of wrong amounts carry
 * over between checks, so one object has to serve the whole run. A save that does not load leaves
 * both as they were.
 */
#include "game/devtools/SaveInvariants.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

namespace Corvel
{

namespace
{
/// An unsigned amount this high is a negative one that wrapped round.
constexpr std::uint64_t kWrapped = std::uint64_t{1} << 63;

using Owned = std::set<std::pair<std::size_t, std::int32_t>>;

/// Every (category, item) the record owns.
Owned OwnedItems(const SavedDatas& record)
{
    Owned owned;
    for (std::size_t category = 0; category < record.unlockableContentDataList.size(); ++category)
    {
        for (const std::int32_t item : record.unlockableContentDataList[category].unlockedContentList)
        {
            owned.emplace(category, item);
        }
    }
    return owned;
}

std::string Item(const std::pair<std::size_t, std::int32_t>& item)
{
    return "item " + std::to_string(item.second) + " of category " + std::to_string(item.first);
}

/// The reader holds negative signed counts at 0; the text as stored still shows them.
void CheckStoredSigns(const std::string& text, std::vector<std::string>& broken)
{
    // Exceptions are off, so text that does not parse gives a discarded value, which fails the
    // object test below and ends the check quietly.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object())
    {
        return;
    }
    for (const char* member : {"softCurrency", "hardCurrency", "keyCount"})
    {
        const auto found = stored.find(member);
        // The parser keeps whole numbers without a minus sign as unsigned, so they are passed over
        // here. A stored -5 is reported; 5 and 2.5 are not.
        if (found != stored.end() && found->is_number() && !found->is_number_unsigned() &&
            found->get<double>() < 0.0)
        {
            broken.push_back(std::string(member) + " is stored as " + found->dump() + ", below zero");
        }
    }
}

void CheckAmount(const char* name, std::uint64_t now, std::vector<std::string>& broken)
{
    // Taking 5 from an unsigned 64-bit 3 gives 2^64 - 2, far above this limit, so it is reported.
    if (now >= kWrapped)
    {
        broken.push_back(std::string(name) + " is " + std::to_string(now) +
                         ": a negative amount wrapped round");
    }
}
} // namespace

SaveInvariants::SaveInvariants(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {}

std::vector<std::string> SaveInvariants::Check()
{
    ++m_checks;
    std::vector<std::string> broken;
    const std::filesystem::path file = SavedDatas::Path(m_folder);
    SavedDatasRead read = SavedDatas::ReadFile(file);
    // Unlike a wrong amount, a save that does not load is reported at every check for as long as
    // it lasts.
    if (!read.ok)
    {
        // Before the game's first save there is nothing to read; once there was, it must stay.
        if (!read.missing || m_last)
        {
            broken.push_back("the save " + file.string() + " does not load: " +
                             (read.missing ? std::string("the file is gone") : read.error));
        }
        m_failures += static_cast<int>(broken.size());
        return broken;
    }
    const SavedDatas& now = read.record;
    // What is wrong with this save by itself is told when it first shows, not at every check after.
    std::vector<std::string> wrong;
    CheckStoredSigns(read.json, wrong);
    CheckAmount("softCurrency", now.softCurrency, wrong);
    CheckAmount("hardCurrency", now.hardCurrency, wrong);
    for (const std::string& problem : wrong)
    {
        // The sentence itself is the key, and it holds the value: a stored amount that stays at -5
        // is told once, but a change to -6 is told again.
        if (std::find(m_wrong.begin(), m_wrong.end(), problem) == m_wrong.end())
        {
            broken.push_back(problem);
        }
    }
    m_wrong = std::move(wrong);
    if (m_last)
    {
        const SavedDatas& before = *m_last;
        const Owned ownedBefore = OwnedItems(before);
        const Owned ownedNow = OwnedItems(now);
        // One newly owned item accounts for a drop in either currency; the size of the drop is not
        // compared with a price.
        bool gained = false;
        for (const auto& item : ownedNow)
        {
            gained = gained || ownedBefore.count(item) == 0;
        }
        for (const auto& item : ownedBefore)
        {
            if (ownedNow.count(item) == 0)
            {
                broken.push_back(Item(item) + " was owned and is not any more");
            }
        }
        // Only the shop takes coins, and it gives an item for them in the same frame.
        for (const auto& [name, was, is] :
             {std::tuple{"softCurrency", before.softCurrency, now.softCurrency},
              std::tuple{"hardCurrency", before.hardCurrency, now.hardCurrency}})
        {
            if (is < was && !gained)
            {
                broken.push_back(std::string(name) + " went down from " + std::to_string(was) + " to " +
                                 std::to_string(is) + " with no item bought");
            }
        }
        if (now.levelProgression < before.levelProgression)
        {
            broken.push_back("levelProgression moved back from " + std::to_string(before.levelProgression) +
                             " to " + std::to_string(now.levelProgression));
        }
        if (now.totalLevelDoneCount < before.totalLevelDoneCount)
        {
            broken.push_back("totalLevelDoneCount moved back from " +
                             std::to_string(before.totalLevelDoneCount) + " to " +
                             std::to_string(now.totalLevelDoneCount));
        }
    }
    // This must follow all the comparisons, because `before` refers to m_last and `now` to the
    // record moved from. A save with breaks becomes the baseline too, so the same drop is not
    // reported twice.
    m_last = std::move(read.record);
    m_failures += static_cast<int>(broken.size());
    return broken;
}

} // namespace Corvel
