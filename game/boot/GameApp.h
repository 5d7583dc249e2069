#pragma once

#include <filesystem>
#include <optional>

#include "game/boot/GameOptions.h"

namespace Corvel
{

/// Boots the game as the options say and runs it; returns the process exit code.
int RunGame(const GameOptions& options, const char* argv0 = nullptr);

/// The content folder: the option, else $DISCDUEL_CONTENT, else the one beside the executable or
/// the working folder.
std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& option,
                                        const char* argv0);

} // namespace Corvel
