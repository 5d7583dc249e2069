/*
 * Runs the main menu from waking to hiding: it builds its widgets if needed, fills them from the
 * save, fades and slides them in and out, and turns presses into panels, popups and a started
 * match. Awake must create the look before it subscribes to the buttons and before the base Awake
 * runs. Showing and hiding start the fades, slides and camera change here, then hand over to
 * AUIPanel's coroutines for the wait and the finish. The backdrop's colour, read once in Awake, is
 * the target of every later fade in. Subscriptions capture this panel, so they are kept in members
 * and dropped in OnDestroy.
 */
#include "game/ui/MainPanel.h"

#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationConfig.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/ui/AUITopCanvas.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/SlideArea.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/HudBuilders.h"
#include "game/ui/hud/LevelProgressionContainer.h"

namespace Corvel::UI
{
namespace
{
constexpr const char* kMoneyTopCanvas = "MoneyTopCanvas";
// The slot positions in BuildLook subtract 1.0 from the index, which centres a row of three;
// another count needs another offset there.
constexpr int kKeySlots = 3;
constexpr float kNameFontSize = 66.0f;
constexpr glm::vec4 kModal{0.05f, 0.07f, 0.16f, 0.28f};
constexpr glm::vec4 kKeySlot{0.88f, 0.86f, 0.82f, 1.0f};
constexpr glm::vec4 kStripPlate{0.08f, 0.1f, 0.2f, 0.55f};
constexpr glm::vec4 kKeyGold{1.0f, 0.8f, 0.25f, 1.0f};
constexpr glm::vec4 kRound{0.98f, 0.97f, 0.94f, 1.0f};

/// A part that slides `hideOffset` away and fades, asleep until its fields are set.
MoveAndFadeRectTransform& MovingPart(GameObject& parent, const std::string& name, glm::vec2 position,
                                     glm::vec2 size, glm::vec2 hideOffset)
{
    // The object is not switched off here: it sleeps only because its parent is inactive. Under an
    // active parent the component could wake before the references and offset below are set.
    RectTransform& rect = PopupLook::Element(parent, name, position, size);
    GameObject& object = rect.gameObject();
    FadeGroup* group = object.AddComponent<FadeGroup>();
    auto* move = object.AddComponent<MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<FadeGroup>(group);
    move->m_rectTfm = Ref<RectTransform>(&rect);
    move->m_HideOffset = hideOffset;
    return *move;
}

/// A round white button with a code-painted icon.
PushButton& RoundIconButton(GameObject& parent, const std::string& name, const std::string& icon,
                            glm::vec2 position, float size)
{
    PushButton& button = PopupLook::Button(parent, name, "", position, glm::vec2(size), kRound);
    // The icon takes 62% of the button and sits 4 units above its centre: a 150 unit button gets a
    // 93 unit icon.
    RectTransform& iconRect =
        PopupLook::Element(button.gameObject(), "Icon", glm::vec2(0.0f, 4.0f), glm::vec2(size * 0.62f));
    Image* image = iconRect.gameObject().AddComponent<Image>();
    image->sprite = UiIcons::Get(icon);
    image->spriteName = AssetRef{UiIcons::TextureName(icon)};
    image->color = PopupLook::kInk;
    // The icon lies over the button, so it must not take the press meant for it.
    image->raycastTarget = false;
    button.m_icon = Ref<Image>(image);
    return button;
}

/// The red "!" badge at a button's top right corner, hidden.
void Notification(PushButton& button, float size)
{
    // For a 150 unit button the centre of the badge is 54 units right and up. With its width of 56
    // it reaches to 82, so it sticks out 7 units past the button's edge at 75.
    RectTransform& rect = PopupLook::Element(button.gameObject(), "Notification",
                                             glm::vec2(size * 0.36f, size * 0.36f), glm::vec2(56.0f));
    Image* badge = rect.gameObject().AddComponent<Image>();
    badge->color = PopupLook::kDecline;
    // Half the badge's size of 56, which makes it a circle.
    badge->cornerRadius = 28.0f;
    badge->raycastTarget = false;
    Text& text = PopupLook::Label(rect.gameObject(), "Text", "!", glm::vec2(0.0f), glm::vec2(50.0f), 40.0f,
                                  glm::vec4(1.0f));
    button.m_notification = Ref<GameObject>(&rect.gameObject());
    button.m_notificationText = Ref<Text>(&text);
    rect.gameObject().SetActive(false);
}
} // namespace

// Visits the base panel's fields first, then this panel's references and its start mode. The
// tweens, the subscriptions and the stored backdrop colour are run-time state and are left out.
void MainPanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_modalImg", m_modalImg);
    v("m_mainMenuVCam", m_mainMenuVCam);
    v("m_containerFadeCanvasGroup", m_containerFadeCanvasGroup);
    v("m_playerContainerMoveAndFade", m_playerContainerMoveAndFade);
    v("m_playerNameText", m_playerNameText);
    v("m_playerRankText", m_playerRankText);
    v("m_levelProgressionContainerMoveAndFade", m_levelProgressionContainerMoveAndFade);
    v("m_levelProgressionContainer", m_levelProgressionContainer);
    v("m_keyImgArray", m_keyImgArray);
    v("m_useSlideAreaToStart", m_useSlideAreaToStart);
    v("m_slideArea", m_slideArea);
    v("m_startBtn", m_startBtn);
    v("m_shopBtn", m_shopBtn);
    v("m_settingsBtn", m_settingsBtn);
}

// Creates the backdrop, the player card, the level strip and the button row, and points the
// references at them. The virtual camera and the slide area are not created here, so the code that
// uses them has to accept null.
void MainPanel::BuildLook()
{
    GameObject& self = gameObject();
    // Anchors from 0 to 1 with no extra size make the panel fill its parent. A transform that is
    // already there keeps its own layout.
    if (self.GetComponent<RectTransform>() == nullptr)
    {
        RectTransform* rect = self.AddComponent<RectTransform>();
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    // Built asleep, so every part wakes with its fields set.
    GameObject& look = PopupLook::Stretch(self, "Look").gameObject();
    look.SetActive(false);
    Image& modal = *PopupLook::Stretch(look, "Modal").gameObject().AddComponent<Image>();
    modal.color = kModal;
    m_modalImg = Ref<Image>(&modal);

    GameObject& body = PopupLook::Stretch(look, "Container").gameObject();
    // This group fades the card, the strip and the buttons together; each of those parts also has
    // a group of its own from MovingPart for its slide.
    m_containerFadeCanvasGroup = Ref<FadeGroup>(body.AddComponent<FadeGroup>());

    // The player card and its key slots, at the top below the currency bar.
    MoveAndFadeRectTransform& player = MovingPart(body, "PlayerContainer", glm::vec2(0.0f, 560.0f),
                                                  glm::vec2(800.0f, 380.0f), glm::vec2(0.0f, 300.0f));
    m_playerContainerMoveAndFade = Ref<MoveAndFadeRectTransform>(&player);
    GameObject& playerObject = player.gameObject();
    PopupLook::Card(playerObject, "Card", glm::vec2(0.0f, 0.0f), glm::vec2(760.0f, 330.0f), PopupLook::kCard,
                    64.0f)
        .raycastTarget = false;
    Text& name = PopupLook::Label(playerObject, "PlayerName", "", glm::vec2(0.0f, 100.0f),
                                  glm::vec2(680.0f, 90.0f), kNameFontSize);
    name.horizontalOverflow = HorizontalWrapMode::Overflow; // a long name shrinks on its one line
    m_playerNameText = Ref<Text>(&name);
    Text& rank = PopupLook::Label(playerObject, "PlayerRank", kRankPrefix, glm::vec2(0.0f, 30.0f),
                                  glm::vec2(680.0f, 60.0f), 44.0f, PopupLook::kNeutral);
    m_playerRankText = Ref<Text>(&rank);
    // Starts empty so that entry 0 is the leftmost slot: OnEnable matches entries to the number of
    // keys by their index.
    m_keyImgArray.clear();
    for (int i = 0; i < kKeySlots; ++i)
    {
        // Indices 0, 1 and 2 give x = -124, 0 and 124, which leaves 24 units between slots 100
        // units wide.
        const glm::vec2 at((static_cast<float>(i) - 1.0f) * 124.0f, -78.0f);
        RectTransform& slot =
            PopupLook::Element(playerObject, "KeySlot" + std::to_string(i), at, glm::vec2(100.0f));
        Image* plate = slot.gameObject().AddComponent<Image>();
        plate->color = kKeySlot;
        plate->cornerRadius = 50.0f;
        plate->raycastTarget = false;
        // The key is a child of the plate with an image of its own, so switching that image off in
        // OnEnable leaves an empty slot visible.
        RectTransform& keyRect =
            PopupLook::Element(slot.gameObject(), "Key", glm::vec2(0.0f), glm::vec2(78.0f));
        Image* key = keyRect.gameObject().AddComponent<Image>();
        key->sprite = UiIcons::Get("key");
        key->spriteName = AssetRef{UiIcons::TextureName("key")};
        key->color = kKeyGold;
        key->raycastTarget = false;
        m_keyImgArray.push_back(Ref<Image>(key));
    }

    // The level strip in the middle of the screen, over the board.
    MoveAndFadeRectTransform& strip = MovingPart(body, "LevelProgressionContainer", glm::vec2(0.0f, 250.0f),
                                                 glm::vec2(900.0f, 160.0f), glm::vec2(0.0f, 120.0f));
    m_levelProgressionContainerMoveAndFade = Ref<MoveAndFadeRectTransform>(&strip);
    // A dark rounded plate keeps the dots readable over any board.
    Image& plate =
        *PopupLook::Element(strip.gameObject(), "Plate", glm::vec2(0.0f), glm::vec2(880.0f, 176.0f))
             .gameObject()
             .AddComponent<Image>();
    plate.color = kStripPlate;
    // Half the plate's height of 176, so both ends are half circles.
    plate.cornerRadius = 88.0f;
    plate.raycastTarget = false;
    m_levelProgressionContainer = Ref<LevelProgressionContainer>(
        &HudBuilders::BuildLevelProgression(strip.gameObject(), glm::vec2(0.0f), 4));

    // The buttons' row slides in from below.
    MoveAndFadeRectTransform& buttons = MovingPart(body, "Buttons", glm::vec2(0.0f, -640.0f),
                                                   glm::vec2(1000.0f, 260.0f), glm::vec2(0.0f, -500.0f));
    // The row goes into the base panel's list of moving parts, as SetPartsVisible moves only the
    // strip and the player card.
    m_containerMoveArray = {Ref<MoveAndFadeRectTransform>(&buttons)};
    GameObject& row = buttons.gameObject();
    m_startBtn = Ref<PushButton>(&PopupLook::Button(row, "StartButton", "START", glm::vec2(0.0f, 0.0f),
                                                    glm::vec2(500.0f, 190.0f), PopupLook::kAccept));
    m_settingsBtn =
        Ref<PushButton>(&RoundIconButton(row, "SettingsButton", "gear", glm::vec2(-390.0f, 0.0f), 150.0f));
    PushButton& shop = RoundIconButton(row, "ShopButton", "shop", glm::vec2(390.0f, 0.0f), 150.0f);
    Notification(shop, 150.0f);
    m_shopBtn = Ref<PushButton>(&shop);

    // Hangs on the panel itself, outside the look, so the body's fade group is not among its
    // parents.
    m_blockClickGO = Ref<GameObject>(&PopupLook::ClickBlocker(self));
    look.SetActive(true);
}

void MainPanel::Awake()
{
    // The start button alone decides: a panel that brings its own widgets must have it set, or
    // BuildLook replaces the other references too.
    if (!m_startBtn)
    {
        BuildLook();
    }
    if (Image* modal = m_modalImg.get())
    {
        // When a slide starts the level, the backdrop must not catch the touches meant for the
        // slide area, and the start button below is switched off.
        modal->raycastTarget = !m_useSlideAreaToStart;
        // Has to be read before the menu is first hidden, because hiding writes 0 into the image's
        // alpha and FadeLook needs the original to return to.
        m_modalColor = modal->color;
    }
    if (PushButton* start = m_startBtn.get())
    {
        start->gameObject().SetActive(!m_useSlideAreaToStart);
        m_startClick = start->onClick.Subscribe([this] { OnClickStart(); });
    }
    if (PushButton* shop = m_shopBtn.get())
    {
        m_shopClick = shop->onClick.Subscribe([this] { OnClickShop(); });
    }
    if (PushButton* settings = m_settingsBtn.get())
    {
        m_settingsClick = settings->onClick.Subscribe([this] { OnClickSettings(); });
    }
    // These are static events heard from Awake until OnDestroy, so they can also arrive while the
    // menu is hidden.
    m_playerNameSet = SettingsPopup::onPlayerNameSet.Subscribe([this] { UpdatePlayerInfos(); });
    m_levelStart = GameManager::onLevelStart.Subscribe([this] { OnLevelStart(); });
    // The amount passed is not used: the badge asks the save again whether something can be
    // bought.
    m_softChange =
        ApplicationManager::onSoftChange.Subscribe([this](std::uint64_t) { UpdateShopNotification(); });
    AUIPanel::Awake();
}

// Ends the fades that write to the backdrop and the body, and drops the callbacks so that none of
// them runs on a destroyed panel.
void MainPanel::OnDestroy()
{
    StopTweens();
    m_startClick.Reset();
    m_shopClick.Reset();
    m_settingsClick.Reset();
    m_slideStart.Reset();
    m_playerNameSet.Reset();
    m_levelStart.Reset();
    m_softChange.Reset();
}

void MainPanel::OnLevelStart()
{
    // A level started by something other than the start button (a developer tool, a test) must
    // not play under the menu and its camera.
    if (gameObject().activeInHierarchy() && !hiding())
    {
        HidePanel(0.0f, false);
    }
}

// Brings the strip, the buttons, the keys and the labels up to date, since the save may have
// changed while the menu was disabled.
void MainPanel::OnEnable()
{
    if (AUIManager* ui = UIManager())
    {
        ui->SetCurrentPanelAsRoot();
    }
    if (LevelProgressionContainer* strip = m_levelProgressionContainer.get();
        strip != nullptr && strip->gameObject().activeInHierarchy())
    {
        strip->UpdateProgress();
    }
    const ApplicationConfig* app = appConfig();
    if (PushButton* shop = m_shopBtn.get())
    {
        // With no configuration loaded the button stays visible; only a configuration that turns
        // the shop off hides it. The settings button follows the same rule.
        shop->gameObject().SetActive(app == nullptr || app->enableShop);
        UpdateShopNotification();
    }
    if (PushButton* settings = m_settingsBtn.get())
    {
        settings->gameObject().SetActive(app == nullptr || app->enableSettings);
    }
    const GameDatas* datas = gameData();
    const int keys = datas != nullptr ? datas->keyCount() : 0;
    for (std::size_t i = 0; i < m_keyImgArray.size(); ++i)
    {
        if (Image* key = m_keyImgArray[i].get())
        {
            // With 2 keys, entries 0 and 1 are enabled and entry 2 is not. A missing save counts
            // as 0 keys, and more keys than slots simply light every slot.
            key->SetEnabled(keys >= static_cast<int>(i) + 1);
        }
    }
    UpdatePlayerInfos();
}

void MainPanel::UpdatePlayerInfos()
{
    const MoveAndFadeRectTransform* player = m_playerContainerMoveAndFade.get();
    const GameDatas* datas = gameData();
    // Looks at the card's own switch, not at its parents, so the labels are still filled while the
    // menu around it is inactive. A missing card reference does not stop the update.
    if (datas == nullptr || (player != nullptr && !player->gameObject().activeSelf()))
    {
        return;
    }
    if (Text* name = m_playerNameText.get())
    {
        name->text = datas->playerName();
    }
    if (Text* rank = m_playerRankText.get())
    {
        // A progression of 7 reads "RANK 7".
        rank->text = kRankPrefix + std::to_string(datas->levelProgression());
    }
}

// Called before the alphas are set or faded anew, as a tween still running would write over the
// new values.
void MainPanel::StopTweens()
{
    m_modalTween.Kill();
    m_fadeTween.Kill();
}

void MainPanel::SetPartsVisible(bool visible, bool instant)
{
    for (const auto& part : {m_levelProgressionContainerMoveAndFade, m_playerContainerMoveAndFade})
    {
        // An inactive part is passed over and keeps the state it had.
        if (MoveAndFadeRectTransform* move = part.get();
            move != nullptr && move->gameObject().activeInHierarchy())
        {
            move->SetVisible(visible, instant);
        }
    }
}

// The menu claims the view with kShownCameraPriority when shown and gives it up with 0 when
// hidden. Without a camera reference nothing changes.
void MainPanel::SetCameraPriority(int priority)
{
    if (VirtualCamera* camera = m_mainMenuVCam.get())
    {
        camera->priority = priority;
    }
}

// Hides the menu at once, without tweens. The fades stop first, or one still running would raise
// the alpha again; m_modalColor is left alone, so the next show still knows its target.
void MainPanel::ResetToHiddenValue()
{
    StopTweens();
    if (Image* modal = m_modalImg.get())
    {
        modal->color.a = 0.0f;
    }
    AUIPanel::ResetToHiddenValue();
    if (FadeGroup* body = m_containerFadeCanvasGroup.get();
        body != nullptr && body->gameObject().activeInHierarchy())
    {
        body->alpha = 0.0f;
    }
    SetPartsVisible(false, true);
}

void MainPanel::SetMoneyBarVisible(bool visible)
{
    // The money bar belongs to the UI manager and is found by name; where it is not registered,
    // the menu works without it.
    if (AUIManager* ui = UIManager(); ui != nullptr && ui->HasTopCanvas(kMoneyTopCanvas))
    {
        if (visible)
        {
            ui->ShowTopCanvas(kMoneyTopCanvas);
        }
        else
        {
            ui->HideTopCanvas(kMoneyTopCanvas);
        }
    }
}

void MainPanel::FadeLook(bool visible, bool instant)
{
    StopTweens();
    Image* modal = m_modalImg.get();
    FadeGroup* body = m_containerFadeCanvasGroup.get();
    // An inactive body is treated like a missing one, so its alpha is neither set nor faded.
    if (body != nullptr && !body->gameObject().activeInHierarchy())
    {
        body = nullptr;
    }
    // The backdrop returns to its own alpha, 0.28 for the look built here, while the body goes to
    // full 1.
    const float modalAlpha = visible ? m_modalColor.a : 0.0f;
    const float bodyAlpha = visible ? 1.0f : 0.0f;
    if (instant)
    {
        if (modal != nullptr)
        {
            modal->color.a = modalAlpha;
        }
        if (body != nullptr)
        {
            body->alpha = bodyAlpha;
        }
        return;
    }
    if (modal != nullptr)
    {
        m_modalTween = DOFade(*modal, modalAlpha, visible ? 0.5f : 0.3f).SetEase(Ease::Linear);
    }
    // Fading in ends 2.0 + 0.6 = 2.6 seconds after this call, well beyond the m_showDuration of
    // 0.5, so the show can finish while the body is still transparent. A hide that comes during
    // the delay depends on StopTweens above to cancel the waiting fade.
    if (body != nullptr)
    {
        // The body comes in once the camera has settled on the menu's view.
        m_fadeTween = visible ? DOFade(*body, bodyAlpha, 0.6f).SetDelay(2.0f).SetEase(Ease::OutSine)
                              : DOFade(*body, bodyAlpha, 0.3f).SetEase(Ease::Linear);
    }
}

Coroutine MainPanel::ShowPanelCR(float delay, bool instant)
{
    // Set before the delay, so the game counts as in the menu while the panel is still waiting to
    // appear.
    if (GameManager* manager = GameManager::Instance())
    {
        manager->SetGameState(GameState::InMenu);
    }
    // The delay is spent here and the base coroutine gets 0, otherwise it would be waited for
    // twice.
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    SetMoneyBarVisible(true);
    FadeLook(true, instant);
    SetCameraPriority(kShownCameraPriority);
    SetPartsVisible(true, instant);
    // The animated parts, the wait of 0.5 s (m_showDuration) unless instant, then the end of show.
    co_await AUIPanel::ShowPanelCR(0.0f, instant);
}

void MainPanel::OnShowFinished()
{
    const ApplicationConfig* app = appConfig();
    if (GameDatas* datas = ApplicationManager::datasOrNull();
        datas != nullptr && app != nullptr && app->enableDailyGift && datas->hasDailyGiftAvailable())
    {
        OfferDailyGift(*datas);
    }
    // Listening starts only when the show has finished, so a slide during the entrance does not
    // start a level. OnClickStart drops the subscription and the next finished show makes it
    // again.
    if (SlideArea* slide = m_slideArea.get(); slide != nullptr && m_useSlideAreaToStart)
    {
        m_slideStart = slide->onHorizontalSlideAction.Subscribe([this] { OnClickStart(); });
    }
    AUIPanel::OnShowFinished();
}

void MainPanel::OfferDailyGift(GameDatas& datas)
{
    auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager());
    // Checked before an item is picked or the date written, so a scene without this popup does not
    // use up the gift.
    if (ui == nullptr || !ui->HasPopup(ItemUnlockPopup::kTypeName))
    {
        return;
    }
    // Today's gift: a random locked item while some remain, else the coins.
    const UnlockableContent* item = nullptr;
    // When no locked item remains, item stays null, and that null is what Init receives for the
    // coins.
    if (datas.HasRandomUnlockableContentRemaining())
    {
        item = datas.SelectRandomUnlockableContent().content;
    }
    ItemUnlockPopup* popup = ui->OpenPopup<ItemUnlockPopup>(0.0f, false);
    if (popup == nullptr)
    {
        // Nothing was offered, so the gift stays for the next visit.
        return;
    }
    // Recorded and saved as soon as the popup exists, before it is filled, so quitting with the
    // popup on screen does not leave the gift unrecorded.
    datas.UpdateLastDailyGiftDate();
    ApplicationManager::SaveGameDatas();
    popup->Init(ClaimType::Shop, item, ui, true, false);
}

Coroutine MainPanel::HidePanelCR(float delay, bool instant)
{
    // Comes before the delay, so the shop cannot be opened from a menu that is about to leave.
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    SetMoneyBarVisible(false);
    FadeLook(false, instant);
    SetCameraPriority(0);
    SetPartsVisible(false, instant);
    // The animated parts, the wait of m_hideDuration, then the end of hide.
    co_await AUIPanel::HidePanelCR(0.0f, instant);
}

void MainPanel::OnClickStart()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr)
    {
        return;
    }
    // A search in progress means a match is already being set up, so another press or slide is
    // ignored.
    if (const Level* level = manager->level(); level != nullptr && level->searchingForOpponent())
    {
        return;
    }
    m_slideStart.Reset();
    AUIManager* ui = UIManager();
    if (ui != nullptr && ui->HasPanel(kGamePanelClass))
    {
        ui->OpenPanel(kGamePanelClass, 0.0f, false, true, false, false, true);
    }
    else
    {
        // Without the match's panel the menu still gets out of the way of the board.
        Log::Warning(typeName(), "no GamePanel to open; the menu hides");
        HidePanel(0.0f, false);
    }
    // Both branches lead here: the match starts even without a GamePanel, and the panel change is
    // requested before it does.
    manager->StartGame();
}

void MainPanel::UpdateShopNotification()
{
    PushButton* shop = m_shopBtn.get();
    if (shop == nullptr)
    {
        return;
    }
    const GameDatas* datas = gameData();
    // Without a save nothing counts as affordable, so the badge is hidden.
    if (datas != nullptr && datas->HasShopPurchaseAvailable())
    {
        shop->ShowNotification();
    }
    else
    {
        shop->HideNotification();
    }
}

void MainPanel::OnClickShop()
{
    // HidePanelCR clears this flag, so presses during the hide end here.
    if (!CanClick())
    {
        return;
    }
    if (AUIManager* ui = UIManager(); ui != nullptr && ui->HasPanel(kShopPanelClass))
    {
        ui->OpenPanel(kShopPanelClass);
    }
    else
    {
        Log::Warning(typeName(), "no ShopPanel to open");
    }
}

void MainPanel::OnClickSettings()
{
    if (AUIManager* ui = UIManager())
    {
        ui->OpenPopup<SettingsPopup>(0.0f, false);
    }
}

} // namespace Corvel::UI
