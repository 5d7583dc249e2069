/*
 * Replaces a file as a whole: the new bytes go to a temporary file beside the target, are flushed,
 * and are then renamed over it, after which the folder is flushed too. If a verifier is given, the
 * old content becomes the backup when it passes and is moved to a time-stamped name when it does
 * not. Reading is capped in size and limited to regular files. The temporary name depends only on
 * the target, so writes to one target must not overlap. The two hooks are process-wide and are
 * read without a lock.
 */
#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace Corvel
{

namespace
{
// A static inside a function is built on first use, so a hook can be set even while other globals
// are still being initialised. The returned reference lets the setter and the caller share one
// slot.
AtomicFile::WriteHook& WriteHookSlot()
{
    static AtomicFile::WriteHook hook;
    return hook;
}

AtomicFile::StepHook& StepHookSlot()
{
    static AtomicFile::StepHook hook;
    return hook;
}

void Reached(const std::filesystem::path& target, AtomicFileStep step)
{
    if (StepHookSlot())
    {
        StepHookSlot()(target, step);
    }
}

std::string Reason(int error)
{
    return std::generic_category().message(error);
}

// Fills in only the message; the success paths are the ones that set ok.
FileResult Failure(std::string message)
{
    FileResult result;
    result.error = std::move(message);
    return result;
}

std::string Quoted(const std::filesystem::path& path)
{
    // Appending rather than `"\"" + text + "\""` sidesteps a false -Wrestrict of g++ 12 at -O3.
    std::string text(1, '"');
    text += path.string();
    text += '"';
    return text;
}

// A hook replaces the system call entirely and must report as write does: a byte count, or a
// negative value with errno set.
std::ptrdiff_t WriteSome(int fd, const void* data, std::size_t size)
{
    if (WriteHookSlot())
    {
        return WriteHookSlot()(fd, data, size);
    }
    return ::write(fd, data, size);
}

/// Writes every byte, looping on short writes and interrupted calls. Returns 0 or an errno value.
int WriteAll(int fd, std::string_view bytes)
{
    const char* cursor = bytes.data();
    std::size_t remaining = bytes.size();
    while (remaining > 0)
    {
        // Cleared so that a hook that fails without setting errno is reported as EIO below, not as
        // some older error.
        errno = 0;
        const std::ptrdiff_t written = WriteSome(fd, cursor, remaining);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return errno != 0 ? errno : EIO;
        }
        if (written == 0)
        {
            // A write that makes no progress would loop forever; the device is as good as full.
            return ENOSPC;
        }
        // A short write continues where it stopped: with 10 bytes to write and 4 accepted, the
        // next call gets the last 6.
        cursor += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return 0;
}

int FsyncFolder(const std::filesystem::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder. Flushing the
    // folder is what makes a rename in it last through a power loss.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return errno;
    }
    int error = 0;
    if (::fsync(fd) != 0)
    {
        error = errno;
    }
    // The descriptor is closed in either case, but an earlier fsync error is the one kept.
    if (::close(fd) != 0 && error == 0)
    {
        error = errno;
    }
    return error;
}

std::string UtcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 16 characters and a terminator, and holds no colon or space that would be
    // awkward in a file name.
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix)
{
    std::filesystem::path result = file;
    // Appends to the name without a separator, so "save.dat" becomes "save.dat.bak" in the same
    // folder. Staying in one folder keeps the later renames within one file system.
    result += suffix;
    return result;
}
} // namespace

std::filesystem::path AtomicFile::BackupPath(const std::filesystem::path& file)
{
    return WithSuffix(file, ".bak");
}

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& file)
{
    return WithSuffix(file, ".tmp");
}

void AtomicFile::SetWriteHook(WriteHook hook)
{
    WriteHookSlot() = std::move(hook);
}

void AtomicFile::SetStepHook(StepHook hook)
{
    StepHookSlot() = std::move(hook);
}

FileReadResult AtomicFile::ReadAll(const std::filesystem::path& path)
{
    FileReadResult result;
    // Non-blocking, so that opening a FIFO put in the file's place returns at once instead of waiting
    // for a writer; the descriptor is then checked to be a regular file before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        // Lets a caller tell a file that does not exist from one that cannot be opened.
        result.missing = error == ENOENT;
        result.error = "cannot open " + Quoted(path) + ": " + Reason(error);
        return result;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
    {
        // The message is built before close, which may overwrite errno.
        result.error = "cannot inspect " + Quoted(path) + ": " + Reason(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode))
    {
        result.error = Quoted(path) + " is not a regular file";
        ::close(fd);
        return result;
    }
    const std::size_t limit = kMaxReadSize;
    // The sign is tested first, because a negative size would turn into a huge unsigned number.
    // The check also comes before the reserve, so an oversized file costs no memory.
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > limit)
    {
        result.error = Quoted(path) + " is larger than " + std::to_string(limit) + " bytes";
        ::close(fd);
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[16384];
    int error = 0;
    bool tooLarge = false;
    for (;;)
    {
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            error = errno;
            break;
        }
        if (count == 0)
        {
            break;
        }
        // Tested before appending, so the buffer stays within the limit: with a limit of 100 and
        // 90 bytes held, 10 more fit and 11 end the read.
        if (bytes.size() + static_cast<std::size_t>(count) > limit)
        {
            // The file grew past the limit while it was read.
            tooLarge = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (tooLarge)
    {
        result.error = Quoted(path) + " is larger than " + std::to_string(limit) + " bytes";
        return result;
    }
    if (error != 0)
    {
        result.error = "cannot read " + Quoted(path) + ": " + Reason(error);
        return result;
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

FileResult AtomicFile::MoveAside(const std::filesystem::path& file)
{
    const std::string base = ".damaged-" + UtcStamp();
    std::filesystem::path aside = WithSuffix(file, base);
    std::error_code ec;
    // Tries the plain stamp, then "-2" up to "-1000", as rename would silently replace an existing
    // file. exists() returns false on an error, so ec is tested as well to enter the loop and fail
    // there.
    for (int counter = 2; std::filesystem::exists(aside, ec) || ec; ++counter)
    {
        if (ec || counter > 1000)
        {
            return Failure("cannot find a free name to move " + Quoted(file) + " aside");
        }
        aside = WithSuffix(file, base + "-" + std::to_string(counter));
    }
    std::filesystem::rename(file, aside, ec);
    if (ec)
    {
        return Failure("cannot move " + Quoted(file) + " aside: " + ec.message());
    }
    FileResult result;
    result.ok = true;
    result.movedAside = aside;
    const int syncError = FsyncFolder(file.parent_path());
    // Only a warning, since the file already has its new name and the caller needs that path.
    if (syncError != 0)
    {
        Log::Warning("AtomicFile", "cannot flush the folder of " + Quoted(file) + ": " + Reason(syncError));
    }
    return result;
}

FileResult AtomicFile::FinishInterruptedWrite(const std::filesystem::path& target)
{
    const std::filesystem::path temporary = TemporaryPath(target);
    std::error_code ec;
    // The temporary's content is not examined here, so the caller must already know that it is
    // complete. If the rename fails, the target stays as it was.
    std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        return Failure("cannot rename " + Quoted(temporary) + " to " + Quoted(target) + ": " + ec.message());
    }
    const int error = FsyncFolder(target.parent_path());
    if (error != 0)
    {
        return Failure("cannot flush the folder of " + Quoted(target) + ": " + Reason(error));
    }
    FileResult result;
    result.ok = true;
    return result;
}

FileResult AtomicFile::WriteAtomically(const std::filesystem::path& target, std::string_view bytes,
                                       const Verifier& keepCurrentAsBackup)
{
    const std::filesystem::path temporary = TemporaryPath(target);
    // O_TRUNC discards whatever an earlier interrupted write left under this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        return Failure("cannot create " + Quoted(temporary) + ": " + Reason(errno));
    }
    Reached(target, AtomicFileStep::TemporaryCreated);

    int error = WriteAll(fd, bytes);
    std::string step = "write";
    if (error == 0)
    {
        Reached(target, AtomicFileStep::TemporaryWritten);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at an empty or partial file.
    if (error == 0 && ::fsync(fd) != 0)
    {
        error = errno;
        step = "flush";
    }
    // close() can report a deferred write error (NFS, quotas), so its result counts too.
    if (::close(fd) != 0 && error == 0)
    {
        error = errno;
        step = "close";
    }
    if (error != 0)
    {
        ::unlink(temporary.c_str());
        return Failure("cannot " + step + " " + Quoted(temporary) + ": " + Reason(error));
    }
    Reached(target, AtomicFileStep::TemporaryClosed);

    FileResult result;
    std::error_code ec;
    // Without a verifier the old content gets no backup and is simply replaced by the final
    // rename.
    if (keepCurrentAsBackup && std::filesystem::exists(target, ec))
    {
        const FileReadResult current = ReadAll(target);
        // Only content that was read and verified may replace the previous backup, so a damaged
        // target cannot push out a good one.
        if (current.ok && keepCurrentAsBackup(current.bytes))
        {
            // From here until the final rename no file has the target's name: the old content is
            // in the backup and the complete new content in the temporary, which
            // FinishInterruptedWrite can put in place.
            std::filesystem::rename(target, BackupPath(target), ec);
            if (ec)
            {
                ::unlink(temporary.c_str());
                return Failure("cannot keep " + Quoted(target) + " as the backup: " + ec.message());
            }
            Reached(target, AtomicFileStep::BackupKept);
        }
        else
        {
            const FileResult aside = MoveAside(target);
            if (!aside.ok)
            {
                ::unlink(temporary.c_str());
                return aside;
            }
            Log::Warning("AtomicFile", Quoted(target) + " did not verify; moved aside to " +
                                           Quoted(aside.movedAside) + " instead of becoming the backup");
            result.movedAside = aside.movedAside;
        }
    }

    // The rename swaps the name in one step, so a reader opening the target finds either the whole
    // old file or the whole new one.
    std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        ::unlink(temporary.c_str());
        return Failure("cannot rename " + Quoted(temporary) + " to " + Quoted(target) + ": " + ec.message());
    }
    Reached(target, AtomicFileStep::Renamed);
    error = FsyncFolder(target.parent_path());
    // The target already holds the new bytes at this point; the failure says only that the rename
    // may not survive a power loss.
    if (error != 0)
    {
        return Failure("cannot flush the folder of " + Quoted(target) + ": " + Reason(error));
    }
    Reached(target, AtomicFileStep::FolderFlushed);
    result.ok = true;
    return result;
}

} // namespace Corvel
