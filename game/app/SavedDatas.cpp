/*
 * Turns the player's record into the bytes of the save file and back. Writing goes from ToJson to
 * ToJsonText, then ToFileBytes frames the text and SaveDatas hands it to AtomicFile. Reading
 * undoes the layers in reverse, from ReadFile through FromFileBytes and FromJsonText to FromJson,
 * and the first layer that fails returns its error with ok left false. Fields serves both
 * directions, so they agree on the member names.
 */
#include "game/app/SavedDatas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/ContentError.h"
#include "engine/core/JsonFields.h"
#include "engine/platform/JsonFloat.h"
#include "engine/platform/SaveFraming.h"

namespace Corvel
{

// These strings are the member names in the file. Renaming one makes existing saves fail the check
// against kMembersOfEverySave, which repeats the names and has to match them.
void SavedDatas::Fields(FieldVisitor& v)
{
    v("lastApplicationLaunchTime", lastApplicationLaunchTime);
    v("consecutiveDaysLaunches", consecutiveDaysLaunches);
    v("lastApplicationQuitTime", lastApplicationQuitTime);
    v("firstApplicationLaunchTime", firstApplicationLaunchTime);
    v("sessionCount", sessionCount);
    v("lifeTimeCollect", lifeTimeCollect);
    v("ratingPromptShown", ratingPromptShown);
    v("fakeRVRetryUsed", fakeRVRetryUsed);
    v("fakeRVclaimMultiplierUsed", fakeRVclaimMultiplierUsed);
    v("playerName", playerName);
    v("softCurrency", softCurrency);
    v("hardCurrency", hardCurrency);
    v("keyCount", keyCount);
    v("levelGiftProgression", levelGiftProgression);
    v("haveGotFirstChestSkin", haveGotFirstChestSkin);
    v("lastDailyGiftDate", lastDailyGiftDate);
    v("levelProgression", levelProgression);
    v("postGameLevelDoneCount", postGameLevelDoneCount);
    v("totalLevelDoneCount", totalLevelDoneCount);
    v("currentLevelAttemps", currentLevelAttemps);
    v("haveCompleteTutorial", haveCompleteTutorial);
    v("unlockableContentDataList", unlockableContentDataList);
}

nlohmann::ordered_json SavedDatas::ToJson(const SavedDatas& record)
{
    // Fields is not const because it also serves reading, so the writer is given a copy.
    SavedDatas copy = record;
    nlohmann::ordered_json json = WriteFields(copy);
    // Assigning an existing member keeps its place; the shortest form keeps the text readable.
    json["levelGiftProgression"] = JsonFloat(record.levelGiftProgression);
    return json;
}

std::string SavedDatas::ToJsonText(const SavedDatas& record)
{
    // Replacement of invalid UTF-8 keeps a mangled name from making the whole save unwritable.
    return ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SavedDatas::ClampCounts(SavedDatas& record)
{
    for (std::int32_t* count : {&record.ratingPromptShown, &record.keyCount, &record.totalLevelDoneCount,
                                &record.currentLevelAttemps})
    {
        *count = std::max(*count, 0);
    }
}

namespace
{
/// Every save the game has written holds these members, so a payload without one of them (an empty
/// object, a truncated hand edit) did not come from the game: loading it as defaults would let the next
/// save rotate it over a good backup. Members added in later versions are not listed: older saves lack
/// them and they keep their defaults.
constexpr const char* kMembersOfEverySave[] = {"lastApplicationLaunchTime",
                                               "consecutiveDaysLaunches",
                                               "lastApplicationQuitTime",
                                               "firstApplicationLaunchTime",
                                               "sessionCount",
                                               "lifeTimeCollect",
                                               "ratingPromptShown",
                                               "fakeRVRetryUsed",
                                               "fakeRVclaimMultiplierUsed",
                                               "playerName",
                                               "softCurrency",
                                               "hardCurrency",
                                               "keyCount",
                                               "levelGiftProgression",
                                               "haveGotFirstChestSkin",
                                               "lastDailyGiftDate",
                                               "levelProgression",
                                               "postGameLevelDoneCount",
                                               "totalLevelDoneCount",
                                               "currentLevelAttemps",
                                               "haveCompleteTutorial",
                                               "unlockableContentDataList"};
} // namespace

// The order matters: required members are checked first, oversized coins are lowered next, and
// only then are the fields read and the counts clamped.
SavedDatasRead SavedDatas::FromJson(const nlohmann::json& json, const std::string& origin)
{
    SavedDatasRead result;
    // A copy, because the coin members may be rewritten below and the input is const.
    nlohmann::json held = json;
    if (held.is_object())
    {
        for (const char* member : kMembersOfEverySave)
        {
            if (!held.contains(member))
            {
                result.error = std::string("member ") + member + " is missing; every save holds it";
                return result;
            }
        }
        // 18446744073709551616 is 2^64, one past the largest std::uint64_t, so it arrives as a
        // double and is replaced by 18446744073709551615. A smaller floating-point value such as
        // 1.5 is left for the field reader to judge.
        for (const char* coins : {"softCurrency", "hardCurrency"})
        {
            // A whole number past 2^64 - 1 only parses as a floating-point value.
            const auto member = held.find(coins);
            if (member != held.end() && member->is_number_float() &&
                member->get<double>() >= std::ldexp(1.0, std::numeric_limits<std::uint64_t>::digits))
            {
                *member = std::numeric_limits<std::uint64_t>::max();
            }
        }
    }
    try
    {
        ReadFields(held, origin, result.record);
        ClampCounts(result.record);
        // Reached only when neither call above threw.
        result.ok = true;
    }
    catch (const ContentError& error)
    {
        // SaveEditor::Set strips a leading "member <key>: " from this text, so the two wordings
        // must change together.
        result.error = std::string("member ") + (error.path().empty() ? "(root)" : error.path()) +
                       ": expected " + error.expected();
    }
    catch (const std::exception& error)
    {
        result.error = error.what();
    }
    if (!result.ok)
    {
        // The reader may have filled some members before it threw, so a failed read hands back a
        // default record instead of a half-filled one.
        result.record = SavedDatas{};
    }
    return result;
}

SavedDatasRead SavedDatas::FromJsonText(std::string_view text, const std::string& origin)
{
    // A record nests three levels deep. Copying or comparing a parsed document recurses once per
    // level, so a tampered file nested a million levels deep would overflow the stack: values past
    // the limit are dropped while parsing and the text is refused.
    bool tooDeep = false;
    // Once the limit is passed the flag stays set and each later callback returns false, so
    // nothing further is kept. Depth 16 is accepted and depth 17 is refused.
    const nlohmann::json::parser_callback_t limitDepth =
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&)
    {
        tooDeep = tooDeep || depth > kMaxJsonDepth;
        return !tooDeep;
    };
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), limitDepth, false);
    // Tested before is_discarded, since dropping values can leave the whole document discarded and
    // the caller would then be told that the text does not parse.
    if (tooDeep)
    {
        SavedDatasRead result;
        result.error = "the JSON text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return result;
    }
    if (json.is_discarded())
    {
        SavedDatasRead result;
        result.error = "the JSON text does not parse";
        return result;
    }
    SavedDatasRead result = FromJson(json, origin);
    // Set even when the record was refused, so the caller still has the text that failed.
    result.json = std::string(text);
    return result;
}

std::string SavedDatas::ToFileBytes(const SavedDatas& record)
{
    return SaveFraming::Encode(ToJsonText(record));
}

SavedDatasRead SavedDatas::FromFileBytes(std::string_view bytes, const std::string& origin)
{
    const SaveFrameResult frame = SaveFraming::Decode(bytes);
    if (!frame.ok)
    {
        SavedDatasRead result;
        result.error = frame.error;
        return result;
    }
    return FromJsonText(frame.payload, origin);
}

SavedDatasRead SavedDatas::ReadFile(const std::filesystem::path& file)
{
    const FileReadResult read = AtomicFile::ReadAll(file);
    if (!read.ok)
    {
        SavedDatasRead result;
        result.missing = read.missing;
        result.error = read.error;
        return result;
    }
    // Only the file name is passed as the origin, without its folder.
    return FromFileBytes(read.bytes, file.filename().string());
}

// Conditions are tested from the file system first, and the contents are read only when the names
// and times fit an interrupted save. Each early exit returns the same result, with missing set.
SavedDatasRead SavedDatas::ReadInterruptedSave(const std::filesystem::path& folder)
{
    SavedDatasRead none;
    none.missing = true;
    const std::filesystem::path main = Path(folder);
    const std::filesystem::path temporary = AtomicFile::TemporaryPath(main);
    const std::filesystem::path backup = AtomicFile::BackupPath(main);
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at the save path counts as an
    // existing save, and a link at the temporary path is not taken for a regular file.
    if (std::filesystem::exists(std::filesystem::symlink_status(main, ec)) ||
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(temporary, ec)))
    {
        return none;
    }
    const auto temporaryTime = std::filesystem::last_write_time(temporary, ec);
    if (ec)
    {
        return none;
    }
    // Without a backup there is no time to compare, as when the first save was interrupted. With
    // one, equal times are accepted: a temporary file and a backup both stamped 100 pass, while 99
    // against 100 does not.
    if (std::filesystem::exists(std::filesystem::symlink_status(backup, ec)))
    {
        const auto backupTime = std::filesystem::last_write_time(backup, ec);
        if (ec || temporaryTime < backupTime)
        {
            return none;
        }
    }
    // A time stamp does not show that the write finished, so the frame, JSON and member checks
    // decide whether the file is usable.
    return ReadFile(temporary);
}

std::filesystem::path SavedDatas::Path(const std::filesystem::path& folder)
{
    return folder / FILENAME;
}

FileResult SavedDatas::SaveDatas(const SavedDatas& record, const std::filesystem::path& folder)
{
    // Encoded in full before AtomicFile is called. The check passed along decodes the current file
    // exactly as loading does, so a file with an intact frame but a missing member does not
    // verify.
    const std::string bytes = ToFileBytes(record);
    return AtomicFile::WriteAtomically(
        Path(folder), bytes, [](std::string_view current) { return FromFileBytes(current, FILENAME).ok; });
}

void SavedDatas::LoadCloudDatas(const std::function<void(const SavedDatas* record)>& callback)
{
    // Calling an empty std::function throws, so a caller may pass none.
    if (callback)
    {
        callback(nullptr);
    }
}

void SavedDatas::SaveCloudDatas(const SavedDatas&) {}

} // namespace Corvel
