/*
 * Runs one loaded level: its intro, its cameras, its two characters and their reactions to match
 * events. Start sets the start camera and dresses the player at once, the opponent after a timed
 * search. When GameManager raises onLevelStart, a screen fade covers the camera change, an
 * optional fly-over follows, and onGameStart is raised once the play camera is set. Camera changes
 * go through GameManager, which lowers the previous camera as it raises the next.
 */
#include "game/match/Level.h"

#include <algorithm>
#include <cctype>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/TextCase.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/board/Collectible.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/NicknameGenerator.h"
#include "game/presentation/FXManager.h"

namespace Corvel
{

namespace
{
int SavedSkinId(UnlockableContentType type)
{
    const auto& saved = ApplicationManager::datas().unlockableContentDataArray();
    const auto category = static_cast<std::size_t>(type);
    // Saved data with fewer categories than the enum falls back to id 0.
    return category < saved.size() ? saved[category].currentUnlockableContentID : 0;
}
} // namespace

void Level::Fields(FieldVisitor& v)
{
    v("player", player);
    v("opponent", opponent);
    v("m_startVirtualCamera", m_startVirtualCamera);
    v("m_shotVirtualCamera", m_shotVirtualCamera);
    v("m_levelVirtualCamera", m_levelVirtualCamera);
    v("m_showcaseVirtualCamera", m_showcaseVirtualCamera);
    v("m_splineFollower", m_splineFollower);
    v("captureLevelVCameras", captureLevelVCameras);
    v("m_levelWonVirtualCamera", m_levelWonVirtualCamera);
    v("m_levelFailedVirtualCamera", m_levelFailedVirtualCamera);
    v("m_startBoard", m_startBoard);
    v("m_endBoard", m_endBoard);
    v("color", color);
    v("optimalDragForce", optimalDragForce);
    v("levelHasSlope", levelHasSlope);
    v("slopeForceMultiplier", slopeForceMultiplier);
    v("m_opponentCanvas", m_opponentCanvas);
    v("m_opponentParticleEffect", m_opponentParticleEffect);
    v("levelHasShowcase", levelHasShowcase);
}

float Level::GetLevelBoardSize() const
{
    const GameObject* start = m_startBoard.get();
    const GameObject* end = m_endBoard.get();
    // The result is the straight line between the two boards, not the length of the course: boards
    // at (0, 0, 0) and (3, 0, 4) give 5.
    if (start == nullptr || end == nullptr)
    {
        return 0.0f;
    }
    return glm::distance(start->transform().position(), end->transform().position());
}

void Level::Awake()
{
    m_levelStartSubscription = GameManager::onLevelStart.Subscribe([this] { FadeToStartGame(); });
    m_levelEndSubscription = GameManager::onLevelEnd.Subscribe([this](bool isWin) { OnLevelEnd(isWin); });
    m_reviveSubscription = GameManager::onRevive.Subscribe([this] { OnRevive(); });
    m_softCurrencySubscription =
        CollectibleSoftCurrency::onSoftCurrencyCollected.Subscribe([this] { OnSoftCurrencyCollected(); });
    m_keySubscription = CollectibleKey::onKeyCollected.Subscribe([this] { OnKeyCollected(); });
}

void Level::OnDestroy()
{
    m_levelStartSubscription.Reset();
    m_levelEndSubscription.Reset();
    m_reviveSubscription.Reset();
    m_softCurrencySubscription.Reset();
    m_keySubscription.Reset();
    // The fade handlers capture this level, so they must go too when it is destroyed in the middle
    // of a fade.
    m_fadeInSubscription.Reset();
    m_fadeOutSubscription.Reset();
}

void Level::Start()
{
    SetCamera(m_startVirtualCamera.get());
    StartCoroutine(SpawnCharactersCR());
}

const std::vector<UnlockableContentInfo>& Level::Catalogue() const
{
    return ApplicationManager::assets().unlockableContentInfoArray(ApplicationManager::config().theme);
}

const UnlockableContent* Level::Skin(const UnlockableContentRef& ref) const
{
    const auto& catalogue = Catalogue();
    const auto category = static_cast<std::size_t>(ref.type);
    // Out-of-range references are refused here, whereas CharacterSkin clamps them. A negative
    // index becomes a huge value in the cast and fails the same comparison, so it needs no test of
    // its own.
    if (ref.empty() || category >= catalogue.size() ||
        static_cast<std::size_t>(ref.index) >= catalogue[category].unlockableContentArray.size())
    {
        Log::Error("Level", "no skin " + std::to_string(ref.index) + " in category " +
                                std::to_string(static_cast<int>(ref.type)));
        return nullptr;
    }
    return &catalogue[category].unlockableContentArray[static_cast<std::size_t>(ref.index)];
}

const UnlockableContent* Level::CharacterSkin(int id) const
{
    const auto& catalogue = Catalogue();
    const auto category = static_cast<std::size_t>(UnlockableContentType::CHARACTER);
    // The empty case has to leave before the clamp: the last index would be -1, and std::clamp
    // requires its lower bound not to exceed the upper one.
    if (category >= catalogue.size() || catalogue[category].unlockableContentArray.empty())
    {
        Log::Error("Level", "the skin catalogue has no characters");
        return nullptr;
    }
    // Clamped, so that a fixed id (the first level's) fits any catalogue.
    const int last = static_cast<int>(catalogue[category].unlockableContentArray.size()) - 1;
    // With 4 characters, id 9 gives entry 3 and id -1 gives entry 0.
    return &catalogue[category].unlockableContentArray[static_cast<std::size_t>(std::clamp(id, 0, last))];
}

Coroutine Level::SpawnCharactersCR()
{
    DressPlayer();
    if (SearchOverlay* overlay = m_opponentCanvas.get())
    {
        overlay->SetAlpha(1.0f);
    }
    if (GameObject* effect = m_opponentParticleEffect.get())
    {
        effect->SetActive(true);
    }
    m_searchingForOpponent = true;
    // Waits in real time, unlike the fly-over in ShowcaseCR, which waits in game time.
    co_await WaitForSecondsRealtime(kOpponentSearchSeconds);

    m_searchingForOpponent = false;
    // The references are read again after the wait, because the objects may have gone in the
    // meantime.
    if (SearchOverlay* overlay = m_opponentCanvas.get())
    {
        overlay->DOFade(0.0f, kSearchOverlayFadeSeconds).SetEase(Ease::OutSine);
    }
    if (GameObject* effect = m_opponentParticleEffect.get())
    {
        effect->SetActive(false);
    }
    DressOpponent();
}

void Level::DressPlayer()
{
    Character* character = player.get();
    if (character == nullptr)
    {
        return;
    }
    if (const UnlockableContent* skin = CharacterSkin(SavedSkinId(UnlockableContentType::CHARACTER)))
    {
        character->SetCharacterModel(*skin);
    }
    // A saved disc id outside the catalogue leaves the character's disc as it was, while a bad
    // character id still yields a clamped skin.
    if (const UnlockableContent* disc =
            Skin({UnlockableContentType::DISC, SavedSkinId(UnlockableContentType::DISC)}))
    {
        character->SetDiscModel(*disc);
    }
}

int Level::DrawOpponentDisc(int discCount, int playerDisc, Random& random)
{
    if (discCount < 2)
    {
        return 0; // the default disc is all there is
    }
    int disc = 0;
    // Drawing starts at 1, so the default disc at index 0 is left out. The limit guarantees an
    // end; if it runs out, the last draw is kept even though it equals the player's disc.
    for (int draw = 0; draw < kMaxOpponentDiscDraws; ++draw)
    {
        disc = random.Range(1, discCount);
        if (disc != playerDisc)
        {
            break;
        }
    }
    return disc;
}

// Settles the opponent's name, character and disc first, then applies them. A new identity is
// stored in the manager before the check for a missing character, so a replay can repeat it in
// either case.
void Level::DressOpponent()
{
    GameManager* manager = GameManager::Instance();
    std::string name;
    int id = 0;
    UnlockableContentRef discRef;
    const UnlockableContent* disc = nullptr;
    // The flag is used up here, so the level after the replay gets a new opponent.
    if (manager != nullptr && manager->sameLevel)
    {
        // The lost level is replayed against the same opponent.
        manager->sameLevel = false;
        name = manager->currentOpponentName;
        id = manager->currentOpponentID;
        discRef = manager->currentOpponentDisc;
        disc = Skin(discRef);
    }
    else
    {
        name = UpperInvariant(NicknameGenerator::GetRandomNickname());
        const GameDatas& datas = ApplicationManager::datas();
        // Until a first level is counted as done, the character is fixed and the theme supplies
        // the disc, so only the name is random.
        if (datas.totalLevelDoneCount() == 0)
        {
            id = kFirstLevelOpponentId;
            const ThemeProfile& theme = ApplicationManager::assets().theme(ApplicationManager::config().theme,
                                                                           datas.totalLevelDoneCount());
            discRef = theme.enemyDiscModelRef;
            disc = theme.enemyDiscModel();
            if (disc == nullptr)
            {
                Log::Warning("Level", "theme " + theme.name + " names no enemy disc model");
            }
        }
        else
        {
            const auto& catalogue = Catalogue();
            const auto count = [&](UnlockableContentType type)
            {
                const auto category = static_cast<std::size_t>(type);
                // A category missing from the catalogue counts as empty; the skin lookups then log
                // it and return null.
                return category < catalogue.size()
                           ? static_cast<int>(catalogue[category].unlockableContentArray.size())
                           : 0;
            };
            // The character is drawn before the disc from the same shared source, so reordering or
            // adding draws changes the opponents a seeded session produces.
            id = Random::Shared().Range(0, count(UnlockableContentType::CHARACTER));
            discRef = {UnlockableContentType::DISC,
                       DrawOpponentDisc(count(UnlockableContentType::DISC),
                                        SavedSkinId(UnlockableContentType::DISC), Random::Shared())};
            disc = Skin(discRef);
        }
        // The manager destroys this level when it loads the next one, so the identity has to be
        // kept there to survive into a replay.
        if (manager != nullptr)
        {
            manager->currentOpponentID = id;
            manager->currentOpponentName = name;
            manager->currentOpponentDisc = discRef;
        }
    }

    Character* character = opponent.get();
    if (character == nullptr)
    {
        return;
    }
    if (const UnlockableContent* skin = CharacterSkin(id))
    {
        character->SetCharacterModel(*skin);
    }
    if (disc != nullptr)
    {
        character->SetDiscModel(*disc);
    }
    character->characterName = name;
}

void Level::FadeToStartGame()
{
    // Runs once the screen is covered: it starts the uncovering and changes the camera in the same
    // call, which hides the cut.
    const auto afterCover = [this]
    {
        if (FXManager* fx = FXManager::Instance())
        {
            fx->FadeOut();
        }
        if (levelHasShowcase)
        {
            SetShowcaseVirtualCamera();
        }
        else
        {
            SetGameVirtualCamera();
        }
    };
    // Runs once the screen is clear again, so neither the fly-over nor play begins behind the
    // cover.
    const auto afterUncover = [this]
    {
        if (levelHasShowcase)
        {
            StartCoroutine(ShowcaseCR());
        }
        else
        {
            StartGame();
        }
    };
    FXManager* fx = FXManager::Instance();
    if (fx == nullptr)
    {
        Log::Warning("Level",
                     "FadeToStartGame(): no FXManager in the scene; the intro goes on without a fade");
        afterCover();
        afterUncover();
        return;
    }
    // The fade notices are one-shot: these subscriptions are dropped once they have fired.
    m_fadeInSubscription = FXManager::onFadeInFinishedAction.Subscribe(afterCover);
    // Both handlers are in place before the fade is started, so neither notice can be missed.
    m_fadeOutSubscription = FXManager::onFadeOutFinishedAction.Subscribe(afterUncover);
    fx->FadeIn(0.0f);
}

Coroutine Level::ShowcaseCR()
{
    const GameSettings& settings = ApplicationManager::config().game;
    const float speed = settings.showcaseSpeed;
    float acceleration = settings.showcaseAcceleration;
    // The time left is divided by this value below, so zero must not get through; 1 leaves both
    // speed and time unscaled.
    if (acceleration <= 0.0f)
    {
        Log::Warning("Level", "game.showcaseAcceleration must be above 0; the fly-over keeps its speed");
        acceleration = 1.0f;
    }
    float remaining = 0.0f;
    if (SplineFollower* follower = m_splineFollower.get())
    {
        const Spline* spline = follower->spline.get();
        // Flight time at the starting speed: a spline of length 20 at speed 10 takes 2 seconds.
        // Without a follower, a spline or a positive speed it stays 0, and the level goes straight
        // to play.
        remaining = (spline != nullptr && speed > 0.0f) ? spline->Length() / speed : 0.0f;
        follower->followSpeed = speed;
    }
    // The flight speeds up every step, and the time left shrinks to match.
    while (remaining > 0.0f)
    {
        co_await WaitForSeconds(kShowcaseStep);
        // Dividing the time and multiplying the speed by the same factor keeps the distance left
        // consistent. If the step were 0.1 s, with 2 s left at speed 10 and acceleration 1.1, 19
        // units would remain at speed 11, which is (2 - 0.1) / 1.1 = 1.73 s.
        remaining = (remaining - kShowcaseStep) / acceleration;
        if (SplineFollower* follower = m_splineFollower.get())
        {
            follower->followSpeed *= acceleration;
        }
    }
    // The play camera is set before onGameStart is raised, the same order as in a level without a
    // fly-over.
    SetGameVirtualCamera();
    StartGame();
}

// Marks the end of the intro, whereas GameManager's onLevelStart sets the intro going.
void Level::StartGame()
{
    onGameStart.Raise();
}

void Level::SetCamera(VirtualCamera* camera)
{
    // Without a manager the request is dropped and no priority changes.
    if (GameManager* manager = GameManager::Instance())
    {
        manager->SetCurrentVirtualCamera(camera);
    }
}

void Level::SetGameVirtualCamera()
{
    SetCamera(m_levelVirtualCamera.get());
}

void Level::SetShowcaseVirtualCamera()
{
    if (SplineFollower* follower = m_splineFollower.get())
    {
        follower->followMode = SplineFollowMode::Uniform;
        // The follower is restarted before its camera goes live, so the view does not open on an
        // old position.
        follower->Restart();
    }
    SetCamera(m_showcaseVirtualCamera.get());
}

void Level::SetEndCamera()
{
    SetCamera(m_levelWonVirtualCamera.get());
}

void Level::FollowDiscShot(Disc& disc)
{
    GameObject* target = disc.cameraTarget.get();
    // A disc without a camera target is followed by its own object.
    FollowDiscShot(target != nullptr ? *target : disc.gameObject());
}

void Level::FollowDiscShot(GameObject& cameraTarget)
{
    VirtualCamera* shot = m_shotVirtualCamera.get();
    if (shot == nullptr)
    {
        return;
    }
    // The target is set before the camera goes live, so the view does not first turn to the
    // previous shot's disc. Without a shot camera the current view stays.
    shot->follow = cameraTarget.ref();
    shot->lookAt = cameraTarget.ref();
    SetCamera(shot);
}

void Level::OnSoftCurrencyCollected()
{
    // Adds the configured gain to this level's tally; with a gain of 5, three collectibles make
    // 15. The saved player data is not touched here.
    m_softCurrencyCollected += ApplicationManager::config().meta.softGainPerCollectible;
}

void Level::OnKeyCollected()
{
    ++m_keyCollected;
}

void Level::OnRevive()
{
    SetGameVirtualCamera();
    // The match goes on: the end-of-match poses give way to the players' idle.
    for (const Ref<Character>& side : {player, opponent})
    {
        // A side with no character, or a character with no model, is passed over.
        if (CharacterModel* model = side ? side->characterModel() : nullptr)
        {
            model->ResetAnim();
        }
    }
}

void Level::OnLevelEnd(bool isWin)
{
    CharacterModel* playerModel = player ? player->characterModel() : nullptr;
    CharacterModel* opponentModel = opponent ? opponent->characterModel() : nullptr;
    // The result only swaps the roles, so both figures react to a win and to a loss. No camera
    // changes here; SetEndCamera is a separate call.
    CharacterModel* winner = isWin ? playerModel : opponentModel;
    CharacterModel* loser = isWin ? opponentModel : playerModel;
    if (winner != nullptr)
    {
        winner->LaunchWinAnimation();
    }
    if (loser != nullptr)
    {
        loser->LaunchLooseAnimation();
    }
}

} // namespace Corvel
