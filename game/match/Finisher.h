#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

/// The odd-or-even marble duel that closes some levels once the player has won on points. Two
/// small figures face each other under the duel camera: the player's figure shows a random handful
/// of marbles, the opponent's figure guesses "Odd." or "Even." in a speech bubble, the player
/// guesses the parity of the opponent's handful with two buttons, the opponent opens its hand and
/// the level is won, whatever the guesses.
///
/// The turn manager starts it instead of winning the level at once; the game state stays InGame
/// throughout (the turn manager has finished its last turn by then, so nothing else plays).
class Finisher : public Component
{
    CORVEL_COMPONENT(Finisher)
public:
    /// The guess buttons: the game's push button (bounce, click sound, analytics, haptics).
    using GuessButton = UI::PushButton;

    static constexpr int m_minMarbleAmount = 1;
    static constexpr int m_maxMarbleAmount = 6;

    /// The duel's pauses, in seconds of game time.
    static constexpr float kPlayerHandSeconds = 2.0f; ///< twice: the hand is shown, then looked at
    static constexpr float kTypingSeconds = 1.0f;     ///< the whole guess, one character at a time
    static constexpr float kBubbleHoldSeconds = 0.5f; ///< the typed guess stays up
    static constexpr float kBubbleGoneSeconds = 0.5f; ///< after the bubble is hidden
    static constexpr float kBeforeButtonsSeconds = 1.0f;
    static constexpr float kRevealSeconds = 1.0f; ///< twice, between the choice and the win
    /// The player is right for kRightOutcomes of kOutcomes equally likely draws.
    static constexpr int kOutcomes = 101;
    static constexpr int kRightOutcomes = 76;

    /// The figures' places and poses, in the finisher's space; the camera's in the world.
    static constexpr glm::vec3 kEnemyPosition{-1.3f, 0.5f, 10.0f};
    static constexpr glm::vec3 kPlayerPosition{1.3f, 0.5f, 10.0f};
    static constexpr glm::vec3 kEnemyEuler{0.0f, 90.0f, 0.0f};
    static constexpr glm::vec3 kPlayerEuler{0.0f, -90.0f, 0.0f};
    static constexpr float kFigureScale = 0.45f;
    static constexpr glm::vec3 kCameraPosition{1.3f, 2.0f, 10.0f};
    static constexpr glm::vec3 kCameraEuler{8.0f, -90.0f, 0.0f};
    /// Marbles in a hand: their scale and the spacing of their two columns and rows.
    static constexpr float kMarbleScale = 0.2f;
    static constexpr float kMarbleSpacing = 0.1f;

    static constexpr std::string_view kHandBone = "index_01_r";
    static constexpr std::string_view kBubbleText = "BubbleText";
    static constexpr std::string_view kOddText = "Odd.";
    static constexpr std::string_view kEvenText = "Even.";

    /// The duel has started (raised once the figures and the camera are in place).
    static inline Event<> onFinisherStart;
    /// The guess buttons are shown.
    static inline Event<> onButtonsShown;

    Ref<VirtualCamera> m_finisherCam;
    Ref<UI::Text> m_text; ///< found on the opponent figure when the duel starts
    Ref<GameObject> m_buttonsParent;
    Ref<GuessButton> m_evenButton;
    Ref<GuessButton> m_oddButton;
    TemplateRef m_enemyTemplate;
    TemplateRef m_playerTemplate;
    TemplateRef m_marbleTemplate;
    Ref<GameObject> m_enemy;  ///< the opponent's figure, made hidden with the level, shown at the duel
    Ref<GameObject> m_player; ///< the player's figure, made hidden with the level, shown at the duel

    void Fields(FieldVisitor& v) override;

    /// Places the figures and the camera and starts the duel. Ignored once started.
    void StartFinisher();
    /// The level is won.
    void EndFinisher();
    /// The player's guess; ignored unless the buttons are up.
    void Choose(bool even);

    /// Depth-first search of `t` and its descendants (children in order) for the first object
    /// named `n`; null when there is none.
    static GameObject* FindChild(GameObject& t, std::string_view n);
    /// A count in [min, max] of the requested parity: an odd draw asked to be even goes up by
    /// one, an even draw asked to be odd goes down by one.
    int GetRandom(int min, int max, bool even);
    /// `amount` marbles in two columns in the hand bone of `character`.
    void GenerateMarbles(GameObject& character, int amount);

    /// Seeds the duel's own random source (it never draws from the shared one, so a duel leaves
    /// the matches that follow it unchanged).
    /// Unseeded, it is seeded from the frame count when the duel starts: the same in every run of
    /// a seeded session, and different from one match to the next.
    void Seed(std::uint32_t seed)
    {
        m_random.InitState(seed);
        m_seeded = true;
    }

    bool started() const { return m_started; }
    bool waitingForChoice() const { return m_waitingForChoice; }
    int playerMarbles() const { return m_playerMarbles; }
    int enemyMarbles() const { return m_enemyMarbles; }
    /// The opponent's guess ("Odd." or "Even.") and whether it matched the player's hand.
    std::string_view enemyGuess() const { return m_enemyGuessEven ? kEvenText : kOddText; }
    bool enemyGuessRight() const { return m_enemyGuessRight; }
    /// After the choice: whether the player guessed the opponent's parity.
    std::optional<bool> playerRight() const { return m_playerRight; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine DuelCR();
    Coroutine BubbleCR(std::string text);
    Coroutine RevealCR();
    GameObject* Figure(const TemplateRef& figureTemplate, glm::vec3 position, glm::vec3 euler);
    void ShowButtons(bool shown);

    static constexpr std::uint32_t kSeedBase = 0xD0E1u;

    Random m_random{kSeedBase};
    bool m_seeded = false;
    bool m_started = false;
    bool m_waitingForChoice = false;
    int m_playerMarbles = 0;
    int m_enemyMarbles = 0;
    bool m_enemyGuessEven = false;
    bool m_enemyGuessRight = false;
    std::optional<bool> m_playerRight;
    Subscription m_evenClick;
    Subscription m_oddClick;
};

} // namespace Corvel
