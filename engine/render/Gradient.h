#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// A colour at a time (0..1) of a gradient; its alpha is ignored (alpha has its own keys).
struct GradientColorKey
{
    glm::vec4 color{1.0f};
    float time = 0.0f;

    void Fields(FieldVisitor& v)
    {
        v("color", color);
        v("time", time);
    }
};

struct GradientAlphaKey
{
    float alpha = 1.0f;
    float time = 0.0f;

    void Fields(FieldVisitor& v)
    {
        v("alpha", alpha);
        v("time", time);
    }
};

enum class GradientMode
{
    Blend, ///< linear between keys
    Fixed, ///< each key holds until the next one
};

inline std::span<const std::string_view> EnumNames(GradientMode)
{
    static constexpr std::array<std::string_view, 2> names{"Blend", "Fixed"};
    return names;
}

/// Colour over a 0..1 span (a particle's life, a trail's age), as separate colour and alpha keys.
/// Stored as {"mode": "Blend", "colorKeys": [{"color": "#ffffff", "time": 0}],
///            "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}.
/// Without colour keys the colour is white; without alpha keys the alpha is 1.
class Gradient
{
public:
    GradientMode mode = GradientMode::Blend;

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    /// From `from` at 0 to `to` at 1, colour and alpha.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);

    /// Keys in any order; they are sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }
    bool empty() const { return m_colorKeys.empty() && m_alphaKeys.empty(); }

    /// The colour at `time`, clamped to 0..1.
    glm::vec4 Evaluate(float time) const;

    void Fields(FieldVisitor& v);

private:
    void Sort();

    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
};

} // namespace Corvel
