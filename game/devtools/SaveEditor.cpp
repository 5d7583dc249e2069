#include "game/devtools/SaveEditor.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "game/app/GameDatas.h"
#include "game/app/SavedDatas.h"

namespace Corvel
{

namespace
{
SaveEditorResult Refused(std::string error)
{
    SaveEditorResult result;
    result.error = std::move(error);
    return result;
}
} // namespace

SaveEditorResult SaveEditor::Dump(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path main = SavedDatas::Path(dataFolder);
    const SavedDatasRead interrupted = SavedDatas::ReadInterruptedSave(dataFolder);
    if (interrupted.ok)
    {
        SaveEditorResult result;
        result.ok = true;
        result.json = interrupted.json;
        result.source = AtomicFile::TemporaryPath(main);
        return result;
    }
    std::string problems;
    for (const std::filesystem::path& file : {main, AtomicFile::BackupPath(main)})
    {
        const SavedDatasRead read = SavedDatas::ReadFile(file);
        if (read.ok)
        {
            SaveEditorResult result;
            result.ok = true;
            result.json = read.json;
            result.source = file;
            return result;
        }
        problems += (problems.empty() ? "" : "; ") + file.filename().string() + ": " +
                    (read.missing ? std::string("missing") : read.error);
    }
    return Refused("no readable save in \"" + dataFolder.string() + "\" (" + problems + ")");
}

namespace
{
/// The signed members that count something: like the unsigned counts, they take no negative value.
bool IsSignedCount(const std::string& key)
{
    static const char* const kCounts[] = {"ratingPromptShown",   "keyCount",
                                          "levelProgression",    "postGameLevelDoneCount",
                                          "totalLevelDoneCount", "currentLevelAttemps"};
    for (const char* count : kCounts)
    {
        if (key == count)
        {
            return true;
        }
    }
    return false;
}

/// Applies one "KEY=VALUE" to `record`; an empty answer means it was accepted.
std::string Apply(nlohmann::ordered_json& record, std::string_view assignment)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0)
    {
        return "expected KEY=VALUE, got \"" + std::string(assignment) + "\"";
    }
    const std::string key(assignment.substr(0, equals));
    const std::string text(assignment.substr(equals + 1));

    if (!record.contains(key))
    {
        std::string members;
        for (const auto& member : record.items())
        {
            members += (members.empty() ? "" : ", ") + member.key();
        }
        return "unknown save member \"" + key + "\"; the members are: " + members;
    }

    nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
    // Text members take the text as typed unless it is a quoted JSON string; anything else that is
    // not JSON goes to the reader as text, which refuses it with the type it expected.
    if (value.is_discarded() || (record[key].is_string() && !value.is_string()))
    {
        value = text;
    }
    if (IsSignedCount(key) && value.is_number() && value.get<double>() < 0.0)
    {
        return "bad value \"" + text + "\" for " + key + ": expected a whole number >= 0 (32-bit)";
    }
    // The loader holds coins past the largest amount at that amount; typed by hand, it is a mistake.
    if (record[key].is_number_integer() && value.is_number_float() &&
        std::fabs(value.get<double>()) >= std::ldexp(1.0, std::numeric_limits<std::uint64_t>::digits))
    {
        return "bad value \"" + text + "\" for " + key + ": out of range";
    }
    record[key] = std::move(value);

    const SavedDatasRead edited = SavedDatas::FromJson(nlohmann::json(record), SavedDatas::FILENAME);
    if (!edited.ok)
    {
        // "member softCurrency: expected ..." says the key twice; nested paths stay as they are.
        std::string reason = edited.error;
        const std::string ownMember = "member " + key + ": ";
        if (reason.starts_with(ownMember))
        {
            reason.erase(0, ownMember.size());
        }
        return "bad value \"" + text + "\" for " + key + ": " + reason;
    }
    return {};
}
} // namespace

SaveEditorResult SaveEditor::Set(GameDatas& datas, std::string_view assignment)
{
    return Set(datas, std::vector<std::string>{std::string(assignment)});
}

SaveEditorResult SaveEditor::Set(GameDatas& datas, const std::vector<std::string>& assignments)
{
    // Every assignment is checked before anything is written, so a refused one leaves the save as it
    // was rather than holding the ones before it.
    nlohmann::ordered_json record = SavedDatas::ToJson(datas.savedDatas());
    for (const std::string& assignment : assignments)
    {
        std::string error = Apply(record, assignment);
        if (!error.empty())
        {
            SaveEditorResult refused = Refused(std::move(error));
            refused.assignment = assignment;
            return refused;
        }
    }
    const SavedDatasRead edited = SavedDatas::FromJson(nlohmann::json(record), SavedDatas::FILENAME);
    if (!edited.ok)
    {
        return Refused("cannot apply the edits: " + edited.error);
    }
    datas.SetSavedDatas(edited.record);
    if (!datas.SaveDatas())
    {
        return Refused("cannot write the save in \"" + datas.dataFolder().string() + "\" (see the log)");
    }
    SaveEditorResult result;
    result.ok = true;
    result.json = SavedDatas::ToJsonText(edited.record);
    result.source = datas.savePath();
    return result;
}

} // namespace Corvel
