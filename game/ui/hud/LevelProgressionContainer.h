#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class GameObject;

namespace UI
{
class Image;
class LayoutElement;
} // namespace UI

/// The main menu's row of level dots for the current world, between a preview of this world and
/// of the next: done dots, the current one blinking, future ones; one dot per world is a bonus.
class LevelProgressionContainer : public Component
{
    CORVEL_COMPONENT(LevelProgressionContainer)
public:
    static constexpr float kDotWidth = 30.0f;      ///< canvas units
    static constexpr float kBonusDotWidth = 50.0f; ///< canvas units
    static constexpr float kBlinkDuration = 0.7f;  ///< s
    /// Entries of m_fillColors.
    enum FillColor
    {
        Done = 0,
        Current = 1,
        CurrentBlink = 2,
        Future = 3,
    };

    std::vector<Ref<UI::LayoutElement>> m_levelLayoutElementArray;
    std::vector<Ref<GameObject>> m_bonusIconGOArray;
    std::vector<Ref<UI::Image>> m_fillImgArray;
    std::vector<Ref<UI::Image>> m_strokeImgArray;
    std::vector<Ref<UI::Image>> m_worldPreviewImgArray; ///< this world, next world
    std::vector<glm::vec4> m_fillColors{{0.3f, 0.85f, 0.45f, 1.0f},
                                        {1.0f, 0.8f, 0.2f, 1.0f},
                                        {1.0f, 1.0f, 1.0f, 1.0f},
                                        {0.35f, 0.38f, 0.5f, 1.0f}};
    std::vector<AssetRef> m_worldPreviewSpriteArray;
    std::vector<AssetRef> m_strokeSpriteArray; ///< normal, bonus
    std::int32_t m_levelCountPerWorld = 4;
    std::int32_t m_bonusLevelIndex = 1;

    void Fields(FieldVisitor& v) override;

    /// Reads the levels done from the save.
    void UpdateProgress();
    /// The row for `totalLevelDoneCount` levels done.
    void UpdateProgress(int totalLevelDoneCount);

    /// The world the player is in (levels done / levels per world).
    int worldIndex() const { return m_worldIndex; }

private:
    glm::vec4 FillColor(FillColor which) const;

    Tween m_colorBlinkTween;
    int m_worldIndex = 0;
};

} // namespace Corvel
