#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvel
{

/// A child run of an executable: its stdout, exit code (-1 when it could not start or did not
/// exit normally), the steady clock (BenchProbe::SteadyNanoseconds) just before it started and the
/// CPU time it used (user and system, all its threads).
struct ChildRun
{
    int exitCode = -1;
    std::string out;
    std::int64_t startedAt = 0;
    double cpuSeconds = 0.0;
};

/// Runs `executable` with `args` and waits for it; its stderr goes to /dev/null.
ChildRun RunChild(const std::filesystem::path& executable, const std::vector<std::string>& args);

} // namespace Corvel
