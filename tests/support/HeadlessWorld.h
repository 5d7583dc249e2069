#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Corvel::Testing
{

/// A runtime that steps frames of a fixed virtual length, as the headless game does.
class HeadlessWorld
{
public:
    explicit HeadlessWorld(float frameTime = 1.0f / 60.0f) : m_frameTime(frameTime) {}

    Runtime& runtime() { return m_runtime; }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_runtime.Step(m_frameTime);
        }
    }
    /// Steps whole frames until at least `seconds` of real time have passed.
    void StepSeconds(double seconds)
    {
        const double end = Time::realtimeSinceStartup + seconds - 1e-9;
        while (Time::realtimeSinceStartup < end)
        {
            m_runtime.Step(m_frameTime);
        }
    }
    /// Steps until the predicate holds; false if it did not within `maxFrames`.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 10000)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (predicate())
            {
                return true;
            }
            m_runtime.Step(m_frameTime);
        }
        return predicate();
    }
    float frameTime() const { return m_frameTime; }

private:
    float m_frameTime;
    Runtime m_runtime;
};

/// Collects log lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        m_previous = Log::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { Log::SetSink(std::move(m_previous)); }
    bool Contains(const std::string& text) const
    {
        for (const auto& line : lines)
        {
            if (line.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    Log::Sink m_previous;
};

} // namespace Corvel::Testing
