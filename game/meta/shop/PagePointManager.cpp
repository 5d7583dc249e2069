/*
 * Shows a centred row of dots, one for each page, with the current page's dot coloured and scaled
 * apart from the rest. Dots are kept once made: a smaller count hides the surplus and a larger one
 * shows them again. SetPageIndex only reaches dots that exist, so the count has to be set first.
 */
#include "game/meta/shop/PagePointManager.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopupLook.h"

namespace Corvel
{

void PagePointManager::Fields(FieldVisitor& v)
{
    v("m_pointSize", m_pointSize);
    v("m_pointSpacing", m_pointSpacing);
    v("m_currentColor", m_currentColor);
    v("m_otherColor", m_otherColor);
    v("m_currentScale", m_currentScale);
}

void PagePointManager::SetPageCount(int n)
{
    n = std::max(n, 0);
    while (static_cast<int>(m_points.size()) < n)
    {
        const std::string name = "Point" + std::to_string(m_points.size());
        UI::RectTransform& rect = UI::PopupLook::Element(gameObject(), name, glm::vec2(0.0f), m_pointSize);
        UI::Image* image = rect.gameObject().AddComponent<UI::Image>();
        image->cornerRadius = m_pointSize.y * 0.5f;
        image->color = m_otherColor;
        image->raycastTarget = false;
        m_points.push_back(Point{Ref<UI::Image>(image), false});
    }
    m_shown = n;
    // Centres the row on x = 0: 3 points spaced 40 apart start at -40 and end at 40.
    const float left = -0.5f * m_pointSpacing * static_cast<float>(n - 1);
    for (std::size_t i = 0; i < m_points.size(); ++i)
    {
        UI::Image* image = m_points[i].image.get();
        if (image == nullptr)
        {
            // A point whose image is gone keeps its slot, so the indices of the others still match
            // their pages.
            continue;
        }
        const bool shown = static_cast<int>(i) < n;
        image->gameObject().SetActive(shown);
        if (shown)
        {
            if (auto* rect = image->gameObject().GetComponent<UI::RectTransform>())
            {
                rect->anchoredPosition = glm::vec2(left + m_pointSpacing * static_cast<float>(i), 0.0f);
            }
        }
    }
}

void PagePointManager::SetPageIndex(int i)
{
    for (std::size_t k = 0; k < m_points.size(); ++k)
    {
        Point& point = m_points[k];
        // An index outside the row, such as -1, leaves no point current.
        point.IsCurrent = static_cast<int>(k) == i;
        if (UI::Image* image = point.image.get())
        {
            image->color = point.IsCurrent ? m_currentColor : m_otherColor;
            image->transform().SetLocalScale(glm::vec3(point.IsCurrent ? m_currentScale : 1.0f));
        }
    }
}

} // namespace Corvel
