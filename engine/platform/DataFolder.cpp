#include "engine/platform/DataFolder.h"

#include <csignal>
#include <system_error>

#include <SDL.h>

#include "engine/core/Log.h"

namespace Corvel
{

namespace
{
std::filesystem::path Failed(std::string message, std::string* error)
{
    Log::Error("DataFolder", message);
    if (error != nullptr)
    {
        *error = std::move(message);
    }
    return {};
}
} // namespace

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& explicitDir,
                                          std::string* error)
{
    // Under a file-size limit the system raises SIGXFSZ on a write past it, which by default ends the
    // process in the middle of a save. Ignored, the write fails with EFBIG instead and is handled
    // like a full disk: the old files stay and the save is tried again later.
    std::signal(SIGXFSZ, SIG_IGN);
    if (explicitDir.has_value())
    {
        if (explicitDir->empty())
        {
            return Failed("the data folder path is empty", error);
        }
        std::error_code ec;
        std::filesystem::create_directories(*explicitDir, ec);
        if (ec || !std::filesystem::is_directory(*explicitDir, ec))
        {
            return Failed("cannot use \"" + explicitDir->string() +
                              "\" as the data folder: " + (ec ? ec.message() : std::string("not a folder")),
                          error);
        }
        return *explicitDir;
    }

    char* prefPath = SDL_GetPrefPath("Corvel", "DiscDuel");
    if (prefPath == nullptr)
    {
        return Failed(std::string("SDL has no data folder for the game: ") + SDL_GetError(), error);
    }
    std::filesystem::path folder(prefPath);
    SDL_free(prefPath);
    return folder;
}

} // namespace Corvel
