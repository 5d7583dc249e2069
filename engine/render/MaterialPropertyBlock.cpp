/*
 * Holds property overrides in one list per value type, using the same lookup and replace helpers
 * as Material. Getters fall back to zero or null, so a caller must use the Has methods to tell an
 * override of zero from no override.
 */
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

void MaterialPropertyBlock::SetVector(std::string_view property, const glm::vec4& value)
{
    SetProperty(m_vectors, property, value);
}

glm::vec4 MaterialPropertyBlock::GetVector(std::string_view property) const
{
    const glm::vec4* value = FindProperty(m_vectors, property);
    return value != nullptr ? *value : glm::vec4(0.0f);
}

void MaterialPropertyBlock::SetTexture(std::string_view property, TexturePtr texture)
{
    // A null texture is stored like any other value: GetTexture() returns null as if nothing were
    // set, yet isEmpty() becomes false until Clear().
    SetProperty(m_textures, property, std::move(texture));
}

TexturePtr MaterialPropertyBlock::GetTexture(std::string_view property) const
{
    const TexturePtr* value = FindProperty(m_textures, property);
    return value != nullptr ? *value : nullptr;
}

void MaterialPropertyBlock::Clear()
{
    m_floats.clear();
    m_colors.clear();
    m_vectors.clear();
    m_textures.clear();
}

} // namespace Corvel
