/*
 * Asks the player two questions in turn and passes the answer to the alert adapter. The adapter's
 * onShow opens the popup, OnEnable puts it on the like stage, and a yes there leads through
 * OpenRatePanel to the rate stage. The stage is not stored anywhere: it is read from which of the
 * two layouts is active. A no, a later, a yes to rating or a back press tells the adapter first
 * and then closes through Answered.
 */
#include "game/ui/RatingPopup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/ui/AUIManager.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

RatingPopup::RatingPopup()
{
    m_show = m_adapter.onShow.Subscribe(
        [this]
        {
            // Without a UI manager the request is dropped; the popup does not open later by
            // itself.
            if (AUIManager* ui = UIManager())
            {
                ui->OpenPopup(*this, 0.0f, false);
            }
        });
}

void RatingPopup::Fields(FieldVisitor& v)
{
    AUIPopup::Fields(v);
    v("m_likeLayout", m_likeLayout);
    v("m_yesLikeButton", m_yesLikeButton);
    v("m_noLikeButton", m_noLikeButton);
    v("m_likeParticles", m_likeParticles);
    v("m_topLayout", m_topLayout);
    v("m_rateLayout", m_rateLayout);
    v("m_yesRateButton", m_yesRateButton);
    v("m_noRateButton", m_noRateButton);
}

// Draws the whole popup in code and fills the same references that a designer would set, so the
// rest of the class works the same way with either.
void RatingPopup::BuildLook()
{
    GameObject& self = gameObject();
    GameObject& body = PopupLook::Frame(self, glm::vec2(0.0f), glm::vec2(900.0f, 820.0f));
    // Five round stars along the top of the card.
    GameObject& top =
        PopupLook::Element(body, "Stars", glm::vec2(0.0f, 260.0f), glm::vec2(760.0f, 140.0f)).gameObject();
    for (int i = 0; i < 5; ++i)
    {
        // Centres run from -300 to 300 in steps of 150; star 2 sits at 0, in the middle of the
        // row.
        RectTransform& star = PopupLook::Element(top, "Star" + std::to_string(i),
                                                 glm::vec2(-300.0f + 150.0f * static_cast<float>(i), 0.0f),
                                                 glm::vec2(116.0f, 116.0f));
        Image* image = star.gameObject().AddComponent<Image>();
        image->color = PopupLook::kStar;
        // Half of the 116 side, which rounds the square into a circle.
        image->cornerRadius = 58.0f;
        image->outlineWidth = 6.0f;
        image->outlineColor = glm::vec4(0.9f, 0.6f, 0.1f, 1.0f);
        image->raycastTarget = false;
    }
    m_topLayout = Ref<GameObject>(&top);

    GameObject& like = PopupLook::Stretch(body, "LikeLayout").gameObject();
    PopupLook::Label(like, "Question", "DO YOU LIKE DISC DUEL?", glm::vec2(0.0f, 50.0f),
                     glm::vec2(780.0f, 200.0f), 62.0f);
    m_yesLikeButton =
        Ref<PushButton>(&PopupLook::Button(like, "YesLikeButton", "YES!", glm::vec2(190.0f, -250.0f),
                                           glm::vec2(340.0f, 140.0f), PopupLook::kAccept));
    m_noLikeButton =
        Ref<PushButton>(&PopupLook::Button(like, "NoLikeButton", "NO", glm::vec2(-190.0f, -250.0f),
                                           glm::vec2(340.0f, 140.0f), PopupLook::kDecline));
    m_likeLayout = Ref<GameObject>(&like);

    GameObject& rate = PopupLook::Stretch(body, "RateLayout").gameObject();
    PopupLook::Label(rate, "Request", "WOULD YOU RATE US?", glm::vec2(0.0f, 50.0f), glm::vec2(780.0f, 200.0f),
                     62.0f);
    m_yesRateButton =
        Ref<PushButton>(&PopupLook::Button(rate, "YesRateButton", "RATE", glm::vec2(190.0f, -250.0f),
                                           glm::vec2(340.0f, 140.0f), PopupLook::kAccept));
    m_noRateButton =
        Ref<PushButton>(&PopupLook::Button(rate, "NoRateButton", "LATER", glm::vec2(-190.0f, -250.0f),
                                           glm::vec2(340.0f, 140.0f), PopupLook::kNeutral));
    m_rateLayout = Ref<GameObject>(&rate);
    // Both layouts cover the same card, so only one may be active at a time.
    rate.SetActive(false);
    m_blockClickGO = Ref<GameObject>(&PopupLook::ClickBlocker(self));
}

void RatingPopup::Awake()
{
    // One designer-set layout is enough to skip the drawing; other parts left unset then stay
    // null, and the code below passes over them.
    if (!m_likeLayout && !m_rateLayout)
    {
        BuildLook();
    }
    // The "no" answers are wired here rather than on the first frame: a first frame may never
    // come before the player answers.
    if (PushButton* button = m_noLikeButton.get())
    {
        m_noLike = button->onClick.Subscribe(
            [this]
            {
                // The adapter hears the answer before the popup starts to close; the other answers
                // keep this order too.
                m_adapter.PressNegative();
                Answered();
            });
    }
    if (PushButton* button = m_noRateButton.get())
    {
        m_noRate = button->onClick.Subscribe(
            [this]
            {
                m_adapter.PressNeutral();
                Answered();
            });
    }
}

// Each opening starts over at the like stage, even if the popup was last closed on the rate stage.
void RatingPopup::OnEnable()
{
    AUIPopup::OnEnable();
    if (GameObject* like = m_likeLayout.get())
    {
        like->SetActive(true);
    }
    if (GameObject* rate = m_rateLayout.get())
    {
        rate->SetActive(false);
    }
    if (ParticleSystem* particles = m_likeParticles.get())
    {
        particles->Play();
    }
}

void RatingPopup::Start()
{
    if (PushButton* button = m_yesLikeButton.get())
    {
        // The stars are listed further down in this same method, so a press of this button finds
        // m_stars ready for OpenRatePanel.
        m_yesLike = button->onClick.Subscribe([this] { OpenRatePanel(); });
    }
    if (PushButton* button = m_yesRateButton.get())
    {
        m_yesRate = button->onClick.Subscribe(
            [this]
            {
                // The count goes up before the adapter is told, so whatever reacts to the positive
                // answer sees the new number.
                YesRateButtonPressed();
                m_adapter.PressPositive();
                Answered();
            });
    }
    m_stars.clear();
    if (const GameObject* top = m_topLayout.get())
    {
        // The stars are taken from the children of the top layout, in child order, which is also
        // the order in which they bounce. A designer's layout may hold any number of them.
        for (const auto& child : top->children())
        {
            if (RectTransform* star = child->GetComponent<RectTransform>())
            {
                m_stars.push_back(Ref<RectTransform>(star));
            }
        }
    }
}

void RatingPopup::OnDisable()
{
    // The star loop has no end of its own, so it is stopped here when the popup goes out of sight.
    seq.Complete();
    seq.Kill();
    AUIPopup::OnDisable();
}

void RatingPopup::OnDestroy()
{
    // These callbacks hold a raw this; dropping the subscriptions keeps them from running on a
    // destroyed popup.
    m_show.Reset();
    m_yesLike.Reset();
    m_noLike.Reset();
    m_yesRate.Reset();
    m_noRate.Reset();
}

bool RatingPopup::onLikeStage() const
{
    // Looks at the layout's own switch, not at whether the popup is on screen, so the answer can
    // be true while the popup is closed.
    const GameObject* like = m_likeLayout.get();
    return like != nullptr && like->activeSelf();
}

bool RatingPopup::onRateStage() const
{
    const GameObject* rate = m_rateLayout.get();
    return rate != nullptr && rate->activeSelf();
}

void RatingPopup::OpenRatePanel()
{
    if (GameObject* like = m_likeLayout.get())
    {
        like->SetActive(false);
    }
    if (GameObject* rate = m_rateLayout.get())
    {
        rate->SetActive(true);
    }
    if (ParticleSystem* particles = m_likeParticles.get())
    {
        particles->Stop();
    }
    // A second call would otherwise leave two loops pulling at the same scales.
    seq.Kill();
    seq = runtime().OwnedSystem<TweenManager>().CreateSequence();
    for (std::size_t i = 0; i < m_stars.size(); ++i)
    {
        RectTransform* star = m_stars[i].get();
        if (star == nullptr)
        {
            // A star that is gone is skipped but keeps its time slot, so the others do not shift.
            continue;
        }
        // Star 4 starts at 0.2 s, is gone at 0.3 s and is full again at 1.8 s; with the pause the
        // next round begins at 2.8 s.
        const float at = kStarStagger * static_cast<float>(i);
        seq.Insert(at, DOScale(*star, 0.0f, kStarShrink));
        // Growing starts just as shrinking ends, so the two tweens never fight over one star's
        // scale.
        seq.Insert(at + kStarShrink,
                   DOScale(*star, 1.0f, kStarGrow).SetEase(Ease::OutElastic, kStarAmplitude));
    }
    seq.AppendInterval(kStarPause).SetLoops(-1).SetLifetime(gameObject().lifetime());
}

void RatingPopup::YesRateButtonPressed()
{
    // Among the answers handled here, only the yes to rating raises this count. Without game data
    // the step is skipped and the popup still answers and closes.
    if (GameDatas* datas = ApplicationManager::datasOrNull())
    {
        datas->SetRatingPromptShown(datas->ratingPromptShown() + 1);
    }
}

void RatingPopup::OnBackAction()
{
    // Exactly one answer is sent even if both layouts are active, the like stage winning. With
    // neither active a back press does nothing.
    if (onLikeStage())
    {
        m_adapter.PressNegative();
        Answered();
    }
    else if (onRateStage())
    {
        m_adapter.PressNeutral();
        Answered();
    }
}

void RatingPopup::Answered()
{
    // Closes without delay and with the closing animation, not at once.
    Close(0.0f, false);
}

} // namespace Corvel::UI
