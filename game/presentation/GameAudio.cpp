/*
 * Turns match events into sounds. Awake loads the bank and makes the two sources, and the
 * subscriptions taken in OnEnable play most effects at once. Score gains only leave a mark, which
 * LateUpdate turns into a single sound after the frame's changes have been merged. A level end
 * lowers the tune and sets a real-time deadline, at which Update restores it. In m_lastImpact and
 * m_duckUntil a negative time means none.
 */
#include "game/presentation/GameAudio.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/board/Collectible.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/TargetRank.h"
#include "game/presentation/GameSounds.h"

namespace Corvel
{

namespace
{
constexpr float kOpponentScoreVolume = 0.7f;
constexpr float kHardImpact = 1.0f;
} // namespace

void GameAudio::Fields(FieldVisitor& v)
{
    v("m_musicVolume", m_musicVolume);
    v("m_sfxVolume", m_sfxVolume);
    v("m_impactInterval", m_impactInterval);
    v("m_minImpact", m_minImpact);
    v("m_duckVolume", m_duckVolume);
    v("m_duckSeconds", m_duckSeconds);
}

void GameAudio::Awake()
{
    if (s_instance == nullptr)
    {
        s_instance = this;
    }
    GameSounds::Load();
    // With a device, make every sound now rather than at its first play in the middle of a throw.
    if (const AudioSystem* system = runtime().SystemOrNull<AudioSystem>();
        system != nullptr && system->deviceOpen())
    {
        for (std::string_view name : GameSounds::kNames)
        {
            // The result is dropped on purpose: the bank's clips are deferred, and asking for the
            // samples is what gets them made.
            GameSounds::Get(name)->samples();
        }
    }
    m_music = runtime().CreateObject("Music", &gameObject()).AddComponent<AudioSource>();
    m_music->clipObject = GameSounds::Get("Music");
    m_music->output = AudioGroup::Music;
    m_music->loop = true;
    m_music->volume = m_musicVolume;
    m_sfx = runtime().CreateObject("Sfx", &gameObject()).AddComponent<AudioSource>();
    m_sfx->output = AudioGroup::Sfx;
    m_sfx->volume = m_sfxVolume;
}

void GameAudio::OnEnable()
{
    m_shot = ControlDragShoot::onDiscShot.Subscribe([this] { Play("Whoosh"); });
    m_impact = Disc::onDiscImpact.Subscribe([this](float strength) { OnImpact(strength); });
    m_out = Disc::onDiscOut.Subscribe([this](glm::vec3) { Play("Splash"); });
    m_score = Disc::onUpdateDiscScore.Subscribe([this](bool isPlayer, int change, int)
                                                { OnScore(isPlayer, change); });
    m_levelEnd = GameManager::onLevelEnd.Subscribe([this](bool won) { OnLevelEnd(won); });
    m_coin = CollectibleSoftCurrency::onSoftCurrencyCollected.Subscribe([this] { Play("Coin"); });
    m_key = CollectibleKey::onKeyCollected.Subscribe([this] { Play("Coin"); });
}

void GameAudio::Start()
{
    m_music->Play();
}

void GameAudio::Play(std::string_view sound, float volumeScale)
{
    if (m_sfx != nullptr)
    {
        m_sfx->PlayOneShot(GameSounds::Get(sound), volumeScale);
    }
}

void GameAudio::OnImpact(float strength)
{
    if (strength < m_minImpact)
    {
        return;
    }
    // Real time keeps the spacing of impact sounds the same when game time is slowed or paused.
    const double now = Time::realtimeSinceStartup;
    if (m_lastImpact >= 0.0 && now - m_lastImpact < static_cast<double>(m_impactInterval))
    {
        return;
    }
    // Set only for impacts that sound, so touches that are too weak or too early do not prolong
    // the silence.
    m_lastImpact = now;
    if (strength >= kHardImpact)
    {
        // Strength 1 gives volume 0.75 and strength 2 gives 0.9; the cap of 1 is reached near
        // 2.67.
        Play("ImpactHard", std::min(1.0f, 0.75f + 0.15f * (strength - kHardImpact)));
    }
    else
    {
        // Strength 0.5 gives volume 0.65, and values just below 1 approach 0.9.
        Play("ImpactSoft", 0.4f + 0.5f * strength);
    }
}

void GameAudio::OnScore(bool isPlayer, int change)
{
    if (change <= 0)
    {
        return;
    }
    // The rank is read from the points: a gain worth an Excellent zone is a perfect throw.
    float excellent = 0.0f;
    if (const GameAssets* assets = ApplicationManager::assetsOrNull())
    {
        const auto& ranks = assets->targetsInfo;
        const auto rank = static_cast<std::size_t>(TargetRank::Excellent);
        excellent = rank < ranks.size() ? ranks[rank].score : 0.0f;
    }
    // If an Excellent zone is worth 50, a gain of 50 gives 2 and a gain of 49 gives 1. Without
    // assets the threshold stays 0 and the plain sound is chosen.
    const int kind = excellent > 0.0f && static_cast<float>(change) >= excellent ? 2 : 1;
    // Sound and volume are merged separately: an opponent's perfect throw and a player's plain
    // gain in one frame give ScorePerfect at full volume.
    m_pendingScore = std::max(m_pendingScore, kind);
    m_pendingScoreVolume = std::max(m_pendingScoreVolume, isPlayer ? 1.0f : kOpponentScoreVolume);
}

void GameAudio::OnLevelEnd(bool won)
{
    Play(won ? "Win" : "Lose");
    // Another level end during the lowered stretch moves the deadline on, and the volume is set
    // from m_musicVolume, so it does not sink further.
    m_duckUntil = Time::realtimeSinceStartup + static_cast<double>(m_duckSeconds);
    m_music->SetVolume(m_musicVolume * m_duckVolume);
}

void GameAudio::Update()
{
    if (m_duckUntil >= 0.0 && Time::realtimeSinceStartup >= m_duckUntil)
    {
        // Clearing the deadline makes the restore happen once instead of every frame.
        m_duckUntil = -1.0;
        m_music->SetVolume(m_musicVolume);
    }
}

void GameAudio::LateUpdate()
{
    // A re-score can raise several changes in one frame (a double, a knocked disc): one ding.
    if (m_pendingScore != 0)
    {
        Play(m_pendingScore == 2 ? "ScorePerfect" : "Score", m_pendingScoreVolume);
        m_pendingScore = 0;
        // Without this reset, a player's gain would keep later opponent gains at full volume.
        m_pendingScoreVolume = 0.0f;
    }
}

void GameAudio::OnDisable()
{
    // The handlers capture this object, so they are dropped here and taken anew by OnEnable.
    m_shot.Reset();
    m_impact.Reset();
    m_out.Reset();
    m_score.Reset();
    m_levelEnd.Reset();
    m_coin.Reset();
    m_key.Reset();
}

void GameAudio::OnDestroy()
{
    // Only the registered instance clears the pointer; another one going away leaves it in place.
    if (s_instance == this)
    {
        s_instance = nullptr;
    }
}

} // namespace Corvel
