/*
 * Builds the lose popup's object tree in code and hands its parts to the LosePopup component. The
 * helpers make one offer button with its badge; BuildLosePopup lays out the card, texts and
 * buttons, fills in the references, then applies the configuration. It only prepares: everything
 * is left hidden, and LosePopup::Init later decides which buttons appear. The references must be
 * in place before the popup wakes, because that is when it subscribes to its buttons.
 */
#include "game/meta/LosePopupBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/meta/LosePopup.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

namespace Corvel
{
namespace
{
using UI::PopupLook::Element;

constexpr glm::vec2 kOfferPosition{0.0f, 60.0f};
constexpr glm::vec2 kOfferSize{720.0f, 190.0f};
constexpr glm::vec4 kQuiet{0.62f, 0.64f, 0.7f, 1.0f};
constexpr glm::vec4 kGold{0.98f, 0.68f, 0.16f, 1.0f};

// Takes a reference, so the component must already exist; the results of AddComponent are pointers
// and are wrapped directly instead.
template <class T> Ref<T> RefTo(T& component)
{
    return Ref<T>(&component);
}

/// A small white pill at the button's left saying what the offer costs: "AD" or "FREE".
void Badge(UI::PushButton& button, const std::string& text, glm::vec4 ink)
{
    GameObject& object = button.gameObject();
    // The pill's centre is at -720 / 2 + 95 = -265 from the button's middle. At 130 wide it spans
    // -330 to -200, which leaves 30 units to the button's left edge at -360.
    UI::Image& pill = UI::PopupLook::Card(object, "Badge", glm::vec2(-kOfferSize.x * 0.5f + 95.0f, 0.0f),
                                          glm::vec2(130.0f, 84.0f), glm::vec4(1.0f), 42.0f);
    // The pill lies over the button, so it must not catch the press meant for it.
    pill.raycastTarget = false;
    UI::Text& label = UI::PopupLook::Label(pill.gameObject(), "Text", text, glm::vec2(0.0f),
                                           glm::vec2(120.0f, 70.0f), 40.0f, ink);
    UI::GamePanel::FitText(label, 40.0f);
    // The offer's own label moves right of the badge.
    if (UI::Text* own = button.m_text.get())
    {
        auto* rect = own->gameObject().GetComponent<UI::RectTransform>();
        // The label is 720 - 220 = 500 wide around x = 70, so it spans -180 to 320 and clears the
        // pill's right edge at -200 by 20. A change to the pill's size or place has to be matched
        // here.
        rect->anchoredPosition = glm::vec2(70.0f, 0.0f);
        rect->sizeDelta = glm::vec2(kOfferSize.x - 220.0f, kOfferSize.y - 30.0f);
        UI::GamePanel::FitText(*own, own->fontSize);
    }
}

UI::PushButton& Offer(GameObject& parent, const char* name, const char* label, glm::vec4 color, bool video)
{
    UI::PushButton& button = UI::PopupLook::Button(parent, name, label, kOfferPosition, kOfferSize, color);
    // The same flag picks the badge text, so a video offer and its "AD" mark cannot disagree.
    button.AdButton = video;
    Badge(button, video ? "AD" : "FREE", color);
    return button;
}
} // namespace

LosePopup& BuildLosePopup(GameObject& parent)
{
    GameObject& self = UI::PopupLook::Stretch(parent, "LosePopup").gameObject();
    // Kept inactive while it is being built: LosePopup::Awake skips empty button references and
    // does not come back to them, so it must not run before they are assigned.
    self.SetActive(false);
    LosePopup* popup = self.AddComponent<LosePopup>();
    // PlayLook uses these as tween lengths and the popup's coroutines wait for the same values, so
    // changing them here keeps both in step.
    popup->m_showDuration = 0.35f;
    popup->m_hideDuration = 0.3f;

    GameObject& body = UI::PopupLook::Frame(self, glm::vec2(0.0f, 40.0f), glm::vec2(900.0f, 1080.0f));
    // The whole popup fades (the dim, the card and its shadow); the card pops.
    UI::FadeGroup* bodyFade = self.AddComponent<UI::FadeGroup>();
    popup->m_body = RefTo(*body.GetComponent<UI::RectTransform>());
    popup->m_bodyFade = Ref<UI::FadeGroup>(bodyFade);

    UI::Text& title = UI::PopupLook::Label(body, "Title", "YOU LOST", glm::vec2(0.0f, 400.0f),
                                           glm::vec2(760.0f, 140.0f), 104.0f, UI::PopupLook::kDecline);
    title.effect = UI::TextEffect::Shadow;
    title.effectColor = glm::vec4(0.45f, 0.12f, 0.1f, 0.35f);
    title.effectDistance = glm::vec2(0.0f, -6.0f);
    UI::GamePanel::FitText(title, 104.0f);
    // This text is what remains on the card if LosePopup finds no game panel to read the totals
    // from.
    UI::Text& score = UI::PopupLook::Label(body, "Score", "0  -  0", glm::vec2(0.0f, 275.0f),
                                           glm::vec2(600.0f, 100.0f), 76.0f, UI::PopupLook::kInk);
    // The quiet colour is darkened by 0.8, which would also bring alpha down to 0.8; the added 0.2
    // puts it back to 1. The result is about (0.50, 0.51, 0.56, 1).
    UI::Text& hint =
        UI::PopupLook::Label(body, "Hint", LosePopup::kReviveHint, glm::vec2(0.0f, 165.0f),
                             glm::vec2(780.0f, 110.0f), 46.0f, kQuiet * 0.8f + glm::vec4(0, 0, 0, 0.2f));
    popup->m_scoreText = RefTo(score);
    popup->m_hintText = RefTo(hint);

    // The buttons rise into place once the card is up.
    UI::RectTransform& container =
        Element(body, "Buttons", glm::vec2(0.0f, -210.0f), glm::vec2(800.0f, 520.0f));
    UI::FadeGroup* group = container.gameObject().AddComponent<UI::FadeGroup>();
    auto* move = container.gameObject().AddComponent<UI::MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<UI::FadeGroup>(group);
    move->m_rectTfm = RefTo(container);
    // The hidden place is 120 units below the resting one, which is what makes the buttons rise
    // when shown.
    move->m_HideOffset = glm::vec2(0.0f, -120.0f);
    move->m_duration = 0.35f;
    popup->m_btnContainerMove = Ref<UI::MoveAndFadeRectTransform>(move);

    GameObject& buttons = container.gameObject();
    // All six offers are built whatever the configuration says, so Init can choose among them
    // freely for each loss.
    popup->m_reviveRVBtn = RefTo(Offer(buttons, "ReviveRVButton", "REVIVE", UI::PopupLook::kAccept, true));
    popup->m_reviveFakeRVBtn =
        RefTo(Offer(buttons, "ReviveFakeRVButton", "REVIVE", UI::PopupLook::kAccept, false));
    popup->m_retryRVBtn = RefTo(Offer(buttons, "RetryRVButton", "RETRY", UI::PopupLook::kAccept, true));
    popup->m_retryFakeRVBtn =
        RefTo(Offer(buttons, "RetryFakeRVButton", "RETRY", UI::PopupLook::kAccept, false));
    popup->m_skipRVBtn = RefTo(Offer(buttons, "SkipRVButton", "SKIP LEVEL", kGold, true));
    popup->m_skipFakeRVBtn = RefTo(Offer(buttons, "SkipFakeRVButton", "SKIP LEVEL", kGold, false));
    popup->m_nextBtn = RefTo(UI::PopupLook::Button(buttons, "NextButton", "NEXT", kOfferPosition,
                                                   glm::vec2(560.0f, kOfferSize.y), UI::PopupLook::kNeutral));
    // The offers are centred at 60 and 190 high, so they end at -35. This button spans -95 to
    // -205, which leaves a gap of 60 below them.
    popup->m_noThanksBtn = RefTo(UI::PopupLook::Button(
        buttons, "NoThanksButton", "NO THANKS", glm::vec2(0.0f, -150.0f), glm::vec2(440.0f, 110.0f), kQuiet));
    for (const Ref<UI::PushButton>* button :
         {&popup->m_reviveRVBtn, &popup->m_reviveFakeRVBtn, &popup->m_retryRVBtn, &popup->m_retryFakeRVBtn,
          &popup->m_skipRVBtn, &popup->m_skipFakeRVBtn, &popup->m_nextBtn, &popup->m_noThanksBtn})
    {
        // Hidden through SetShown and not directly, so that the shadows go with their buttons.
        LosePopup::SetShown(button->get(), false);
    }
    popup->m_blockClickGO = RefTo(UI::PopupLook::ClickBlocker(self));

    // Without a configuration the component's defaults stand, a revive and not only "next", though
    // Init then shows "next" anyway.
    if (const GameConfig* config = ApplicationManager::configOrNull())
    {
        popup->m_useReviveNotRetry = config->ui.losePopupReviveNotRetry;
        popup->m_showOnlyNextBtn = config->ui.losePopupShowOnlyNextBtn;
    }
    return *popup;
}

} // namespace Corvel
