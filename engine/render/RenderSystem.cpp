/*
 * Runs the renderer once per runtime render step, timing each frame, and lets callers read the
 * result back. OnRender waits for the previous frame, draws, presents if wanted, and closes the
 * frame, in that order. The two hook events are handed to the renderer, which gets them on each
 * Render call. Screenshots and pixel reads work on the image the renderer keeps, whether or not it
 * was presented.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/gl/GlRenderer.h"

namespace Corvel
{

RenderSystem::RenderSystem(Runtime& runtime)
    : m_runtime(runtime), m_renderer(std::make_unique<Gl::GlRenderer>())
{
    // Registering comes last, once the renderer exists, because the runtime may call OnRender from
    // then on.
    m_runtime.AddSystem(*this);
}

RenderSystem::~RenderSystem()
{
    // Leaves the runtime while the renderer and the hook events are still alive; members are
    // destroyed after this body.
    m_runtime.RemoveSystem(*this);
}

void RenderSystem::OnRender()
{
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<float, std::milli>;
    const auto start = Clock::now();
    m_renderer->WaitForPreviousFrame();
    const auto previousDone = Clock::now();
    m_stats.gpuWaitMilliseconds = Milliseconds(previousDone - start).count();
    // The first frame has no earlier finish to measure from. Later, waits that end at 100 ms and
    // 116 ms give a frame time of 16 ms.
    if (m_stats.frames >= 1)
    {
        m_stats.frameMilliseconds = Milliseconds(previousDone - m_lastFrameDone).count();
    }
    m_lastFrameDone = previousDone;
    m_renderer->Render(Device::screenWidth(), Device::screenHeight(), m_postScene, m_overlay, m_stats);
    if (m_present)
    {
        m_renderer->Present(Device::screenWidth(), Device::screenHeight());
    }
    m_renderer->EndFrame();
    ++m_stats.frames;
    // Counted from the end of the wait, so the time spent blocked on the GPU is left out.
    m_stats.cpuMilliseconds = Milliseconds(Clock::now() - previousDone).count();
}

int RenderSystem::effectTargetCount() const
{
    return m_renderer->effectTargetCount();
}

Subscription RenderSystem::AddPostSceneHook(std::function<void(const Camera&)> hook)
{
    return m_postScene.Subscribe(std::move(hook));
}

Subscription RenderSystem::AddOverlayHook(std::function<void(int, int)> hook)
{
    return m_overlay.Subscribe(std::move(hook));
}

void RenderSystem::DrawLines(const Camera& camera, const std::vector<glm::vec3>& points,
                             const std::vector<glm::vec4>& colors)
{
    m_renderer->DrawLines(camera, points, colors);
}

bool RenderSystem::SaveScreenshot(const std::string& path) const
{
    const int w = m_renderer->width();
    const int h = m_renderer->height();
    if (w <= 0 || h <= 0)
    {
        Log::Error("RenderSystem", "no frame drawn yet for the screenshot " + path);
        return false;
    }
    std::vector<std::uint8_t> pixels = m_renderer->ReadFrame();
    // PNG rows run top to bottom, GL's bottom to top. The picture is opaque whatever the alpha.
    std::vector<std::uint8_t> flipped(pixels.size());
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y)
    {
        // Row y comes from row h - 1 - y: with three rows, 0 takes 2, 1 stays and 2 takes 0.
        std::copy_n(pixels.begin() + std::ptrdiff_t(std::size_t(h - 1 - y) * row), row,
                    flipped.begin() + std::ptrdiff_t(std::size_t(y) * row));
    }
    for (std::size_t i = 3; i < flipped.size(); i += 4)
    {
        flipped[i] = 255;
    }
    // stb returns 0 on failure. The last argument is the row stride in bytes, w * 4, as the rows
    // are packed.
    if (stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(row)) == 0)
    {
        Log::Error("RenderSystem", "cannot write the screenshot " + path);
        return false;
    }
    Log::Info("RenderSystem",
              "screenshot " + path + " (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    return true;
}

glm::u8vec4 RenderSystem::ReadPixel(int x, int y) const
{
    return m_renderer->ReadPixel(x, y);
}

int RenderSystem::frameWidth() const
{
    return m_renderer->width();
}

int RenderSystem::frameHeight() const
{
    return m_renderer->height();
}

} // namespace Corvel
