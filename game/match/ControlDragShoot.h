#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/match/AimVisual.h"
#include "game/match/DiscLauncher.h"

namespace Corvel
{

class Disc;
class Level;
struct ObjectTemplate;

/// Turns the player's pull into a throw: touch, pull the finger back and release; the further the
/// pull, the harder the throw, and its sideways part sets the direction. It spawns every throw's disc
/// (both sides), shows the aiming arrow, pulls the slingshot rope with the finger, and launches the
/// disc of the current throw (the opponent's simulated drag ends in ShootDisc too).
///
/// Screen positions are pixels with y up, so a pull towards the player has a smaller y than its start.
class ControlDragShoot : public Component, public IDiscLauncher
{
    CORVEL_COMPONENT(ControlDragShoot)
public:
    /// A drag began.
    static inline Event<> onDragStart;
    /// The power ratio in [0, 1] during a drag (slingshot only); 0 when the pull is not valid.
    static inline Event<float> onDrag;
    /// The finger was released.
    static inline Event<> onDragEnd;
    /// A disc of either side was launched.
    static inline Event<> onDiscShot;
    /// Full power reached (true: shake the camera with kShakeGain, kShakeDuration, kShakeFrequency)
    /// or left (false: cancel the shake).
    static inline Event<bool> onFullPower;

    static constexpr float kShakeGain = 0.18f;
    static constexpr float kShakeDuration = 5.0f; ///< s
    static constexpr float kShakeFrequency = 0.1f;
    static constexpr float kFullPower = 0.99f;
    static constexpr float kOverPull = 1.2f;          ///< pulls are clamped to this many times the maximum
    static constexpr float kRopePullDivisor = 1.5f;   ///< pull (screen fractions) per rope unit
    static constexpr float kRopeReturnSeconds = 1.5f; ///< OutElastic
    static constexpr float kArrowHeadScale = AimVisual::kArrowHeadScale;
    static constexpr float kArrowGrowSeconds = AimVisual::kArrowGrowSeconds;
    static constexpr float kArrowOvershoot = AimVisual::kArrowOvershoot;
    static constexpr float kPathAlpha = AimVisual::kPathAlpha;             ///< the aim path once faded in
    static constexpr float kPathFadeSeconds = AimVisual::kPathFadeSeconds; ///< OutSine
    static constexpr float kFriction = 0.2f;

    Ref<GameObject> m_aimVisual;
    Ref<GameObject> m_arrow;
    Ref<GameObject> m_path;
    Ref<GameObject> m_ropeCenter;
    glm::vec2 m_arrowMinMaxSize{1.0f, 3.0f};
    Ref<GameObject> m_discTarget;
    Ref<GameObject> m_visualCenter;
    bool m_camShake = false;

    void Fields(FieldVisitor& v) override;

    /// Spawns the disc of a new throw in front of the controller, dressed for its side; it becomes
    /// the active disc. Null (logged) when the template is missing or holds no Disc.
    Disc* SpawnDisc(const TemplateRef& discTemplate, int index) override;
    Disc* SpawnDisc(const ObjectTemplate& discTemplate, int index);

    /// An active disc waits for a throw (not launched yet).
    bool canShoot() const;
    /// A touch began: aim from the first touch's position. False without a disc to throw.
    bool DragStart() override;
    /// The touch is held: follows the pull. True while the pull is valid.
    bool Dragging() override;
    /// The touch ended: true when the disc was launched; otherwise the throw is cancelled.
    bool DragEnd() override;
    /// Launches the active disc with this impulse (its z made positive).
    void ShootDisc(const glm::vec3& force) override;

    Disc* activeDisc() const override;
    /// The player's finger as the turn reads it: the first touch's begin, hold and end.
    DragInput ReadDragInput() override;
    Transform* ropeCenter() const override;
    float dragVectorMagnitude() const { return m_dragVectorMagnitude; }
    glm::vec3 dragVector() const { return m_dragVector; }
    glm::vec3 dragStartPosition() const { return m_dragStartPosition; }
    bool aimVisible() const { return m_aim.visible(); }
    /// The impulse of a full-power throw for the active disc on the current level.
    float FullPowerForce() const;

protected:
    void Awake() override;
    void Update() override;

private:
    Level* CurrentLevel() const;
    void DressDisc(Disc& disc) const;
    void PullRope();
    void PointArrow(const glm::vec3& touch);
    void ShowAimVisual();
    void HideAimVisual();

    Ref<Disc> m_activeDisc;
    float m_dragVectorMagnitude = 0.0f;
    glm::vec3 m_dragVector{0.0f};
    glm::vec3 m_dragStartPosition{0.0f};
    AimVisual m_aim;
};

} // namespace Corvel
