#pragma once

#include <functional>
#include <string>

#include "engine/core/ChildLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

namespace UI
{
class AUIManager;
class AUIPanel;
class AUIPopup;
class Button;
class PushButton;
} // namespace UI

class ControlDragShoot;
class ItemUnlockPopup;
class Finisher;
class ScriptedTouchSource;

/// Plays the player's side the way a person does, through the same touches as a finger: when a
/// throw is ready it waits a moment, puts a finger down, pulls back over several frames towards
/// a chosen zone and lets go. `skill` (0..1) sets how well it judges direction and power, so it
/// wins some matches and loses some. When a level ends with the finisher duel, it taps one of the
/// two guess buttons once they are up.
class AutoplayBot : public Component
{
    CORVEL_COMPONENT(AutoplayBot)
public:
    float skill = 0.75f;
    ScriptedTouchSource* touches = nullptr;

    /// Opens the settings popup once from the main menu, and closes it, before the first start:
    /// a drawn run then shows that screen too.
    bool visitSettingsOnce = false;

    void Seed(std::uint32_t seed)
    {
        m_random.InitState(seed);
        m_guessRandom.InitState(seed ^ kGuessSeed);
        m_menuRandom.InitState(seed ^ kMenuSeed);
        m_winRandom.InitState(seed ^ kWinSeed);
        m_loseRandom.InitState(seed ^ kLoseSeed);
        m_giftRandom.InitState(seed ^ kGiftSeed);
        m_shopRandom.InitState(seed ^ kShopSeed);
        m_chestRandom.InitState(seed ^ kChestSeed);
    }

    static constexpr int kPullFrames = 12;
    static constexpr long long kFinger = 7;
    /// Mixed into the seed of the guesses' own random source, so a duel leaves the throws alone.
    static constexpr std::uint32_t kGuessSeed = 0x6E55u;
    /// Mixed into the seed of the menu taps' own random source, for the same reason.
    static constexpr std::uint32_t kMenuSeed = 0x3E9Au;
    /// Mixed into the seed of the win panel's choices, so they leave the other taps alone.
    static constexpr std::uint32_t kWinSeed = 0x717Eu;
    /// Mixed into the seed of the lose popup's choices.
    static constexpr std::uint32_t kLoseSeed = 0x105Eu;
    /// Mixed into the seed of the shop visits' spacing.
    static constexpr std::uint32_t kShopSeed = 0x5409u;
    /// Mixed into the seed of the chest room's picks.
    static constexpr std::uint32_t kChestSeed = 0xC4E57u;
    /// The share of losses on which the bot takes the lose popup's offer (revive or retry, free or
    /// through a video) rather than waiting for "no thanks".
    static constexpr float kTakeOfferShare = 0.5f;
    /// Mixed into the seed of the item unlock popup's choices.
    static constexpr std::uint32_t kGiftSeed = 0x61F7u;
    /// The share of gifts the bot claims through the video (else it waits for "no thanks").
    static constexpr float kGiftVideoShare = 0.6f;
    /// Seconds the settings popup stays up before the bot closes it.
    static constexpr float kSettingsLook = 2.0f;
    /// Seconds the bot watches its practice throw before closing the practice.
    static constexpr float kPracticeLook = 2.5f;
    /// Seconds the main menu is up and takes presses before the bot presses anything on it (its
    /// body fades in over the first 2.6 s).
    static constexpr float kMenuLook = 3.0f;

    /// What the bot does on a win panel, drawn once per win from its own seeded source.
    enum class WinChoice
    {
        None,
        Video,    ///< the multiplier against a video (then "no thanks" if the video does not pay)
        Plain,    ///< the free multiplier when offered, else the plain collect or "no thanks"
        NoThanks, ///< waits for "no thanks" (the plain collect when ads are off)
    };

    /// The button the bot would press on the screen on top now (the active popup, else the current
    /// panel), or null when that screen takes no press yet. Menus are answered by the buttons a
    /// player uses to go on: start on the main menu, close or "no" on popups; the win panel by
    /// the win's choice.
    UI::PushButton* MenuButton();
    WinChoice winChoice() const { return m_winChoice; }
    /// The close button of the ad card on screen once a player would press it: an interstitial's
    /// when its countdown is over, a rewarded video's when it has paid (the local service's settings
    /// decide which videos are left early); null when no card is up.
    UI::PushButton* AdCloseButton();
    /// The bot's finger is on the screen (a throw or a press under way): it should not be stopped now.
    bool fingerDown() const
    {
        return m_phase == Phase::Pulling || m_phase == Phase::Releasing || m_phase == Phase::Lifting;
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    enum class Phase
    {
        Idle,
        Waiting,
        Pulling,
        Releasing,
        Guessing,
        Lifting,
        MenuWaiting,
    };

    ControlDragShoot* Control();
    /// The pull, in pixels from the touch-down point, that throws towards a zone.
    glm::vec2 PlanPull(ControlDragShoot& control);
    /// The level's finisher while it waits for the player's guess; null otherwise.
    Finisher* GuessingFinisher() const;
    /// Puts the finger down on the middle of one of the finisher's guess buttons; false when the
    /// button is not on a canvas.
    bool TapGuess(Finisher& finisher);
    /// Puts the finger down on the middle of the button; false when it is not on a canvas.
    bool Tap(const UI::Button& button);
    /// The win panel's button for this win's choice, once the panel takes clicks.
    UI::PushButton* WinPanelButton(GameObject& panel);
    /// On the lose popup: the offer when this loss's plan takes it and it was not tried yet (a
    /// failed or refused video sends the bot to "no thanks"), else "no thanks" once it shows, or
    /// "next" when that is all there is.
    UI::PushButton* LosePopupButton(UI::AUIPopup& popup);
    /// On the item unlock popup: the plain claim when that is offered; else, by this gift's plan,
    /// the video claim (once: after a failed video the bot waits for "no thanks") or "no thanks".
    /// Some plans untick auto-equip first. Null while the popup waits (an item popup's "no thanks"
    /// still hidden).
    UI::PushButton* ItemUnlockPopupButton(UI::AUIPopup& popup);
    /// Draws this gift's plan as the popup opens.
    void PlanGift(ItemUnlockPopup& popup);
    /// In the chest room: a closed chest while keys remain (the same one until it opens), then,
    /// on some visits, one try at the three-more-keys video, else "no thanks".
    UI::PushButton* ChestRoomButton(UI::AUIPanel& panel);
    /// On the bonus cards: a card drawn once per visit, its take, then sometimes one more card for a
    /// video (one try), else continue.
    UI::PushButton* BonusCardsPanelButton(UI::AUIPanel& panel);
    /// Every few returns to the menu (seeded) the shop button; in the shop, in turn: the random
    /// unlock when affordable, a locked video item of the page (through its video), the next page,
    /// an owned item to wear, the other tab, home.
    UI::PushButton* ShopVisitButton(UI::AUIPanel* panel);
    /// With visitSettingsOnce, once: the settings' PRACTICE button, then on the practice board a
    /// straight full pull of the slingshot driven frame by frame from here (null meanwhile), a look
    /// at the flight, and its close button back to the menu. Null when the practice is not on.
    UI::PushButton* PracticeVisitButton(UI::AUIManager& ui);
    /// The button, with `onPress` run when it is pressed (once per button chosen).
    UI::PushButton* ShopWatch(UI::PushButton* button, std::function<void()> onPress);

    Random m_random{0xB07u};
    Random m_guessRandom{0xB07u ^ kGuessSeed};
    Random m_menuRandom{0xB07u ^ kMenuSeed};
    Random m_winRandom{0xB07u ^ kWinSeed};
    WinChoice m_winChoice = WinChoice::None;
    Random m_loseRandom{0xB07u ^ kLoseSeed};
    bool m_loseTakeOffer = false;
    bool m_loseOfferTried = false;
    Random m_giftRandom{0xB07u ^ kGiftSeed};
    bool m_giftTakeVideo = false;
    bool m_giftUntick = false;
    bool m_giftVideoTried = false;
    Subscription m_giftVideoClick;
    Subscription m_giftEquipClick;
    Random m_chestRandom{0xB07u ^ kChestSeed};
    int m_chestPick = -1;  ///< the chest the bot is about to open
    int m_chestVideo = -1; ///< this visit takes the video (1) or not (0); -1 undecided
    bool m_chestVideoTried = false;
    int m_cardPick = -1; ///< the bonus card of this visit; -1 before it is drawn
    bool m_cardWantsVideo = false;
    bool m_cardVideoTried = false;
    Random m_shopRandom{0xB07u ^ kShopSeed};
    std::string m_shopLastPanel;
    int m_shopMenuArrivals = 0;
    int m_shopNextVisit = 0;
    int m_shopStep = 0;
    Ref<UI::PushButton> m_shopWatched;
    Subscription m_shopClick;
    Subscription m_popupOpened;
    Ref<UI::PushButton> m_menuTarget;
    bool m_settingsVisited = false;
    int m_practiceFrame = -1;    ///< frame of the practice throw's pull; -1 before it
    float m_practiceLook = 0.0f; ///< s spent watching the practice throw
    bool m_practiceOpened = false;
    bool m_practiceDone = false;
    float m_menuSeen = 0.0f;
    ChildLookup<ControlDragShoot> m_control;
    Phase m_phase = Phase::Idle;
    float m_wait = 0.0f;
    int m_frame = 0;
    glm::vec2 m_start{0.0f};
    glm::vec2 m_pull{0.0f};
};

} // namespace Corvel
