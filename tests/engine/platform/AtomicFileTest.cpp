/*
 * Checks replacing a file by way of a temporary one, what becomes of the old contents, and reading
 * files back. The tests put known bytes into a temporary folder, call AtomicFile and compare what
 * the folder holds afterwards. A verifier passed to the write decides whether the current file
 * becomes the backup or is moved aside as damaged. Two hooks open up the inside of a write: one
 * stands in for the system's write to imitate failures, the other reports each step. Both outlive
 * the call that sets them, so guards clear them when a test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::ReadBytes;
using Corvel::Testing::TempFolder;
using Corvel::Testing::WriteBytes;

namespace
{
/// Restores the real ::write however the test ends.
struct WriteHookGuard
{
    // Hooks in these tests capture local variables by reference. Declare the guard after those
    // variables, so that it is destroyed, and the hook removed, before they are.
    explicit WriteHookGuard(AtomicFile::WriteHook hook) { AtomicFile::SetWriteHook(std::move(hook)); }
    ~WriteHookGuard() { AtomicFile::SetWriteHook({}); }
};

class AtomicFileTest : public ::testing::Test
{
protected:
    // The echo setting is global to the process, so TearDown has to turn it on again for the tests
    // that follow.
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    // Must be declared before file, whose initialiser uses it: members are initialised in the
    // order of declaration.
    TempFolder folder;
    std::filesystem::path file = folder / "data.bin";
    // A verifier receives the bytes of the current file and says whether they deserve to become
    // the backup. These two give a fixed answer whatever the bytes are.
    AtomicFile::Verifier acceptAll = [](std::string_view) { return true; };
    AtomicFile::Verifier rejectAll = [](std::string_view) { return false; };
};
} // namespace

TEST_F(AtomicFileTest, WritesANewFileAndLeavesNoTemporary)
{
    const FileResult result = AtomicFile::WriteAtomically(file, "first", acceptAll);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadBytes(file), "first");
    // With no earlier file there is nothing to back up, so neither a .tmp nor a .bak may remain
    // next to the target.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(AtomicFileTest, KeepsAVerifiedCurrentFileAsTheBackup)
{
    WriteBytes(file, "old good");
    WriteBytes(AtomicFile::BackupPath(file), "older");
    std::string seen;
    // The captured string shows that the verifier sees the bytes about to be replaced, not the new
    // ones. Its yes turns "old good" into the backup and drops "older", so one earlier generation
    // is kept.
    const FileResult result = AtomicFile::WriteAtomically(file, "new",
                                                          [&](std::string_view current)
                                                          {
                                                              seen = std::string(current);
                                                              return true;
                                                          });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(seen, "old good");
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ReadBytes(folder / "data.bin.bak"), "old good");
    EXPECT_TRUE(result.movedAside.empty());
}

TEST_F(AtomicFileTest, NeverRotatesAnUnverifiedFileIntoTheBackup)
{
    WriteBytes(file, "damaged");
    WriteBytes(AtomicFile::BackupPath(file), "good backup");
    // The verifier's no keeps the damaged bytes from overwriting the good backup. They are not
    // lost either: movedAside gives the name they were kept under.
    const FileResult result = AtomicFile::WriteAtomically(file, "new", rejectAll);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ReadBytes(AtomicFile::BackupPath(file)), "good backup");
    ASSERT_FALSE(result.movedAside.empty());
    EXPECT_EQ(ReadBytes(result.movedAside), "damaged");
    EXPECT_EQ(folder.Entries("data.bin.damaged-").size(), 1u);
}

TEST_F(AtomicFileTest, WithoutAVerifierTheCurrentFileIsReplaced)
{
    WriteBytes(file, "old");
    // Without a verifier the old bytes are neither judged nor kept, so no backup and no damaged
    // copy appears.
    ASSERT_TRUE(AtomicFile::WriteAtomically(file, "new").ok);
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(AtomicFileTest, EachStepIsReportedWithTheFilesItsNameDescribes)
{
    // What the folder holds when each step is reported: the target, the temporary file, the backup.
    struct Seen
    {
        AtomicFileStep step;
        std::string target, temporary, backup;
        bool operator==(const Seen&) const = default;
    };
    // A dash stands for a file that does not exist, which keeps it apart from an empty one, such
    // as the temporary just after its creation.
    const auto bytesOr = [](const std::filesystem::path& path)
    { return std::filesystem::exists(path) ? ReadBytes(path) : std::string("-"); };
    std::vector<Seen> seen;
    // The step hook refers to local variables, and an ASSERT may leave the test early. This guard
    // is declared after the list it fills, so the hook is gone before the list is.
    struct StepHookGuard
    {
        ~StepHookGuard() { AtomicFile::SetStepHook({}); }
    } restore;
    AtomicFile::SetStepHook(
        [&](const std::filesystem::path& target, AtomicFileStep step)
        {
            EXPECT_EQ(target, file);
            seen.push_back({step, bytesOr(file), bytesOr(AtomicFile::TemporaryPath(file)),
                            bytesOr(AtomicFile::BackupPath(file))});
        });
    using S = AtomicFileStep;
    // The rows spell out the order that protects the data: the new bytes are complete and closed
    // in the temporary before the target is touched. At BackupKept the target is missing for a
    // moment, but both contents exist, "new" in the temporary and "old" in the backup.
    const struct
    {
        const char* name;
        const char* current; ///< nullptr: no current file
        // When false, the old file is moved aside without a step of its own being reported, so the
        // target goes from "old" straight to "new" and the backup stays "older".
        bool verifies;
        std::vector<Seen> expected;
    } cases[] = {
        {"a first write",
         nullptr,
         true,
         {{S::TemporaryCreated, "-", "", "-"},
          {S::TemporaryWritten, "-", "new", "-"},
          {S::TemporaryClosed, "-", "new", "-"},
          {S::Renamed, "new", "-", "-"},
          {S::FolderFlushed, "new", "-", "-"}}},
        {"a verified current file",
         "old",
         true,
         {{S::TemporaryCreated, "old", "", "older"},
          {S::TemporaryWritten, "old", "new", "older"},
          {S::TemporaryClosed, "old", "new", "older"},
          {S::BackupKept, "-", "new", "old"},
          {S::Renamed, "new", "-", "old"},
          {S::FolderFlushed, "new", "-", "old"}}},
        {"a damaged current file",
         "old",
         false,
         {{S::TemporaryCreated, "old", "", "older"},
          {S::TemporaryWritten, "old", "new", "older"},
          {S::TemporaryClosed, "old", "new", "older"},
          {S::Renamed, "new", "-", "older"},
          {S::FolderFlushed, "new", "-", "older"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs its own starting state, since the one before leaves a target and perhaps
        // a changed backup. The first case has neither file, so the backup written here is removed
        // again.
        std::filesystem::remove(file);
        WriteBytes(AtomicFile::BackupPath(file), "older");
        if (c.current == nullptr)
        {
            std::filesystem::remove(AtomicFile::BackupPath(file));
        }
        else
        {
            WriteBytes(file, c.current);
        }
        seen.clear();
        ASSERT_TRUE(AtomicFile::WriteAtomically(file, "new", c.verifies ? acceptAll : rejectAll).ok);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(AtomicFileTest, LoopsOnShortAndInterruptedWrites)
{
    int calls = 0;
    WriteHookGuard guard(
        [&](int fd, const void* data, std::size_t size) -> std::ptrdiff_t
        {
            // Every third call acts as if a signal had interrupted it, and the others pass on at
            // most 7 bytes. The writer has to retry after EINTR and continue where a short write
            // ended.
            if (++calls % 3 == 0)
            {
                errno = EINTR;
                return -1;
            }
            return ::write(fd, data, std::min<std::size_t>(size, 7));
        });
    const std::string bytes(1000, 'q');
    ASSERT_TRUE(AtomicFile::WriteAtomically(file, bytes).ok);
    EXPECT_EQ(ReadBytes(file), bytes);
    // 1000 bytes in pieces of 7 take 143 successful calls, and with every third call interrupted
    // about 214 in all. A count this high proves that the hook was really used.
    EXPECT_GT(calls, 140);
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileAndTheBackupUntouched)
{
    WriteBytes(file, "old good");
    WriteBytes(AtomicFile::BackupPath(file), "older");
    std::size_t total = 0;
    WriteHookGuard guard(
        [&](int fd, const void* data, std::size_t size) -> std::ptrdiff_t
        {
            // The imitated disk has room for 10 bytes. Of the 64 requested, the first call writes
            // 10 and the next fails, so the error strikes with the temporary partly written.
            if (total >= 10)
            {
                errno = ENOSPC;
                return -1;
            }
            const std::size_t n = std::min<std::size_t>(size, 10 - total);
            total += n;
            return ::write(fd, data, n);
        });
    const FileResult result = AtomicFile::WriteAtomically(file, std::string(64, 'n'), acceptAll);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("No space left on device"), std::string::npos) << result.error;
    // The write failed while only the temporary had been touched, so the target and the backup
    // keep their bytes and the partial temporary is removed.
    EXPECT_EQ(ReadBytes(file), "old good");
    EXPECT_EQ(ReadBytes(AtomicFile::BackupPath(file)), "older");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(file)));
}

TEST_F(AtomicFileTest, AWriteThatMakesNoProgressFailsInsteadOfLooping)
{
    // Zero is neither an error nor progress. A loop that stopped only on negative results would
    // ask again for ever and hang the test.
    WriteHookGuard guard([](int, const void*, std::size_t) -> std::ptrdiff_t { return 0; });
    const FileResult result = AtomicFile::WriteAtomically(file, "bytes");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(AtomicFileTest, FailsWithAMessageWhenTheFolderCannotHoldFiles)
{
    WriteBytes(folder / "blocker", "a regular file");
    // Nothing can be created below a regular file. The message must name the temporary, because
    // that is the file the write tries to create first.
    const std::filesystem::path impossible = folder / "blocker" / "data.bin";
    const FileResult result = AtomicFile::WriteAtomically(impossible, "bytes", acceptAll);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("data.bin.tmp"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("Not a directory"), std::string::npos) << result.error;
}

TEST_F(AtomicFileTest, ReadAllTellsAMissingFileFromAnUnreadableOne)
{
    const FileReadResult missing = AtomicFile::ReadAll(file);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.missing);

    // A folder of that name exists but cannot be read as a file, so missing stays false and the
    // error says why. Being empty, it can be removed to free the name.
    std::filesystem::create_directory(file);
    const FileReadResult folderRead = AtomicFile::ReadAll(file);
    EXPECT_FALSE(folderRead.ok);
    EXPECT_FALSE(folderRead.missing);
    EXPECT_FALSE(folderRead.error.empty());
    std::filesystem::remove(file);

    // The explicit length of 7 keeps the leading zero byte, which would otherwise end the string
    // at once. The bytes after it check that binary data comes back unchanged, and the 50000 more
    // that a longer file is read to its end.
    const std::string bytes = std::string("\0\x01\xFFtext", 7) + std::string(50000, 'z');
    WriteBytes(file, bytes);
    const FileReadResult read = AtomicFile::ReadAll(file);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.bytes, bytes);
}

TEST_F(AtomicFileTest, ReadAllRefusesSpecialAndOversizedFilesWithoutWaiting)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const std::filesystem::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has no writer can block, and /dev/zero never ends, so ReadAll has to
    // refuse by file type before reading. The links show that the type of what they point to is
    // what counts.
    const std::vector<Case> cases = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to a FIFO",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(fifo, p); },
         "not a regular file"},
        {"a link to /dev/zero",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a file over the limit",
         [](const std::filesystem::path& p)
         {
             WriteBytes(p, "x");
             // Grows the file to one byte past the limit without the test having to write that
             // much data.
             std::filesystem::resize_file(p, AtomicFile::kMaxReadSize + 1);
         },
         "larger than"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / "special";
        c.make(path);
        const FileReadResult read = AtomicFile::ReadAll(path);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.missing);
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        // The cases share one path, which must be free for the next. For a link this deletes the
        // link and not its target.
        std::filesystem::remove(path);
    }

    // A file exactly at the limit is still read.
    WriteBytes(file, "x");
    std::filesystem::resize_file(file, AtomicFile::kMaxReadSize);
    const FileReadResult atLimit = AtomicFile::ReadAll(file);
    ASSERT_TRUE(atLimit.ok) << atLimit.error;
    EXPECT_EQ(atLimit.bytes.size(), AtomicFile::kMaxReadSize);
}

TEST_F(AtomicFileTest, AFifoInPlaceOfTheCurrentFileIsMovedAsideNotReadOrDeleted)
{
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // The verifier would accept any bytes, so the absence of a backup shows that being a FIFO
    // alone is enough to have it moved aside.
    const FileResult result = AtomicFile::WriteAtomically(file, "new", acceptAll);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::BackupPath(file)));
    ASSERT_FALSE(result.movedAside.empty());
    // symlink_status examines the entry itself without opening it, so this check cannot block on
    // the FIFO.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(result.movedAside)));
}

TEST_F(AtomicFileTest, MoveAsideKeepsEveryDamagedCopyUnderItsOwnName)
{
    WriteBytes(file, "first damage");
    const FileResult first = AtomicFile::MoveAside(file);
    WriteBytes(file, "second damage");
    // Follows the first move at once, so a name that depended on a coarse clock alone would repeat
    // and overwrite the first copy.
    const FileResult second = AtomicFile::MoveAside(file);
    ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
    EXPECT_NE(first.movedAside, second.movedAside);
    EXPECT_TRUE(first.movedAside.filename().string().starts_with("data.bin.damaged-"));
    EXPECT_EQ(ReadBytes(first.movedAside), "first damage");
    EXPECT_EQ(ReadBytes(second.movedAside), "second damage");
    EXPECT_FALSE(std::filesystem::exists(file));

    // The file is already gone, and having nothing to move counts as a failure with a message, not
    // as a silent success.
    const FileResult none = AtomicFile::MoveAside(file);
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.error.empty());
}
