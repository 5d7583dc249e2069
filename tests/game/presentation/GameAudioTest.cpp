/*
 * Checks which sounds the game plays, when, and how loud. The tests read the audio system's list
 * of played clips, which grows until ClearPlayed empties it, and set it against events counted
 * through subscriptions. Four of them boot the whole game and drive it by a bot, by calls on its
 * managers or by raising an event directly; the last builds just a world, a mixer and an audio
 * system on SDL's dummy driver to look at real mixer channels.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "game/app/PlayerPrefKey.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/GameAudio.h"
#include "game/presentation/GameSounds.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

using Testing::GameWorld;

// Serves as a StepUntil condition, so it also runs while the game is still booting. The manager
// and its level can both be null then, which is why those tests come before the calls on the
// level.
bool LevelReady()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
           !manager->level()->searchingForOpponent();
}

/// The main scene's game audio, awake and started.
GameAudio* AddGameAudio(GameWorld& game)
{
    // Nothing is created here: the step gives the scene's own component time to start, and its
    // instance is returned.
    game.world().Step();
    return GameAudio::Instance();
}

// Compares exact clip names over the whole list, so the result covers everything recorded since
// the last ClearPlayed.
std::size_t Count(const AudioSystem& audio, std::string_view clip)
{
    return static_cast<std::size_t>(std::count_if(audio.played().begin(), audio.played().end(),
                                                  [clip](const auto& record)
                                                  { return record.clip == clip; }));
}

TEST(GameAudio, AWholeMatchSoundsItsLaunchesScoresAndOutcome)
{
    GameWorld game;
    ASSERT_TRUE(game.world().StepUntil(LevelReady, 1200));
    GameAudio* sounds = AddGameAudio(game);
    AudioSystem& audio = game.audio();
    ASSERT_FALSE(audio.played().empty());
    EXPECT_EQ(audio.played().front().clip, "Music");
    EXPECT_EQ(audio.played().front().group, AudioGroup::Music);
    EXPECT_TRUE(audio.played().front().loop);
    EXPECT_TRUE(sounds->musicSource()->isPlaying());

    auto* bot = game.world().runtime().CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
    bot->touches = &game.touches();
    // A fixed seed keeps the bot's own choices the same from run to run.
    bot->Seed(3);
    int shots = 0;
    std::size_t whooshesAtShots = 0;
    std::optional<bool> outcome;
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe([&] { ++shots; });
    Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool won) { outcome = won; });
    int outs = 0;
    int impacts = 0;
    Subscription out = Disc::onDiscOut.Subscribe([&](glm::vec3) { ++outs; });
    Subscription impact = Disc::onDiscImpact.Subscribe(
        [&](float strength) { impacts += strength >= sounds->m_minImpact ? 1 : 0; });
    GameManager* manager = GameManager::Instance();
    // The match starts only after all four subscriptions are in place, so the counters miss none
    // of its events.
    manager->SetGameState(GameState::InMenu);
    manager->StartGame();
    game.world().StepUntil(
        [&]
        {
            // Refreshed on every check of the condition, before the outcome is looked at, so it
            // ends as the launch count at the moment the result was seen.
            whooshesAtShots = Count(audio, "Whoosh");
            return outcome.has_value();
        },
        60 * 600);
    ASSERT_TRUE(outcome.has_value());

    EXPECT_GE(shots, 6) << "three throws a side";
    EXPECT_EQ(Count(audio, "Whoosh"), static_cast<std::size_t>(shots)) << "one launch sound per shot";
    EXPECT_EQ(whooshesAtShots, static_cast<std::size_t>(shots));
    // Which of the two score sounds is heard depends on how well the bot throws, so only their sum
    // is checked.
    EXPECT_GE(Count(audio, "Score") + Count(audio, "ScorePerfect"), 1u);
    EXPECT_EQ(Count(audio, "Splash"), static_cast<std::size_t>(outs)) << "one splash per disc in the water";
    const std::size_t impactSounds = Count(audio, "ImpactSoft") + Count(audio, "ImpactHard");
    // An upper bound and not an equality, because hits that follow each other within the impact
    // interval share one sound. The next line adds that a match with loud enough hits cannot be
    // silent.
    EXPECT_LE(impactSounds, static_cast<std::size_t>(impacts));
    EXPECT_EQ(impactSounds > 0, impacts > 0);
    // Stepping stops once the outcome is known, so the closing phrase is expected as the newest
    // record.
    const AudioSystem::PlayRecord& last = audio.played().back();
    EXPECT_EQ(last.clip, *outcome ? "Win" : "Lose");
    EXPECT_EQ(last.group, AudioGroup::Sfx);
    EXPECT_EQ(Count(audio, "Win") + Count(audio, "Lose"), 1u);
    for (const auto& record : audio.played())
    {
        EXPECT_LE(record.gain, 1.0f);
        EXPECT_EQ(record.group, record.clip == "Music" ? AudioGroup::Music : AudioGroup::Sfx) << record.clip;
    }
}

TEST(GameAudio, TheLevelEndPlaysWinOrLose)
{
    for (const bool win : {true, false})
    {
        SCOPED_TRACE(win);
        GameWorld game;
        ASSERT_TRUE(game.StepUntilLevelLoaded());
        GameAudio* sounds = AddGameAudio(game);
        GameManager* manager = GameManager::Instance();
        manager->StartGame();
        // Cleared after StartGame, so that the tune and anything played on the way here are gone
        // and a size of one means the phrase alone.
        game.audio().ClearPlayed();
        if (win)
        {
            manager->LevelWon();
        }
        else
        {
            manager->LevelFailed();
        }
        ASSERT_EQ(game.audio().played().size(), 1u);
        EXPECT_EQ(game.audio().played().back().clip, win ? "Win" : "Lose");
        // The tune steps back under the phrase, then returns.
        EXPECT_FLOAT_EQ(sounds->musicSource()->volume, sounds->m_musicVolume * sounds->m_duckVolume);
        // The extra 0.1 s puts the check safely past the end of the ducking time.
        game.world().StepSeconds(sounds->m_duckSeconds + 0.1);
        EXPECT_FLOAT_EQ(sounds->musicSource()->volume, sounds->m_musicVolume);
        EXPECT_TRUE(sounds->musicSource()->isPlaying());
    }
}

TEST(GameAudio, TheSavedSettingsDriveTheMixer)
{
    GameWorld::Setup setup;
    setup.prepareData = [](const std::filesystem::path& folder)
    {
        PreferenceStore preferences(folder / PreferenceStore::kFileName);
        preferences.SetInt(PlayerPrefKey::SoundActive, 0);
        preferences.SetFloat(PlayerPrefKey::MusicVolume, 0.5f);
        preferences.SetFloat(PlayerPrefKey::SfxVolume, 0.75f);
        // The assertion leaves only this lambda when saving fails. The failure is recorded, but
        // the test itself goes on.
        ASSERT_TRUE(preferences.Save());
    };
    GameWorld game(setup);
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    AudioSystem& audio = game.audio();
    EXPECT_EQ(audio.GroupGain(AudioGroup::Sfx), 0.0f) << "sound off mutes the master";
    EXPECT_EQ(audio.GroupGain(AudioGroup::Music), 0.0f);
    GameAudio* sounds = AddGameAudio(game);
    ASSERT_TRUE(sounds->musicSource()->isPlaying());
    EXPECT_EQ(audio.GroupGain(AudioGroup::Music) * audio.played().front().gain, 0.0f)
        << "the tune plays silent";

    // Volumes map linearly onto -80..0 dB.
    game.datas().SetIsSoundActive(true);
    // A volume of 0.5 becomes -80 + 0.5 * 80 = -40 dB, and 0.75 becomes -80 + 0.75 * 80 = -20 dB.
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Music), AudioMixer::DecibelsToGain(-40.0f), 1e-6f);
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Sfx), AudioMixer::DecibelsToGain(-20.0f), 1e-6f);
    sounds->PlayClick();
    EXPECT_EQ(audio.played().back().clip, "Click");
    // The recorded gain already contains the group's gain, here multiplied by the component's own
    // effect volume.
    EXPECT_NEAR(audio.played().back().gain, sounds->m_sfxVolume * AudioMixer::DecibelsToGain(-20.0f), 1e-6f);

    // Muting must not overwrite the stored volume: after unmuting, the effects are back at -20 dB,
    // not at full level.
    ApplicationManager::MuteSound();
    EXPECT_EQ(audio.GroupGain(AudioGroup::Sfx), 0.0f);
    ApplicationManager::UnMuteSound();
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Sfx), AudioMixer::DecibelsToGain(-20.0f), 1e-6f);
}

TEST(GameAudio, ImpactsSoundByStrengthAtMostOnceInAnInterval)
{
    GameWorld game;
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameAudio* sounds = AddGameAudio(game);
    AudioSystem& audio = game.audio();
    struct Hit
    {
        float strength;
        double wait;       ///< s since the previous hit
        const char* sound; ///< null: silent
    };
    const float interval = sounds->m_impactInterval;
    // The order matters, since each wait counts from the hit before. 0.05 is too weak to sound;
    // 0.5 gives the soft clip; 1.5 at the same moment is swallowed by the interval; the same 1.5
    // after the interval gives the hard clip; 3.0 gives it again, louder.
    const Hit hits[] = {{0.05f, 1.0, nullptr},
                        {0.5f, 1.0, "ImpactSoft"},
                        {1.5f, 0.0, nullptr},
                        {1.5f, interval + 0.05, "ImpactHard"},
                        {3.0f, 1.0, "ImpactHard"}};
    float lastHardVolume = 0.0f;
    for (const Hit& hit : hits)
    {
        SCOPED_TRACE(hit.strength);
        game.world().StepSeconds(hit.wait);
        // Cleared after the wait and right before the hit, so sounds made while stepping are not
        // taken for the hit's own.
        audio.ClearPlayed();
        Disc::onDiscImpact.Raise(hit.strength);
        if (hit.sound == nullptr)
        {
            EXPECT_TRUE(audio.played().empty());
            continue;
        }
        ASSERT_EQ(audio.played().size(), 1u);
        EXPECT_EQ(audio.played().back().clip, hit.sound);
        if (std::string_view(hit.sound) == "ImpactHard")
        {
            EXPECT_GT(audio.played().back().volume, lastHardVolume) << "harder is louder";
            lastHardVolume = audio.played().back().volume;
        }
    }
}

TEST(GameAudio, WithASoundDeviceTheTunePlaysOnItsOwnChannel)
{
    // The last argument 0 keeps a driver that the environment already names. The variable has to
    // be set before the audio system opens its device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Testing::HeadlessWorld world;
    AudioMixer mixer;
    // Declared after the world and the mixer it is given, so it is destroyed before them.
    AudioSystem audio(world.runtime(), mixer, true);
    ASSERT_TRUE(audio.deviceOpen());
    GameObject& holder = world.runtime().CreateObject("GameAudio");
    auto* sounds = holder.AddComponent<GameAudio>();
    // Checked before the first step, which shows that the clips are made when the component is
    // added and not at their first use.
    for (std::string_view name : GameSounds::kNames)
    {
        EXPECT_TRUE(GameSounds::Get(name)->ready()) << name << " made when the game audio wakes";
    }
    world.Step();
    ASSERT_TRUE(sounds->musicSource()->isPlaying());
    int tuneChannels = 0;
    // The tune is looked for on the first kMusicChannels channels, and finding exactly one busy
    // rules out its being started twice.
    for (int channel = 0; channel < AudioSystem::kMusicChannels; ++channel)
    {
        tuneChannels += Mix_Playing(channel) != 0 ? 1 : 0;
    }
    EXPECT_EQ(tuneChannels, 1);
    // At -6 dB the gain is about 0.5, so a click wrongly sent through this group would miss the
    // expected 1.0 by far.
    mixer.SetFloat("Music", -6.0f);
    sounds->PlayClick();
    ASSERT_EQ(audio.played().back().clip, "Click");
    EXPECT_NEAR(audio.played().back().gain, 1.0f, 1e-6f) << "the tune's group leaves effects alone";
    holder.SetActive(false);
    world.Step();
    EXPECT_FALSE(sounds->musicSource()->isPlaying());
}

} // namespace
} // namespace Corvel
