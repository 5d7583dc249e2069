#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;
using Corvel::Testing::WriteBytes;

TEST(DataFolder, CreatesAnExplicitFolderWithItsParents)
{
    TempFolder folder;
    const std::filesystem::path wanted = folder / "a" / "b" / "data";
    std::string error;
    EXPECT_EQ(DataFolder::Resolve(wanted, &error), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_TRUE(error.empty());
    // Resolving an existing folder again is fine.
    EXPECT_EQ(DataFolder::Resolve(wanted), wanted);
}

TEST(DataFolder, RefusesAnExplicitFolderThatCannotExist)
{
    TempFolder folder;
    WriteBytes(folder / "file", "x");
    Log::SetEcho(false);
    std::string error;
    const std::filesystem::path underFile = DataFolder::Resolve(folder / "file" / "data", &error);
    const std::filesystem::path isFile = DataFolder::Resolve(folder / "file");
    Log::SetEcho(true);
    EXPECT_TRUE(underFile.empty());
    EXPECT_NE(error.find("data folder"), std::string::npos) << error;
    EXPECT_TRUE(isFile.empty());
}

TEST(DataFolder, DefaultsToSdlsPerUserFolder)
{
    TempFolder home;
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const std::filesystem::path folder = DataFolder::Resolve(std::nullopt);
    if (saved)
    {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    }
    else
    {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(home / "Corvel" / "DiscDuel"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
