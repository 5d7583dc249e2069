/*
 * Runs an ImGui developer window on top of the rendered image, fed by two render hooks: one draws
 * the window, the other adds physics outlines after the main camera's scene. SDL events pass
 * through first, so that F1 can toggle the window and ImGui can claim input meant for it. Frame
 * times are gathered in a ring buffer, and extra sections come from a panel list shared by the
 * whole program, separate from the overlay's lifetime.
 */
#include "engine/debug/DevOverlay.h"

#include <algorithm>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace Corvel
{

namespace
{
struct Panel
{
    std::string name;
    std::function<void()> draw;
};

std::vector<Panel>& Panels()
{
    // Built on first use, so panels can be added before an overlay exists. Whatever a draw
    // callback captures must stay alive until ClearPanels or the last draw.
    static std::vector<Panel> panels;
    return panels;
}
} // namespace

DevOverlay::DevOverlay(GlWindow& window, RenderSystem& render, bool visible)
    : m_render(render), m_visible(visible)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without an ini file ImGui keeps no window layout between runs, so the first-use position and
    // size in Draw apply at each start.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    m_overlayHook = render.AddOverlayHook([this](int width, int height) { Draw(width, height); });
    m_sceneHook = render.AddPostSceneHook(
        [this](const Camera& camera)
        {
            PhysicsWorld* physics = m_render.runtime().SystemOrNull<PhysicsWorld>();
            if (!m_visible || !m_physicsOutlines || physics == nullptr || &camera != Camera::main())
            {
                return;
            }
            m_linePoints.clear();
            m_lineColors.clear();
            physics->CollectDebugLines(m_linePoints, m_lineColors);
            m_render.DrawLines(camera, m_linePoints, m_lineColors);
        });
}

DevOverlay::~DevOverlay()
{
    // The hooks capture this and draw through ImGui, so they go first; the backends follow, as
    // they need the context that is destroyed last.
    m_overlayHook.Reset();
    m_sceneHook.Reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::ProcessEvent(const SDL_Event& event)
{
    // Tested before visibility, so the key also works while hidden; key repeats are ignored, or
    // holding F1 would make the window flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0)
    {
        m_visible = !m_visible;
        return true;
    }
    if (!m_visible)
    {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::AddPanel(std::string name, std::function<void()> draw)
{
    Panels().push_back({std::move(name), std::move(draw)});
}

void DevOverlay::ClearPanels()
{
    Panels().clear();
}

void DevOverlay::Draw(int width, int height)
{
    // The whole last frame in wall time, the wait for the GPU included (offscreen runs have a
    // virtual clock, so Time would say 16.7 ms).
    const RenderStats& stats = m_render.stats();
    if (stats.frames >= 2)
    {
        m_frameMs[m_frameIndex] = stats.frameMilliseconds;
        m_frameIndex = (m_frameIndex + 1) % m_frameMs.size();
        m_frameCount = std::min(m_frameCount + 1, m_frameMs.size());
    }
    // Hidden frames return only after their time is recorded, so the graph already has history
    // when the window opens.
    if (!m_visible)
    {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The overlay draws into the frame's own image, whose size is the drawable size.
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend has updated DisplaySize and before ImGui::NewFrame. A 2560-pixel
    // image over a 1280-unit window gives a scale of 2.
    const float scale = io.DisplaySize.x > 0.0f ? float(width) / io.DisplaySize.x : 1.0f;
    io.DisplayFramebufferScale =
        ImVec2(scale, io.DisplaySize.y > 0.0f ? float(height) / io.DisplaySize.y : 1.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    if (ImGui::Begin("Developer (F1)"))
    {
        float average = 0.0f;
        for (std::size_t i = 0; i < m_frameCount; ++i)
        {
            average += m_frameMs[(m_frameIndex + m_frameMs.size() - 1 - i) % m_frameMs.size()];
        }
        average /= float(std::max<std::size_t>(m_frameCount, 1));
        ImGui::Text("frame %.2f ms (%.0f fps)", average, average > 0.0f ? 1000.0f / average : 0.0f);
        ImGui::Text("draw %.2f ms, GPU wait %.2f ms", stats.cpuMilliseconds, stats.gpuWaitMilliseconds);
        ImGui::Text("%d cameras, %d draws", stats.cameras, stats.drawCalls);
        std::array<float, 120> ordered{};
        for (std::size_t i = 0; i < ordered.size(); ++i)
        {
            // m_frameIndex is the slot written next, which in a full ring is the oldest, so
            // starting there plots time from left to right.
            ordered[i] = m_frameMs[(m_frameIndex + i) % m_frameMs.size()];
        }
        // The 34 ms minimum keeps the graph from stretching small variations: a 17 ms frame
        // reaches half height, and a slower peak raises the top.
        const float top = std::max(34.0f, *std::max_element(ordered.begin(), ordered.end()));
        ImGui::PlotLines("##frames", ordered.data(), int(ordered.size()), 0, "ms per frame", 0.0f, top,
                         ImVec2(0, 48));
        ImGui::Checkbox("Physics outlines", &m_physicsOutlines);
        for (const Panel& panel : Panels())
        {
            if (ImGui::CollapsingHeader(panel.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            {
                panel.draw();
            }
        }
    }
    // ImGui requires End for each Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace Corvel
