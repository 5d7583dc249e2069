/*
 * Keeps preferences in memory as a map from key to either an int or a float. The constructor loads
 * the file; setters and DeleteKey change only the map and mark it unsaved, and Save writes the
 * whole map as one JSON object with the members "ints" and "floats". Loading is all or nothing: a
 * file that cannot be read or breaks a rule is moved aside and the store starts empty.
 */
#include "engine/platform/PreferenceStore.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/JsonFloat.h"

namespace Corvel
{

PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file))
{
    Load();
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    return m_values.find(key) != m_values.end();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    auto it = m_values.find(key);
    // Types are not converted: after SetInt("a", 1), GetFloat("a", 0.5f) returns 0.5, just as for
    // a missing key.
    if (it == m_values.end() || !std::holds_alternative<std::int32_t>(it->second))
    {
        return defaultValue;
    }
    return std::get<std::int32_t>(it->second);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<float>(it->second))
    {
        return defaultValue;
    }
    return std::get<float>(it->second);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    // Replaces the type along with the value, so a key that held a float now holds an int. A key
    // therefore has one type at a time and Save writes it to one section only, which Parse relies
    // on.
    m_values.insert_or_assign(std::string(key), Value(value));
    m_unsaved = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    m_values.insert_or_assign(std::string(key), Value(value));
    m_unsaved = true;
}

void PreferenceStore::DeleteKey(std::string_view key)
{
    auto it = m_values.find(key);
    // Deleting an absent key leaves the flag alone, so it does not cause a write.
    if (it != m_values.end())
    {
        m_values.erase(it);
        m_unsaved = true;
    }
}

bool PreferenceStore::Save()
{
    if (!m_unsaved)
    {
        return true;
    }
    nlohmann::ordered_json ints = nlohmann::ordered_json::object();
    nlohmann::ordered_json floats = nlohmann::ordered_json::object();
    for (const auto& [key, value] : m_values)
    {
        if (std::holds_alternative<std::int32_t>(value))
        {
            ints[key] = std::get<std::int32_t>(value);
        }
        else
        {
            // Stores 0.3f as 0.3 rather than its long double expansion, and NaN or infinity as 0.
            floats[key] = JsonFloat(std::get<float>(value));
        }
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["ints"] = std::move(ints);
    root["floats"] = std::move(floats);

    // No verifier is passed, so the old file is replaced without keeping a backup.
    const FileResult written = AtomicFile::WriteAtomically(m_file, root.dump());
    if (!written.ok)
    {
        Log::Error("PreferenceStore", "cannot save the preferences: " + written.error);
        return false;
    }
    // Cleared only after a successful write; after a failure the flag stays set and the next Save
    // tries again.
    m_unsaved = false;
    return true;
}

void PreferenceStore::Load()
{
    m_values.clear();
    m_unsaved = false;
    const FileReadResult read = AtomicFile::ReadAll(m_file);
    // No file is the normal state before the first save, so the store is left empty with no
    // warning and nothing to move.
    if (read.missing)
    {
        return;
    }
    std::string error = read.error;
    if (read.ok && Parse(read.bytes, error))
    {
        return;
    }
    // Parse inserts values as it goes, so a fault in a late key leaves the earlier ones in the
    // map; they are dropped here.
    m_values.clear();
    // Done for read failures as well as bad content. Once moved, the old bytes are out of the way
    // of the next Save, which writes to the same name.
    const FileResult aside = AtomicFile::MoveAside(m_file);
    Log::Warning("PreferenceStore", "\"" + m_file.string() + "\" is damaged (" + error + "); " +
                                        (aside.ok ? "moved aside to \"" + aside.movedAside.string() + "\""
                                                  : "could not move it aside: " + aside.error) +
                                        "; starting with no preferences");
    m_movedAside = aside.movedAside;
}

bool PreferenceStore::Parse(const std::string& text, std::string& error)
{
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches, instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = "not a JSON object";
        return false;
    }
    for (const auto& [section, members] : root.items())
    {
        // One unknown member rejects the whole file, while a missing section is accepted: "{}"
        // loads as an empty store.
        if (section != "ints" && section != "floats")
        {
            error = "unknown member \"" + section + "\"";
            return false;
        }
        if (!members.is_object())
        {
            error = "\"" + section + "\" is not an object";
            return false;
        }
        const bool isInt = section == "ints";
        for (const auto& [key, value] : members.items())
        {
            // The JSON library has already merged repeats within one object, so what this finds is
            // a key present in both "ints" and "floats". It depends on Load having emptied the map
            // first.
            if (m_values.find(key) != m_values.end())
            {
                error = "key \"" + key + "\" is stored twice";
                return false;
            }
            if (isInt)
            {
                // The parser holds non-negative whole numbers as unsigned and negative ones as
                // signed, so each is compared in its own type; read as signed,
                // 18446744073709551615 would turn into -1 and pass. 2147483647 and -2147483648 are
                // accepted, 2147483648 is refused, and so is 3.0, which is not stored as an
                // integer.
                const bool inRange =
                    value.is_number_integer() &&
                    (value.is_number_unsigned()
                         ? value.get<std::uint64_t>() <=
                               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                         : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                               value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
                if (!inRange)
                {
                    error = "\"ints." + key + "\" is not a 32-bit whole number";
                    return false;
                }
                m_values.emplace(key, Value(static_cast<std::int32_t>(value.get<std::int64_t>())));
            }
            else
            {
                // A number past the float's range would load as infinity and save as 0.
                if (!value.is_number() || !(std::fabs(value.get<double>()) <=
                                            static_cast<double>(std::numeric_limits<float>::max())))
                {
                    error = "\"floats." + key + "\" is not a 32-bit floating-point number";
                    return false;
                }
                // The section decides the type, not the way the number is written: 1 under
                // "floats" loads as 1.0f.
                m_values.emplace(key, Value(value.get<float>()));
            }
        }
    }
    return true;
}

} // namespace Corvel
