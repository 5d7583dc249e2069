/*
 * Fills the labels for a new match and plays the effects when one side's score changes. Derived
 * displays call InitTexts at the start and ShowScore for a new score. Widgets are looked up by
 * side through At, so a list that is too short or an empty reference just leaves that widget out.
 */
#include "game/ui/hud/VsPlayerDisplay.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RefField.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/match/NicknameGenerator.h"
#include "engine/core/TextCase.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

namespace
{
template <class T> T* At(const std::vector<Ref<T>>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get()
                                                               : nullptr;
}

void SetText(const std::vector<Ref<UI::Text>>& list, int index, std::string text)
{
    if (UI::Text* label = At(list, index))
    {
        label->text = std::move(text);
    }
}
} // namespace

void VsPlayerDisplay::Fields(FieldVisitor& v)
{
    v("m_playerNameTextArray", m_playerNameTextArray);
    v("m_playerRankTextArray", m_playerRankTextArray);
    v("m_scoreTextArray", m_scoreTextArray);
    v("m_scoreBurstPSArray", m_scoreBurstPSArray);
    v("m_gradientFXRctTfmArray", m_gradientFXRctTfmArray);
    v("m_gradientFXPosArray", m_gradientFXPosArray);
}

std::string VsPlayerDisplay::RankText(int rank)
{
    return "Rank " + std::to_string(rank);
}

int VsPlayerDisplay::OpponentRank(int levelProgression, Random& random)
{
    // Progression 10 gives 8 to 14. Progression 0 draws -2 to 4, and the lower bound turns the
    // draws below 1 into rank 1.
    return std::max(1, levelProgression + random.Range(-2, 5));
}

void VsPlayerDisplay::InitTexts(std::string playerName)
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    // Without saved data the progression counts as 0, so the player is shown as Rank 1.
    const int progression = datas != nullptr ? datas->levelProgression() : 0;
    for (int side = 0; side < kSides; ++side)
    {
        SetText(m_scoreTextArray, side, "0");
    }
    SetText(m_playerNameTextArray, 0, std::move(playerName));
    SetText(m_playerNameTextArray, 1, UpperInvariant(NicknameGenerator::GetRandomNickname()));
    SetText(m_playerRankTextArray, 0, RankText(progression + 1));
    SetText(m_playerRankTextArray, 1, RankText(OpponentRank(progression, Random::Shared())));
    m_scores.fill(0);
}

void VsPlayerDisplay::ShowScore(int index, int score)
{
    // The fixed per-side arrays are indexed unchecked here and below, so callers must test the
    // index with ValidSide first.
    m_scores[static_cast<std::size_t>(index)] = score;
    Tween& bounce = m_scoreBounceTweenerArray[static_cast<std::size_t>(index)];
    bounce.Kill();
    if (UI::Text* label = At(m_scoreTextArray, index))
    {
        bounce = PunchLabel(*label, std::to_string(score), 0.3f, 0.5f, 3, 0.3f);
    }
    if (ParticleSystem* burst = At(m_scoreBurstPSArray, index))
    {
        // Clears particles left from the previous burst, so two quick scores do not overlap.
        burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        burst->Play();
    }
    Tween& sweep = m_gradientFXArray[static_cast<std::size_t>(index)];
    sweep.Kill();
    UI::RectTransform* light = At(m_gradientFXRctTfmArray, index);
    // A light that was found proves the index is not negative, which leaves only the upper bound
    // of the positions to test.
    if (light != nullptr && index < static_cast<int>(m_gradientFXPosArray.size()))
    {
        const glm::vec2 path = m_gradientFXPosArray[static_cast<std::size_t>(index)];
        light->anchoredPosition.x = path.x;
        sweep = DOAnchorPosX(*light, path.y, 0.6f).SetEase(Ease::Linear);
    }
}

} // namespace Corvel
