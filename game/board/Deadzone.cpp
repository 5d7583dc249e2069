#include "game/board/Deadzone.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/MeshRenderer.h"

namespace Corvel
{

void Deadzone::Fields(FieldVisitor& v)
{
    v("spriteRenderer", spriteRenderer);
    v("m_size", m_size);
}

void Deadzone::Awake()
{
    // Designers see the size applied in their tools; at run time it is applied once on creation.
    ApplySize();
}

void Deadzone::ApplySize()
{
    const glm::vec3 scale = transform().localScale();
    const glm::vec3 sized(m_size.x, scale.y, m_size.y);
    transform().SetLocalScale(sized);
    if (MeshRenderer* renderer = spriteRenderer.get())
    {
        renderer->GetPropertyBlock(m_propertyBlock);
        m_propertyBlock.SetColor("_Tiling", glm::vec4(1.0f / sized.x, 1.0f / sized.z, 0.0f, 0.0f));
        renderer->SetPropertyBlock(m_propertyBlock);
    }
}

} // namespace Corvel
