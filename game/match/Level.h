#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// The root component of one playable level: the board's start and end markers (their distance
/// is the board length that scoring and aiming scale with) and the level's virtual cameras.
/// On its first frame it makes its start camera live and searches for an opponent for two
/// seconds of real time.
class Level : public Component
{
    CORVEL_COMPONENT(Level)
public:
    static inline Event<> onGameStart;

    Ref<VirtualCamera> m_startVirtualCamera;
    Ref<VirtualCamera> m_shotVirtualCamera;
    Ref<VirtualCamera> m_levelVirtualCamera;
    Ref<VirtualCamera> m_showcaseVirtualCamera;
    Ref<VirtualCamera> m_levelWonVirtualCamera;
    Ref<VirtualCamera> m_levelFailedVirtualCamera;
    Ref<GameObject> m_startBoard;
    Ref<GameObject> m_endBoard;
    glm::vec4 color{1.0f};
    glm::vec2 optimalDragForce{0.0f};
    bool levelHasSlope = false;
    float slopeForceMultiplier = 1.0f;
    bool levelHasShowcase = false;

    void Fields(FieldVisitor& v) override;

    /// The straight-line distance between the start and end markers.
    float GetLevelBoardSize() const;
    bool searchingForOpponent() const { return m_searchingForOpponent; }
    int softCurrencyCollected() const { return m_softCurrencyCollected; }
    int keyCollected() const { return m_keyCollected; }

    static constexpr float kOpponentSearchSeconds = 2.0f;

protected:
    void Start() override;

private:
    Coroutine SearchOpponentCR();

    bool m_searchingForOpponent = false;
    int m_softCurrencyCollected = 0;
    int m_keyCollected = 0;
};

} // namespace Corvel
