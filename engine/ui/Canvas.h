#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace Corvel
{
class Camera;
}

namespace Corvel::UI
{

enum class RenderMode
{
    ScreenSpaceOverlay, ///< drawn over every camera, in screen pixels scaled from the reference size
    WorldSpace,         ///< a flat panel in the world: one canvas unit is one unit of its object's space
};

inline std::span<const std::string_view> EnumNames(RenderMode)
{
    static constexpr std::string_view names[] = {"ScreenSpaceOverlay", "WorldSpace"};
    return names;
}

/// The root of a tree of interface elements. A screen canvas spans the screen; its units are
/// reference pixels of `referenceResolution` (portrait 1080 x 1920), scaled to the screen by a
/// factor that matches the width (`matchWidthOrHeight` 0), the height (1) or a blend of both
/// (taken in log space, so a half match of a screen twice as wide and half as high is 1).
/// A world canvas is placed by its object's Transform (its scale turns canvas units into world
/// units) and drawn after each camera's scene with depth testing.
///
/// Canvases draw in `sortingOrder` (higher on top), then in creation order; elements inside a
/// canvas draw in hierarchy order. A canvas under another canvas is part of that canvas.
class Canvas : public Component
{
    CORVEL_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f; ///< 0 width .. 1 height
    int sortingOrder = 0;
    /// The camera that sees a world canvas for touches; the main camera when unset.
    Ref<Camera> worldCamera;

    void Fields(FieldVisitor& v) override;

    /// No canvas above it.
    bool isRootCanvas() const;
    /// The scale from canvas units to screen pixels for a screen of this size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    /// The scale for the current screen (Device); 1 for world canvases.
    float scaleFactor() const;
    /// A screen canvas's rectangle in canvas units (origin at the centre, as its pivot).
    UIRect screenRect() const;
    /// Canvas space to screen pixels (origin bottom-left) for a screen canvas.
    glm::mat4 canvasToScreen() const;
    /// Canvas space to world for a world canvas.
    glm::mat4 canvasToWorld() const;
    /// The camera used for touches on a world canvas.
    Camera* eventCamera() const;

    /// Creation order among canvases, for stable draw order.
    unsigned long long creationIndex() const { return m_creationIndex; }

    /// Root canvases on active objects, in draw order (lowest sortingOrder first).
    static std::vector<Canvas*> RootCanvases();
    /// The root canvas above (or on) an object; null when it is not under a canvas.
    static Canvas* RootOf(const GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long m_creationIndex = 0;
};

} // namespace Corvel::UI
