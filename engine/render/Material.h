#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/MaterialProperty.h"
#include "engine/render/Texture.h"

namespace Corvel
{

/// A named material: the shader it draws with and its named properties (floats, colours and
/// textures by name). Renderers share materials through MaterialPtr; per-object changes go in a
/// MaterialPropertyBlock so a shared material is not altered for everyone.
///
/// Designers describe one as
///   {"name": "Board_Wood", "shader": "Lit",
///    "floats": [{"name": "_Glossiness", "value": 0.2}],
///    "colors": [{"name": "_Color", "value": "#c8a070"}],
///    "textures": [{"name": "_MainTex", "value": "Wood"}]}
class Material
{
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = {});

    std::string name;
    std::string shader; ///< shader library name ("Lit", "Unlit", ...)

    void SetFloat(std::string_view property, float value);
    /// 0 when the material has no such float.
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& value);
    /// Transparent black when the material has no such colour.
    glm::vec4 GetColor(std::string_view property) const;
    /// `texture` names a texture asset.
    void SetTexture(std::string_view property, std::string texture);
    /// The texture's name; empty when the material has no such texture.
    std::string GetTexture(std::string_view property) const;
    /// A texture made at run time (a dust layer, a render target, a font atlas).
    void SetTexture(std::string_view property, TexturePtr texture);
    /// The texture bound to `property`: one set at run time, else the library's texture of the
    /// named asset; null when neither exists.
    TexturePtr GetTextureObject(std::string_view property) const;
    /// Vectors ("_Tiling", "_Offset", "_PreOffset").
    void SetVector(std::string_view property, const glm::vec4& value);
    /// Zero when the material has no such vector.
    glm::vec4 GetVector(std::string_view property) const;
    bool HasVector(std::string_view property) const { return FindProperty(m_vectors, property) != nullptr; }
    /// Matrices set at run time by full-screen effects ("_ClipToView"); never saved.
    void SetMatrix(std::string_view property, const glm::mat4& value);
    /// Identity when the material has no such matrix.
    glm::mat4 GetMatrix(std::string_view property) const;
    bool HasMatrix(std::string_view property) const { return FindProperty(m_matrices, property) != nullptr; }
    /// True when a float, colour, vector or texture of that name is set.
    bool HasProperty(std::string_view property) const;

    const std::vector<MaterialProperty<float>>& floats() const { return m_floats; }
    const std::vector<MaterialProperty<glm::vec4>>& colors() const { return m_colors; }
    const std::vector<MaterialProperty<std::string>>& textures() const { return m_textures; }
    const std::vector<MaterialProperty<glm::vec4>>& vectors() const { return m_vectors; }
    const std::vector<MaterialProperty<TexturePtr>>& textureObjects() const { return m_textureObjects; }
    const std::vector<MaterialProperty<glm::mat4>>& matrices() const { return m_matrices; }

    void Fields(FieldVisitor& v);

private:
    std::vector<MaterialProperty<float>> m_floats;
    std::vector<MaterialProperty<glm::vec4>> m_colors;
    std::vector<MaterialProperty<std::string>> m_textures;
    std::vector<MaterialProperty<glm::vec4>> m_vectors;
    std::vector<MaterialProperty<TexturePtr>> m_textureObjects; ///< run-time only, never saved
    std::vector<MaterialProperty<glm::mat4>> m_matrices;        ///< run-time only, never saved
};

using MaterialPtr = std::shared_ptr<Material>;

/// A material field is written inline as the material's record. Reading builds a fresh material
/// (starting from a copy of the current one) so materials shared with other renderers are never
/// changed by a load. An empty field is left out when writing; an empty slot of a list is written
/// as a default material.
void VisitField(FieldVisitor& v, std::string_view name, MaterialPtr& material);

} // namespace Corvel
