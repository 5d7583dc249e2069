#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class ParticleSystem;
class Random;

namespace UI
{
class RectTransform;
class Text;
} // namespace UI

/// What the two head-to-head displays share: per side (0 the player, 1 the opponent) a name, a
/// rank, a score that bounces and bursts when it changes, and a light sweep across the plate.
class VsPlayerDisplay : public Component
{
public:
    static constexpr int kSides = 2;

    std::vector<Ref<UI::Text>> m_playerNameTextArray;
    std::vector<Ref<UI::Text>> m_playerRankTextArray;
    std::vector<Ref<UI::Text>> m_scoreTextArray;
    std::vector<Ref<ParticleSystem>> m_scoreBurstPSArray;
    std::vector<Ref<UI::RectTransform>> m_gradientFXRctTfmArray;
    std::vector<glm::vec2> m_gradientFXPosArray; ///< x: sweep start X, y: sweep end X
    std::array<std::int32_t, kSides> m_scores{};

    void Fields(FieldVisitor& v) override;

    /// "Rank " + `rank`, the label both sides use.
    static std::string RankText(int rank);
    /// The opponent's rank for the player's saved progression: at least 1, drawn in
    /// [progression - 2, progression + 5).
    static int OpponentRank(int levelProgression, Random& random);

protected:
    /// Names, ranks and scores for a new match: the opponent gets a random nickname.
    void InitTexts(std::string playerName);
    /// Shows side `index`'s new score with its bounce, burst and sweep.
    void ShowScore(int index, int score);
    static bool ValidSide(int index) { return index >= 0 && index < kSides; }

    std::array<Tween, kSides> m_scoreBounceTweenerArray;
    std::array<Tween, kSides> m_gradientFXArray;
};

} // namespace Corvel
