#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Corvel
{

/// The persistent data folder that holds the save file and the preferences.
class DataFolder
{
public:
    /// `explicitDir` (the --data-dir option), created with its parents when missing; otherwise SDL's
    /// per-user folder for the game ("Corvel/DiscDuel" under the platform's data location), which SDL
    /// creates. Returns an empty path when neither can be had, with the reason in `error` (and logged).
    /// Called once at start-up; it also sets SIGXFSZ to be ignored, so that a write refused by a
    /// file-size limit fails with EFBIG like a full disk instead of killing the process.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& explicitDir,
                                         std::string* error = nullptr);
};

} // namespace Corvel
