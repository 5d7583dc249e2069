#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class GameObject;
class TweenManager;

/// The aiming arrow of a drag: a group (hidden when not aiming) with an arrow head and a path.
/// Shown, the path starts clear and the group appears once it is, then the path fades in to 0.3
/// over 0.8 s (OutSine) while the head grows from flat to 0.15 over 0.4 s (OutBack, overshoot 3).
/// The path may be a sprite (its colour alpha) or a line (its start alpha, the end alpha keeping
/// its designed share of it).
class AimVisual
{
public:
    static constexpr float kArrowHeadScale = 0.15f;
    static constexpr float kArrowGrowSeconds = 0.4f;
    static constexpr float kArrowOvershoot = 3.0f;
    static constexpr float kPathAlpha = 0.3f;
    static constexpr float kPathFadeSeconds = 0.8f; ///< OutSine

    /// Takes the designer's objects and remembers the path's designed end share (on creation).
    void Bind(Ref<GameObject> aim, Ref<GameObject> arrow, Ref<GameObject> path);
    /// The objects as they are now (they may be set after creation), keeping the end share.
    AimVisual& Use(Ref<GameObject> aim, Ref<GameObject> arrow, Ref<GameObject> path);
    /// Places the group at the world x and z of `at` (keeping its height), turned to `yawDegrees`,
    /// with local scale (1, 1, length).
    void Point(const glm::vec3& at, float yawDegrees, float length);
    void Show(TweenManager& tweens);
    void Hide(TweenManager* tweens);
    bool visible() const { return m_visible; }

private:
    Tween FadePath(TweenManager& tweens, float alpha, float duration);

    Ref<GameObject> m_aim;
    Ref<GameObject> m_arrow;
    Ref<GameObject> m_path;
    bool m_visible = false;
    float m_pathEndShare = 1.0f;
};

} // namespace Corvel
