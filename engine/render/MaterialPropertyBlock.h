#pragma once

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/MaterialProperty.h"
#include "engine/render/Texture.h"

namespace Corvel
{

/// Per-renderer overrides of material properties: drawn on top of the renderer's shared
/// materials without changing them (one disc tinted without tinting every disc).
class MaterialPropertyBlock
{
public:
    void SetFloat(std::string_view property, float value);
    /// 0 when the block does not override that float.
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& value);
    /// Transparent black when the block does not override that colour.
    glm::vec4 GetColor(std::string_view property) const;
    bool HasFloat(std::string_view property) const { return FindProperty(m_floats, property) != nullptr; }
    bool HasColor(std::string_view property) const { return FindProperty(m_colors, property) != nullptr; }

    void SetVector(std::string_view property, const glm::vec4& value);
    /// Zero when the block does not override that vector.
    glm::vec4 GetVector(std::string_view property) const;
    bool HasVector(std::string_view property) const { return FindProperty(m_vectors, property) != nullptr; }
    void SetTexture(std::string_view property, TexturePtr texture);
    /// Null when the block does not override that texture.
    TexturePtr GetTexture(std::string_view property) const;

    bool isEmpty() const
    {
        return m_floats.empty() && m_colors.empty() && m_vectors.empty() && m_textures.empty();
    }
    void Clear();

    const std::vector<MaterialProperty<float>>& floats() const { return m_floats; }
    const std::vector<MaterialProperty<glm::vec4>>& colors() const { return m_colors; }
    const std::vector<MaterialProperty<glm::vec4>>& vectors() const { return m_vectors; }
    const std::vector<MaterialProperty<TexturePtr>>& textures() const { return m_textures; }

private:
    std::vector<MaterialProperty<float>> m_floats;
    std::vector<MaterialProperty<glm::vec4>> m_colors;
    std::vector<MaterialProperty<glm::vec4>> m_vectors;
    std::vector<MaterialProperty<TexturePtr>> m_textures;
};

} // namespace Corvel
