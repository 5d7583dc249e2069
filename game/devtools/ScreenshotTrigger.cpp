#include "game/devtools/ScreenshotTrigger.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace Corvel
{

namespace
{
/// Game time is stepped by whole frames: a picture due at t is taken on the first frame at t or
/// later, within this rounding of the summed frame times.
constexpr double kTimeSlack = 1e-6;
} // namespace

ScreenshotTrigger::ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::string path, double at,
                                     bool quitAfter)
    : m_runtime(runtime), m_render(render), m_path(std::move(path)), m_at(at), m_quitAfter(quitAfter)
{
    m_runtime.AddSystem(*this);
}

ScreenshotTrigger::ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::filesystem::path folder,
                                     double every)
    : m_runtime(runtime), m_render(render), m_folder(std::move(folder)), m_at(every), m_every(every)
{
    m_succeeded = true;
    m_runtime.AddSystem(*this);
}

ScreenshotTrigger::~ScreenshotTrigger()
{
    m_runtime.RemoveSystem(*this);
}

std::string ScreenshotTrigger::SeriesFileName(int index, double time)
{
    char name[64];
    std::snprintf(name, sizeof name, "shot_%04d_%.2fs.png", index, time);
    return name;
}

void ScreenshotTrigger::OnRender()
{
    // A series goes on while an ad freezes game time: those seconds count on the real clock.
    if (m_every > 0.0 && Time::timeScale == 0.0f)
    {
        m_frozen += Time::unscaledDeltaTime;
    }
    const double now = Time::time + (m_every > 0.0 ? m_frozen : 0.0);
    if (m_done || now + kTimeSlack < m_at)
    {
        return;
    }
    if (m_every <= 0.0)
    {
        m_done = true;
        m_succeeded = m_render.SaveScreenshot(m_path);
        if (m_quitAfter)
        {
            m_runtime.RequestQuit();
        }
        return;
    }
    const std::string name = SeriesFileName(m_written + 1, now);
    if (!m_render.SaveScreenshot((m_folder / name).string()))
    {
        Log::Error("ScreenshotTrigger", "could not write " + (m_folder / name).string());
        m_done = true;
        m_succeeded = false;
        return;
    }
    ++m_written;
    Log::Info("ScreenshotTrigger", name + " at " + std::to_string(now) + " s of game time");
    // One picture a frame: when frames are longer than the interval, the missed times are skipped.
    while (m_at <= now + kTimeSlack)
    {
        m_at += m_every;
    }
}

} // namespace Corvel
