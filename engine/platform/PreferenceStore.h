#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Corvel
{

/// Device preferences: a key maps to an int or a float, and each key keeps the type it was last set
/// with. Values live in memory until Save(), which writes the file atomically.
///
/// File format (UTF-8 JSON): {"ints":{"<key>":<int32>,...},"floats":{"<key>":<float32>,...}}.
/// A file that does not read back as exactly that is moved aside and the store starts empty.
class PreferenceStore
{
public:
    static constexpr const char* kFileName = "prefs.json";

    /// Loads `file` if it exists; a damaged one is moved aside (logged) and the store starts empty.
    explicit PreferenceStore(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    /// The int stored under `key`, or `defaultValue` when the key is missing or holds a float.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The float stored under `key`, or `defaultValue` when the key is missing or holds an int.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);

    /// Writes the file when something changed since the last load or save. False (logged) when the
    /// write failed; the changes stay pending and the next Save tries again.
    bool Save();

    const std::filesystem::path& file() const { return m_file; }
    /// Where a damaged file found at load was moved (empty when none was).
    const std::filesystem::path& movedAside() const { return m_movedAside; }

private:
    using Value = std::variant<std::int32_t, float>;

    void Load();
    bool Parse(const std::string& text, std::string& error);

    std::filesystem::path m_file;
    std::filesystem::path m_movedAside;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_unsaved = false;
};

} // namespace Corvel
