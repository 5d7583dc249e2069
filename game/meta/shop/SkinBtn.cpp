/*
 * Builds the shop's item buttons in code and runs them: which marker shows, what a press does, and
 * how a watched video becomes an unlocked, equipped item. SetButtonInfo ties a button to an item,
 * and UpdateBtnStatus derives the look from the game data. A press reaches OnClickBtn, which
 * equips an owned item or requests a video; the outcome comes back through OnVideoEvent and, when
 * rewarded, starts UnlockFxCR. The static events are shared by the buttons, so equipping one
 * refreshes the others, and a refusal of presses raised here has to be followed by a release.
 */
#include "game/meta/shop/SkinBtn.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/meta/UIConfetti.h"
#include "game/ui/AUIManager.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"

namespace Corvel
{
namespace
{
constexpr glm::vec4 kFace{0.98f, 0.97f, 0.94f, 1.0f};
constexpr glm::vec4 kSelector{1.0f, 0.8f, 0.25f, 1.0f};
constexpr glm::vec4 kRvCover{0.36f, 0.56f, 0.95f, 0.82f};
constexpr glm::vec4 kTrophyCover{0.55f, 0.38f, 0.85f, 0.82f};
constexpr glm::vec4 kTrophyBadge{0.98f, 0.72f, 0.18f, 1.0f};
constexpr glm::vec4 kTrophyRibbon{0.4f, 0.24f, 0.7f, 1.0f};
constexpr glm::vec4 kMission{0.93f, 0.55f, 0.3f, 1.0f};
constexpr glm::vec4 kMissionVeil{0.16f, 0.18f, 0.3f, 0.35f};
constexpr glm::vec4 kOwnedTick{0.3f, 0.78f, 0.45f, 1.0f};
constexpr glm::vec4 kFlash{1.0f, 0.95f, 0.7f, 0.9f};

UI::Image& CodeIcon(GameObject& parent, const std::string& name, const std::string& icon, glm::vec2 position,
                    float size, glm::vec4 color)
{
    UI::RectTransform& rect = UI::PopupLook::Element(parent, name, position, glm::vec2(size));
    UI::Image* image = rect.gameObject().AddComponent<UI::Image>();
    image->sprite = UiIcons::Get(icon);
    image->spriteName = AssetRef{UiIcons::TextureName(icon)};
    image->color = color;
    // Decoration stays out of hit tests, so a press on an icon goes to the button under it.
    image->raycastTarget = false;
    return *image;
}

/// A rounded cover over the whole button with a centred code-painted icon.
GameObject& Cover(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec4 color,
                  const std::string& icon)
{
    UI::RectTransform& rect = UI::PopupLook::Element(parent, name, glm::vec2(0.0f), size);
    UI::Image* image = rect.gameObject().AddComponent<UI::Image>();
    image->color = color;
    // The same share of the height as the card's radius in Create, so the cover follows the card's
    // rounded corners: both are 36 for a height of 200.
    image->cornerRadius = size.y * 0.18f;
    image->raycastTarget = false;
    CodeIcon(rect.gameObject(), "Icon", icon, glm::vec2(0.0f), size.y * 0.42f, glm::vec4(1.0f));
    return rect.gameObject();
}

/// A round badge in the button's top-left corner holding a code-painted icon.
void CornerBadge(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec4 color,
                 const std::string& icon)
{
    const float diameter = size.y * 0.34f;
    // The centre lies 0.42 diameters in from each edge, less than the radius of 0.5, so the badge
    // sticks out a little. For a 200 by 200 button the diameter is 68 and the centre (-71.44,
    // 71.44), which puts 5.44 units beyond the left and top edges.
    const glm::vec2 corner(-size.x * 0.5f + diameter * 0.42f, size.y * 0.5f - diameter * 0.42f);
    UI::Image& badge = UI::PopupLook::Card(parent, name, corner, glm::vec2(diameter), color, diameter * 0.5f);
    badge.raycastTarget = false;
    CodeIcon(badge.gameObject(), "Icon", icon, glm::vec2(0.0f), diameter * 0.72f, glm::vec4(1.0f));
}

/// A ribbon across the bottom of the button naming where the item is won; long names get a
/// smaller type so that they stay inside the ribbon.
void Ribbon(GameObject& parent, glm::vec2 size, glm::vec4 color, const std::string& text)
{
    UI::Image& ribbon = UI::PopupLook::Card(parent, "Badge", glm::vec2(0.0f, -size.y * 0.34f),
                                            glm::vec2(size.x * 0.9f, size.y * 0.24f), color, size.y * 0.12f);
    ribbon.raycastTarget = false;
    // On a 200 by 200 button the height allows 24 and the width 180 divided by the letter count:
    // "TOURNAMENT" (10 letters) gets 18, "MISSION" (7) stays at 24. Counting at least one letter
    // avoids a division by zero for an empty text.
    const float fontSize =
        std::min(size.y * 0.12f, size.x * 0.9f / static_cast<float>(std::max<std::size_t>(text.size(), 1)));
    UI::PopupLook::Label(ribbon.gameObject(), "Label", text, glm::vec2(0.0f),
                         glm::vec2(size.x * 0.84f, size.y * 0.2f), fontSize, glm::vec4(1.0f));
}

// Uses the enum value as the index into the theme's catalogue, so the catalogue's order has to
// match the enum. Gives null when the assets or the config are not there or the catalogue is too
// short; callers have to check.
const UnlockableContentInfo* CategoryOf(UnlockableContentType type)
{
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    const GameConfig* config = ApplicationManager::configOrNull();
    if (assets == nullptr || config == nullptr)
    {
        return nullptr;
    }
    const auto& catalogue = assets->unlockableContentInfoArray(config->theme);
    const auto index = static_cast<std::size_t>(type);
    return index < catalogue.size() ? &catalogue[index] : nullptr;
}
} // namespace

// Builds the whole tree under an object that is switched off at the start and returned still
// switched off, so the caller has to activate it. Proportions follow the height, while the rims of
// the selector and the flash have fixed widths.
SkinBtn& SkinBtn::Create(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size)
{
    const float radius = size.y * 0.18f;
    // The frame of the equipped item sits behind the face and shows as a thick golden rim.
    UI::RectTransform& rect = UI::PopupLook::Element(parent, name, position, size);
    GameObject& object = rect.gameObject();
    object.SetActive(false);
    UI::RectTransform& selectorRect =
        UI::PopupLook::Element(object, "Selector", glm::vec2(0.0f), size + glm::vec2(22.0f));
    UI::Image* selector = selectorRect.gameObject().AddComponent<UI::Image>();
    selector->color = kSelector;
    // The selector is 22 units larger than the card, 11 on each side, so adding 11 to the radius
    // keeps the rim equally thick around the corners. The flash below does the same with 40 and
    // 20.
    selector->cornerRadius = radius + 11.0f;
    selector->raycastTarget = false;
    UI::Image& face = UI::PopupLook::Card(object, "Face", glm::vec2(0.0f), size, kFace, radius);
    GameObject& faceObject = face.gameObject();
    UI::PushButton* button = faceObject.AddComponent<UI::PushButton>();
    UI::RectTransform& iconRect = UI::PopupLook::Element(faceObject, "Icon", glm::vec2(0.0f), size * 0.8f);
    UI::Image* icon = iconRect.gameObject().AddComponent<UI::Image>();
    icon->raycastTarget = false;
    button->m_icon = Ref<UI::Image>(icon);

    GameObject& info = UI::PopupLook::Element(faceObject, "Info", glm::vec2(0.0f), size).gameObject();
    // Top-right corner: on a 200 by 200 button the centre is (68, 68) and the tick 44 across,
    // which leaves 10 units to both edges.
    CodeIcon(info, "Tick", "tick", size * 0.5f - glm::vec2(size.y * 0.16f), size.y * 0.22f, kOwnedTick);
    GameObject& lock = UI::PopupLook::Element(faceObject, "Lock", glm::vec2(0.0f), size).gameObject();
    UI::RectTransform& lockPlate = UI::PopupLook::Element(lock, "Plate", glm::vec2(0.0f), size);
    UI::Image* plate = lockPlate.gameObject().AddComponent<UI::Image>();
    plate->color = glm::vec4(0.16f, 0.18f, 0.3f, 0.45f);
    plate->cornerRadius = radius;
    plate->raycastTarget = false;
    CodeIcon(lock, "Padlock", "lock", glm::vec2(0.0f), size.y * 0.42f, glm::vec4(1.0f));
    GameObject& rv = Cover(faceObject, "RVCache", size, kRvCover, "play");
    // Tournament and mission items are won elsewhere, never bought: a cover or a veil over the
    // icon, the trophy or the flag in the corner, and a ribbon that says where they come from.
    GameObject& trophy = Cover(faceObject, "TrophyCache", size, kTrophyCover, "trophy");
    CornerBadge(trophy, "Trophy", size, kTrophyBadge, "trophy");
    Ribbon(trophy, size, kTrophyRibbon, "TOURNAMENT");
    GameObject& mission = UI::PopupLook::Element(faceObject, "Mission", glm::vec2(0.0f), size).gameObject();
    UI::RectTransform& veilRect = UI::PopupLook::Element(mission, "Veil", glm::vec2(0.0f), size);
    UI::Image* veil = veilRect.gameObject().AddComponent<UI::Image>();
    veil->color = kMissionVeil;
    veil->cornerRadius = radius;
    veil->raycastTarget = false;
    CornerBadge(mission, "Flag", size, kMission, "flag");
    Ribbon(mission, size, kMission, "MISSION");

    UI::RectTransform& fxRect =
        UI::PopupLook::Element(object, "UnlockFx", glm::vec2(0.0f), size + glm::vec2(40.0f));
    UI::Image* flash = fxRect.gameObject().AddComponent<UI::Image>();
    flash->color = kFlash;
    flash->cornerRadius = radius + 20.0f;
    flash->raycastTarget = false;
    fxRect.gameObject().SetActive(false);
    UI::RectTransform& psRect = UI::PopupLook::Element(object, "UnlockPS", glm::vec2(0.0f), glm::vec2(10.0f));
    ParticleSystem* burst = psRect.gameObject().AddComponent<ParticleSystem>();
    UIConfetti::Configure(*burst);
    burst->main.startSpeed = {300.0f, 700.0f};
    burst->main.startLifetime = {0.8f, 1.4f};
    burst->main.maxParticles = 60;
    // The single burst of 40 at time 0 fits within the limit of 60 particles.
    burst->emission.bursts = {{0.0f, 40}};

    // The references are filled in after the component is added; Awake only subscribes to the
    // refresh event and needs none of them. The click is bound later, in SetButtonInfo.
    SkinBtn* skin = object.AddComponent<SkinBtn>();
    skin->m_pushBtn = Ref<UI::PushButton>(button);
    skin->rectTransform = Ref<UI::RectTransform>(&rect);
    skin->m_selector = Ref<GameObject>(&selectorRect.gameObject());
    skin->m_rvCache = Ref<GameObject>(&rv);
    skin->m_trophyCache = Ref<GameObject>(&trophy);
    skin->m_infoContainer = Ref<GameObject>(&info);
    skin->m_lockContainer = Ref<GameObject>(&lock);
    skin->m_missionContainer = Ref<GameObject>(&mission);
    skin->m_unlockFx = Ref<GameObject>(&fxRect.gameObject());
    skin->m_unlockPS = Ref<ParticleSystem>(burst);
    return *skin;
}

// Visits only the object references. The item itself (content, type, claim type, index) is not
// among them and has to be set through SetButtonInfo.
void SkinBtn::Fields(FieldVisitor& v)
{
    v("m_pushBtn", m_pushBtn);
    v("rectTransform", rectTransform);
    v("m_selector", m_selector);
    v("m_rvCache", m_rvCache);
    v("m_trophyCache", m_trophyCache);
    v("m_infoContainer", m_infoContainer);
    v("m_lockContainer", m_lockContainer);
    v("m_missionContainer", m_missionContainer);
    v("m_unlockFx", m_unlockFx);
    v("m_unlockPS", m_unlockPS);
}

void SkinBtn::Awake()
{
    m_updateAll = UpdateAllBtnAction.Subscribe([this] { UpdateBtnStatus(); });
}

// The subscriptions capture this and the refresh event is static, so it outlives the button; both
// are cut here, and the punch is ended because it drives this object's transform.
void SkinBtn::OnDestroy()
{
    m_updateAll.Reset();
    m_click.Reset();
    m_punch.Kill();
}

// Type, claim type and index have to be set before UpdateBtnStatus, which looks up ownership with
// them. Without a category entry m_instantiateType keeps its earlier value, and without a push
// button the look is still updated but no click is bound.
void SkinBtn::SetButtonInfo(const UnlockableContent& content, UI::AUIManager* manager)
{
    m_content = content;
    m_type = content.unlockableContentType;
    m_claimType = content.claimType;
    m_UIManager = Ref<UI::AUIManager>(manager);
    m_itemIndex = 0;
    if (const UnlockableContentInfo* category = CategoryOf(m_type))
    {
        m_instantiateType = category->unlockableContentInstantiationType;
    }
    if (const GameDatas* datas = ApplicationManager::datasOrNull())
    {
        // A negative lookup result becomes 0, so the index later passed to the game data is not
        // negative.
        m_itemIndex = std::max(datas->GetContentIndex(content), 0);
    }
    UI::PushButton* button = m_pushBtn.get();
    if (button != nullptr)
    {
        if (UI::Image* icon = button->icon())
        {
            // The button is awake already: the icon is looked up now (drawn from the model on first use).
            icon->spriteName = content.icon;
            icon->sprite = content.icon.empty() ? nullptr : TextureLibrary::Find(content.icon.name);
        }
        // A video item can only be pressed while a video is there to watch.
        button->AdButton = m_claimType == ClaimType::RV;
    }
    UpdateBtnStatus();
    if (button != nullptr)
    {
        m_click = button->onClick.Subscribe([this] { OnClickBtn(); });
    }
}

// Without game data an item counts as locked.
bool SkinBtn::IsUnlocked() const
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    return datas != nullptr && datas->IsContentUnlocked(m_type, m_itemIndex);
}

// Compares positions within the category, not the content objects themselves; nothing counts as
// equipped while the game data or a current item is lacking.
bool SkinBtn::IsEquiped() const
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    if (datas == nullptr)
    {
        return false;
    }
    const UnlockableContent* current = datas->GetCurrentUnlockableContent(m_type);
    return current != nullptr && datas->GetContentIndex(*current) == m_itemIndex;
}

bool SkinBtn::CompareItem(const UnlockableContent& other) const
{
    // The type is compared as well because an index only has meaning within its category: item 2
    // of one type is not item 2 of another.
    const GameDatas* datas = ApplicationManager::datasOrNull();
    return datas != nullptr && other.unlockableContentType == m_type &&
           datas->GetContentIndex(other) == m_itemIndex;
}

// Shows at most one of the five markers: the tick container for an owned item, otherwise the one
// that fits the claim type. A locked video item shows only m_rvCache; once unlocked, the next
// refresh swaps it for the tick. The selector is decided separately. OnClickBtn reads the active
// state of two covers, so they are more than decoration.
void SkinBtn::UpdateBtnStatus()
{
    const bool owned = IsUnlocked();
    auto show = [](const Ref<GameObject>& object, bool shown)
    {
        if (GameObject* o = object.get())
        {
            o->SetActive(shown);
        }
    };
    show(m_infoContainer, owned);
    show(m_lockContainer, !owned && m_claimType == ClaimType::Shop);
    show(m_rvCache, !owned && m_claimType == ClaimType::RV);
    show(m_trophyCache, !owned && m_claimType == ClaimType::Tournament);
    show(m_missionContainer, !owned && m_claimType == ClaimType::Mission);
    show(m_selector, IsEquiped());
}

void SkinBtn::EquipItem(bool updateAll)
{
    if (GameDatas* datas = ApplicationManager::datasOrNull())
    {
        // The choice is stored and saved before the event goes out, because each listening button
        // reads it back in IsEquiped. This button is refreshed through its own subscription; with
        // updateAll false the caller has to do the refreshing.
        datas->SetCurrentUnlockableContent(m_type, m_itemIndex);
        ApplicationManager::SaveGameDatas();
    }
    if (updateAll)
    {
        UpdateAllBtnAction.Raise();
    }
}

void SkinBtn::OnClickBtn()
{
    const bool owned = IsUnlocked();
    const bool rvCovered = m_rvCache && m_rvCache->activeSelf();
    const bool trophyCovered = m_trophyCache && m_trophyCache->activeSelf();
    // An effect item is replayed when it is owned or under the video or trophy cover; a padlocked
    // or mission item does not raise the event. It is raised before any equipping, so listeners
    // still see the previous item as current.
    if (m_instantiateType == UnlockableContentInstantiationType::FX && (owned || rvCovered || trophyCovered))
    {
        OnClickFxSkinBtn.Raise();
    }
    if (owned)
    {
        if (!IsEquiped())
        {
            EquipItem(true);
        }
        return;
    }
    // Only locked items get this far, and of those only video items react further; the others are
    // not unlocked by a press.
    if (m_claimType != ClaimType::RV)
    {
        return;
    }
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // Presses are refused before the request: the outcome may be reported before the request
    // returns, and that outcome must have the last word.
    SetCanClickAction.Raise(false);
    // The button may be destroyed while the video runs, so the callback holds a Ref and checks it
    // instead of capturing this. If the button is gone, the callback itself lets presses through
    // again on an event other than Closed.
    Ref<SkinBtn> self = ref<SkinBtn>();
    const bool accepted = scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            if (SkinBtn* button = self.get())
            {
                button->OnVideoEvent(event);
            }
            else if (event != RewardedVideoEvent::Closed)
            {
                SetCanClickAction.Raise(true);
            }
        },
        kUnlockPlacement);
    // A request that was turned down starts no video, so the refusal raised above is lifted at
    // once.
    if (!accepted)
    {
        SetCanClickAction.Raise(true);
    }
}

void SkinBtn::OnVideoEvent(RewardedVideoEvent event)
{
    switch (event)
    {
    case RewardedVideoEvent::Rewarded:
        if (GameDatas* datas = ApplicationManager::datasOrNull())
        {
            // The unlock is saved before the effect starts, so the item stays unlocked even if the
            // sequence is cut short. Presses remain refused here; UnlockFxCR releases them at its
            // end.
            datas->UnlockContent(m_type, m_itemIndex);
            ApplicationManager::SaveGameDatas();
        }
        UnlockFxAndEquipNewItem();
        break;
    case RewardedVideoEvent::Failed:
        SetCanClickAction.Raise(true);
        break;
    case RewardedVideoEvent::Closed:
        // Closing changes nothing: presses are released by Failed or by the end of the unlock
        // sequence.
        break;
    }
}

void SkinBtn::UnlockFxAndEquipNewItem()
{
    // A running sequence is stopped first so that two never overlap. The stopped one does not
    // reach its own release of presses, but its replacement does.
    if (m_unlockSequence)
    {
        StopCoroutine(m_unlockSequence);
    }
    m_unlockSequence = StartCoroutine(UnlockFxCR());
}

// Timeline: flash at 0 s, particles and equip at 0.7 s, punch at 1.0 s, flash off at 1.5 s, and
// presses accepted one frame later. The references are fetched again after each wait because their
// objects may have gone in the meantime.
Coroutine SkinBtn::UnlockFxCR()
{
    SetCanClickAction.Raise(false);
    if (GameObject* fx = m_unlockFx.get())
    {
        fx->SetActive(true);
    }
    co_await WaitForSeconds(kUnlockFxDelay);
    if (ParticleSystem* particles = m_unlockPS.get())
    {
        particles->Play();
    }
    EquipItem(true);
    co_await WaitForSeconds(kEquipToPunch);
    // Ends an earlier punch first, so that two tweens do not drive the same scale.
    m_punch.Kill();
    m_punch = DOPunchScale(transform(), glm::vec3(kPunchStrength), kPunchDuration, 3, 0.3f);
    co_await WaitForSeconds(kPunchDuration);
    if (GameObject* fx = m_unlockFx.get())
    {
        fx->SetActive(false);
    }
    co_await NextFrame();
    // Cleared before the event, so a listener that asks unlockRunning() already gets false.
    m_unlockSequence = {};
    SetCanClickAction.Raise(true);
}

} // namespace Corvel
