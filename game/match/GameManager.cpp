/*
 * Takes a match from level choice to recorded result. A load is a coroutine that removes the old
 * level, instantiates the chosen template and raises onLevelLoaded; the match methods then update
 * counters and analytics before they raise static events such as onLevelStart and onLevelEnd,
 * which the level listens to. ChooseLevelIndex reads the saved progression that
 * ApplyProgressionStep advances, so the two must agree on what its counters mean. State changes go
 * through SetGameState, which also turns the light.
 */
#include "game/match/GameManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/Level.h"

namespace Corvel
{

void GameManager::Fields(FieldVisitor& v)
{
    v("m_directionalLight", m_directionalLight);
}

void GameManager::Awake()
{
    Singleton::Awake();
}

void GameManager::Start()
{
    // A duplicate stops here, so it neither starts a second load nor raises state events.
    if (isDuplicate())
    {
        return;
    }
    GameConfig& config = ApplicationManager::config();
    if (config.isInitialized())
    {
        SetTargetLevelAndLoadLevel();
    }
    else
    {
        // Choosing a level needs the theme and skip count from the configuration, so it waits for
        // them; the menu state below is entered without waiting.
        m_configInitialized = config.onInitialized.Subscribe([this] { SetTargetLevelAndLoadLevel(); });
    }
    SetGameState(GameState::InMenu);
}

void GameManager::OnDestroy()
{
    m_lightTween.Kill();
    Singleton::OnDestroy();
}

void GameManager::SetGameState(GameState state)
{
    // Setting the current state again raises no events and does not restart the light's rotation.
    if (state == m_gameState)
    {
        return;
    }
    const GameState old = m_gameState;
    // Exit listeners still read the old state from gameState(); enter listeners already read the
    // new one.
    OnStateExit.Raise(old);
    m_gameState = state;
    OnStateEnter.Raise(state);
    Log::Info("GameManager",
              std::string("state ") + std::string(ToString(old)) + " -> " + std::string(ToString(state)));
    TurnLight(state);
}

// levelCount must be above 0, which the caller ensures by refusing an empty list. With 10 levels
// and 3 skipped, progression 4 gives level 4; progression 10 with a post-game count of 9 gives 3 +
// 9 % 7 = 5.
int GameManager::ChooseLevelIndex(int levelCount, int levelProgression, int postGameLevelDoneCount,
                                  int skipCount)
{
    if (levelProgression < 0)
    {
        return 0; // a hand-edited negative progression starts the first pass again
    }
    if (levelProgression < levelCount)
    {
        return levelProgression;
    }
    // The first pass is over: the levels repeat without the onboarding ones.
    const int skip = skipCount < levelCount ? skipCount : 0;
    // A skip count as large as the list is dropped to 0 above, which keeps this divisor at 1 or
    // more.
    const int cycle = levelCount - skip;
    int position = postGameLevelDoneCount % cycle;
    // The remainder takes the sign of the dividend: in a cycle of 7, a count of -1 gives -1, which
    // becomes 6.
    if (position < 0)
    {
        position += cycle; // a hand-edited negative count still lands in the cycle
    }
    return skip + position;
}

std::string GameManager::NumberedLevelEvent(int totalLevelDoneCount, const char* suffix)
{
    char name[48];
    std::snprintf(name, sizeof(name), "level_%02d_%s", totalLevelDoneCount, suffix);
    return name;
}

void GameManager::SetTargetLevelAndLoadLevel()
{
    const auto& levels = ApplicationManager::assets().levels(ApplicationManager::config().theme);
    // The flag goes up before the coroutine starts, so two loads cannot interleave across its
    // frame waits. The empty check also protects the remainders taken by the list size.
    if (m_inLoading || levels.empty())
    {
        return;
    }
    m_inLoading = true;
    const GameDatas& datas = ApplicationManager::datas();
    const int chosen = ChooseLevelIndex(static_cast<int>(levels.size()), datas.levelProgression(),
                                        datas.postGameLevelDoneCount(),
                                        ApplicationManager::config().meta.onBoardingGameLevelToSkipCount);
    StartCoroutine(LoadLevelCR(levelOverride.value_or(chosen)));
}

void GameManager::RemoveCurrentLevel()
{
    if (Level* current = m_currentLevel.get())
    {
        runtime().Destroy(current->gameObject());
    }
    m_currentLevel.reset();
}

Coroutine GameManager::LoadLevelCR(int index)
{
    RemoveCurrentLevel();
    co_await NextFrame();

    // The index is stored as given, while the lookup below wraps it: an override of 12 in a list
    // of 10 loads entry 2 but is remembered as 12, the value ApplyProgressionStep compares.
    m_currentLevelIndex = index;
    const auto& levels = ApplicationManager::assets().levels(ApplicationManager::config().theme);
    const TemplateRef& levelRef = levels[static_cast<std::size_t>(index) % levels.size()];
    const ObjectTemplate* levelTemplate = TemplateLibrary::Current()->Find(levelRef.name);
    if (levelTemplate == nullptr)
    {
        // Content is checked at load, so this only happens with a hand-made library.
        Log::Error("GameManager", "LoadLevelCR(): no level template named " + levelRef.name);
    }
    else
    {
        GameObject& levelObject = runtime().Instantiate(*levelTemplate);
        m_currentLevel = Ref<Level>(levelObject.GetComponent<Level>());
        if (!m_currentLevel)
        {
            Log::Error("GameManager", "LoadLevelCR(): template " + levelRef.name + " has no Level component");
        }
        Log::Info("GameManager", "level " + std::to_string(index) + " loaded (" + levelRef.name + ")");
    }
    co_await NextFrame();

    // Reached after a failed load too, so another load can start; listeners of onLevelLoaded must
    // allow for level() being null.
    m_inLoading = false;
    onLevelLoaded.Raise();
}

void GameManager::StartGame()
{
    GameDatas& datas = ApplicationManager::datas();
    // Counted before the event is sent, so the first try reports attempt 1.
    datas.SetCurrentLevelAttemps(SaturatingAdd(datas.currentLevelAttemps(), 1));
    const int levelId = datas.totalLevelDoneCount();
    AnalyticsManager::SendEvent("level_start",
                                {{"level_id", levelId}, {"attempt", datas.currentLevelAttemps()}});
    if (levelId <= 98)
    {
        AnalyticsManager::SendEvent(NumberedLevelEvent(levelId, "start"));
    }
    SetGameState(GameState::InGame);
    onLevelStart.Raise();
}

void GameManager::LevelWon()
{
    SetGameState(GameState::EndGame);
    GameDatas& datas = ApplicationManager::datas();
    // Read before the progression step, so the completion event carries the same id as the start
    // event.
    const int levelId = datas.totalLevelDoneCount();
    AnalyticsManager::SendEvent("level_complete",
                                {{"level_id", levelId},
                                 {"attempt", datas.currentLevelAttemps()},
                                 {"ads_watched_to_continue", m_currentLevelAdsWatchedToContinue}});
    if (levelId <= 98)
    {
        AnalyticsManager::SendEvent(NumberedLevelEvent(levelId, "completed"));
    }
    ApplyProgressionStep();
    // Reset after the analytics have read the attempts and before the save, so the zero is what
    // gets stored.
    datas.SetCurrentLevelAttemps(0);
    m_currentLevelAdsWatchedToContinue = 0;
    // The progression and the counters reach the disk without waiting for a coin change or the quit.
    ApplicationManager::SaveGameDatas();
    Haptics::Device().Pulse(HapticType::Success);
    onLevelEnd.Raise(true);
}

// Changes neither the state nor the progression, and keeps the attempt count, so the next start of
// this level reports one more attempt.
void GameManager::LevelFailed()
{
    AnalyticsManager::SendEvent("level_failed",
                                {{"level_id", ApplicationManager::datas().totalLevelDoneCount()}});
    // The attempt counted at the start is kept even if the session ends before anything else saves.
    ApplicationManager::SaveGameDatas();
    Haptics::Device().Pulse(HapticType::Failure);
    onLevelEnd.Raise(false);
}

void GameManager::Revive()
{
    AnalyticsManager::SendEvent("video_for_continue",
                                {{"level_id", ApplicationManager::datas().totalLevelDoneCount()}});
    ++m_currentLevelAdsWatchedToContinue;
    // Has no effect if the state is still InGame, as LevelFailed leaves it; onRevive is raised
    // either way.
    SetGameState(GameState::InGame);
    onRevive.Raise();
}

void GameManager::IncreaseLevelDoneCount()
{
    ApplyProgressionStep();
    ApplicationManager::SaveGameDatas();
}

void GameManager::ApplyProgressionStep()
{
    GameDatas& datas = ApplicationManager::datas();
    // A negative progression chose level 0 (see ChooseLevelIndex), so it counts as 0 here.
    const int progression = std::max(datas.levelProgression(), 0);
    // A match means a first-pass level was finished. With 10 levels and 3 skipped, finishing level
    // 9 at progression 9 stores 10 and a post-game count of 0, which selects level 3; finishing
    // that one differs from 10, so the count becomes 1 and selects level 4.
    if (progression == m_currentLevelIndex)
    {
        datas.SetLevelProgression(SaturatingAdd(progression, 1));
        datas.SetPostGameLevelDoneCount(0);
    }
    else
    {
        datas.SetPostGameLevelDoneCount(SaturatingAdd(datas.postGameLevelDoneCount(), 1));
    }
    datas.SetTotalLevelDoneCount(SaturatingAdd(datas.totalLevelDoneCount(), 1));
}

void GameManager::SetCurrentVirtualCamera(VirtualCamera* camera)
{
    // The old camera is lowered first, so passing the camera that is already live leaves it at the
    // live priority. Null leaves no match camera live.
    if (VirtualCamera* current = m_currentVirtualCamera.get())
    {
        current->priority = 0;
    }
    m_currentVirtualCamera = Ref<VirtualCamera>(camera);
    if (camera != nullptr)
    {
        camera->priority = kLiveCameraPriority;
    }
}

void GameManager::TurnLight(GameState state)
{
    Light* light = m_directionalLight.get();
    if (light == nullptr)
    {
        return;
    }
    glm::vec3 euler;
    if (state == GameState::InMenu || state == GameState::EndGame)
    {
        euler = {110.0f, 15.0f, 0.0f};
    }
    else if (state == GameState::InGame)
    {
        euler = {75.0f, 0.0f, 0.0f};
    }
    else
    {
        // Other states keep the light as it is, including a rotation still under way.
        return;
    }
    // Stops the previous rotation, so that two tweens do not drive the same transform.
    m_lightTween.Kill();
    m_lightTween =
        DORotate(light->transform(), euler, 0.5f, RotateMode::FastBeyond360).SetEase(Ease::OutSine);
}

Level* GameManager::level() const
{
    return m_currentLevel.get();
}

} // namespace Corvel
