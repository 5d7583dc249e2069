/*
 * Turns a STEP:N text into a plan and kills the process when the N-th save of the progress file
 * gets that far. Two AtomicFile hooks do the work: the step hook counts saves and dies at a named
 * step, while the write hook performs the write and can stop halfway. They share a flag set by the
 * step hook, because the write hook receives only a descriptor and bytes and cannot tell which
 * file is being written.
 */
#include "game/devtools/SaveKillSwitch.h"

#include <array>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/app/SavedDatas.h"

namespace Corvel
{

namespace
{
struct NamedStep
{
    const char* name;
    std::optional<AtomicFileStep> step;
};

constexpr std::array<NamedStep, 7> kSteps = {{
    {"created", AtomicFileStep::TemporaryCreated},
    {"half-written", std::nullopt},
    {"written", AtomicFileStep::TemporaryWritten},
    {"closed", AtomicFileStep::TemporaryClosed},
    {"backup-kept", AtomicFileStep::BackupKept},
    {"renamed", AtomicFileStep::Renamed},
    {"flushed", AtomicFileStep::FolderFlushed},
}};

std::string NameOf(const std::optional<AtomicFileStep>& step)
{
    for (const NamedStep& named : kSteps)
    {
        // Two empty optionals compare equal, so a plan without a step finds "half-written".
        if (named.step == step)
        {
            return named.name;
        }
    }
    return "?";
}

[[noreturn]] void Die(const SaveKillSwitch::Plan& plan)
{
    // Logged first, since nothing of the process runs after SIGKILL, neither destructors nor exit
    // handlers.
    Log::Warning("SaveKillSwitch",
                 "killing the process at " + NameOf(plan.step) + " of save " + std::to_string(plan.save));
    std::raise(SIGKILL);
    // SIGKILL cannot be caught or ignored; this only keeps the compiler's promise.
    std::_Exit(137);
}

bool IsSaveFile(const std::filesystem::path& target)
{
    return target.filename() == SavedDatas::FILENAME;
}
} // namespace

std::string_view SaveKillSwitch::StepNames()
{
    return "created, half-written, written, closed, backup-kept, renamed, flushed";
}

std::optional<SaveKillSwitch::Plan> SaveKillSwitch::Parse(std::string_view text, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::optional<Plan>
    {
        if (error != nullptr)
        {
            *error = std::string(kVariable) + "=\"" + std::string(text) + "\": " + why;
        }
        return std::nullopt;
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
    {
        return fail("expected STEP:N");
    }
    const std::string_view name = text.substr(0, colon);
    const std::string_view count = text.substr(colon + 1);
    Plan plan;
    bool known = false;
    for (const NamedStep& named : kSteps)
    {
        if (name == named.name)
        {
            plan.step = named.step;
            known = true;
        }
    }
    if (!known)
    {
        return fail("STEP is one of " + std::string(StepNames()));
    }
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), plan.save);
    // from_chars stops at the first character it cannot use, so the end is compared too:
    // "written:2" gives save 2, while "written:2x", "written:" and "written:0" are refused.
    if (ec != std::errc{} || end != count.data() + count.size() || plan.save < 1)
    {
        return fail("N is a whole number of at least 1");
    }
    return plan;
}

void SaveKillSwitch::Arm(const Plan& plan)
{
    // Saves of the progress file seen so far, and whether the current one dies in its write.
    auto saves = std::make_shared<int>(0);
    // Both values are held by shared pointers because the lambdas outlive this call and every copy
    // of them must see the same state.
    auto dieInWrite = std::make_shared<bool>(false);
    AtomicFile::SetStepHook(
        [plan, saves, dieInWrite](const std::filesystem::path& target, AtomicFileStep step)
        {
            if (!IsSaveFile(target))
            {
                return;
            }
            if (step == AtomicFileStep::TemporaryCreated)
            {
                // Counted at a save's first step, so the count already equals N at every step of
                // the N-th save.
                ++*saves;
            }
            if (*saves != plan.save)
            {
                return;
            }
            // Without a step, the flag is up only from the temporary file's creation to the next
            // step, which is when its bytes are written.
            if (!plan.step)
            {
                *dieInWrite = step == AtomicFileStep::TemporaryCreated;
                return;
            }
            if (step == *plan.step)
            {
                Die(plan);
            }
        });
    AtomicFile::SetWriteHook(
        [plan, dieInWrite](int fd, const void* data, std::size_t size) -> std::ptrdiff_t
        {
            if (*dieInWrite)
            {
                // Half of the bytes reach the file, then the process dies.
                const std::size_t half = size / 2;
                // A 1001-byte write leaves 500 bytes in the file; a 1-byte write leaves none, and
                // the process dies either way.
                if (half > 0 && ::write(fd, data, half) < 0)
                {
                    Log::Warning("SaveKillSwitch", "the half write failed");
                }
                Die(plan);
            }
            return ::write(fd, data, size);
        });
}

void SaveKillSwitch::Disarm()
{
    AtomicFile::SetStepHook({});
    AtomicFile::SetWriteHook({});
}

bool SaveKillSwitch::ArmFromEnvironment(std::string* error)
{
    const char* value = std::getenv(kVariable);
    if (value == nullptr)
    {
        // An unset variable counts as success, with no hooks installed.
        return true;
    }
    const std::optional<Plan> plan = Parse(value, error);
    if (!plan)
    {
        return false;
    }
    Arm(*plan);
    return true;
}

} // namespace Corvel
