#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "game/app/AutoplayBot.h"
#include "game/app/PlayerPrefKey.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/GameAudio.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

using Testing::GameWorld;

bool LevelReady()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
           !manager->level()->searchingForOpponent();
}

GameAudio* AddGameAudio(GameWorld& game)
{
    GameObject& holder = game.world().runtime().CreateObject("GameAudio");
    auto* audio = holder.AddComponent<GameAudio>();
    game.world().Step();
    return audio;
}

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
    bot->Seed(3);
    int shots = 0;
    std::size_t whooshesAtShots = 0;
    std::optional<bool> outcome;
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe([&] { ++shots; });
    Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool won) { outcome = won; });
    GameManager* manager = GameManager::Instance();
    manager->SetGameState(GameState::InMenu);
    manager->StartGame();
    game.world().StepUntil(
        [&]
        {
            whooshesAtShots = Count(audio, "Whoosh");
            return outcome.has_value();
        },
        60 * 600);
    ASSERT_TRUE(outcome.has_value());

    EXPECT_GE(shots, 6) << "three throws a side";
    EXPECT_EQ(Count(audio, "Whoosh"), static_cast<std::size_t>(shots)) << "one launch sound per shot";
    EXPECT_EQ(whooshesAtShots, static_cast<std::size_t>(shots));
    EXPECT_GE(Count(audio, "Score") + Count(audio, "ScorePerfect"), 1u);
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
        AddGameAudio(game);
        GameManager* manager = GameManager::Instance();
        manager->StartGame();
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
        ASSERT_TRUE(preferences.Save());
    };
    GameWorld game(setup);
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    AudioSystem& audio = game.audio();
    EXPECT_EQ(audio.GroupGain(AudioGroup::Sfx), 0.0f) << "sound off mutes the master";
    EXPECT_EQ(audio.GroupGain(AudioGroup::Music), 0.0f);
    GameAudio* sounds = AddGameAudio(game);
    EXPECT_EQ(audio.played().front().gain, 0.0f) << "the tune starts silent";

    // Volumes map linearly onto -80..0 dB.
    game.datas().SetIsSoundActive(true);
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Music), AudioMixer::DecibelsToGain(-40.0f), 1e-6f);
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Sfx), AudioMixer::DecibelsToGain(-20.0f), 1e-6f);
    sounds->PlayClick();
    EXPECT_EQ(audio.played().back().clip, "Click");
    EXPECT_NEAR(audio.played().back().gain, sounds->m_sfxVolume * AudioMixer::DecibelsToGain(-20.0f), 1e-6f);

    ApplicationManager::MuteSound();
    EXPECT_EQ(audio.GroupGain(AudioGroup::Sfx), 0.0f);
    ApplicationManager::UnMuteSound();
    EXPECT_NEAR(audio.GroupGain(AudioGroup::Sfx), AudioMixer::DecibelsToGain(-20.0f), 1e-6f);
}

} // namespace
} // namespace Corvel
