/*
 * Plays the game without a person by sending scripted touches with one finger. Each update runs
 * one step of a phase machine: from idle it looks in turn for an ad to close, a throw to make, a
 * guess to answer or a menu button to press, then pauses as a person would before touching the
 * screen. The menu side is a chain of pickers that return the button wanted now, or null. They are
 * asked again during the pause, so random choices are drawn once and kept in members to give the
 * same answer.
 */
#include "game/devtools/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/HouseAdCard.h"
#include "game/ads/LocalMediationService.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/AI.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Finisher.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/Slingshot.h"
#include "game/match/Target.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/meta/LosePopup.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/meta/shop/ShopTabBtn.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"
#include "game/ui/AUIPopup.h"
#include "game/ui/PracticePanel.h"
#include "game/ui/SettingsPopup.h"

namespace Corvel
{

ControlDragShoot* AutoplayBot::Control()
{
    GameManager* manager = GameManager::Instance();
    Level* level = manager != nullptr ? manager->level() : nullptr;
    return m_control.Find(level != nullptr ? &level->gameObject() : nullptr);
}

// Plans one throw and returns its pull in screen pixels; Update drags the finger from its start
// point by the negative of this vector. The caller must have a current level and a control with an
// active disc, as neither is checked here.
glm::vec2 AutoplayBot::PlanPull(ControlDragShoot& control)
{
    Level* level = GameManager::Instance()->level();
    Disc* disc = control.activeDisc();
    const glm::vec3 from = disc->transform().position();
    const float board = level->GetLevelBoardSize();

    // A person aims at the best zone when confident, else at an easier one. On a marble board a
    // person reads the lane clear of holes that the opponent's unseen aim markers lie on, and
    // throws along it as far as the opponent would (2.5 times the marker's distance).
    glm::vec3 aim = from + glm::vec3(0.0f, 0.0f, board * 0.85f);
    std::vector<Target*> zones;
    level->gameObject().GetComponentsInChildren<Target>(zones);
    const bool marble = ApplicationManager::config().theme.selectedTheme == AI::kMarbleTheme;
    if (!zones.empty())
    {
        // Highest score first, so index 0 is the best zone.
        std::sort(zones.begin(), zones.end(), [](Target* a, Target* b) { return a->score() > b->score(); });
        // With skill 0.75 about three throws in four go for the best zone. The others draw from
        // the whole list, which still includes the best one.
        const std::size_t pick =
            m_random.value() < skill
                ? 0
                : static_cast<std::size_t>(m_random.Range(0, static_cast<int>(zones.size())));
        aim = zones[pick]->transform().position();
        if (marble)
        {
            aim = from + AI::kMarbleDistanceFactor * (aim - from);
        }
    }
    // Error shrinks linearly with skill: at 0 the distance is off by up to 30% and the angle by up
    // to 8 degrees, at 0.5 by 15% and 4 degrees, and at 1 there is none.
    const float spread = 1.0f - std::clamp(skill, 0.0f, 1.0f);
    const glm::vec2 flat(aim.x - from.x, aim.z - from.z);
    // The floor of 1 keeps a usable distance when the aim point lies on the disc.
    const float distance = std::max(1.0f, glm::length(flat) * (1.0f + m_random.Range(-0.3f, 0.3f) * spread));
    // The angle is measured from the z axis towards x, so straight up the board is 0; the sine and
    // cosine below turn it back into a direction in that order.
    const float angle = std::atan2(flat.x, flat.y) + glm::radians(m_random.Range(-8.0f, 8.0f) * spread);

    // A throw travels as the square of the pull: full power covers maximumShootDistance % of the board.
    const GameConfig& config = ApplicationManager::config();
    const float fullPower = board *
                            ApplicationManager::assets()
                                .themes[static_cast<std::size_t>(config.theme.selectedTheme)]
                                .maximumShootDistance /
                            100.0f;
    const glm::vec2 range = config.game.minMaxMagnitude;
    // Inverts the square law: a target at a quarter of the full-power distance needs a magnitude
    // of 0.5. The lower bound sits 20% above the configured minimum, so a very short throw still
    // counts as a pull.
    const float magnitude =
        std::clamp(std::sqrt(distance / std::max(fullPower, 1e-3f)), range.x * 1.2f, range.y);

    const float shareX = static_cast<float>(config.game.percentOfScreenWidthUseToAim) / 100.0f *
                         static_cast<float>(Device::screenWidth());
    const float shareY = static_cast<float>(config.game.percentOfScreenHeightUseToAim) / 100.0f *
                         static_cast<float>(Device::screenHeight());
    const glm::vec2 direction(std::sin(angle), std::cos(angle));
    // Magnitude gained per pixel along this direction, each axis being scaled by its own share of
    // the screen. With shares of 400 px across and 800 px up, a straight pull gains 1/800 per
    // pixel, so a magnitude of 0.5 becomes 400 px.
    const float perPixel =
        std::sqrt(std::pow(direction.x / shareX, 2.0f) + std::pow(direction.y / shareY, 2.0f));
    return direction * (magnitude / perPixel);
}

// Non-null only while the finisher waits for a choice. Update uses it both to enter the guessing
// phase and to leave it if the choice closes during the pause.
Finisher* AutoplayBot::GuessingFinisher() const
{
    GameManager* manager = GameManager::Instance();
    Level* level = manager != nullptr ? manager->level() : nullptr;
    Finisher* finisher = level != nullptr ? level->finisher.get() : nullptr;
    return finisher != nullptr && finisher->waitingForChoice() ? finisher : nullptr;
}

// False when the drawn button is missing or has no canvas; no touch is sent then, and Update goes
// back to idle to try again with a new draw.
bool AutoplayBot::TapGuess(Finisher& finisher)
{
    const bool even = m_guessRandom.Range(0, 2) == 0;
    Finisher::GuessButton* button = even ? finisher.m_evenButton.get() : finisher.m_oddButton.get();
    return button != nullptr && Tap(*button);
}

// Only puts the finger down; the caller must move to the lifting phase, which releases it in the
// next update. On false there is no touch to lift.
bool AutoplayBot::Tap(const UI::Button& button)
{
    const UI::Canvas* canvas = UI::Canvas::RootOf(button.gameObject());
    if (canvas == nullptr)
    {
        return false;
    }
    const glm::vec2 centre = UI::RectTransform::RectOf(button.gameObject()).center();
    // Read from right to left: the centre of the button's own rectangle goes into the root
    // canvas's space, then into screen pixels, which is what the touch source takes.
    const glm::vec4 screen = canvas->canvasToScreen() *
                             UI::RectTransform::MatrixTo(button.gameObject(), &canvas->gameObject()) *
                             glm::vec4(centre, 0.0f, 1.0f);
    touches->Down(kFinger, glm::vec2(screen));
    return true;
}

namespace
{
/// The active, interactable push button of that name under `screen`; null when none.
UI::PushButton* FindButton(GameObject& screen, std::string_view name)
{
    std::vector<UI::PushButton*> buttons;
    screen.GetComponentsInChildren<UI::PushButton>(buttons);
    for (UI::PushButton* button : buttons)
    {
        if (button->gameObject().name() == name && button->gameObject().activeInHierarchy() &&
            button->IsInteractable())
        {
            return button;
        }
    }
    return nullptr;
}

/// The scene's UI manager; null before the main scene runs.
UI::AUIManager* SceneUI()
{
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    return scene != nullptr ? scene->UI() : nullptr;
}

constexpr std::string_view kWinPanel = "WinPanel";

bool LevelReadyToStart()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
           !manager->level()->searchingForOpponent();
}

/// The lose popup's offers: one shows at a time.
constexpr std::string_view kLoseOffers[] = {"ReviveFakeRVButton", "ReviveRVButton",   "RetryFakeRVButton",
                                            "RetryRVButton",      "SkipFakeRVButton", "SkipRVButton"};

bool IsLoseOffer(std::string_view name)
{
    return std::find(std::begin(kLoseOffers), std::end(kLoseOffers), name) != std::end(kLoseOffers);
}
} // namespace

void AutoplayBot::Awake()
{
    // Each loss gets its own plan, drawn as the popup opens.
    m_popupOpened = UI::AUIPopup::onPopupOpened.Subscribe(
        [this](UI::AUIPopup* popup)
        {
            if (dynamic_cast<LosePopup*>(popup) != nullptr)
            {
                m_loseTakeOffer = m_loseRandom.value() < kTakeOfferShare;
                m_loseOfferTried = false;
            }
            if (auto* gift = dynamic_cast<ItemUnlockPopup*>(popup))
            {
                PlanGift(*gift);
            }
        });
}

// Draws the bot's plan for one gift popup and drops the click subscriptions of the previous one.
// The flags change on the buttons' own click events rather than when the bot aims at them, so a
// tap that does not register is simply tried again.
void AutoplayBot::PlanGift(ItemUnlockPopup& popup)
{
    m_giftTakeVideo = m_giftRandom.value() < kGiftVideoShare;
    m_giftUntick = m_giftRandom.value() < 0.3f;
    m_giftVideoTried = false;
    m_giftVideoClick.Reset();
    m_giftEquipClick.Reset();
    if (UI::PushButton* video = popup.m_claimRVBtn.get())
    {
        m_giftVideoClick = video->onClick.Subscribe([this] { m_giftVideoTried = true; });
    }
    if (UI::PushButton* equip = popup.m_autoEquipBtn.get())
    {
        // One click is enough: clearing the wish here stops the bot from pressing the box a second
        // time.
        m_giftEquipClick = equip->onClick.Subscribe([this] { m_giftUntick = false; });
    }
}

// Tries the wanted untick first, then the plain claim, then the video if it was planned and not
// yet clicked, and last the refusal. A planned video is therefore taken only when no plain claim
// button can be pressed. The cast relies on the type check made in MenuButton.
UI::PushButton* AutoplayBot::ItemUnlockPopupButton(UI::AUIPopup& popup)
{
    auto& gift = static_cast<ItemUnlockPopup&>(popup);
    GameObject& screen = popup.gameObject();
    if (m_giftUntick && gift.AutoEquip())
    {
        if (UI::PushButton* equip = FindButton(screen, ItemUnlockPopup::AutoEquipBtnName(gift.claimType())))
        {
            return equip;
        }
    }
    if (UI::PushButton* plain = FindButton(screen, ItemUnlockPopup::ClaimBtnName(gift.claimType())))
    {
        return plain;
    }
    if (m_giftTakeVideo && !m_giftVideoTried)
    {
        if (UI::PushButton* video = FindButton(screen, ItemUnlockPopup::ClaimRVBtnName(gift.claimType())))
        {
            return video;
        }
    }
    return FindButton(screen, ItemUnlockPopup::LoseItBtnName(gift.claimType()));
}

void AutoplayBot::OnDestroy()
{
    // The popup event is static and its callback captures this bot, so the subscription must not
    // outlast it.
    m_popupOpened.Reset();
    m_giftVideoClick.Reset();
    m_giftEquipClick.Reset();
}

// The next button wins whenever it can be pressed. Otherwise a planned offer is tried once: Update
// marks it as tried when it presses, and from then on this falls through to the refusal.
UI::PushButton* AutoplayBot::LosePopupButton(UI::AUIPopup& popup)
{
    if (UI::PushButton* next = FindButton(popup.gameObject(), "NextButton"))
    {
        return next;
    }
    if (m_loseTakeOffer && !m_loseOfferTried)
    {
        for (std::string_view name : kLoseOffers)
        {
            if (UI::PushButton* offer = FindButton(popup.gameObject(), name))
            {
                return offer;
            }
        }
    }
    return FindButton(popup.gameObject(), "NoThanksButton");
}

// Null means either that no close button can be pressed or that a rewarded video has not paid yet.
// In the second case the bot holds back, since it wants the reward; other cards are closed as soon
// as their button is interactable.
UI::PushButton* AutoplayBot::AdCloseButton()
{
    GameObject* holder = runtime().FindObject("AdsAgent");
    UI::PushButton* close = holder != nullptr ? FindButton(*holder, HouseAdCard::kCloseName) : nullptr;
    if (close == nullptr)
    {
        return nullptr;
    }
    const auto* service = holder->GetComponent<LocalMediationService>();
    const bool unpaidVideo = service != nullptr && service->cardShown() &&
                             service->cardKind() == HouseAdCard::Kind::RewardedVideo &&
                             !service->cardRewardEarned();
    return unpaidVideo ? nullptr : close;
}

// Chooses the one button to press now, by priority: the practice visit, the open popup, then the
// current panel by its type. It is more than a query, because the practice picker may move the
// finger and the shop picker may advance its step. Update calls it again in each frame of the
// pause and presses only if the answer has not changed.
UI::PushButton* AutoplayBot::MenuButton()
{
    UI::AUIManager* ui = SceneUI();
    if (ui == nullptr || ui->processingPopupShown())
    {
        return nullptr;
    }
    // Asked before the popup rules because the way to the practice is a button inside the settings
    // popup, which those rules would close.
    if (UI::PushButton* practice = PracticeVisitButton(*ui))
    {
        return practice;
    }
    if (UI::AUIPopup* popup = ui->activePopup())
    {
        if (!popup->CanClick())
        {
            return nullptr;
        }
        if (dynamic_cast<LosePopup*>(popup) != nullptr)
        {
            return LosePopupButton(*popup);
        }
        if (dynamic_cast<ItemUnlockPopup*>(popup) != nullptr)
        {
            return ItemUnlockPopupButton(*popup);
        }
        // "No" and "later" to questions, close to everything else.
        for (std::string_view name : {"DeclineButton", "NoLikeButton", "NoRateButton", "CloseButton"})
        {
            if (UI::PushButton* button = FindButton(popup->gameObject(), name))
            {
                return button;
            }
        }
        // An open popup without any of these buttons yields nothing; the panel under it is not
        // considered while it is up.
        return nullptr;
    }
    UI::AUIPanel* panel = ui->currentPanel();
    // A practice the bot did not open itself (or has done with): back to the menu.
    const bool ownPracticeVisit = visitSettingsOnce && m_practiceOpened && !m_practiceDone;
    if (panel != nullptr && panel->GetType() == UI::PracticePanel::kTypeName && !ownPracticeVisit)
    {
        return panel->CanClick() ? FindButton(panel->gameObject(), "Practice_CloseBtn") : nullptr;
    }
    if (UI::PushButton* chestRoom = panel != nullptr ? ChestRoomButton(*panel) : nullptr)
    {
        return chestRoom;
    }
    if (panel != nullptr && panel->GetType() == kWinPanel && panel->gameObject().activeInHierarchy())
    {
        return panel->CanClick() ? WinPanelButton(panel->gameObject()) : nullptr;
    }
    if (panel != nullptr && panel->GetType() == UI::BonusCardsPanel::kTypeName)
    {
        return BonusCardsPanelButton(*panel);
    }
    if (UI::PushButton* shop = ShopVisitButton(panel))
    {
        return shop;
    }
    // Pressing start needs a clickable main panel, a loaded level with its opponent found, and a
    // menu that has been up for kMenuLook.
    if (panel == nullptr || !panel->gameObject().activeInHierarchy() || !panel->CanClick() ||
        panel->GetType() != "MainPanel" || !LevelReadyToStart() || m_menuSeen < kMenuLook)
    {
        return nullptr;
    }
    // The settings come before the first start. The visited flag is set in Update at the press, so
    // the branch stays open until then.
    if (visitSettingsOnce && !m_settingsVisited)
    {
        if (UI::PushButton* settings = FindButton(panel->gameObject(), "SettingsButton"))
        {
            return settings;
        }
    }
    return FindButton(panel->gameObject(), "StartButton");
}

// Carries the practice visit through several calls: it presses the button in the settings, makes
// one throw by driving the touches itself, looks at the result and closes the panel. Null can mean
// that there is nothing to do or that the throw is still under way, and MenuButton then goes on to
// its other rules.
UI::PushButton* AutoplayBot::PracticeVisitButton(UI::AUIManager& ui)
{
    if (!visitSettingsOnce || m_practiceDone || touches == nullptr)
    {
        return nullptr;
    }
    if (UI::AUIPopup* popup = ui.activePopup())
    {
        const bool settings = popup->GetType() == UI::SettingsPopup::kTypeName;
        return settings && popup->CanClick() && !m_practiceOpened
                   ? FindButton(popup->gameObject(), "PracticeButton")
                   : nullptr;
    }
    auto* practice = dynamic_cast<UI::PracticePanel*>(ui.currentPanel());
    if (practice == nullptr)
    {
        // Back from the practice: the visit is over.
        m_practiceDone = m_practiceOpened;
        return nullptr;
    }
    // Set on seeing the panel, not on pressing its button, so a press that opened nothing is
    // repeated.
    m_practiceOpened = true;
    Slingshot* slingshot = practice->slingshot();
    if (!practice->CanClick() || practice->showing() || slingshot == nullptr)
    {
        return nullptr;
    }
    if (slingshot->canShoot())
    {
        // A straight pull over a third of the screen, as a finger does it, over kPullFrames frames.
        const glm::vec2 start(static_cast<float>(Device::screenWidth()) * 0.5f,
                              static_cast<float>(Device::screenHeight()) * 0.6f);
        const glm::vec2 pull(0.0f, static_cast<float>(Device::screenHeight()) * 0.33f);
        // The counter runs one step per call: -1 puts the finger down, 0 to kPullFrames - 1 drag
        // it, and kPullFrames lifts it. If kPullFrames were 10, the release would leave the
        // counter at -9, giving eight idle calls before another throw could begin at -1.
        if (m_practiceFrame == -1)
        {
            touches->Down(kFinger, start);
        }
        else if (m_practiceFrame >= 0 && m_practiceFrame < kPullFrames)
        {
            touches->Move(kFinger, start - pull * (static_cast<float>(m_practiceFrame + 1) / kPullFrames));
        }
        else if (m_practiceFrame == kPullFrames)
        {
            touches->Up(kFinger);
            // The release reaches the slingshot in a later frame; a throw that did not go starts
            // over after a pause.
            m_practiceFrame = -kPullFrames;
        }
        ++m_practiceFrame;
        return nullptr;
    }
    // Reached only while the slingshot cannot shoot; the time spent here adds up over calls until
    // the close button is offered.
    m_practiceLook += Time::unscaledDeltaTime;
    return m_practiceLook >= kPracticeLook ? practice->m_closeBtn.get() : nullptr;
}

// Draws one of three plans per win and presses the first button in that plan's order that is
// available. The later names are fallbacks, since a win panel need not offer them all. Update
// clears the plan when another panel is current.
UI::PushButton* AutoplayBot::WinPanelButton(GameObject& panel)
{
    if (m_winChoice == WinChoice::None)
    {
        // Gives 1, 2 or 3; the value for no choice is left out of the draw, or the plan would be
        // drawn again on the next call.
        m_winChoice = static_cast<WinChoice>(1 + m_winRandom.Range(0, 3));
    }
    using Names = std::initializer_list<std::string_view>;
    const Names video{"RVMultiplyCollectButton", "FakeRVMultiplyCollectButton", "NormalCollectButton",
                      "NoThanksButton"};
    const Names plain{"FakeRVMultiplyCollectButton", "NormalCollectButton", "NoThanksButton"};
    const Names noThanks{"NoThanksButton", "NormalCollectButton", "FakeRVMultiplyCollectButton"};
    const Names& names = m_winChoice == WinChoice::Video   ? video
                         : m_winChoice == WinChoice::Plain ? plain
                                                           : noThanks;
    for (std::string_view name : names)
    {
        if (UI::PushButton* button = FindButton(panel, name))
        {
            return button;
        }
    }
    return nullptr;
}

// While keys remain it opens closed chests in random order; with none left it decides once whether
// to try the video for more keys, and otherwise leaves by the refusal.
UI::PushButton* AutoplayBot::ChestRoomButton(UI::AUIPanel& base)
{
    auto* room = dynamic_cast<UI::ChestRoomPanel*>(&base);
    if (room == nullptr || !room->gameObject().activeInHierarchy() || !room->CanClick())
    {
        return nullptr;
    }
    const auto& chests = room->m_chestBehaviours;
    if (room->remainingKeys() > 0)
    {
        const auto closed = [&](int i)
        {
            const UI::ChestBehaviour* chest = chests[static_cast<std::size_t>(i)].get();
            return chest != nullptr && !chest->isRevealed() && chest->m_button &&
                   chest->m_button->IsInteractable();
        };
        // The pick is kept until that chest can no longer be opened. A new draw in each frame
        // would keep changing the target, and Update would drop the press every time it did.
        if (m_chestPick < 0 || m_chestPick >= static_cast<int>(chests.size()) || !closed(m_chestPick))
        {
            // Holds the indices of the chests that are still closed and can be pressed.
            std::vector<int> open;
            for (int i = 0; i < static_cast<int>(chests.size()); ++i)
            {
                if (closed(i))
                {
                    open.push_back(i);
                }
            }
            if (open.empty())
            {
                return nullptr;
            }
            m_chestPick =
                open[static_cast<std::size_t>(m_chestRandom.Range(0, static_cast<int>(open.size())))];
        }
        return chests[static_cast<std::size_t>(m_chestPick)]->m_button.get();
    }
    // A negative value means not drawn yet; the draw gives 0 or 1, so about half of the visits
    // want the video.
    if (m_chestVideo < 0)
    {
        m_chestVideo = m_chestRandom.Range(0, 2);
    }
    if (m_chestVideo == 1 && !m_chestVideoTried)
    {
        if (UI::PushButton* video = FindButton(room->gameObject(), "RewardedKeysButton"))
        {
            return video;
        }
    }
    return FindButton(room->gameObject(), "NoThanksButton");
}

// Takes an offered card at once. Otherwise it presses the card drawn for this visit until one is
// selected, then tries the video for another card at most once if that was drawn too, and finally
// continues.
UI::PushButton* AutoplayBot::BonusCardsPanelButton(UI::AUIPanel& panel)
{
    const auto* cards = dynamic_cast<UI::BonusCardsPanel*>(&panel);
    if (cards == nullptr || cards->leaving())
    {
        // Forgetting the pick here makes the next card panel draw a new card and a new wish for
        // the video.
        m_cardPick = -1;
        return nullptr;
    }
    if (!panel.gameObject().activeInHierarchy() || !panel.CanClick())
    {
        return nullptr;
    }
    GameObject& screen = panel.gameObject();
    if (UI::PushButton* take = FindButton(screen, "GetButton"))
    {
        return take;
    }
    if (m_cardPick < 0)
    {
        m_cardPick = m_menuRandom.Range(0, UI::BonusCardsPanel::kCardCount);
        m_cardWantsVideo = m_menuRandom.Range(0, 2) == 0;
        m_cardVideoTried = false;
    }
    if (cards->currentCardSelected() == nullptr)
    {
        const auto& row = cards->m_bonusCardArray;
        const UI::BonusCard* card = static_cast<std::size_t>(m_cardPick) < row.size()
                                        ? row[static_cast<std::size_t>(m_cardPick)].get()
                                        : nullptr;
        UI::PushButton* button = card != nullptr ? card->m_mainCardPushBtn.get() : nullptr;
        return button != nullptr && button->gameObject().activeInHierarchy() ? button : nullptr;
    }
    if (m_cardWantsVideo && !m_cardVideoTried)
    {
        if (UI::PushButton* video = FindButton(screen, "AnotherCardFreeRVButton"))
        {
            return video;
        }
    }
    return FindButton(screen, "ContinueButton");
}

// Hands the button back unchanged, and runs onPress when it is really clicked. The pickers call
// this in each frame of the pause, so only a change of button subscribes again.
UI::PushButton* AutoplayBot::ShopWatch(UI::PushButton* button, std::function<void()> onPress)
{
    if (button != nullptr && button != m_shopWatched.get())
    {
        m_shopWatched = Ref<UI::PushButton>(button);
        m_shopClick = button->onClick.Subscribe(std::move(onPress));
    }
    return button;
}

// Does two jobs by panel type: on the main menu it counts arrivals and offers the shop button when
// a visit is due, and in the shop it walks through the steps of the visit.
UI::PushButton* AutoplayBot::ShopVisitButton(UI::AUIPanel* panel)
{
    if (panel == nullptr || !panel->gameObject().activeInHierarchy())
    {
        return nullptr;
    }
    const std::string type = panel->GetType();
    // Comparing with the last panel counts an arrival once, not once per frame. The first menu of
    // a run is not counted, as no panel came before it.
    if (type != m_shopLastPanel)
    {
        // A return to the menu from a match (not from the shop or the practice) counts towards the
        // next visit.
        if (type == "MainPanel" && !m_shopLastPanel.empty() && m_shopLastPanel != ShopPanel::kTypeName &&
            m_shopLastPanel != UI::PracticePanel::kTypeName)
        {
            ++m_shopMenuArrivals;
        }
        m_shopLastPanel = type;
    }
    if (type == "MainPanel")
    {
        if (m_shopNextVisit == 0)
        {
            // Zero stands for not drawn yet. The upper bound is exclusive, so the first visit is
            // due after one or two counted arrivals.
            m_shopNextVisit = m_shopRandom.Range(1, 3);
        }
        if (!panel->CanClick() || !LevelReadyToStart() || m_menuSeen < kMenuLook ||
            m_shopMenuArrivals < m_shopNextVisit)
        {
            return nullptr;
        }
        return ShopWatch(FindButton(panel->gameObject(), "ShopButton"),
                         [this]
                         {
                             m_shopStep = 0;
                             // Set on the click itself. With 3 arrivals so far, the next visit
                             // falls due at 5, 6 or 7.
                             m_shopNextVisit = m_shopMenuArrivals + m_shopRandom.Range(2, 5);
                         });
    }
    if (type != ShopPanel::kTypeName || !panel->CanClick())
    {
        return nullptr;
    }
    auto& shop = static_cast<ShopPanel&>(*panel);
    // Makes the callback that moves to the given step once the watched button has been clicked.
    auto next = [this](int step) { return [this, step] { m_shopStep = step; }; };
    // Buy when the coins allow, watch a video for a locked video item of the page, turn a page,
    // wear another owned item, look at the other tab, leave.
    for (;; ++m_shopStep)
    {
        // A step that finds nothing to press breaks out, and the loop tries the next one in the
        // same call. The default case returns, which ends the loop. The step is a member, so a
        // later call resumes where this one stopped.
        switch (m_shopStep)
        {
        case 0:
            if (UI::PushButton* buy = shop.m_randomBuyBtn.get();
                buy != nullptr && buy->gameObject().activeInHierarchy() && buy->interactable)
            {
                return ShopWatch(buy, next(1));
            }
            break;
        case 1:
            for (const auto& item : shop.m_skinBtns)
            {
                if (SkinBtn* skin = item.get(); skin != nullptr && skin->m_claimType == ClaimType::RV &&
                                                !skin->IsUnlocked() && skin->m_pushBtn &&
                                                skin->gameObject().activeInHierarchy() && skin->m_pushBtn->interactable)
                {
                    return ShopWatch(skin->m_pushBtn.get(), next(2));
                }
            }
            break;
        case 2:
            if (UI::PushButton* right = shop.m_rightArrowBtn.get();
                right != nullptr && right->gameObject().activeInHierarchy())
            {
                return ShopWatch(right, next(3));
            }
            break;
        case 3:
            for (const auto& item : shop.m_skinBtns)
            {
                if (SkinBtn* skin = item.get();
                    skin != nullptr && skin->IsUnlocked() && !skin->IsEquiped() && skin->m_pushBtn)
                {
                    return ShopWatch(skin->m_pushBtn.get(), next(4));
                }
            }
            break;
        case 4:
            for (const auto& tab : shop.m_tabBtns)
            {
                if (ShopTabBtn* button = tab.get(); button != nullptr && button->IsInteractable())
                {
                    return ShopWatch(button->m_pushBtn.get(), next(5));
                }
            }
            break;
        default:
            // The click on home also rewinds the steps, ready for the next visit.
            return ShopWatch(shop.m_homeBtn.get(), next(0));
        }
    }
}

// Runs once per frame: first it refreshes what depends on the current panel, then it advances the
// phase machine by one step.
void AutoplayBot::Update()
{
    if (touches == nullptr)
    {
        return;
    }
    // How long the main menu has been up and taking presses: a player looks at it before starting.
    {
        UI::AUIManager* ui = SceneUI();
        UI::AUIPanel* panel = ui != nullptr ? ui->currentPanel() : nullptr;
        const bool menuUp = panel != nullptr && panel->GetType() == "MainPanel" && panel->CanClick() &&
                            panel->gameObject().activeInHierarchy();
        m_menuSeen = menuUp ? m_menuSeen + Time::unscaledDeltaTime : 0.0f;
        // Each win draws its own choice.
        if (panel == nullptr || panel->GetType() != kWinPanel)
        {
            m_winChoice = WinChoice::None;
        }
        if (panel == nullptr || panel->GetType() != UI::ChestRoomPanel::kTypeName)
        {
            m_chestPick = -1;
            m_chestVideo = -1;
            m_chestVideoTried = false;
        }
    }
    GameManager* manager = GameManager::Instance();
    ControlDragShoot* control = Control();
    // Tested when a turn is picked up and during the pause before it. Once the finger is down the
    // pull runs to its release without another test.
    const bool myTurn = manager != nullptr && manager->gameState() == GameState::InGame &&
                        manager->playerTurn && control != nullptr && control->canShoot() &&
                        control->activeDisc() != nullptr && control->activeDisc()->State() == DiscState::None;
    switch (m_phase)
    {
    case Phase::Idle:
        // A card on the screen comes before everything else, even the bot's own turn.
        if (UI::PushButton* close = AdCloseButton())
        {
            m_menuTarget = Ref<UI::PushButton>(close);
            m_wait = m_menuRandom.Range(0.4f, 0.9f);
            m_phase = Phase::MenuWaiting;
        }
        else if (myTurn)
        {
            m_wait = m_random.Range(0.4f, 1.1f);
            m_phase = Phase::Waiting;
        }
        else if (GuessingFinisher() != nullptr)
        {
            m_wait = m_guessRandom.Range(0.5f, 1.2f);
            m_phase = Phase::Guessing;
        }
        else if (UI::PushButton* button = MenuButton())
        {
            // A look at the screen before the press; the settings popup stays up a little longer.
            m_menuTarget = Ref<UI::PushButton>(button);
            // The win panel draws its pause from a separate generator, so these draws do not shift
            // the sequence used for the other menus.
            m_wait = m_winChoice != WinChoice::None
                         ? m_winRandom.Range(0.4f, 0.9f)
                         : m_menuRandom.Range(0.4f, 0.9f) +
                               (button->gameObject().name() == "CloseButton" ? kSettingsLook : 0.0f);
            m_phase = Phase::MenuWaiting;
        }
        break;
    case Phase::MenuWaiting:
        // Menus count real time, so the pause also runs out while the game's time scale is zero;
        // the waits for a throw and a guess use game time.
        m_wait -= Time::unscaledDeltaTime;
        // The choice is made afresh in each frame. If the button is gone or another is now wanted,
        // the bot returns to idle instead of pressing something out of date.
        if (UI::PushButton* close = AdCloseButton();
            m_menuTarget.get() == nullptr || (close != nullptr ? close : MenuButton()) != m_menuTarget.get())
        {
            m_phase = Phase::Idle;
        }
        else if (m_wait <= 0.0f)
        {
            // These marks are made just before the tap and are kept even if it fails, so each
            // counts an attempt and not a success.
            m_settingsVisited = m_settingsVisited || m_menuTarget->gameObject().name() == "SettingsButton";
            // One try at a video: if it does not pay, the bot takes "no thanks".
            if (m_menuTarget->gameObject().name() == "RVMultiplyCollectButton")
            {
                m_winChoice = WinChoice::NoThanks;
            }
            m_loseOfferTried = m_loseOfferTried || IsLoseOffer(m_menuTarget->gameObject().name());
            m_chestVideoTried =
                m_chestVideoTried || m_menuTarget->gameObject().name() == "RewardedKeysButton";
            m_cardVideoTried =
                m_cardVideoTried || m_menuTarget->gameObject().name() == "AnotherCardFreeRVButton";
            m_phase = Tap(*m_menuTarget.get()) ? Phase::Lifting : Phase::Idle;
        }
        break;
    case Phase::Guessing:
        m_wait -= Time::deltaTime;
        if (Finisher* finisher = GuessingFinisher(); finisher == nullptr)
        {
            m_phase = Phase::Idle;
        }
        else if (m_wait <= 0.0f)
        {
            m_phase = TapGuess(*finisher) ? Phase::Lifting : Phase::Idle;
        }
        break;
    case Phase::Lifting:
        // The lift comes one update after the finger went down, so the button sees a press and a
        // release in separate frames.
        touches->Up(kFinger);
        m_phase = Phase::Idle;
        break;
    case Phase::Waiting:
        m_wait -= Time::deltaTime;
        if (!myTurn)
        {
            m_phase = Phase::Idle;
        }
        else if (m_wait <= 0.0f)
        {
            // Planned once, when the pause ends, and kept for the whole drag; planning again in
            // each frame would make the aim jump with the random error.
            m_pull = PlanPull(*control);
            m_start = glm::vec2(static_cast<float>(Device::screenWidth()) * 0.5f,
                                static_cast<float>(Device::screenHeight()) * 0.6f);
            touches->Down(kFinger, m_start);
            m_frame = 0;
            m_phase = Phase::Pulling;
        }
        break;
    case Phase::Pulling:
        ++m_frame;
        // The drag is linear and ends exactly at the full pull. On a 1080 by 1920 screen the
        // finger starts at (540, 1152), so a pull of (0, 400) ends at (540, 752).
        touches->Move(kFinger, m_start - m_pull * (static_cast<float>(m_frame) / kPullFrames));
        if (m_frame >= kPullFrames)
        {
            // The release waits for the next update, leaving the final position in place for a
            // frame before the finger lifts.
            m_phase = Phase::Releasing;
        }
        break;
    case Phase::Releasing:
        touches->Up(kFinger);
        m_phase = Phase::Idle;
        break;
    }
}

} // namespace Corvel
