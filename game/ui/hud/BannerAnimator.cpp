/*
 * Plays a turn banner that slides across the screen once per call and then switches itself off.
 * ShowBanner turns the object on and starts a coroutine that fills in icon and text, waits a frame
 * and fires the animator's trigger. The controller from DefaultController picks the clip by the
 * player flag, and the event at the clip's end comes back through Listen to switch the object off.
 * ShowBanner does nothing while the object is on, so that end event has to arrive before another
 * banner can play.
 */
#include "game/ui/hud/BannerAnimator.h"


#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/Character.h"
#include "game/presentation/IconRenderer.h"
#include "engine/core/TextCase.h"

namespace Corvel
{

namespace
{
// The banner stands still from 0.35 s to 1.15 s, so sliding in and sliding out take 0.35 s each.
constexpr float kSlideIn = 0.35f;  ///< s
constexpr float kSlideOut = 1.15f; ///< s when the slide out starts
constexpr float kLength = 1.5f;    ///< s

// The two middle keys hold x at 0 between the slides: with a travel of 1400 the player's clip runs
// -1400, 0, 0, 1400. The event sits on the clip's last instant, and Listen recognises it by its
// name.
AnimationClip SlideClip(const std::string& name, const std::string& path, float from, float to)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = kLength;
    AnimationTrack track;
    track.path = path;
    track.property = AnimatedProperty::LocalPositionX;
    track.keys = {{0.0f, from}, {kSlideIn, 0.0f}, {kSlideOut, 0.0f}, {kLength, to}};
    clip.tracks.push_back(track);
    clip.events.push_back(AnimationClipEvent{kLength, BannerAnimator::kFinishedEvent, 0});
    clip.Prepare();
    return clip;
}

// Both conditions must hold, so the trigger starts a clip and the flag decides which of the two it
// is.
AnimatorTransition PlayTransition(const std::string& to, bool player)
{
    AnimatorTransition transition;
    transition.from = std::string(AnimatorTransition::kAnyState);
    transition.to = to;
    transition.duration = 0.0f;
    transition.conditions.push_back(AnimatorCondition{BannerAnimator::kPlayTrigger, true});
    transition.conditions.push_back(AnimatorCondition{BannerAnimator::kPlayerParameter, player});
    return transition;
}

// The exit time of 1 lets the clip play to its full length before the state falls back to Idle.
AnimatorTransition BackToIdle(const std::string& from)
{
    AnimatorTransition transition;
    transition.from = from;
    transition.to = "Idle";
    transition.exitTime = 1.0f;
    transition.duration = 0.0f;
    return transition;
}
} // namespace

void BannerAnimator::Fields(FieldVisitor& v)
{
    v("m_animator", m_animator);
    v("m_text", m_text);
    v("m_characterImgs", m_characterImgs);
}

// States, clips and transitions refer to each other by name string, so a rename has to be made in
// each list.
AnimatorController BannerAnimator::DefaultController(const std::string& slidePath, float travel)
{
    AnimatorController controller;
    controller.parameters = {{kPlayerParameter, AnimatorParameterType::Bool},
                             {kPlayTrigger, AnimatorParameterType::Trigger}};
    controller.defaultState = "Idle";
    controller.states = {{"Idle", "", false, 1.0f},
                         {"PlayerTurn", "PlayerTurn", false, 1.0f},
                         {"OpponentTurn", "OpponentTurn", false, 1.0f}};
    controller.clips = {SlideClip("PlayerTurn", slidePath, -travel, travel),
                        SlideClip("OpponentTurn", slidePath, travel, -travel)};
    controller.transitions = {PlayTransition("PlayerTurn", true), PlayTransition("OpponentTurn", false),
                              BackToIdle("PlayerTurn"), BackToIdle("OpponentTurn")};
    return controller;
}

std::string BannerAnimator::BannerText(bool isPlayerTurn, const std::string& opponentName)
{
    if (isPlayerTurn)
    {
        return "YOUR TURN";
    }
    return UpperInvariant(opponentName) + "'S TURN";
}

// The rendered icon wins only if its texture is already registered; otherwise the catalogue icon
// is looked up. A skin that names neither gives null.
TexturePtr BannerAnimator::CharacterIcon(const UnlockableContent& skin)
{
    if (!skin.contentToLoad.empty())
    {
        if (TexturePtr icon = TextureLibrary::Find(IconRenderer::IconName(skin.contentToLoad)))
        {
            return icon;
        }
    }
    return skin.icon.empty() ? nullptr : TextureLibrary::Find(skin.icon.name);
}

void BannerAnimator::Awake()
{
    if (!m_animator)
    {
        m_animator = Ref<Animator>(gameObject().GetComponent<Animator>());
    }
    Listen();
}

// The callback captures this, so the subscription is kept in a member of the same component.
void BannerAnimator::Listen()
{
    if (Animator* animator = m_animator.get())
    {
        m_animationEvents = animator->onAnimationEvent.Subscribe(
            [this](std::string_view function, int)
            {
                if (function == kFinishedEvent)
                {
                    OnAnimationFinishedAE();
                }
            });
    }
}

void BannerAnimator::ShowBanner(bool isPlayerTurn)
{
    if (gameObject().activeSelf())
    {
        return;
    }
    gameObject().SetActive(true);
    StartCoroutine(ShowBannerCR(isPlayerTurn));
}

// The opponent's skin comes from the current level. The player's is found by using the saved id as
// an index into the first catalogue group for the configured theme; with 3 items, an id of -1 or 3
// gives null. `opponentName` is written only on the opponent's path.
const UnlockableContent* BannerAnimator::ActingSkin(bool isPlayerTurn, std::string& opponentName) const
{
    if (!isPlayerTurn)
    {
        const GameManager* manager = GameManager::Instance();
        const Level* level = manager != nullptr ? manager->level() : nullptr;
        const Character* opponent = level != nullptr ? level->opponent.get() : nullptr;
        if (opponent == nullptr)
        {
            return nullptr;
        }
        opponentName = opponent->characterName;
        return &opponent->characterSkin();
    }
    const GameDatas* datas = ApplicationManager::datasOrNull();
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    const GameConfig* config = ApplicationManager::configOrNull();
    if (datas == nullptr || assets == nullptr || config == nullptr ||
        datas->unlockableContentDataArray().empty())
    {
        return nullptr;
    }
    const auto& catalogue = assets->unlockableContentInfoArray(config->theme);
    if (catalogue.empty())
    {
        return nullptr;
    }
    const auto& items = catalogue.front().unlockableContentArray;
    const int id = datas->unlockableContentDataArray().front().currentUnlockableContentID;
    return id >= 0 && id < static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(id)] : nullptr;
}

Coroutine BannerAnimator::ShowBannerCR(bool isPlayerTurn)
{
    if (Animator* animator = m_animator.get())
    {
        animator->SetBool(kPlayerParameter, isPlayerTurn);
    }
    std::string opponentName;
    if (const UnlockableContent* skin = ActingSkin(isPlayerTurn, opponentName))
    {
        const TexturePtr icon = CharacterIcon(*skin);
        // Without an icon the images keep the sprite they already show.
        for (const Ref<UI::Image>& image : m_characterImgs)
        {
            if (UI::Image* target = image.get(); target != nullptr && icon)
            {
                target->sprite = icon;
            }
        }
    }
    if (UI::Text* label = m_text.get())
    {
        label->text = BannerText(isPlayerTurn, opponentName);
    }
    // The player flag is set before this wait and the trigger after it, so the flag is already
    // right when the trigger is evaluated.
    co_await NextFrame();
    if (Animator* animator = m_animator.get())
    {
        animator->SetTrigger(kPlayTrigger);
    }
}

void BannerAnimator::OnAnimationFinishedAE()
{
    gameObject().SetActive(false);
}

} // namespace Corvel
