/*
 * Boots a complete game world from a prepared save and checks what a level does from loading to
 * the end of the match: the choice of opponent, the intro cameras, the board size, the pickups and
 * the closing animations. With() turns a Save and an optional content edit into the world's setup,
 * LoadLevel() steps until the level is there, and FinishSearch() runs the opponent search out,
 * after which the opponent has its model. The intro tests wrap these steps in IntroFixture, which
 * also records when the game starts. Much of the state is reached through globals such as
 * GameManager::Instance() and Time, so a level pointer has to be fetched again after each reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/FXManager.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
// The progress and skins written to disk before the game boots. The defaults describe a player who
// has finished no level and wears the first skins.
struct Save
{
    int levelProgression = 0; ///< the level index loaded (first pass)
    // At 0 the coming level counts as the first ever and its opponent is fixed. The tests of
    // random opponents therefore use a higher count.
    int totalLevelDoneCount = 0;
    // A catalogue index that may lie past the end: the game is expected to clamp it to the last
    // character.
    int character = 0;
    int disc = 0;
};

// Only stores callbacks, so nothing is written until the world runs them. The save is captured by
// value because prepareData is called after this function has returned.
GameWorld::Setup With(Save save, std::function<void(GameConfig&, GameAssets&)> edit = {})
{
    GameWorld::Setup setup;
    setup.editContent = std::move(edit);
    setup.prepareData = [save](const std::filesystem::path& folder)
    {
        Testing::WriteSave(folder,
                           [&](GameDatas& datas)
                           {
                               datas.SetLevelProgression(save.levelProgression);
                               datas.SetTotalLevelDoneCount(save.totalLevelDoneCount);
                               // The skins are changed in a local and handed back through the
                               // setter. Slot 0 holds the character and slot 1 the disc.
                               auto skins = datas.unlockableContentDataArray();
                               skins[0].currentUnlockableContentID = save.character;
                               skins[1].currentUnlockableContentID = save.disc;
                               datas.SetUnlockableContentDataArray(skins);
                           });
    };
    return setup;
}

// The enum's value doubles as the index into the selected theme's content array, so the two orders
// must agree. The result refers to the game's own content and must not be used after the game is
// gone.
const std::vector<UnlockableContent>& Items(GameWorld& game, UnlockableContentType type)
{
    return game.assets()
        .unlockableContentInfoArray(game.config().theme)[static_cast<std::size_t>(type)]
        .unlockableContentArray;
}

/// The catalogue index of the skin (-1 when it is none of them).
int IndexOf(GameWorld& game, const UnlockableContent& skin)
{
    // Searching the catalogue of the skin's own type lets one helper serve both characters and
    // discs.
    const auto& items = Items(game, skin.unlockableContentType);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // Skins are the same when they load the same content. If two entries share it, the lower
        // index is returned.
        if (items[i].contentToLoad == skin.contentToLoad)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// True when the name equals a shipped nickname in capitals. A name in mixed case fails even if its
// letters match.
bool IsCapitalisedNickname(const std::string& name)
{
    for (std::string nickname : Testing::ShippedContent().nicknames)
    {
        // Each nickname is a copy, so capitalising it in place leaves the shipped list alone. The
        // lambda takes unsigned char because std::toupper is undefined for negative char values.
        std::transform(nickname.begin(), nickname.end(), nickname.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (nickname == name)
        {
            return true;
        }
    }
    return false;
}

// Uses EXPECT because an ASSERT cannot return from a function with a result. A failed load
// therefore still reaches the return, and callers check the pointer themselves.
Level* LoadLevel(GameWorld& game)
{
    EXPECT_TRUE(game.StepUntilLevelLoaded());
    return GameManager::Instance()->level();
}

/// Lets the two-second opponent search run out.
void FinishSearch(GameWorld& game)
{
    // The small extra time carries the search past its limit, so rounding of the frame steps
    // cannot leave it one frame short.
    game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.05);
}
} // namespace

// The opponent of a first level is fixed at id 16 and limited to the characters that exist. The
// manager keeps the id as it was before that limit.
TEST(LevelOpponent, TheFirstLevelEverMeetsOpponentSixteenWithTheThemesDisc)
{
    struct Case
    {
        std::size_t characters; ///< 0: the shipped catalogue
        int expectedId;
    };
    // The shipped catalogue reaches index 16. Cut down to five characters its last index is 4, so
    // id 16 dresses the opponent as character 4.
    for (const Case c : {Case{0, 16}, Case{5, 4}})
    {
        GameWorld game(With({},
                            [&](GameConfig& config, GameAssets& assets)
                            {
                                auto& items =
                                    assets.themes[static_cast<std::size_t>(config.theme.selectedTheme)]
                                        .unlockableContentInfoArray[0]
                                        .unlockableContentArray;
                                // Without this check the first case would resize the catalogue to
                                // nothing.
                                if (c.characters > 0)
                                {
                                    items.resize(c.characters);
                                }
                            }));
        Level* level = LoadLevel(game);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->opponent.get(), nullptr);
        EXPECT_EQ(level->opponent->characterModel(), nullptr) << "not dressed while searching";
        FinishSearch(game);

        Character& opponent = *level->opponent;
        ASSERT_NE(opponent.characterModel(), nullptr);
        EXPECT_EQ(IndexOf(game, opponent.characterSkin()), c.expectedId) << c.characters << " characters";
        EXPECT_EQ(opponent.characterModel()->gameObject().name(),
                  Items(game, UnlockableContentType::CHARACTER)[static_cast<std::size_t>(c.expectedId)]
                      .contentToLoad.name)
            << "the worn model is the skin's template";
        const ThemeProfile& theme = game.assets().theme(game.config().theme, 0);
        ASSERT_NE(theme.enemyDiscModel(), nullptr);
        // On a first level the disc comes from the theme's enemy disc and not from a random draw.
        EXPECT_EQ(opponent.discSkin().contentToLoad, theme.enemyDiscModel()->contentToLoad);
        ASSERT_NE(opponent.discModel(), nullptr);
        EXPECT_FALSE(opponent.characterName.empty());
        EXPECT_TRUE(IsCapitalisedNickname(opponent.characterName)) << opponent.characterName;

        GameManager* manager = GameManager::Instance();
        EXPECT_EQ(manager->currentOpponentID, 16) << "the stored id is the unclamped one";
        EXPECT_EQ(manager->currentOpponentName, opponent.characterName);
        EXPECT_EQ(manager->currentOpponentDisc, theme.enemyDiscModelRef);
    }
}

// A character index past the catalogue falls back to the last entry, while the disc index is used
// as saved.
TEST(LevelOpponent, ThePlayerWearsTheSavedSkinsWithTheCharacterClamped)
{
    struct Case
    {
        int character, disc, expectedCharacter;
    };
    // An expected value of -1 means the last character, whose index is known only once the game
    // and its catalogue are loaded.
    for (const Case c : {Case{3, 2, 3}, Case{99, 4, -1}})
    {
        GameWorld game(With({.character = c.character, .disc = c.disc}));
        Level* level = LoadLevel(game);
        ASSERT_NE(level, nullptr);
        game.world().Step(); // the level's first frame
        const int lastCharacter = static_cast<int>(Items(game, UnlockableContentType::CHARACTER).size()) - 1;
        const int expected = c.expectedCharacter < 0 ? lastCharacter : c.expectedCharacter;
        Character& player = *level->player;
        ASSERT_NE(player.characterModel(), nullptr);
        EXPECT_EQ(IndexOf(game, player.characterSkin()), expected);
        EXPECT_EQ(IndexOf(game, player.discSkin()), c.disc);
        ASSERT_NE(player.discModel(), nullptr);
        EXPECT_EQ(player.discModel()->parent(), &player.characterModel()->discParent())
            << "the disc sits in the character's hand";
    }
}

// Both sides of the limit are probed with game time stopped: still searching after 1.9 s, finished
// after 2.05 s. The overlay must then fade gradually and not vanish at once.
TEST(LevelOpponent, TheSearchTakesTwoSecondsOfRealTimeEvenWithTimeFrozen)
{
    GameWorld game(With({}));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    game.world().Step();
    ASSERT_NE(level->m_opponentCanvas.get(), nullptr);
    ASSERT_NE(level->m_opponentParticleEffect.get(), nullptr);
    EXPECT_TRUE(level->searchingForOpponent());
    EXPECT_FLOAT_EQ(level->m_opponentCanvas->alpha, 1.0f);
    EXPECT_TRUE(level->m_opponentParticleEffect->activeSelf());

    Time::timeScale = 0.0f; // an ad on screen freezes game time, not the search
    game.world().StepSeconds(Level::kOpponentSearchSeconds - 0.1);
    EXPECT_TRUE(level->searchingForOpponent());
    game.world().StepSeconds(0.15);
    // The scale is global. No ASSERT stands between the freeze and this line, so a failed check
    // cannot leave time stopped for whatever runs next.
    Time::timeScale = 1.0f;
    EXPECT_FALSE(level->searchingForOpponent());
    EXPECT_FALSE(level->m_opponentParticleEffect->activeSelf());
    EXPECT_NE(level->opponent->characterModel(), nullptr);

    // Two frames are enough to see the fade under way, strictly between 1 and 0. The full fade
    // length stepped afterwards then surely completes it.
    game.world().Step(2);
    EXPECT_GT(level->m_opponentCanvas->alpha, 0.0f);
    EXPECT_LT(level->m_opponentCanvas->alpha, 1.0f);
    game.world().StepSeconds(Level::kSearchOverlayFadeSeconds);
    EXPECT_FLOAT_EQ(level->m_opponentCanvas->alpha, 0.0f);
}

// Repeats the draw for several seeds, since one lucky draw could hide a missing exclusion.
TEST(LevelOpponent, LaterLevelsDrawARandomOpponentAvoidingThePlayersDisc)
{
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
    {
        // Seeding comes before the world is built, so each pass boots with its own seed already
        // set.
        Random::SeedShared(seed);
        GameWorld game(With({.totalLevelDoneCount = 5, .disc = 1}));
        Level* level = LoadLevel(game);
        ASSERT_NE(level, nullptr);
        FinishSearch(game);
        Character& opponent = *level->opponent;
        const int character = IndexOf(game, opponent.characterSkin());
        const int disc = IndexOf(game, opponent.discSkin());
        EXPECT_GE(character, 0);
        // IndexOf() gives -1 for an unknown disc, so this bound also proves the disc is in the
        // catalogue. As the player wears disc 1, the two checks together leave 2 and above.
        EXPECT_GE(disc, 1) << "the default disc is never drawn";
        EXPECT_NE(disc, 1) << "nor the player's";
        EXPECT_TRUE(IsCapitalisedNickname(opponent.characterName));
        GameManager* manager = GameManager::Instance();
        EXPECT_EQ(manager->currentOpponentID, character);
        EXPECT_EQ(manager->currentOpponentDisc, (UnlockableContentRef{UnlockableContentType::DISC, disc}));
        EXPECT_EQ(manager->currentOpponentName, opponent.characterName);
    }
}

// Checks the drawn disc and also how many random numbers were used up, which is the only visible
// trace of the redraws.
TEST(LevelOpponent, TheDiscDrawGivesUpAfterFiftyDraws)
{
    struct Case
    {
        int discCount, playerDisc;
        int expectedDraws; ///< -1: at least one, not checked exactly
    };
    // With two discs only index 1 can be drawn. If the player wears it, all 50 draws collide and
    // it is used anyway; if the player wears 0, the first draw is accepted. A single disc needs no
    // draw at all and gives 0.
    const Case cases[] = {{2, 1, 50}, {2, 0, 1}, {10, 3, -1}, {1, 0, 0}};
    for (const Case& c : cases)
    {
        for (std::uint32_t seed = 0; seed < 200; ++seed)
        {
            Random random(seed);
            const int disc = Level::DrawOpponentDisc(c.discCount, c.playerDisc, random);
            if (c.discCount < 2)
            {
                EXPECT_EQ(disc, 0);
            }
            else if (c.discCount == 2)
            {
                EXPECT_EQ(disc, 1) << "with two discs the one drawable is used, even if it is the player's";
            }
            else
            {
                EXPECT_GE(disc, 1);
                EXPECT_LT(disc, c.discCount);
                EXPECT_NE(disc, c.playerDisc);
            }
            if (c.expectedDraws >= 0)
            {
                // A second generator with the same seed is advanced by the expected number of
                // draws. If its next number matches, both stand at the same point of the sequence.
                // This relies on each draw taking exactly one NextUInt().
                Random replay(seed);
                for (int i = 0; i < c.expectedDraws; ++i)
                {
                    replay.NextUInt();
                }
                EXPECT_EQ(replay.NextUInt(), random.NextUInt()) << c.expectedDraws << " draws, seed " << seed;
            }
        }
    }
}

// The manager's sameLevel flag keeps the stored opponent for one search and is cleared by it, so
// the following load draws afresh.
TEST(LevelOpponent, ALostLevelIsReplayedAgainstTheSameOpponentOnce)
{
    GameWorld game(With({.totalLevelDoneCount = 3}));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    GameManager* manager = GameManager::Instance();
    // The lose popup asks for the same opponent before the level is reloaded.
    manager->sameLevel = true;
    // These values must be in place before the search ends, because that is when the opponent is
    // named and dressed from them.
    manager->currentOpponentName = "REMATCH";
    manager->currentOpponentID = 5;
    manager->currentOpponentDisc = {UnlockableContentType::DISC, 7};
    FinishSearch(game);
    EXPECT_FALSE(manager->sameLevel);
    EXPECT_EQ(level->opponent->characterName, "REMATCH");
    EXPECT_EQ(IndexOf(game, level->opponent->characterSkin()), 5);
    EXPECT_EQ(IndexOf(game, level->opponent->discSkin()), 7);

    manager->SetTargetLevelAndLoadLevel();
    // The reload replaces the level, so the earlier pointer must not be used from here on.
    level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    FinishSearch(game);
    EXPECT_NE(level->opponent->characterName, "REMATCH") << "without the flag a new opponent is drawn";
    EXPECT_TRUE(IsCapitalisedNickname(level->opponent->characterName));
    EXPECT_EQ(manager->currentOpponentName, level->opponent->characterName);
}

namespace
{
// At 60 frames a second this fade lasts 24 frames, long enough for the two-frame tolerances below
// to tell its phases apart.
constexpr float kFade = 0.4f;

/// A loaded level whose search is over, ready for the intro.
struct IntroFixture
{
    // The level index is the saved progression, so 0 loads the first level and 2 the third. The
    // constructor cannot ASSERT, which is why each test checks `level` before using it.
    explicit IntroFixture(int levelIndex, std::function<void(GameConfig&)> edit = {})
        : game(With({.levelProgression = levelIndex, .totalLevelDoneCount = 2},
                    [edit](GameConfig& config, GameAssets&)
                    {
                        // Set before the caller's edit, so a test may still replace it.
                        config.ui.fadeTransitionDuration = kFade;
                        if (edit)
                        {
                            edit(config);
                        }
                    }))
    {
        level = LoadLevel(game);
        FinishSearch(game);
        manager = GameManager::Instance();
        // The callback holds `this`, so the fixture has to stay where it was built. Each start is
        // stored with its time, letting tests check both how often and when it came.
        gameStart = Level::onGameStart.Subscribe([this] { gameStarts.push_back(Time::time); });
    }

    VirtualCamera* live() const { return manager->currentVirtualCamera(); }

    // Declared first so that the world exists before the other members and is destroyed after
    // them. For the same reason `gameStart` follows the vector its callback fills.
    GameWorld game;
    Level* level = nullptr;
    GameManager* manager = nullptr;
    std::vector<double> gameStarts;
    Subscription gameStart;
    const double frame = 1.0 / 60.0;
};
} // namespace

// Expected timeline: the cover closes from 0 to 0.4 s, the camera switches while it is opaque, and
// the cover opens until 0.8 s, when the game starts.
TEST(LevelIntro, WithoutAShowcaseTheFadeLeadsStraightToTheGameCamera)
{
    IntroFixture intro(0);
    ASSERT_NE(intro.level, nullptr);
    ASSERT_FALSE(intro.level->levelHasShowcase);
    FXManager* fx = FXManager::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(intro.live(), intro.level->m_startVirtualCamera.get());

    const double start = Time::time;
    intro.manager->StartGame();
    EXPECT_TRUE(fx->fadeActive());
    // The limit of 600 steps makes a camera that never switches fail the test and not hang it.
    ASSERT_TRUE(intro.game.world().StepUntil(
        [&] { return intro.live() == intro.level->m_levelVirtualCamera.get(); }, 600));
    EXPECT_NEAR(Time::time - start, kFade, 2 * intro.frame) << "the camera switches under the cover";
    EXPECT_FLOAT_EQ(fx->fadeAlpha(), 1.0f);
    EXPECT_TRUE(intro.gameStarts.empty());

    // Steps from about 0.4 s to 0.9 s, just past the expected start at 0.8 s.
    intro.game.world().StepSeconds(kFade + 0.1);
    ASSERT_EQ(intro.gameStarts.size(), 1u);
    EXPECT_NEAR(intro.gameStarts[0] - start, 2 * kFade, 2 * intro.frame);
    EXPECT_FALSE(fx->fadeActive());
    EXPECT_EQ(intro.live(), intro.level->m_levelVirtualCamera.get());
}

// The flight begins under the cover, but its countdown runs from the moment the cover is gone. The
// test repeats the countdown by itself and compares the start time and final speed with it.
TEST(LevelIntro, WithAShowcaseTheGameStartsWhenTheFlyOverTimeHasRunOut)
{
    const float speed = 8.0f;
    const float acceleration = 1.25f;
    IntroFixture intro(2,
                       [&](GameConfig& config)
                       {
                           config.game.showcaseSpeed = speed;
                           config.game.showcaseAcceleration = acceleration;
                       });
    ASSERT_NE(intro.level, nullptr);
    ASSERT_TRUE(intro.level->levelHasShowcase) << "the third level of each theme has a fly-over";
    SplineFollower* follower = intro.level->m_splineFollower.get();
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(follower->spline.get(), nullptr);

    // The remaining time is recomputed every 0.1 s and shrinks as the flight speeds up.
    int steps = 0;
    // Each pass takes off 0.1 s and divides by the acceleration. A path of 8 units at speed 8
    // would go 1.0, 0.72, 0.496, 0.317, 0.173, 0.059 and then below zero: 6 steps, or 0.6 s where
    // constant speed needs 1 s.
    for (float r = follower->spline->Length() / speed; r > 0.0f; ++steps)
    {
        r = (r - 0.1f) / acceleration;
    }
    // Fewer steps would barely show the acceleration building up.
    ASSERT_GE(steps, 3);

    double uncovered = 0.0;
    // The returned subscription is kept in a local so that it lasts for the whole test.
    auto fadeOut = FXManager::onFadeOutFinishedAction.Subscribe([&] { uncovered = Time::time; });
    intro.manager->StartGame();
    ASSERT_TRUE(intro.game.world().StepUntil(
        [&] { return intro.live() == intro.level->m_showcaseVirtualCamera.get(); }, 600));
    EXPECT_TRUE(follower->isFollowing());
    EXPECT_EQ(follower->followMode, SplineFollowMode::Uniform);
    EXPECT_LT(follower->distance(), 0.5f) << "the flight starts at the beginning of the path";

    ASSERT_TRUE(intro.game.world().StepUntil([&] { return !intro.gameStarts.empty(); }, 2000));
    ASSERT_GT(uncovered, 0.0);
    EXPECT_NEAR(intro.gameStarts[0] - uncovered, 0.1 * steps, intro.frame)
        << steps << " steps of 0.1 s after the fade";
    EXPECT_EQ(intro.live(), intro.level->m_levelVirtualCamera.get());
    // The speed is multiplied once per step. After 6 steps it would be 8 * 1.25^6, about 30.5. The
    // tolerance is relative because rounding grows with the value.
    EXPECT_NEAR(follower->followSpeed, speed * std::pow(acceleration, steps), 1e-3f * follower->followSpeed);
    EXPECT_GT(follower->distance(), 0.5f * follower->spline->Length());
    // Half a second more shows that the start is announced once and not repeated.
    intro.game.world().Step(30);
    EXPECT_EQ(intro.gameStarts.size(), 1u);
}

// Removes the level while the cover is still closing, then waits 1.2 s, longer than the 0.8 s a
// whole intro without a fly-over takes.
TEST(LevelIntro, ALevelRemovedDuringItsIntroNeverStartsTheGame)
{
    IntroFixture intro(0);
    ASSERT_NE(intro.level, nullptr);
    // Counted while the level is alive. One listener fewer after the removal means that exactly
    // the level's own subscription has gone.
    const std::size_t listeners = GameManager::onLevelStart.subscriberCount();
    intro.manager->StartGame();
    intro.game.world().StepSeconds(kFade / 2);
    intro.manager->RemoveCurrentLevel();
    intro.game.world().StepSeconds(3 * kFade);
    EXPECT_TRUE(intro.gameStarts.empty());
    EXPECT_EQ(GameManager::onLevelStart.subscriberCount(), listeners - 1)
        << "the level's subscriptions went with it";
}

TEST(LevelBoard, TheBoardSizeIsTheMarkerDistanceInAnyDirection)
{
    GameWorld game(With({}));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    // The level is turned so that a size measured along one of its axes would come out wrong.
    level->transform().SetEulerAngles({0, 37, 0});
    const glm::vec3 start{1, 2, 3};
    // Each direction has length 1, so the markers stand 30 apart. For (-0.6, 0, 0.8) the offset is
    // (-18, 0, 24), and the root of 324 + 576 is 30.
    for (const glm::vec3 direction : {glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0), glm::vec3(0, -1, 0),
                                      glm::normalize(glm::vec3(1, 1, 1)), glm::vec3(-0.6f, 0, 0.8f)})
    {
        level->m_startBoard->transform().SetPosition(start);
        level->m_endBoard->transform().SetPosition(start + 30.0f * direction);
        EXPECT_NEAR(level->GetLevelBoardSize(), 30.0f, 1e-4f);
    }
}

// Each currency pickup adds the configured gain, so three make 3 * 7 = 21, while a key counts as
// one. A reloaded level starts again from zero.
TEST(LevelMatch, CollectiblesCountForTheMatchOnly)
{
    GameWorld game(With({}, [](GameConfig& config, GameAssets&) { config.meta.softGainPerCollectible = 7; }));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        level->OnSoftCurrencyCollected();
    }
    level->OnKeyCollected();
    level->OnKeyCollected();
    EXPECT_EQ(level->softCurrencyCollected(), 21);
    EXPECT_EQ(level->keyCollected(), 2);

    GameManager::Instance()->SetTargetLevelAndLoadLevel();
    level = LoadLevel(game);
    EXPECT_EQ(level->softCurrencyCollected(), 0);
    EXPECT_EQ(level->keyCollected(), 0);
}

TEST(LevelMatch, TheEndOfTheMatchPlaysTheWinnersAndTheLosersAnimations)
{
    GameWorld game(With({.totalLevelDoneCount = 4}));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    FinishSearch(game);
    // Fetched only after the search, as the opponent has no model before it ends.
    CharacterModel* player = level->player->characterModel();
    CharacterModel* opponent = level->opponent->characterModel();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(opponent, nullptr);
    GameManager* manager = GameManager::Instance();

    manager->StartGame();
    manager->LevelWon();
    game.world().Step();
    ASSERT_NE(player->m_animator.get(), nullptr);
    ASSERT_NE(opponent->m_animator.get(), nullptr);
    EXPECT_EQ(player->m_animator->currentStateName(), "Win");
    EXPECT_EQ(opponent->m_animator->currentStateName(), "Lose");

    // Back to Idle first, so that the states checked next must come from LevelFailed() and cannot
    // be left over from the win.
    player->ResetAnim();
    opponent->ResetAnim();
    EXPECT_EQ(player->m_animator->currentStateName(), "Idle");
    manager->LevelFailed();
    game.world().Step();
    EXPECT_EQ(player->m_animator->currentStateName(), "Lose");
    EXPECT_EQ(opponent->m_animator->currentStateName(), "Win");
}

// Each call must replace the camera set by the one before, so the order matters: the shot, then
// the end, then the revive that returns to the level camera.
TEST(LevelMatch, CamerasFollowTheShotTheEndAndARevive)
{
    GameWorld game(With({}));
    Level* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    GameManager* manager = GameManager::Instance();
    // A bare object will do, because FollowDiscShot() takes a GameObject and makes it both the
    // follow and the look-at target.
    GameObject& target = game.world().runtime().CreateObject("DiscCameraTarget");

    level->FollowDiscShot(target);
    VirtualCamera* shot = level->m_shotVirtualCamera.get();
    EXPECT_EQ(manager->currentVirtualCamera(), shot);
    EXPECT_EQ(shot->follow.get(), &target);
    EXPECT_EQ(shot->lookAt.get(), &target);
    level->SetEndCamera();
    EXPECT_EQ(manager->currentVirtualCamera(), level->m_levelWonVirtualCamera.get());
    manager->Revive();
    EXPECT_EQ(manager->currentVirtualCamera(), level->m_levelVirtualCamera.get());
}
