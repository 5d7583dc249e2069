/*
 * Funnels all four log calls through Write, which prints to stderr while echo is on and then hands
 * the unprefixed line to the sink, if one is set. Sink and echo flag are function-local statics,
 * so logging also works while other files' globals are still being constructed.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Corvel
{

namespace
{
Log::Sink& SinkSlot()
{
    static Log::Sink sink;
    return sink;
}

bool& EchoSlot()
{
    static bool echo = true;
    return echo;
}

std::string Compose(std::string_view className, std::string_view message)
{
    std::string line;
    // The 3 is the length of the separator, so the appends below need no further allocation.
    line.reserve(className.size() + message.size() + 3);
    line.append(className);
    line.append(" - ");
    line.append(message);
    return line;
}
} // namespace

void Log::Info(std::string_view className, std::string_view message)
{
    Write(LogLevel::Info, Compose(className, message));
}

void Log::Warning(std::string_view className, std::string_view message)
{
    Write(LogLevel::Warning, Compose(className, message));
}

void Log::Error(std::string_view className, std::string_view message)
{
    Write(LogLevel::Error, Compose(className, message));
}

void Log::Plain(std::string_view message, LogLevel level)
{
    Write(level, std::string(message));
}

// Passing an empty Sink turns capture off, as Write tests the slot before calling it.
Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(SinkSlot());
    SinkSlot() = std::move(sink);
    return previous;
}

void Log::SetEcho(bool echo)
{
    EchoSlot() = echo;
}

void Log::Write(LogLevel level, std::string line)
{
    if (EchoSlot())
    {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    }
    if (SinkSlot())
    {
        SinkSlot()(level, line);
    }
}

} // namespace Corvel
