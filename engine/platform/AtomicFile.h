#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Corvel
{

/// The outcome of a file operation. These helpers never throw: every failure comes back here,
/// with a message naming the file and the system's reason.
struct FileResult
{
    bool ok = false;
    std::string error;
    /// Where a damaged file was moved, when the operation moved one aside.
    std::filesystem::path movedAside;

    explicit operator bool() const { return ok; }
};

struct FileReadResult
{
    bool ok = false;
    /// True when the file does not exist (ok is then false and error explains).
    bool missing = false;
    std::string bytes;
    std::string error;

    explicit operator bool() const { return ok; }
};

/// The steps of AtomicFile::WriteAtomically, in the order a write reaches them.
enum class AtomicFileStep
{
    TemporaryCreated, ///< "<name>.tmp" created and emptied, nothing written yet
    TemporaryWritten, ///< every byte written, not yet flushed to disk
    TemporaryClosed,  ///< flushed and closed; the target is untouched
    BackupKept,       ///< the current file became "<name>.bak"; the target name is free
    Renamed,          ///< the new file holds the target name; the folder is not flushed yet
    FolderFlushed,    ///< the replacement is complete and on disk
};

/// Crash-safe file replacement for small data files (save file, preferences).
///
/// WriteAtomically writes the new bytes to "<name>.tmp" in the same folder (looping on short
/// writes), flushes it to disk and closes it, then optionally keeps the current file as
/// "<name>.bak", renames the temporary file over the real name and flushes the folder. A crash or a
/// full disk at any point leaves either the old file or the new one in place, never a mix.
class AtomicFile
{
public:
    /// Says whether the bytes of the current file are good. Only a file that passes is rotated into
    /// the backup, so a damaged file can never overwrite a good backup.
    using Verifier = std::function<bool(std::string_view currentBytes)>;
    /// Stands in for ::write(2) in tests (short writes, a full disk). Same contract: bytes written,
    /// or -1 with errno set.
    using WriteHook = std::function<std::ptrdiff_t(int fd, const void* data, std::size_t size)>;

    /// Replaces `target` with `bytes`. With `keepCurrentAsBackup`, an existing target that passes it
    /// becomes the backup first; one that fails it is moved aside as damaged (reported in
    /// `movedAside`) and the backup is left alone. Without it, the current file is simply replaced.
    /// The folder must exist.
    static FileResult WriteAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      const Verifier& keepCurrentAsBackup = {});

    /// The largest file ReadAll accepts, far above any real save or preference file.
    static constexpr std::size_t kMaxReadSize = 16u * 1024u * 1024u;

    /// Reads a whole regular file (links followed) of at most kMaxReadSize bytes. Anything else (a
    /// FIFO, a device, a folder, a larger file) fails with a message and is never waited on.
    static FileReadResult ReadAll(const std::filesystem::path& path);

    /// Moves a damaged file to "<name>.damaged-<UTC yyyymmddThhmmssZ>" (with "-2", "-3", ... when that
    /// name is taken) so it can be inspected later; a damaged file is never deleted.
    static FileResult MoveAside(const std::filesystem::path& file);

    /// "<name>.bak" beside the file.
    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    /// "<name>.tmp" beside the file.
    static std::filesystem::path TemporaryPath(const std::filesystem::path& file);

    /// Called as WriteAtomically reaches each step, with the target's path. Lets the kill test stop
    /// a process between the steps.
    using StepHook = std::function<void(const std::filesystem::path& target, AtomicFileStep step)>;

    /// Finishes a replacement cut off after BackupKept: renames "<name>.tmp" over the missing
    /// target and flushes the folder. The caller has verified the temporary file; rewriting it
    /// instead would empty the only copy of the newest data before writing it again.
    static FileResult FinishInterruptedWrite(const std::filesystem::path& target);

    /// Replaces the low-level write for tests; an empty hook restores ::write.
    static void SetWriteHook(WriteHook hook);
    /// Sets the step hook; an empty hook removes it.
    static void SetStepHook(StepHook hook);
};

} // namespace Corvel
