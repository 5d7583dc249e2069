/*
 * Hands the image effect a material into which the threshold and the debug value are copied on
 * each OnRenderImage call, so changed fields take effect at the next one; without a material it
 * returns null.
 */
#include "game/presentation/Camera_GrayscaleDebug.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

Camera_GrayscaleDebug::Camera_GrayscaleDebug()
    : material(std::make_shared<Material>("Camera_GrayscaleDebug", "Hidden/GrayscaleDebugger"))
{
}

void Camera_GrayscaleDebug::Fields(FieldVisitor& v)
{
    v("material", material);
    v("m_threshold", m_threshold);
    v("m_debug", m_debug);
}

const Material* Camera_GrayscaleDebug::OnRenderImage(const ImageEffectContext&)
{
    if (!material)
    {
        return nullptr;
    }
    material->SetFloat("_Treshold", m_threshold);
    material->SetFloat("_Debug", m_debug);
    return material.get();
}

} // namespace Corvel
