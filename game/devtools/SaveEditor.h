#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Corvel
{

class GameDatas;

struct SaveEditorResult
{
    bool ok = false;
    /// Dump: the save's JSON text as stored (compact).
    std::string json;
    /// Dump: the file the text came from (the save file, or its backup when the save is damaged).
    std::filesystem::path source;
    std::string error;
    /// Set: the assignment that was refused, when one was.
    std::string assignment;

    explicit operator bool() const { return ok; }
};

/// Developer access to the save file from the command line (--dump-save, --set-save KEY=VALUE).
class SaveEditor
{
public:
    /// The JSON text the game would load from `dataFolder`: the save file if it verifies, else its
    /// backup. Only reads; a damaged file is left where it is.
    static SaveEditorResult Dump(const std::filesystem::path& dataFolder);

    /// Sets one member of the progress record from "KEY=VALUE" and saves through
    /// GameDatas::SaveDatas. `datas` must be configured and loaded. VALUE is read as the member's
    /// type: whole numbers, numbers, true/false, text (as is, or JSON-quoted) or, for
    /// unlockableContentDataList, a JSON array. Unknown keys and values of the wrong type or out of
    /// range are refused with a message, and nothing is changed.
    static SaveEditorResult Set(GameDatas& datas, std::string_view assignment);
    /// Sets several members at once: every assignment is checked first (counts refuse negative
    /// values), and the save is written once, only when all of them are accepted. A refused one
    /// is named in `assignment`.
    static SaveEditorResult Set(GameDatas& datas, const std::vector<std::string>& assignments);
};

} // namespace Corvel
