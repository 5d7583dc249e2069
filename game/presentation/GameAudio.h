#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

class AudioSource;

/// The game's sound: starts the tune and answers the match's events with effects. One lives in
/// the main scene; it makes two child sources, "Music" (looping, group Music) and "Sfx"
/// (one-shots, group Sfx). The volumes of both groups come from the mixer (the settings).
///
/// Launch: Whoosh. Impacts: ImpactSoft below strength 1, ImpactHard from 1, louder with strength,
/// at most one every `m_impactInterval`. A disc falling into the water: Splash. A score gain:
/// Score, or ScorePerfect when it is worth an Excellent zone (one per frame, the best). Level
/// end: Win or Lose, with the tune lowered meanwhile. Coins and keys: Coin.
class GameAudio : public Component
{
    CORVEL_COMPONENT(GameAudio)
public:
    float m_musicVolume = 0.55f;    ///< 0..1 of the Music group
    float m_sfxVolume = 1.0f;       ///< 0..1 of the Sfx group
    float m_impactInterval = 0.08f; ///< s of real time between two impact sounds
    float m_minImpact = 0.15f;      ///< impact strength below which a touch makes no sound
    float m_duckVolume = 0.3f;      ///< share of the tune's volume kept under the end phrases
    float m_duckSeconds = 2.2f;     ///< s

    void Fields(FieldVisitor& v) override;

    /// The first GameAudio awake; null when there is none.
    static GameAudio* Instance() { return s_instance; }

    /// The interface click.
    void PlayClick() { Play("Click"); }
    /// Plays a sound of the bank on the effects source.
    void Play(std::string_view sound, float volumeScale = 1.0f);

    AudioSource* musicSource() const { return m_music; }
    AudioSource* sfxSource() const { return m_sfx; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnImpact(float strength);
    void OnScore(bool isPlayer, int change);
    void OnLevelEnd(bool won);

    static inline GameAudio* s_instance = nullptr;

    AudioSource* m_music = nullptr;
    AudioSource* m_sfx = nullptr;
    double m_lastImpact = -1.0;
    int m_pendingScore = 0; ///< 0 none, 1 Score, 2 ScorePerfect, this frame
    float m_pendingScoreVolume = 0.0f;
    double m_duckUntil = -1.0;
    Subscription m_shot;
    Subscription m_impact;
    Subscription m_out;
    Subscription m_score;
    Subscription m_levelEnd;
    Subscription m_coin;
    Subscription m_key;
};

} // namespace Corvel
