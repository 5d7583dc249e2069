#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/spline/SplineFollower.h"
#include "game/app/UnlockableContentRef.h"
#include "game/presentation/Character.h"
#include "game/presentation/SearchOverlay.h"

namespace Corvel
{

class Disc;
class Finisher;
struct UnlockableContent;
struct UnlockableContentInfo;

/// The root component of one playable level. It holds the board's start and end markers (their
/// distance is the board length that scoring and aiming scale with), the level's virtual cameras,
/// the two characters, the slope settings of aiming and the AI, and the optional finisher.
///
/// On its first frame it shows the start camera, dresses the player's character, searches for an
/// opponent for two seconds of real time and dresses the opponent. When the match starts
/// (GameManager::onLevelStart) it fades the screen, optionally flies the showcase camera along its
/// spline, switches to the game camera and raises onGameStart. It counts the collectibles picked up
/// during the match and plays the characters' end-of-match animations.
class Level : public Component
{
    CORVEL_COMPONENT(Level)
public:
    /// The intro has finished and the match starts.
    static inline Event<> onGameStart;

    Ref<Character> player;
    Ref<Character> opponent;
    Ref<VirtualCamera> m_startVirtualCamera;              ///< while the level waits in the menu
    Ref<VirtualCamera> m_shotVirtualCamera;               ///< follows a launched disc
    Ref<VirtualCamera> m_levelVirtualCamera;              ///< the game camera (aiming)
    Ref<VirtualCamera> m_showcaseVirtualCamera;           ///< the fly-over camera, moved by m_splineFollower
    Ref<SplineFollower> m_splineFollower;                 ///< moves the fly-over rig along its spline
    std::vector<Ref<VirtualCamera>> captureLevelVCameras; ///< for capture levels; not driven by code
    Ref<VirtualCamera> m_levelWonVirtualCamera;    ///< end-of-match camera, after wins and losses alike
    Ref<VirtualCamera> m_levelFailedVirtualCamera; ///< not driven by code
    Ref<GameObject> m_startBoard;
    Ref<GameObject> m_endBoard;
    glm::vec4 color{1.0f}; ///< not read by code
    /// On slope levels, the AI's travel range in percent (x: short, y: long).
    glm::vec2 optimalDragForce{0.0f};
    bool levelHasSlope = false;
    float slopeForceMultiplier = 1.0f;
    Ref<SearchOverlay> m_opponentCanvas;      ///< shown while searching for an opponent
    Ref<GameObject> m_opponentParticleEffect; ///< optional; active while searching
    /// The level's finisher duel; a finisher in the level registers itself here on its first frame.
    Ref<Finisher> finisher;
    bool levelHasShowcase = false;

    static constexpr float kOpponentSearchSeconds = 2.0f;
    static constexpr float kSearchOverlayFadeSeconds = 0.25f;
    /// The opponent of the very first level.
    static constexpr int kFirstLevelOpponentId = 16;
    static constexpr int kMaxOpponentDiscDraws = 50;
    /// The fly-over's remaining time is recomputed at this interval (seconds of game time).
    static constexpr float kShowcaseStep = 0.1f;

    void Fields(FieldVisitor& v) override;

    /// The straight-line distance between the start and end markers' world positions.
    float GetLevelBoardSize() const;
    /// True during the two-second search for an opponent (the menu refuses to start meanwhile).
    bool searchingForOpponent() const { return m_searchingForOpponent; }
    /// Soft currency picked up in this match.
    int softCurrencyCollected() const { return m_softCurrencyCollected; }
    /// Keys picked up in this match.
    int keyCollected() const { return m_keyCollected; }

    // Camera switches, through GameManager::SetCurrentVirtualCamera.
    void SetGameVirtualCamera();
    /// Makes the showcase camera live and starts its follower from the start of the spline at
    /// uniform speed.
    void SetShowcaseVirtualCamera();
    void SetEndCamera();
    /// Makes the shot camera follow and look at `cameraTarget` (the launched disc's camera target)
    /// and go live.
    void FollowDiscShot(GameObject& cameraTarget);
    /// The same for a launched disc: follows its camera target (the disc itself when it has none).
    void FollowDiscShot(Disc& disc);

    /// Each soft-currency pickup: adds meta.softGainPerCollectible.
    virtual void OnSoftCurrencyCollected();
    /// Each key pickup: adds one.
    virtual void OnKeyCollected();
    /// The intro, on GameManager::onLevelStart: fade, optional fly-over, game camera, onGameStart.
    virtual void FadeToStartGame();
    /// On GameManager::onRevive: back to the game camera.
    virtual void OnRevive();
    /// On GameManager::onLevelEnd: the winner's model plays its win animation, the loser's its lose one.
    virtual void OnLevelEnd(bool isWin);

    /// An opponent disc index drawn from 1 .. discCount - 1, redrawn while it equals `playerDisc`,
    /// at most kMaxOpponentDiscDraws draws in all (the last is kept whatever it is).
    static int DrawOpponentDisc(int discCount, int playerDisc, Random& random);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine SpawnCharactersCR();
    Coroutine ShowcaseCR();
    void DressPlayer();
    /// Picks the opponent (or takes the lost match's again) and dresses it.
    void DressOpponent();
    void StartGame();
    void SetCamera(VirtualCamera* camera);
    const std::vector<UnlockableContentInfo>& Catalogue() const;
    const UnlockableContent* Skin(const UnlockableContentRef& ref) const;
    const UnlockableContent* CharacterSkin(int id) const;

    bool m_searchingForOpponent = false;
    int m_softCurrencyCollected = 0;
    int m_keyCollected = 0;
    Subscription m_levelStartSubscription;
    Subscription m_levelEndSubscription;
    Subscription m_reviveSubscription;
    Subscription m_softCurrencySubscription;
    Subscription m_keySubscription;
    Subscription m_fadeInSubscription;
    Subscription m_fadeOutSubscription;
};

} // namespace Corvel
