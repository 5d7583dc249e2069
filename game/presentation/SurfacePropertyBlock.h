#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Named shader values ("_Color", "_Grayscale", ...): floats and four-component vectors, colours
/// being vectors (r, g, b, a). Used as a material's own values and as a per-renderer override block.
struct SurfacePropertyBlock
{
    struct FloatValue
    {
        std::string name;
        float value = 0.0f;
        void Fields(FieldVisitor& v)
        {
            v("name", name);
            v("value", value);
        }
    };
    struct VectorValue
    {
        std::string name;
        glm::vec4 value{0.0f};
        void Fields(FieldVisitor& v)
        {
            v("name", name);
            v("value", value);
        }
    };

    std::vector<FloatValue> floats;
    std::vector<VectorValue> vectors;

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetColor(std::string_view name, const glm::vec4& color) { SetVector(name, color); }
    /// `fallback` when the value was never set.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const
    {
        return GetVector(name, fallback);
    }
    bool HasFloat(std::string_view name) const;
    bool HasVector(std::string_view name) const;
    bool isEmpty() const { return floats.empty() && vectors.empty(); }
    void Clear();

    void Fields(FieldVisitor& v)
    {
        v("floats", floats);
        v("vectors", vectors);
    }
};

} // namespace Corvel
