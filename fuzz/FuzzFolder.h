#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace Corvel::Fuzz
{

/// A folder of this fuzzing process, on the memory file system when there is one (the loaders flush
/// every file they write, which a disk makes slow), removed when the process ends normally.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "discduel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        m_path = pattern;
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    ~FuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    const std::filesystem::path& path() const { return m_path; }

    /// Empties the folder.
    void Clear() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
        {
            std::filesystem::remove_all(entry.path());
        }
    }

private:
    std::filesystem::path m_path;
};

/// The folder of this fuzzing process, made on first use. From then on the game's log stays quiet:
/// most inputs are damaged files it warns about.
inline const FuzzFolder& ProcessFolder()
{
    static const bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    static const FuzzFolder folder;
    return folder;
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::abort();
    }
}

/// Reports a broken expectation as a crash, with the reason, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what)
{
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace Corvel::Fuzz
