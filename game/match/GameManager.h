#pragma once

#include <optional>
#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "game/app/UnlockableContentRef.h"
#include "game/match/GameState.h"

namespace Corvel
{

class Level;

/// Owns the match lifecycle in the main scene: chooses and loads the next level, starts the match,
/// records wins, losses, revives and skips in the player data and the analytics, keeps the game
/// state, and switches the live virtual camera.
class GameManager : public Singleton<GameManager>
{
    CORVEL_COMPONENT(GameManager)
public:
    static inline Event<> onLevelLoaded;
    static inline Event<> onLevelStart;
    static inline Event<> onRevive;
    static inline Event<bool> onLevelEnd;
    static inline Event<GameState> OnStateExit;
    static inline Event<GameState> OnStateEnter;

    /// Priority of the match camera that is live; every other match camera gets 0.
    static constexpr int kLiveCameraPriority = 10;
    /// A level index that replaces the one progress chooses (the --level option).
    static inline std::optional<int> levelOverride;

    void Fields(FieldVisitor& v) override;

    GameState gameState() const { return m_gameState; }
    void SetGameState(GameState state);

    Level* level() const;
    int currentLevelIndex() const { return m_currentLevelIndex; }
    bool inLoading() const { return m_inLoading; }
    bool playerTurn = false;
    bool discShot = false;
    bool sameLevel = false;
    int currentOpponentID = 0;
    UnlockableContentRef currentOpponentDisc;
    std::string currentOpponentName;

    /// Chooses the level from the saved progression and starts loading it. Ignored while a load
    /// is under way or when the level list is empty.
    void SetTargetLevelAndLoadLevel();
    void RemoveCurrentLevel();
    void StartGame();
    void LevelWon();
    void LevelFailed();
    void Revive();
    /// The progression step of a skipped level.
    void IncreaseLevelDoneCount();
    void SetCurrentVirtualCamera(VirtualCamera* camera);
    VirtualCamera* currentVirtualCamera() const { return m_currentVirtualCamera.get(); }
    int currentLevelAdsWatchedToContinue() const { return m_currentLevelAdsWatchedToContinue; }

    /// The level index the saved progression selects for a list of `levelCount` levels.
    static int ChooseLevelIndex(int levelCount, int levelProgression, int postGameLevelDoneCount,
                                int skipCount);
    /// "level_07_start" style names: the count with at least two digits.
    static std::string NumberedLevelEvent(int totalLevelDoneCount, const char* suffix);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine LoadLevelCR(int index);
    void ApplyProgressionStep();
    void TurnLight(GameState state);

    GameState m_gameState = GameState::None;
    Ref<Light> m_directionalLight;
    bool m_inLoading = false;
    Ref<Level> m_currentLevel;
    int m_currentLevelIndex = 0;
    int m_currentLevelAdsWatchedToContinue = 0;
    Ref<VirtualCamera> m_currentVirtualCamera;
    Tween m_lightTween;
    Subscription m_configInitialized;
};

} // namespace Corvel
