/*
 * Turns the result of a throw into a short-lived label. Spawn creates the label object, and the
 * caller then makes one show call on it, which picks a container template, fills in its texts and
 * ends in Animate. Animate pops, lifts and fades the label and finally destroys its object, so a
 * label that never gets a show call is not removed here. When a container template is missing, the
 * texts are skipped but Animate still runs, so the empty label goes away too.
 */
#include "game/match/ScoreFeedback.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/match/ScoreContainer.h"
#include "game/match/Target.h"
#include "game/presentation/WorldFadeGroup.h"

namespace Corvel
{

namespace
{
constexpr float kDirectPopSeconds = 0.6f;
constexpr float kSecondaryPopSeconds = 0.3f;
constexpr float kDirectFadeDelay = 1.5f;
constexpr float kSecondaryFadeDelay = 0.5f;

// Null without an asset record or with an empty list. The index wraps, so with two entries rank 2
// reads entry 0 instead of running past the end.
const TargetInfo* RankInfo(TargetRank rank)
{
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    if (assets == nullptr || assets->targetsInfo.empty())
    {
        return nullptr;
    }
    return &assets->targetsInfo[static_cast<std::size_t>(rank) % assets->targetsInfo.size()];
}

const ObjectTemplate* FindTemplate(const TemplateRef& ref)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    return library != nullptr ? library->Find(ref.name) : nullptr;
}
} // namespace

void ScoreFeedback::Fields(FieldVisitor& v)
{
    v("m_container", m_container);
    v("m_canvasGroup", m_canvasGroup);
    v("m_outContainer", m_outContainer);
    v("m_doublePointContainer", m_doublePointContainer);
    v("m_sideContainer", m_sideContainer);
    v("m_yMove", m_yMove);
    v("m_yCurve", m_yCurve);
}

// Whole values lose their decimals, so 10.0f gives "10", where std::to_string on the float would
// give "10.000000". The 1e9 bound keeps the cast in range and sends infinity to the stream, as the
// floor comparison does with NaN. The stream keeps six significant digits.
std::string ScoreFeedback::PlainNumber(float value)
{
    if (std::floor(value) == value && std::fabs(value) < 1e9f)
    {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

ScoreFeedback* ScoreFeedback::Spawn(const glm::vec3& spot, GameObject* parent)
{
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    const ObjectTemplate* found = assets != nullptr ? FindTemplate(assets->scoreFeedback) : nullptr;
    if (found == nullptr)
    {
        Log::Warning("ScoreFeedback", "no score label template");
        return nullptr;
    }
    GameObject& label = Runtime::Current().Instantiate(
        *found, spot - kSpawnBack * kForward, EulerToQuat(glm::vec3(kSpawnTilt, 0.0f, 0.0f)), parent);
    ScoreFeedback* feedback = label.GetComponent<ScoreFeedback>();
    // An instance without the component could never animate or remove itself, so it is destroyed
    // and the caller gets null.
    if (feedback == nullptr)
    {
        Log::Warning("ScoreFeedback", "the score label template has no ScoreFeedback");
        Runtime::Current().Destroy(label);
    }
    return feedback;
}

const TemplateRef& ScoreFeedback::SideContainer(Side side) const
{
    // Static because the method returns a reference, which would dangle if it named a local.
    static const TemplateRef kNone;
    const auto i = static_cast<std::size_t>(side);
    return i < m_sideContainer.size() ? m_sideContainer[i] : kNone;
}

// Adds a container under the animated box and remembers it with its template name. An earlier
// container is not removed, so a second show call on the same label would leave both in place.
ScoreContainer* ScoreFeedback::Place(const TemplateRef& containerTemplate)
{
    const ObjectTemplate* found = FindTemplate(containerTemplate);
    if (found == nullptr)
    {
        Log::Warning("ScoreFeedback", "no score container template \"" + containerTemplate.name + "\"");
        return nullptr;
    }
    GameObject* parent = m_container ? m_container.get() : &gameObject();
    GameObject& instance = runtime().Instantiate(*found, parent);
    // The result may be null although the instance exists; callers then skip the texts and still
    // animate.
    ScoreContainer* container = instance.GetComponentInChildren<ScoreContainer>(true);
    m_shown = Ref<ScoreContainer>(container);
    m_shownTemplate = containerTemplate.name;
    return container;
}

void ScoreFeedback::ShowScoreFeedback(std::optional<TargetRank> targetRank, Side side, bool dead, bool direct,
                                      bool canDoublePoint)
{
    if (!targetRank)
    {
        // Only a direct throw of a dead disc uses the out container; a dead disc hit indirectly
        // still reads "OUT", but on its side's container.
        ScoreContainer* container = Place(dead && direct ? m_outContainer : SideContainer(side));
        if (container != nullptr)
        {
            container->SetScoreText(dead ? "OUT" : "MISS");
            // An enemy miss shows no comment. In the other cases here the comment keeps the text
            // its template came with.
            if (side == Side::Enemy && !dead)
            {
                container->HideComment();
            }
        }
        Animate(direct);
        return;
    }

    const TargetRank rank = *targetRank;
    const TargetInfo* info = RankInfo(rank);
    static const TemplateRef kNone;
    const TemplateRef& rankContainer = info != nullptr ? info->scoreContainer : kNone;
    ScoreContainer* container = Place(direct ? rankContainer : SideContainer(side));
    if (container != nullptr)
    {
        // Without rank info the label reads "+0". A score of 2.5 with doubling becomes 5 and
        // prints as "+5".
        const float points = (info != nullptr ? info->score : 0.0f) * (canDoublePoint ? 2.0f : 1.0f);
        container->SetScoreText("+" + PlainNumber(points));
        if (side == Side::Player)
        {
            // Lower rank values get more exclamation marks: 0 gives three, 2 gives one. The rank
            // value must not exceed 3, because the unsigned subtraction would wrap to a huge
            // count.
            container->SetComment(Target::RankName(rank) +
                                  std::string(3 - static_cast<std::size_t>(rank), '!'));
        }
        else
        {
            container->HideComment();
        }
    }
    Animate(direct);
}

void ScoreFeedback::ShowDistanceFeedback(float score, Side side, bool dead, bool direct)
{
    if (score <= 0.0f)
    {
        ScoreContainer* container = Place(dead && direct ? m_outContainer : SideContainer(side));
        if (container != nullptr)
        {
            container->SetScoreText(dead ? "DEAD" : "OUT");
            if (side == Side::Enemy && !dead)
            {
                container->HideComment();
            }
        }
        Animate(direct);
        return;
    }

    // The limits are exclusive: 8.5 is Excellent, 8.0 is Great and 4.0 is Good. The rank chooses
    // only the container and the praise; the number shown is the score itself.
    const TargetRank rank = score > 8.0f   ? TargetRank::Excellent
                            : score > 4.0f ? TargetRank::Great
                                           : TargetRank::Good;
    const TargetInfo* info = RankInfo(rank);
    static const TemplateRef kNone;
    const TemplateRef& rankContainer = info != nullptr ? info->scoreContainer : kNone;
    ScoreContainer* container = Place(direct ? rankContainer : SideContainer(side));
    if (container != nullptr)
    {
        container->SetScoreText("+" + PlainNumber(score));
        if (side == Side::Player)
        {
            container->SetComment(Target::RankName(rank) + "!");
        }
        else
        {
            container->HideComment();
        }
    }
    Animate(direct);
}

void ScoreFeedback::ShowPortalFeedback(bool direct)
{
    // The returned container is not needed, since the template's own texts stay as they are.
    Place(m_doublePointContainer);
    Animate(direct);
}

// Runs pop, rise and fade side by side. A direct label pops for 0.6 s, rises until 1.0 s, fades
// from 1.5 s and is gone at 2.0 s. A secondary one starts fading at 0.5 s while still rising, and
// both end at 1.0 s.
void ScoreFeedback::Animate(bool direct)
{
    Runtime& runtime = this->runtime();
    TweenManager& tweens = runtime.OwnedSystem<TweenManager>();
    GameObject* box = m_container ? m_container.get() : &gameObject();
    Transform& t = box->transform();
    Transform* held = &t;
    // The rise lambdas keep a raw Transform pointer, so their tween is tied to the box's lifetime;
    // otherwise they could touch a destroyed box.
    const std::weak_ptr<const void> lifetime = box->lifetime();
    tweens.Kill(&t);

    t.SetLocalScale(glm::vec3(0.0f));
    DOScale(t, 1.0f, direct ? kDirectPopSeconds : kSecondaryPopSeconds).SetEase(Ease::OutBack);

    const glm::vec3 start = t.localPosition();
    // Clears x and y but keeps the depth, so the rise starts at 0 and ends at m_yMove wherever the
    // box stood before.
    t.SetLocalPosition(glm::vec3(0.0f, 0.0f, start.z));
    Tween rise = tweens
                     .To([held] { return held->localPosition().y; },
                         [held](float y)
                         {
                             // Reads the position again on each step so that only y changes.
                             glm::vec3 p = held->localPosition();
                             p.y = y;
                             held->SetLocalPosition(p);
                         },
                         m_yMove, kRiseSeconds)
                     .SetTarget(&t)
                     .SetLifetime(lifetime);
    if (m_yCurve.empty())
    {
        rise.SetEase(Ease::Linear);
    }
    else
    {
        rise.SetEase(m_yCurve);
    }

    // A Ref instead of a raw pointer, because the label may already be gone when the callback
    // runs. It names the label's own object, so the box and the container go with it.
    Ref<GameObject> self(&gameObject());
    auto destroySelf = [self, world = &runtime]
    {
        if (GameObject* object = self.get())
        {
            world->Destroy(*object);
        }
    };
    const float fadeDelay = direct ? kDirectFadeDelay : kSecondaryFadeDelay;
    WorldFadeGroup* group = m_canvasGroup.get();
    if (group == nullptr)
    {
        // With nothing to fade, the label still lives as long as a fading one would: the delay
        // plus the fade time.
        tweens.DelayedCall(fadeDelay + kFadeSeconds, destroySelf).SetLifetime(gameObject().lifetime());
        return;
    }
    tweens.Kill(group);
    group->alpha = 1.0f;
    Ref<WorldFadeGroup> fade(group);
    tweens
        .To([fade] { return fade ? fade->alpha : 0.0f; },
            [fade](float a)
            {
                if (WorldFadeGroup* g = fade.get())
                {
                    g->alpha = a;
                }
            },
            0.0f, kFadeSeconds)
        .SetEase(Ease::Linear)
        .SetDelay(fadeDelay)
        .SetTarget(group)
        .SetLifetime(group->gameObject().lifetime())
        .OnComplete(destroySelf);
}

ScoreContainer* ScoreFeedback::container() const
{
    return m_shown.get();
}

} // namespace Corvel
