#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{

namespace UI
{
class Image;
}

/// The row of page dots under the shop's grid: one dot per page, the current page's dot larger and
/// coloured. Dots are made from the template (the fields below) under the manager's own object and
/// kept when the page count shrinks, only hidden.
class PagePointManager : public Component
{
    CORVEL_COMPONENT(PagePointManager)
public:
    /// One dot and whether it marks the page on screen.
    struct Point
    {
        Ref<UI::Image> image;
        bool IsCurrent = false;
    };

    // The dot template.
    glm::vec2 m_pointSize{30.0f, 30.0f}; ///< canvas units
    float m_pointSpacing = 52.0f;        ///< canvas units between dot centres
    glm::vec4 m_currentColor{1.0f, 0.8f, 0.25f, 1.0f};
    glm::vec4 m_otherColor{1.0f, 1.0f, 1.0f, 0.55f};
    float m_currentScale = 1.35f;

    std::vector<Point> m_points;

    void Fields(FieldVisitor& v) override;

    /// Makes dots until there are at least `n`, then shows exactly the first `n`, centred.
    void SetPageCount(int n);
    /// Dot `i` becomes the current one and every other dot not current.
    void SetPageIndex(int i);
    /// How many dots are shown.
    int shownCount() const { return m_shown; }

private:
    int m_shown = 0;
};

} // namespace Corvel
