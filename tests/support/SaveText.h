#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/app/SavedDatas.h"

namespace Corvel::Testing
{

/// The JSON text of a save as the game writes it, every member at its default, with the members of
/// `edit` (JSON object text) put over it: a hand-edited file that still holds every member. Text that
/// is not an object is returned as it is.
inline std::string SaveTextWith(std::string_view edit, int indent = -1)
{
    const nlohmann::ordered_json members = nlohmann::ordered_json::parse(edit, nullptr, false);
    if (!members.is_object())
    {
        return std::string(edit);
    }
    nlohmann::ordered_json json = SavedDatas::ToJson(SavedDatas{});
    for (const auto& [name, value] : members.items())
    {
        json[name] = value;
    }
    return json.dump(indent);
}

} // namespace Corvel::Testing
