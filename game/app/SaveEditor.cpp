/*
 * Prints and edits a save from outside normal play. Dump returns the stored JSON text of the first
 * file that reads, trying the save before its backup. Set changes one top-level member by way of
 * JSON: the record is written out, the member replaced, and the result read back through
 * SavedDatas::FromJson before GameDatas is touched.
 */
#include "game/app/SaveEditor.h"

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

// The split is at the first '=', so "playerName=a=b" sets playerName to "a=b". An empty value is
// let through here and judged by the reader.
SaveEditorResult SaveEditor::Set(GameDatas& datas, std::string_view assignment)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0)
    {
        return Refused("expected KEY=VALUE, got \"" + std::string(assignment) + "\"");
    }
    const std::string key(assignment.substr(0, equals));
    const std::string text(assignment.substr(equals + 1));

    nlohmann::ordered_json record = SavedDatas::ToJson(datas.savedDatas());
    if (!record.contains(key))
    {
        std::string members;
        for (const auto& member : record.items())
        {
            members += (members.empty() ? "" : ", ") + member.key();
        }
        return Refused("unknown save member \"" + key + "\"; the members are: " + members);
    }

    // With exceptions off, text that is not JSON comes back as a discarded value.
    // "softCurrency=12" gives the number 12, while "playerName=12" also parses as a number and is
    // turned back into the text "12" below.
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
    // Text members take the text as typed unless it is a quoted JSON string; anything else that is
    // not JSON goes to the reader as text, which refuses it with the type it expected.
    if (value.is_discarded() || (record[key].is_string() && !value.is_string()))
    {
        value = text;
    }
    record[key] = std::move(value);

    // Reading back applies the loader's own rules, so "keyCount=-5" passes the type check and is
    // stored as 0.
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
        return Refused("bad value \"" + text + "\" for " + key + ": " + reason);
    }
    datas.SetSavedDatas(edited.record);
    if (!datas.SaveDatas())
    {
        return Refused("cannot write the save in \"" + datas.dataFolder().string() + "\" (see the log)");
    }
    SaveEditorResult result;
    result.ok = true;
    // Built from the record that was read back, so it shows values after clamping.
    result.json = SavedDatas::ToJsonText(edited.record);
    result.source = datas.savePath();
    return result;
}

} // namespace Corvel
