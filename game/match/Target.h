#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/match/TargetRank.h"

namespace Corvel
{

class Collider;
class MeshRenderer;
class TextLabel;
struct GameAssets;
struct TargetInfo;

/// A ranked target zone on the board. Its trigger volume (tag "Target", on a rigid body that
/// carries this component) tells discs they rest in it; its plane shows the rank's colours and
/// flashes when a disc scores in it. Rank and size are fixed at its first frame.
class Target : public Component
{
    CORVEL_COMPONENT(Target)
public:
    static constexpr float kFlashStep = 0.1f;         ///< s per half flash
    static constexpr float kPulseColorSeconds = 0.3f; ///< s
    static constexpr float kPulseScaleSeconds = 0.8f; ///< s
    static constexpr float kPulseFadeSeconds = 1.2f;  ///< s
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseStartOpacity = 0.5f;
    static constexpr const char* kPulseName = "FeedbackPulse";
    /// The widest zone a template may set (units, each axis): as wide as the longest board.
    static constexpr double kMaxSize = 1000.0;

    /// The asset record holding the rank look-ups; the application's when left null.
    GameAssets* gameAssets = nullptr;
    Ref<Collider> m_collider;     ///< the trigger volume; its object goes on the rank's layer
    Ref<MeshRenderer> m_plane;    ///< the painted plane
    Ref<MeshRenderer> m_feedback; ///< the hit overlay
    Ref<TextLabel> m_text;        ///< the zone's points
    MaterialPropertyBlock propertyBlock;
    TargetRank targetRank = TargetRank::Excellent;
    float m_opacity = 1.0f; ///< alpha of the fill colour
    glm::vec3 size{1.0f};   ///< the trigger volume's local scale
    bool invert = false;    ///< the plane's "_Invert" flag

    void Fields(FieldVisitor& v) override;

    /// Points of the zone's rank (the rank wraps around the look-up list); 0 without one.
    float score() const;
    /// The hit feedback: the secondary pulse, and with `main` the flashing, once per point.
    void Feedback(bool main);
    /// The secondary pulse alone: a copy of the overlay that whitens, grows and fades away.
    void SecondaryFeedback();

    /// The layer of a rank's volume (the opponent aims through them): 16 - rank.
    static int RankLayer(TargetRank rank) { return 16 - static_cast<int>(rank); }
    /// "EXCELLENT", "GREAT", "GOOD".
    static std::string RankName(TargetRank rank);

protected:
    void Start() override;

private:
    const GameAssets* assets() const;
    const TargetInfo* info() const;
    void ApplyRank();
    Coroutine FlashCR(glm::vec4 rankColor, float count);

    bool m_hasPropertyBlock = false;
};

} // namespace Corvel
