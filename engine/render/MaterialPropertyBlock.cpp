#include "engine/render/MaterialPropertyBlock.h"

namespace Corvel
{

void MaterialPropertyBlock::SetFloat(std::string_view property, float value)
{
    SetProperty(m_floats, property, value);
}

float MaterialPropertyBlock::GetFloat(std::string_view property) const
{
    const float* value = FindProperty(m_floats, property);
    return value != nullptr ? *value : 0.0f;
}

void MaterialPropertyBlock::SetColor(std::string_view property, const glm::vec4& value)
{
    SetProperty(m_colors, property, value);
}

glm::vec4 MaterialPropertyBlock::GetColor(std::string_view property) const
{
    const glm::vec4* value = FindProperty(m_colors, property);
    return value != nullptr ? *value : glm::vec4(0.0f);
}

void MaterialPropertyBlock::Clear()
{
    m_floats.clear();
    m_colors.clear();
}

} // namespace Corvel
