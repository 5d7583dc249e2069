#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

namespace Corvel::UI
{

/// An axis-aligned rectangle: its lowest corner and its size (y up).
struct UIRect
{
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const
    {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    /// The overlap of both (zero size when they do not meet).
    UIRect Intersect(const UIRect& other) const;
    bool operator==(const UIRect&) const = default;
};

inline UIRect UIRect::Intersect(const UIRect& other) const
{
    const glm::vec2 lo(std::max(min.x, other.min.x), std::max(min.y, other.min.y));
    const glm::vec2 hi(std::min(max().x, other.max().x), std::min(max().y, other.max().y));
    return UIRect{lo, glm::vec2(std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y))};
}

} // namespace Corvel::UI
