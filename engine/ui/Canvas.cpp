/*
 * Keeps a registry of enabled canvases and works out how canvas units map to the screen or the
 * world. OnEnable and OnDisable maintain the registry, and RootCanvases filters and sorts it into
 * draw order. The size and matrix methods compute afresh from Device and the fields on each call,
 * so a resized screen needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasInterface.h"

namespace Corvel::UI
{

namespace
{
// Holds plain pointers, so each canvas must be taken out by OnDisable before it goes away. As a
// function-local static the list is built on first use.
std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}
// Starts at 1 because an index of 0 marks a canvas that has never been enabled.
unsigned long long s_nextIndex = 1;
} // namespace

void Canvas::Fields(FieldVisitor& v)
{
    v("renderMode", renderMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("sortingOrder", sortingOrder);
    v("worldCamera", worldCamera);
}

bool Canvas::isRootCanvas() const
{
    for (const GameObject* o = gameObject().parent(); o != nullptr; o = o->parent())
    {
        // A canvas component above counts whether or not it is enabled.
        if (o->GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const
{
    // Zero or negative sizes have no usable logarithm; a factor of 1 also keeps the division in
    // screenRect valid.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 ||
        screenHeight <= 0)
    {
        return 1.0f;
    }
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the exponents, not the factors. With a 1080 x 1920 reference, a 2160 x 1920 screen
    // gives logs 1 and 0: the factor is 2 at match 0, 1 at match 1 and about 1.41 at 0.5.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const
{
    if (renderMode == RenderMode::WorldSpace)
    {
        return 1.0f;
    }
    return ScaleFactorFor(Device::screenWidth(), Device::screenHeight());
}

UIRect Canvas::screenRect() const
{
    const float scale = scaleFactor();
    const glm::vec2 size(static_cast<float>(Device::screenWidth()) / scale,
                         static_cast<float>(Device::screenHeight()) / scale);
    // With the default fields a 540 x 960 screen has scale 0.5, so the rectangle is 1080 x 1920
    // and starts at (-540, -960).
    return UIRect{-size * 0.5f, size};
}

glm::mat4 Canvas::canvasToScreen() const
{
    const float scale = scaleFactor();
    const glm::vec3 centre(static_cast<float>(Device::screenWidth()) * 0.5f,
                           static_cast<float>(Device::screenHeight()) * 0.5f, 0.0f);
    // Points are scaled first, then moved to the screen centre. On that same screen, (540, 960)
    // becomes (270, 480) and lands on the top right corner, (540, 960).
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(scale, scale, 1.0f));
}

glm::mat4 Canvas::canvasToWorld() const
{
    return gameObject().transform().localToWorldMatrix();
}

Camera* Canvas::eventCamera() const
{
    if (Camera* camera = worldCamera.get())
    {
        return camera;
    }
    return Camera::main();
}

std::vector<Canvas*> Canvas::RootCanvases()
{
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Registry())
    {
        if (canvas->isRootCanvas())
        {
            roots.push_back(canvas);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b)
                     {
                         if (a->sortingOrder != b->sortingOrder)
                         {
                             return a->sortingOrder < b->sortingOrder;
                         }
                         // Registry order will not do for ties, as a canvas that is disabled and
                         // enabled again moves to its end.
                         return a->m_creationIndex < b->m_creationIndex;
                     });
    return roots;
}

Canvas* Canvas::RootOf(const GameObject& object)
{
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o != nullptr; o = o->parent())
    {
        if (Canvas* canvas = o->GetComponent<Canvas>())
        {
            // The walk goes on to the top, so the outermost canvas wins over nearer ones.
            found = canvas;
        }
    }
    return found;
}

void Canvas::OnEnable()
{
    // Assigned once, at the first enable, so switching a canvas off and on keeps its place in the
    // draw order.
    if (m_creationIndex == 0)
    {
        m_creationIndex = s_nextIndex++;
    }
    Registry().push_back(this);
    // The render system's interface pass draws canvases from the first one on.
    CanvasInterface::Get();
}

void Canvas::OnDisable()
{
    std::erase(Registry(), this);
}

} // namespace Corvel::UI
