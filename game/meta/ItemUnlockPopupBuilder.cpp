/*
 * Builds the popup's object tree in code and stores each part in the ItemUnlockPopup field that
 * drives it. Alternatives are stacked in the same place: two titles, the icon and the coins, two
 * claim buttons. Init later shows one of each pair. The root is made inactive before the component
 * is added and stays so on return; the backdrop and the click blocker sit beside the scaled
 * container, not inside it.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GamePanel.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/HudBuilders.h"

namespace Corvel
{
namespace
{
using UI::PopupLook::Element;

constexpr glm::vec2 kBodySize{900.0f, 1180.0f};
// Shared by both claim buttons, so the popup looks the same whichever one is shown. The button
// spans y from -215 to -385, between the auto-equip button, which ends at -185, and "no thanks",
// which starts at -420.
constexpr glm::vec2 kClaimPosition{0.0f, -300.0f};
constexpr glm::vec2 kClaimSize{620.0f, 170.0f};
constexpr glm::vec4 kQuiet{0.62f, 0.64f, 0.7f, 1.0f};
constexpr glm::vec4 kGlow{1.0f, 0.86f, 0.45f, 1.0f};
constexpr glm::vec4 kGold{0.98f, 0.68f, 0.16f, 1.0f};

// Taking a reference means there is always a component to point at, and T is deduced, so the
// wiring below needs no type names.
template <class T> Ref<T> RefTo(T& component)
{
    return Ref<T>(&component);
}

// Both titles use this one position and size; Init activates exactly one of them.
UI::Text& Title(GameObject& body, const char* name, const char* text, glm::vec4 color)
{
    UI::Text& title = UI::PopupLook::Label(body, name, text, glm::vec2(0.0f, 470.0f),
                                           glm::vec2(800.0f, 150.0f), 96.0f, color);
    title.effect = UI::TextEffect::Shadow;
    title.effectColor = glm::vec4(0.35f, 0.2f, 0.05f, 0.3f);
    title.effectDistance = glm::vec2(0.0f, -6.0f);
    UI::GamePanel::FitText(title, 96.0f);
    return title;
}

/// A white pill at the button's left saying the claim plays a video.
void AdBadge(UI::PushButton& button, glm::vec4 ink)
{
    UI::Image& pill =
        UI::PopupLook::Card(button.gameObject(), "Badge", glm::vec2(-kClaimSize.x * 0.5f + 90.0f, 0.0f),
                            glm::vec2(120.0f, 84.0f), glm::vec4(1.0f), 42.0f);
    pill.raycastTarget = false;
    UI::Text& label = UI::PopupLook::Label(pill.gameObject(), "Text", "AD", glm::vec2(0.0f),
                                           glm::vec2(110.0f, 70.0f), 40.0f, ink);
    UI::GamePanel::FitText(label, 40.0f);
    // The button's own label makes room for the pill, which is centred at -310 + 90 = -220 and
    // ends at x = -160. The label is 620 - 200 = 420 wide and centred at 60, so it starts at -150,
    // 10 units clear of the pill.
    if (UI::Text* own = button.m_text.get())
    {
        auto* rect = own->gameObject().GetComponent<UI::RectTransform>();
        rect->anchoredPosition = glm::vec2(60.0f, 0.0f);
        rect->sizeDelta = glm::vec2(kClaimSize.x - 200.0f, kClaimSize.y - 30.0f);
        // Fitted again after the resize, because the narrower box may need smaller text.
        UI::GamePanel::FitText(*own, own->fontSize);
    }
}
} // namespace

ItemUnlockPopup& BuildItemUnlockPopup(GameObject& parent)
{
    GameObject& self = UI::PopupLook::Stretch(parent, "ItemUnlockPopup").gameObject();
    // Switched off before the component is added, so the popup does not wake until its references
    // are set. Awake skips buttons it can't find, and an early wake would leave them without click
    // handlers.
    self.SetActive(false);
    ItemUnlockPopup* popup = self.AddComponent<ItemUnlockPopup>();
    popup->m_showDuration = 0.45f;
    popup->m_hideDuration = 0.3f;
    // A little overshoot as the card grows in.
    popup->m_showCurve =
        AnimationCurve({{0.0f, 0.0f, 0.0f, 2.4f}, {0.7f, 1.08f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});

    // The backdrop hangs from the root, so it only fades while the container alone is scaled.
    popup->m_modalImg = RefTo(UI::PopupLook::Backdrop(self));
    UI::RectTransform& container = Element(self, "MainContainer", glm::vec2(0.0f, 20.0f), kBodySize);
    popup->m_mainContainerRectTfm = RefTo(container);
    // The visible card is a child of the container and has its size; everything placed in it grows
    // and shrinks with the container.
    GameObject& body = UI::PopupLook::Card(container.gameObject(), "Body", glm::vec2(0.0f), kBodySize,
                                           UI::PopupLook::kCard, 64.0f)
                           .gameObject();

    popup->m_classicTitleGO = Ref<GameObject>(&Title(body, "ClassicTitle", "NEW ITEM!", kGold).gameObject());
    popup->m_oneTimeOfferTitleGO = Ref<GameObject>(
        &Title(body, "OneTimeOfferTitle", "DAILY GIFT!", UI::PopupLook::kNeutral).gameObject());
    // The factor applies to all four channels, so the subtitle gets an alpha of 0.8 as well as a
    // darker grey.
    UI::Text& subtitle = UI::PopupLook::Label(body, "Subtitle", "A PRESENT FOR YOU", glm::vec2(0.0f, 375.0f),
                                              glm::vec2(700.0f, 70.0f), 42.0f, kQuiet * 0.8f);
    UI::GamePanel::FitText(subtitle, 42.0f);

    // The reward sits on a warm round glow.
    UI::Image& glow =
        UI::PopupLook::Card(body, "Glow", glm::vec2(0.0f, 90.0f), glm::vec2(460.0f), kGlow, 230.0f);
    glow.raycastTarget = false;
    // No sprite is set here; Init supplies the one for the item on offer.
    GameObject& iconObject = Element(body, "Icon", glm::vec2(0.0f, 90.0f), glm::vec2(400.0f)).gameObject();
    UI::Image* icon = iconObject.AddComponent<UI::Image>();
    icon->raycastTarget = false;
    popup->m_icon = Ref<UI::Image>(icon);

    // Centred on the same point as the icon. Init activates one and hides the other, so both
    // rewards use the same glow.
    GameObject& coins =
        Element(body, "SoftCurrencyContainer", glm::vec2(0.0f, 90.0f), glm::vec2(460.0f)).gameObject();
    GameObject& bigCoin = Element(coins, "Coin", glm::vec2(0.0f, 50.0f), glm::vec2(240.0f)).gameObject();
    UI::Image* coinImage = bigCoin.AddComponent<UI::Image>();
    coinImage->sprite = UiIcons::Get("coin");
    coinImage->raycastTarget = false;
    CurrencyCounter& counter =
        HudBuilders::BuildCurrencyCounter(coins, glm::vec2(0.0f, -150.0f), "coin", glm::vec2(0.0f));
    popup->m_softCurrencyContainer = Ref<GameObject>(&coins);
    popup->m_softCounter = RefTo(counter);

    // The auto-equip tick: a small box and its label under the reward.
    UI::PushButton& autoEquip =
        UI::PopupLook::Button(body, "AutoEquipButton", "EQUIP NOW", glm::vec2(0.0f, -135.0f),
                              glm::vec2(420.0f, 100.0f), UI::PopupLook::kNeutral);
    // The box covers x from -185 to -115 and the label, 300 wide and centred at 45, covers -105 to
    // 195. That leaves 10 units between them inside the 420-wide button.
    if (UI::Text* label = autoEquip.m_text.get())
    {
        auto* rect = label->gameObject().GetComponent<UI::RectTransform>();
        rect->anchoredPosition = glm::vec2(45.0f, 0.0f);
        rect->sizeDelta = glm::vec2(300.0f, 80.0f);
        UI::GamePanel::FitText(*label, 40.0f);
    }
    UI::Image& box = UI::PopupLook::Card(autoEquip.gameObject(), "Box", glm::vec2(-150.0f, 0.0f),
                                         glm::vec2(70.0f), glm::vec4(1.0f), 16.0f);
    box.raycastTarget = false;
    // The tick is a child of the box, so switching it off leaves an empty box in view. Its active
    // state is the auto-equip setting itself, which makes this object more than decoration.
    GameObject& tick = Element(box.gameObject(), "Tick", glm::vec2(0.0f), glm::vec2(60.0f)).gameObject();
    UI::Image* tickImage = tick.AddComponent<UI::Image>();
    tickImage->sprite = UiIcons::Get("tick");
    tickImage->color = UI::PopupLook::kAccept;
    tickImage->raycastTarget = false;
    popup->m_autoEquipBtn = RefTo(autoEquip);
    popup->m_tickAutoEquipGO = Ref<GameObject>(&tick);

    // The object names given to the buttons here are temporary: Init renames them for the claim
    // type, together with their shadows.
    UI::PushButton& claimRV = UI::PopupLook::Button(body, "ClaimRVButton", "CLAIM", kClaimPosition,
                                                    kClaimSize, UI::PopupLook::kAccept);
    claimRV.AdButton = true;
    AdBadge(claimRV, UI::PopupLook::kAccept);
    popup->m_claimRVBtn = RefTo(claimRV);
    popup->m_simpleClaimBtn = RefTo(UI::PopupLook::Button(body, "SimpleClaimButton", "CLAIM", kClaimPosition,
                                                          kClaimSize, UI::PopupLook::kAccept));
    // It spans y from -420 to -520, 35 units under the claim button and 70 above the card's lower
    // edge at -590.
    popup->m_loseItBtn = RefTo(UI::PopupLook::Button(
        body, "LoseItButton", "NO THANKS", glm::vec2(0.0f, -470.0f), glm::vec2(400.0f, 100.0f), kQuiet));
    // Added to the root after the container, so it is not scaled with the card.
    popup->m_blockClickGO = Ref<GameObject>(&UI::PopupLook::ClickBlocker(self));
    return *popup;
}

} // namespace Corvel
