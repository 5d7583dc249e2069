#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"

union SDL_Event;

namespace Corvel
{

class GlWindow;
class RenderSystem;

/// The developer overlay (Dear ImGui): the whole frame's time (the wait for the GPU included) with
/// a small graph and its drawing and GPU-wait parts, the panels the game registers, and the physics
/// world's collider outlines drawn over the scene. F1 shows and hides it.
class DevOverlay
{
public:
    DevOverlay(GlWindow& window, RenderSystem& render, bool visible);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    /// F1 toggles; while shown, the events the overlay uses are kept from the game (true).
    bool ProcessEvent(const SDL_Event& event);
    bool visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool physicsOutlines() const { return m_physicsOutlines; }
    void SetPhysicsOutlines(bool shown) { m_physicsOutlines = shown; }

    /// A collapsible section drawn with ImGui calls every frame the overlay shows.
    static void AddPanel(std::string name, std::function<void()> draw);
    static void ClearPanels();

private:
    void Draw(int width, int height);

    RenderSystem& m_render;
    bool m_visible = false;
    bool m_physicsOutlines = false;
    std::array<float, 120> m_frameMs{};
    std::size_t m_frameIndex = 0;
    std::size_t m_frameCount = 0;
    std::vector<glm::vec3> m_linePoints;
    std::vector<glm::vec4> m_lineColors;
    Subscription m_overlayHook;
    Subscription m_sceneHook;
};

} // namespace Corvel
