/*
 * Feeds the values of its volume to the grading material and returns it for drawing. They are
 * copied on every call, so a change to the volume shows the next time the picture is drawn.
 */
#include "game/presentation/PostProcessLayer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/RefField.h"

namespace Corvel
{

PostProcessLayer::PostProcessLayer()
    : material(std::make_shared<Material>("PostProcessLayer", "Hidden/PostProcessGrade"))
{
}

void PostProcessLayer::Fields(FieldVisitor& v)
{
    v("material", material);
    v("m_volume", m_volume);
}

const Material* PostProcessLayer::OnRenderImage(const ImageEffectContext&)
{
    const PostProcessVolume* volume = m_volume.get();
    // A missing volume, or one that is disabled or on an inactive object, skips the effect before
    // the material is touched.
    if (!material || volume == nullptr || !volume->isActiveAndEnabled())
    {
        return nullptr;
    }
    material->SetFloat("_Exposure", volume->m_exposure);
    material->SetColor("_ColorFilter", volume->m_colorFilter);
    material->SetFloat("_Contrast", volume->m_contrast);
    material->SetFloat("_Saturation", volume->m_saturation);
    material->SetColor("_VignetteColor", volume->m_vignetteColor);
    material->SetFloat("_VignetteIntensity", volume->m_vignetteIntensity);
    material->SetFloat("_VignetteSmoothness", volume->m_vignetteSmoothness);
    return material.get();
}

} // namespace Corvel
