#pragma once

#include <vector>

#include "engine/tween/Sequence.h"
#include "game/app/RatingAlertAdapter.h"
#include "game/ui/AUIPopup.h"

namespace Corvel
{
class ParticleSystem;
}

namespace Corvel::UI
{

class PushButton;
class RectTransform;

/// The on-screen face of the store-rating prompt. It carries the prompt's alert adapter: the
/// prompt opens it through the adapter, and its buttons answer the prompt. First it asks whether
/// the player likes the game; a yes turns it to the request to rate, with the stars bouncing.
class RatingPopup : public AUIPopup
{
    CORVEL_COMPONENT(RatingPopup)
public:
    static constexpr float kStarStagger = 0.05f;  ///< s between two stars
    static constexpr float kStarShrink = 0.1f;    ///< s
    static constexpr float kStarGrow = 1.5f;      ///< s
    static constexpr float kStarAmplitude = 1.3f; ///< elastic amplitude of the regrowth
    static constexpr float kStarPause = 1.0f;     ///< s after the last star, before the loop

    Ref<GameObject> m_likeLayout;
    Ref<PushButton> m_yesLikeButton;
    Ref<PushButton> m_noLikeButton;
    Ref<ParticleSystem> m_likeParticles;
    Ref<GameObject> m_topLayout;
    Ref<GameObject> m_rateLayout;
    Ref<PushButton> m_yesRateButton;
    Ref<PushButton> m_noRateButton;

    /// The adapter listens from the start: the popup's object is inactive until the prompt opens it.
    RatingPopup();

    void Fields(FieldVisitor& v) override;

    RatingAlertAdapter& alertAdapter() { return m_adapter; }
    const std::vector<Ref<RectTransform>>& stars() const { return m_stars; }
    const Sequence& starSequence() const { return seq; }
    bool onRateStage() const;
    bool onLikeStage() const;

    void OpenRatePanel();
    void YesRateButtonPressed();
    /// A back press: "no thanks" on the first stage, "later" on the second.
    void OnBackAction();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildLook();
    void Answered();

    RatingAlertAdapter m_adapter;
    std::vector<Ref<RectTransform>> m_stars;
    Sequence seq;
    Subscription m_show;
    Subscription m_yesLike;
    Subscription m_noLike;
    Subscription m_yesRate;
    Subscription m_noRate;
};

} // namespace Corvel::UI
