/*
 * Turns a template name into a simulated ad: the name selects a shape in kTemplates, the shape
 * selects a house ad card or banner, and an EditorAdTemplate component is put on its root. Clicks
 * on the card's buttons are passed on as onClose and onSkip, so an owner listens to the component
 * and not to the buttons. SetPlacement comes after Build, which leaves the placement empty; on a
 * banner it has no effect, as no label is linked there.
 */
#include "game/ads/EditorAdTemplate.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/HouseAdCard.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

namespace
{
constexpr const char* kSource = "editor simulator";

enum class Shape
{
    Interstitial,
    RewardedVideo,
    Banner,
};

struct SimulatorTemplate
{
    std::string_view name;
    Shape shape;
    bool top;
};

// The names are the simulator's own, spelling included.
constexpr std::array<SimulatorTemplate, 10> kTemplates{{
    {"EditorIniterstitial", Shape::Interstitial, false},
    {"EditorRewardedVideo", Shape::RewardedVideo, false},
    {"EditorPhoneBannerTop", Shape::Banner, true},
    {"EditorPhoneBannerBottom", Shape::Banner, false},
    {"EditorTabletBannerTop", Shape::Banner, true},
    {"EditorTabletBannerBottom", Shape::Banner, false},
    {"EditorPhoneSmartBannerTop", Shape::Banner, true},
    {"EditorPhoneSmartBannerBottom", Shape::Banner, false},
    {"EditorTabletSmartBannerTop", Shape::Banner, true},
    {"EditorTabletSmartBannerBottom", Shape::Banner, false},
}};
} // namespace

std::span<const std::string_view> EditorAdTemplate::TemplateNames()
{
    // Built on the first call and kept for the whole run, so the returned span stays valid after
    // the function ends.
    static const auto names = []
    {
        std::array<std::string_view, kTemplates.size()> list{};
        for (std::size_t i = 0; i < kTemplates.size(); ++i)
        {
            list[i] = kTemplates[i].name;
        }
        return list;
    }();
    return names;
}

EditorAdTemplate* EditorAdTemplate::Build(GameObject& parent, std::string_view templateName)
{
    const SimulatorTemplate* chosen = nullptr;
    for (const auto& candidate : kTemplates)
    {
        if (candidate.name == templateName)
        {
            chosen = &candidate;
        }
    }
    if (chosen == nullptr)
    {
        return nullptr;
    }
    if (chosen->shape == Shape::Banner)
    {
        GameObject& banner =
            HouseAdCard::BuildBanner(parent, chosen->top, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kSource, 2);
        banner.SetName(std::string(chosen->name));
        // BuildBanner returns its strip inactive; without this call the banner would not appear.
        banner.SetActive(true);
        return banner.AddComponent<EditorAdTemplate>();
    }
    HouseAdCard::CardContent card;
    card.kind = chosen->shape == Shape::RewardedVideo ? HouseAdCard::Kind::RewardedVideo
                                                    : HouseAdCard::Kind::Interstitial;
    card.source = kSource;
    // Only the rewarded card needs two ways out, one that pays and one that does not.
    card.skipButton = chosen->shape == Shape::RewardedVideo;
    card.creative = 2;
    const HouseAdCard::Parts parts = HouseAdCard::Build(parent, card);
    GameObject& root = *parts.root.get();
    root.SetName(std::string(chosen->name));
    // The line carries a fixed hint, since no countdown is run for simulated ads here.
    if (UI::Text* countdown = parts.countdown.get())
    {
        countdown->text =
            card.skipButton ? "Simulated video: X pays, Skip does not" : "Simulated interstitial";
    }
    EditorAdTemplate* simulator = root.AddComponent<EditorAdTemplate>();
    if (UI::PushButton* close = parts.close.get())
    {
        // The handler captures the raw component pointer, so its subscription is kept in that same
        // component and shares its lifetime.
        simulator->m_buttons.push_back(close->onClick.Subscribe([simulator] { simulator->onClose.Raise(); }));
    }
    if (UI::PushButton* skip = parts.skip.get())
    {
        simulator->m_buttons.push_back(skip->onClick.Subscribe([simulator] { simulator->onSkip.Raise(); }));
    }
    // The path follows the object names given in HouseAdCard::Build. If one is renamed there, the
    // label stays unlinked and SetPlacement silently does nothing.
    if (GameObject* body = root.Find("Page/Body/Placement"))
    {
        simulator->m_placementLabel = Ref<UI::Text>(body->GetComponent<UI::Text>());
    }
    return simulator;
}

void EditorAdTemplate::SetPlacement(const std::string& placement)
{
    if (UI::Text* label = m_placementLabel.get())
    {
        label->text = "Placement: " + placement;
    }
}

} // namespace Corvel
