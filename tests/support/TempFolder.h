/*
 * Gives a test its own folder on disk for as long as a TempFolder lives, with helpers to list it
 * and to read and write whole files as raw bytes. The constructor makes the folder, paths are
 * built with the / operator, and the destructor deletes the tree.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvel::Testing
{

/// A fresh, empty folder under the system's temporary folder, removed with everything in it when
/// the object goes.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "discduel-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern then holds the real path.
        if (mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = pattern;
    }
    // Not copyable: two owners would both delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        // With an error code, a failed removal is ignored instead of throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    /// Names of the entries in the folder starting with `prefix`.
    std::vector<std::string> Entries(const std::string& prefix = {}) const
    {
        // Direct children only, subfolders included, in no set order; an empty prefix matches
        // every name.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
        {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix))
            {
                names.push_back(name);
            }
        }
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace Corvel::Testing
