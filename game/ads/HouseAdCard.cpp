/*
 * Builds the visuals of house ads in code: a full-screen card for interstitials and rewarded
 * videos, and a banner strip. Both pick a creative by wrapped index and sit on a canvas of their
 * own under the given parent. Build returns Parts, the references a caller needs later;
 * ShowProgress takes them with the elapsed time and rewrites the bar and the countdown line. No
 * state is kept here, so timing, button clicks and destruction are up to the callers.
 */
#include "game/ads/HouseAdCard.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

namespace Corvel::HouseAdCard
{

namespace
{
namespace Look = UI::PopupLook;

/// The studio's other games, made up for the house ads.
struct Creative
{
    const char* title;
    const char* tagline;
    const char* action;
    // Fills the art panel of a card and the face of a banner.
    glm::vec4 color;
    // Tints the planets in Art, which replaces the alpha given here.
    glm::vec4 light;
};

// The order matters: callers pass fixed indices for some ads, so moving an entry changes the game
// they show.
constexpr std::array<Creative, 3> kCreatives{{
    {"Stack Sprint",
     "Stack the blocks up to the clouds",
     "Play free",
     {0.98f, 0.55f, 0.25f, 1.0f},
     {1.0f, 0.78f, 0.45f, 1.0f}},
    {"Puzzle Pier",
     "Calm puzzles by the sea",
     "Try it",
     {0.16f, 0.66f, 0.7f, 1.0f},
     {0.5f, 0.86f, 0.85f, 1.0f}},
    {"Orbit Garden",
     "Grow a planet, one seed at a time",
     "Play now",
     {0.5f, 0.38f, 0.86f, 1.0f},
     {0.75f, 0.65f, 1.0f, 1.0f}},
}};

const Creative& CreativeAt(int index)
{
    const auto count = static_cast<int>(kCreatives.size());
    // The remainder keeps the sign of index in C++, so count is added before the second remainder.
    // With three creatives, 4 gives 1, and -1 gives -1, then 2, which is the last entry.
    return kCreatives[static_cast<std::size_t>(((index % count) + count) % count)];
}

GameObject& CanvasRoot(GameObject& parent, const std::string& name)
{
    GameObject& root = Runtime::Current().CreateObject(name, &parent);
    UI::Canvas* canvas = root.AddComponent<UI::Canvas>();
    // Sizes and positions in the layouts are in these units. At this resolution the 960 by 1600
    // card body leaves 60 free at each side and 160 above and below.
    canvas->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    canvas->sortingOrder = kSortingOrder;
    root.AddComponent<UI::RectTransform>();
    return root;
}

void Circle(GameObject& parent, const std::string& name, glm::vec2 position, float diameter, glm::vec4 color)
{
    UI::Image* image =
        Look::Element(parent, name, position, glm::vec2(diameter)).gameObject().AddComponent<UI::Image>();
    image->color = color;
    // A radius of half the side turns the square image into a circle.
    image->cornerRadius = diameter * 0.5f;
    // Decoration must not catch clicks meant for the controls.
    image->raycastTarget = false;
}

/// The "AD" pill.
void Badge(GameObject& parent, glm::vec2 position, float height)
{
    // The pill is twice as wide as high with fully round ends: a height of 76 gives 152 by 76 with
    // a radius of 38.
    UI::Image& badge =
        Look::Card(parent, "AdBadge", position, glm::vec2(height * 2.0f, height), Look::kStar, height * 0.5f);
    badge.raycastTarget = false;
    Look::Label(badge.gameObject(), "Label", "AD", glm::vec2(0.0f), glm::vec2(height * 2.0f, height),
                height * 0.6f);
}

/// The picture of the advertised game: its colour, a few planets and its name.
void Art(GameObject& body, const Creative& creative, glm::vec2 position, glm::vec2 size)
{
    UI::Image& art = Look::Card(body, "Art", position, size, creative.color, 56.0f);
    art.raycastTarget = false;
    GameObject& object = art.gameObject();
    const glm::vec4 soft = glm::vec4(glm::vec3(creative.light), 0.55f);
    // The planets have fixed offsets that do not scale with size. They fit the 860 by 800 panel
    // that Build asks for: Planet2, the largest, reaches 360 to the right and 380 down, within 430
    // and 400. A smaller panel would let them stick out.
    Circle(object, "Planet0", glm::vec2(-250.0f, 220.0f), 220.0f, soft);
    Circle(object, "Planet1", glm::vec2(280.0f, 250.0f), 140.0f, soft);
    Circle(object, "Planet2", glm::vec2(230.0f, -250.0f), 260.0f,
           glm::vec4(glm::vec3(creative.light), 0.35f));
    Circle(object, "Planet3", glm::vec2(-300.0f, -260.0f), 90.0f, soft);
    UI::Text& title = Look::Label(object, "Title", creative.title, glm::vec2(0.0f, 40.0f),
                                  glm::vec2(size.x - 80.0f, 150.0f), 104.0f, glm::vec4(1.0f));
    title.effect = UI::TextEffect::Shadow;
    title.effectDistance = glm::vec2(0.0f, -5.0f);
    Look::Label(object, "Tagline", creative.tagline, glm::vec2(0.0f, -90.0f),
                glm::vec2(size.x - 100.0f, 120.0f), 46.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.92f));
}
} // namespace

Parts Build(GameObject& parent, const CardContent& content)
{
    const Creative& creative = CreativeAt(content.creative);
    GameObject& root = CanvasRoot(parent, kCardName);
    GameObject& page = Look::Stretch(root, "Page").gameObject();
    Look::Backdrop(page).color = glm::vec4(0.04f, 0.05f, 0.1f, 0.94f);

    constexpr glm::vec2 kBody{960.0f, 1600.0f};
    UI::Image& bodyFace = Look::Card(page, "Body", glm::vec2(0.0f), kBody, Look::kCard, 64.0f);
    GameObject& body = bodyFace.gameObject();

    // The badge, heading and close button share this line, 710 above the centre of the body.
    const float top = kBody.y * 0.5f - 90.0f;
    Badge(body, glm::vec2(-kBody.x * 0.5f + 130.0f, top), 76.0f);
    Look::Label(body, "Heading", "Advertisement", glm::vec2(-20.0f, top), glm::vec2(500.0f, 80.0f), 50.0f);

    Parts parts;
    parts.root = Ref<GameObject>(&root);
    // Every card gets a close button, also one with a skip button; when it may be used is the
    // caller's rule.
    UI::PushButton& close = Look::Button(body, kCloseName, "X", glm::vec2(kBody.x * 0.5f - 110.0f, top),
                                         glm::vec2(120.0f), Look::kDecline);
    parts.close = Ref<UI::PushButton>(&close);

    Art(body, creative, glm::vec2(0.0f, 250.0f), glm::vec2(860.0f, 800.0f));

    // EditorAdTemplate::Build finds this label by its name to fill in the placement later.
    Look::Label(body, "Placement", "Placement: " + content.placement, glm::vec2(0.0f, -225.0f),
                glm::vec2(860.0f, 60.0f), 34.0f, glm::vec4(glm::vec3(Look::kInk), 0.7f));
    Look::Label(body, "Source", content.source, glm::vec2(0.0f, -280.0f), glm::vec2(860.0f, 50.0f), 30.0f,
                glm::vec4(glm::vec3(Look::kInk), 0.5f));

    constexpr glm::vec2 kBar{780.0f, 36.0f};
    Look::Card(body, "ProgressTrack", glm::vec2(0.0f, -370.0f), kBar, glm::vec4(0.86f, 0.86f, 0.84f, 1.0f),
               18.0f)
        .raycastTarget = false;
    // The fill has the position and size of the track, so fillAmount is directly the share of the
    // bar covered: 0.25 covers 195 of the 780 units.
    UI::Image* fill = Look::Element(body, "ProgressFill", glm::vec2(0.0f, -370.0f), kBar)
                          .gameObject()
                          .AddComponent<UI::Image>();
    fill->color = content.kind == Kind::RewardedVideo ? Look::kAccept : Look::kNeutral;
    fill->cornerRadius = kBar.y * 0.5f;
    fill->type = UI::ImageType::Filled;
    fill->fillMethod = UI::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    fill->raycastTarget = false;
    parts.progress = Ref<UI::Image>(fill);

    // Stays empty until ShowProgress or the caller writes to it.
    UI::Text& countdown =
        Look::Label(body, "Countdown", "", glm::vec2(0.0f, -450.0f), glm::vec2(860.0f, 80.0f), 48.0f);
    parts.countdown = Ref<UI::Text>(&countdown);

    const float actionY = -kBody.y * 0.5f + 150.0f;
    // Two buttons share the row: Skip spans -410 to -50 and the call to action 10 to 410, which
    // leaves a gap of 60. Without Skip the call to action is wider and centred, and parts.skip
    // stays null, so callers must test it.
    if (content.skipButton)
    {
        UI::PushButton& skip = Look::Button(body, kSkipName, "Skip", glm::vec2(-230.0f, actionY),
                                            glm::vec2(360.0f, 140.0f), Look::kDecline);
        parts.skip = Ref<UI::PushButton>(&skip);
        UI::PushButton& action =
            Look::Button(body, kCallToActionName, creative.action, glm::vec2(210.0f, actionY),
                         glm::vec2(400.0f, 140.0f), Look::kNeutral);
        parts.callToAction = Ref<UI::PushButton>(&action);
    }
    else
    {
        UI::PushButton& action =
            Look::Button(body, kCallToActionName, creative.action, glm::vec2(0.0f, actionY),
                         glm::vec2(600.0f, 150.0f), Look::kNeutral);
        parts.callToAction = Ref<UI::PushButton>(&action);
    }
    return parts;
}

void ShowProgress(const Parts& parts, Kind kind, float elapsed, float length, bool rewardEarned)
{
    // A length of zero or less counts as finished, which also avoids the division. Otherwise 4 of
    // 10 seconds gives 0.4, and 12 of 10 is held at 1.
    const float share = length > 0.0f ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f;
    if (UI::Image* fill = parts.progress.get())
    {
        fill->fillAmount = share;
    }
    UI::Text* countdown = parts.countdown.get();
    if (countdown == nullptr)
    {
        return;
    }
    // Rounded up, so the line shows 1 until the last second is over: 4.2 of 5 seconds leaves 0.8,
    // shown as 1.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, length - elapsed)));
    // A rewarded card follows rewardEarned and not the bar, so the text promises no reward that
    // was not given. An interstitial follows the bar alone.
    if (kind == Kind::RewardedVideo)
    {
        countdown->text = rewardEarned ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
    }
    else
    {
        countdown->text = share >= 1.0f ? "You can close the ad" : "Close in " + std::to_string(left) + " s";
    }
}

GameObject& BuildBanner(GameObject& parent, bool top, glm::vec4 background, const std::string& source,
                        int creative)
{
    const Creative& look = CreativeAt(creative);
    GameObject& root = CanvasRoot(parent, kBannerName);
    constexpr float kHeight = 170.0f;
    // The width is zero because the anchors below stretch the strip from the left edge to the
    // right one; only the height is fixed.
    UI::RectTransform& strip = Look::Element(root, "Strip", glm::vec2(0.0f), glm::vec2(0.0f, kHeight));
    // Anchors and pivot take the same vertical value, so the strip hangs inside the upper edge at
    // 1 and stands on the lower edge at 0. If they differed, part of it would leave the screen.
    strip.anchorMin = glm::vec2(0.0f, top ? 1.0f : 0.0f);
    strip.anchorMax = glm::vec2(1.0f, top ? 1.0f : 0.0f);
    strip.pivot = glm::vec2(0.5f, top ? 1.0f : 0.0f);
    strip.gameObject().AddComponent<UI::Image>()->color = background;
    GameObject& face =
        Look::Card(strip.gameObject(), "Face", glm::vec2(0.0f), glm::vec2(1040.0f, 136.0f), look.color, 40.0f)
            .gameObject();
    Badge(face, glm::vec2(-440.0f, 0.0f), 56.0f);
    Look::Label(face, "Title", std::string(look.title) + " - " + look.tagline, glm::vec2(20.0f, 14.0f),
                glm::vec2(760.0f, 60.0f), 38.0f, glm::vec4(1.0f));
    Look::Label(face, "Source", "Advertisement, " + source, glm::vec2(20.0f, -38.0f),
                glm::vec2(760.0f, 40.0f), 26.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f));
    // Handed over hidden, so the caller decides when it appears and must activate it.
    root.SetActive(false);
    return root;
}

} // namespace Corvel::HouseAdCard
