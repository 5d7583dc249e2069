#include "game/devtools/ScreenshotTrigger.h"

#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace Corvel
{

ScreenshotTrigger::ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::string path, double at,
                                     bool quitAfter)
    : m_runtime(runtime), m_render(render), m_path(std::move(path)), m_at(at), m_quitAfter(quitAfter)
{
    m_runtime.AddSystem(*this);
}

ScreenshotTrigger::~ScreenshotTrigger()
{
    m_runtime.RemoveSystem(*this);
}

void ScreenshotTrigger::OnRender()
{
    if (m_done || Time::time + 1e-9 < m_at)
    {
        return;
    }
    m_done = true;
    m_succeeded = m_render.SaveScreenshot(m_path);
    if (m_quitAfter)
    {
        m_runtime.RequestQuit();
    }
}

} // namespace Corvel
