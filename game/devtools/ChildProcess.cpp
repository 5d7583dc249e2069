/*
 * Starts a program with its stdout on a pipe, collects what it prints until end of file, then
 * reaps it for its exit code and CPU time. The order matters: the parent closes its write end
 * before reading, or end of file would never come, and it reads before it waits, or a child that
 * fills the pipe would block forever.
 */
#include "game/devtools/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "game/devtools/BenchProbe.h"

extern char** environ;

namespace Corvel
{

ChildRun RunChild(const std::filesystem::path& executable, const std::vector<std::string>& args)
{
    ChildRun run;
    int pipeFds[2];
    // Close-on-exec on both ends leaves the child just the copy that adddup2 puts on its stdout.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = executable.string();
    // argv needs writable characters, so the arguments are copied; the vector must not grow once
    // argv points into it.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& arg : storage)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    run.startedAt = BenchProbe::SteadyNanoseconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
        {
            run.out.append(buffer, static_cast<std::size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
    {
    }
    // A child ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

} // namespace Corvel
