/*
 * Turns a count of finished levels into a world number and a position inside that world, then
 * repaints the whole row from them. Sprites, widths, icons and colours are rewritten on every
 * update, so nothing depends on the previous state except the blink tween, which has to be stopped
 * first. The parallel arrays are matched by index, with the layout elements setting how many dots
 * are visited.
 */
#include "game/ui/hud/LevelProgressionContainer.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RefField.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"

namespace Corvel
{

namespace
{
// Null stands for both an index past the end and an unset reference, so the parallel arrays may
// differ in length.
template <class T> T* At(const std::vector<Ref<T>>& list, std::size_t index)
{
    return index < list.size() ? list[index].get() : nullptr;
}

// Without an image or a sprite at that index, the image keeps what it shows. Otherwise the asset
// reference and the texture found by its name are set together, so the two agree.
void ShowSprite(UI::Image* image, const std::vector<AssetRef>& sprites, std::size_t index)
{
    if (image == nullptr || index >= sprites.size())
    {
        return;
    }
    image->spriteName = sprites[index];
    image->sprite = TextureLibrary::Find(sprites[index].name);
}
} // namespace

void LevelProgressionContainer::Fields(FieldVisitor& v)
{
    v("m_levelLayoutElementArray", m_levelLayoutElementArray);
    v("m_bonusIconGOArray", m_bonusIconGOArray);
    v("m_fillImgArray", m_fillImgArray);
    v("m_strokeImgArray", m_strokeImgArray);
    v("m_worldPreviewImgArray", m_worldPreviewImgArray);
    v("m_fillColors", m_fillColors);
    v("m_worldPreviewSpriteArray", m_worldPreviewSpriteArray);
    v("m_strokeSpriteArray", m_strokeSpriteArray);
    v("m_levelCountPerWorld", m_levelCountPerWorld);
    v("m_bonusLevelIndex", m_bonusLevelIndex);
    v.Limit("m_levelCountPerWorld", m_levelCountPerWorld, 1, 1000);
}

// The `enum` keyword is needed because this method hides the enum of the same name. A palette that
// is too short gives white.
glm::vec4 LevelProgressionContainer::FillColor(enum FillColor which) const
{
    const auto index = static_cast<std::size_t>(which);
    return index < m_fillColors.size() ? m_fillColors[index] : glm::vec4(1.0f);
}

void LevelProgressionContainer::UpdateProgress()
{
    // With no save data loaded the row is drawn as for a new player, with 0 levels done.
    const GameDatas* datas = ApplicationManager::datasOrNull();
    UpdateProgress(datas != nullptr ? datas->totalLevelDoneCount() : 0);
}

void LevelProgressionContainer::UpdateProgress(int totalLevelDoneCount)
{
    const int perWorld = std::max(1, m_levelCountPerWorld);
    // Rounding down matches the wrapped remainder below: with 4 levels per world, 9 done gives
    // world 2, and -1 would give world -1 rather than 0.
    m_worldIndex =
        static_cast<int>(std::floor(static_cast<float>(totalLevelDoneCount) / static_cast<float>(perWorld)));
    const auto previews = static_cast<int>(m_worldPreviewSpriteArray.size());
    if (previews > 0)
    {
        // Previews repeat once the worlds outnumber them, and adding `previews` keeps the index
        // non-negative. With 3 previews, world 5 shows preview 2 and the next world wraps to
        // preview 0.
        const int world = ((m_worldIndex % previews) + previews) % previews;
        ShowSprite(At(m_worldPreviewImgArray, 0), m_worldPreviewSpriteArray, static_cast<std::size_t>(world));
        ShowSprite(At(m_worldPreviewImgArray, 1), m_worldPreviewSpriteArray,
                   static_cast<std::size_t>((world + 1) % previews));
    }
    // The blink loops forever, so it must stop before the colours are rewritten, or it would go on
    // painting a dot that is no longer current.
    m_colorBlinkTween.Kill();
    // Levels done inside this world, which is also the index of the dot to play next. With 9 done
    // and 4 per world it is 1: dot 0 is done, dot 1 blinks, dots 2 and 3 are future.
    const int current = ((totalLevelDoneCount % perWorld) + perWorld) % perWorld;
    for (std::size_t a = 0; a < m_levelLayoutElementArray.size(); ++a)
    {
        const bool bonus = static_cast<int>(a) == m_bonusLevelIndex;
        if (UI::LayoutElement* element = m_levelLayoutElementArray[a].get())
        {
            element->preferredWidth = bonus ? kBonusDotWidth : kDotWidth;
        }
        ShowSprite(At(m_strokeImgArray, a), m_strokeSpriteArray, bonus ? 1 : 0);
        if (GameObject* icon = At(m_bonusIconGOArray, a))
        {
            icon->SetActive(bonus);
        }
        UI::Image* fill = At(m_fillImgArray, a);
        if (fill == nullptr)
        {
            continue;
        }
        const int dot = static_cast<int>(a);
        if (dot < current)
        {
            fill->color = FillColor(Done);
        }
        else if (dot > current)
        {
            fill->color = FillColor(Future);
        }
        else
        {
            fill->color = FillColor(Current);
            m_colorBlinkTween = UI::DOColor(*fill, FillColor(CurrentBlink), kBlinkDuration)
                                    .SetEase(Ease::Linear)
                                    .SetLoops(-1, LoopType::Yoyo);
        }
    }
}

} // namespace Corvel
