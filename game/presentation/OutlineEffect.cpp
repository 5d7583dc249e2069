/*
 * Copies the outline settings and the picture's size into its material on each OnRenderImage call
 * and returns it for drawing. The camera must also be asked for depth, which happens both on
 * enabling and after the fields are read.
 */
#include "game/presentation/OutlineEffect.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

OutlineEffect::OutlineEffect() : material(std::make_shared<Material>("OutlineEffect", "Hidden/OutlineDepth"))
{
}

void OutlineEffect::Fields(FieldVisitor& v)
{
    v("material", material);
    v("m_camera", m_camera);
    v("m_width", m_width);
    v("m_depthThreshold", m_depthThreshold);
    v("m_thresholdScale", m_thresholdScale);
    v("m_color", m_color);
    if (v.reading())
    {
        // Reading may have just set m_camera, so the new camera is asked too.
        AskForDepth();
    }
}

void OutlineEffect::OnEnable()
{
    AskForDepth();
}

void OutlineEffect::AskForDepth()
{
    if (Camera* camera = m_camera.get())
    {
        // Added with OR to keep modes that others have asked for.
        camera->depthTextureMode |= DepthTextureDepthNormals;
    }
}

const Material* OutlineEffect::OnRenderImage(const ImageEffectContext& context)
{
    if (!material)
    {
        // Reading the fields can leave the material empty; null then means no effect.
        return nullptr;
    }
    material->SetFloat("_Width", float(m_width));
    material->SetFloat("_DepthThreshold", m_depthThreshold);
    material->SetFloat("_ThresholdScale", m_thresholdScale);
    material->SetColor("_Color", m_color);
    material->SetVector("_ScreenRes", {float(context.width), float(context.height), 0.0f, 0.0f});
    if (m_camera.get() != nullptr)
    {
        material->SetMatrix("_ClipToView", context.clipToView);
    }
    return material.get();
}

} // namespace Corvel
