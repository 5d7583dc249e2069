#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AtomicFile.h"

namespace Corvel
{

/// A development aid for the kill test (tools/killtest): the game kills itself with SIGKILL at a
/// chosen step of a chosen save of the progress file, so that the test can cut a save between any
/// two of its steps instead of only where a timed kill happens to land.
///
/// It is armed only by the environment variable DISCDUEL_KILL_AT_SAVE_STEP="STEP:N" (the N-th save
/// of "product.sav" in this process, counting the one made at load, dies at STEP). Without the
/// variable nothing is installed and saves run as always.
class SaveKillSwitch
{
public:
    static constexpr const char* kVariable = "DISCDUEL_KILL_AT_SAVE_STEP";

    /// Where a save dies: after an AtomicFile step, or halfway through writing the temporary file.
    struct Plan
    {
        std::optional<AtomicFileStep> step; ///< empty: halfway through the write
        int save = 1;                       ///< 1 for the first save of the process
    };

    /// The steps by name, in the order a save reaches them: "created", "half-written", "written",
    /// "closed", "backup-kept", "renamed", "flushed".
    static std::string_view StepNames();

    /// Reads "STEP:N". An empty answer with `error` set when the text is not such a plan.
    static std::optional<Plan> Parse(std::string_view text, std::string* error);

    /// Installs the kill for `plan` (replacing AtomicFile's step and write hooks).
    static void Arm(const Plan& plan);
    /// Removes the hooks Arm installed.
    static void Disarm();

    /// Arms from the environment variable when it is set. False with `error` set when its value is
    /// not a plan; true when it is unset or armed.
    static bool ArmFromEnvironment(std::string* error);
};

} // namespace Corvel
