#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Corvel
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

/// The debug log. Lines read "ClassName - message" when a class names itself,
/// or the plain text otherwise. Lines go to stderr, and to a capture sink when one is set
/// (tests read what was logged through it).
class Log
{
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view className, std::string_view message);
    static void Warning(std::string_view className, std::string_view message);
    static void Error(std::string_view className, std::string_view message);
    /// A line without a class name ("Not Moving").
    static void Plain(std::string_view message, LogLevel level = LogLevel::Info);

    /// Replaces the capture sink; returns the previous one.
    static Sink SetSink(Sink sink);
    /// When false, lines are not written to stderr (the sink still sees them).
    static void SetEcho(bool echo);

private:
    static void Write(LogLevel level, std::string line);
};

} // namespace Corvel
