#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "game/match/Side.h"
#include "game/match/TargetRank.h"

namespace Corvel
{

class ScoreContainer;
class WorldFadeGroup;

/// A floating score label over the board: it instantiates one text container, pops it in, lifts
/// it, fades it out and destroys itself. Spawned from the GameAssets.scoreFeedback template.
class ScoreFeedback : public Component
{
    CORVEL_COMPONENT(ScoreFeedback)
public:
    static constexpr float kSpawnBack = 0.3f;  ///< world units towards the player from the spot
    static constexpr float kSpawnTilt = 25.0f; ///< degrees about X, leaning towards the camera
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;

    Ref<GameObject> m_container; ///< parent of the shown container; animated
    Ref<WorldFadeGroup> m_canvasGroup;
    TemplateRef m_outContainer;               ///< a direct miss of a dead disc
    TemplateRef m_doublePointContainer;       ///< the double-points portal
    std::vector<TemplateRef> m_sideContainer; ///< neutral labels by side (Player, Enemy)
    float m_yMove = 20.0f;                    ///< rise, in canvas units
    AnimationCurve m_yCurve;                  ///< easing of the rise (linear when empty)

    void Fields(FieldVisitor& v) override;

    /// Instantiates the label template of the asset record at `spot` - 0.3 forward, tilted 25
    /// degrees about X, under `parent`. Null (logged) when the template is missing.
    static ScoreFeedback* Spawn(const glm::vec3& spot, GameObject* parent);

    /// A zone label; no rank means no zone ("OUT" for a dead disc, "MISS" otherwise).
    void ShowScoreFeedback(std::optional<TargetRank> targetRank, Side side, bool dead, bool direct,
                           bool canDoublePoint);
    /// A marble's distance label.
    void ShowDistanceFeedback(float score, Side side, bool dead, bool direct);
    /// The double-points label of the portal.
    void ShowPortalFeedback(bool direct);

    /// The container shown by the last show call; null before.
    ScoreContainer* container() const;
    /// The template the last show call instantiated.
    const std::string& containerTemplate() const { return m_shownTemplate; }

    /// A number as a designer writes it: 10, 2.5.
    static std::string PlainNumber(float value);

private:
    ScoreContainer* Place(const TemplateRef& containerTemplate);
    const TemplateRef& SideContainer(Side side) const;
    void Animate(bool direct);

    Ref<ScoreContainer> m_shown;
    std::string m_shownTemplate;
};

} // namespace Corvel
