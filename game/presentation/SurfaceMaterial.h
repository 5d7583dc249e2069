#pragma once

#include <string_view>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "game/presentation/SurfacePropertyBlock.h"

namespace Corvel
{

/// The shader values of one drawn surface: the material it uses with that material's own values
/// (tweened by the game: "_Grayscale", "_Opacity", "_Color"), and an optional per-renderer block
/// laid over them (zone planes). It carries what the game writes so that a renderer can draw it
/// and tests can read it; it draws nothing itself.
class SurfaceMaterial : public Component
{
    CORVEL_COMPONENT(SurfaceMaterial)
public:
    AssetRef material;           ///< the material asset drawn with
    SurfacePropertyBlock values; ///< this surface's instance of the material's values

    void Fields(FieldVisitor& v) override;

    void SetMaterial(AssetRef newMaterial) { material = std::move(newMaterial); }
    float GetFloat(std::string_view name, float fallback = 0.0f) const
    {
        return values.GetFloat(name, fallback);
    }
    void SetFloat(std::string_view name, float value) { values.SetFloat(name, value); }
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const
    {
        return values.GetColor(name, fallback);
    }
    void SetColor(std::string_view name, const glm::vec4& color) { values.SetColor(name, color); }

    /// Copies the override block into `block` (empty when none was set).
    void GetPropertyBlock(SurfacePropertyBlock& block) const { block = m_propertyBlock; }
    void SetPropertyBlock(const SurfacePropertyBlock& block) { m_propertyBlock = block; }
    const SurfacePropertyBlock& propertyBlock() const { return m_propertyBlock; }

private:
    SurfacePropertyBlock m_propertyBlock;
};

} // namespace Corvel
