/*
 * Checks how the data folder is picked and created, and that a save breaking the process's file
 * size limit comes back as a failed result. The first three tests call DataFolder::Resolve with a
 * path or with nothing; an empty returned path means failure. The last one forks, because resource
 * limits and signal handling belong to the whole process and would otherwise affect the tests that
 * follow. The log echo and XDG_DATA_HOME are changed in the test process itself, so they are put
 * back before the expectations run.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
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
    // A regular file stands where a parent folder is needed, so creation has to fail. The second
    // call names the file itself: it exists, but is no folder.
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
    // Copied into a string because setenv may invalidate the pointer from getenv. The optional
    // keeps an unset variable apart from an empty one.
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
    // Both sides are made canonical so that a temporary folder reached through a symbolic link
    // still compares equal.
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(home / "Corvel" / "DiscDuel"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(DataFolder, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProcess)
{
    TempFolder folder;
    const std::filesystem::path file = folder / "data" / "product.sav";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child starts with the system's default for the signal, as a fresh process does.
        std::signal(SIGXFSZ, SIG_DFL);
        Log::SetEcho(false);
        // Each check owns one bit, so the exit status names those that failed: 24 is 8 + 16. All
        // six together give 63, which fits the 8 bits an exit status carries.
        int failures = 0;
        if (DataFolder::Resolve(folder / "data") != folder / "data")
            failures |= 1;
        if (!AtomicFile::WriteAtomically(file, "old"))
            failures |= 2;
        // Set only after the first small write. 1024 bytes leave room for "old" and "new" but not
        // for the 4096 bytes below.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            failures |= 4;
        const FileResult tooLarge = AtomicFile::WriteAtomically(file, std::string(4096, 'x'));
        if (tooLarge.ok || tooLarge.error.find("File too large") == std::string::npos)
            failures |= 8;
        const FileReadResult kept = AtomicFile::ReadAll(file);
        if (!kept.ok || kept.bytes != "old" || std::filesystem::exists(AtomicFile::TemporaryPath(file)))
            failures |= 16;
        // A later save that fits goes through.
        if (!AtomicFile::WriteAtomically(file, "new") || AtomicFile::ReadAll(file).bytes != "new")
            failures |= 32;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}
