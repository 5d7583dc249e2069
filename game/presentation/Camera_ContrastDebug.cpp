/*
 * Hands the image effect a material whose width, threshold, colour and screen size are written
 * anew on each OnRenderImage call, so edited fields and a resized image show up at the next call.
 */
#include "game/presentation/Camera_ContrastDebug.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

Camera_ContrastDebug::Camera_ContrastDebug()
    : material(std::make_shared<Material>("Camera_ContrastDebug", "Hidden/ContrastDebugger"))
{
}

void Camera_ContrastDebug::Fields(FieldVisitor& v)
{
    v("material", material);
    v("m_threshold", m_threshold);
    v("m_width", m_width);
    v("m_color", m_color);
}

const Material* Camera_ContrastDebug::OnRenderImage(const ImageEffectContext& context)
{
    if (!material)
    {
        return nullptr;
    }
    material->SetFloat("_Width", float(m_width));
    material->SetFloat("_Threshold", m_threshold);
    // An image of 1920 by 1080 gives {1920, 1080, 0, 0}.
    material->SetVector("_ScreenRes", {float(context.width), float(context.height), 0.0f, 0.0f});
    material->SetColor("_Color", m_color);
    // The pointer is only lent; `material` keeps the ownership.
    return material.get();
}

} // namespace Corvel
