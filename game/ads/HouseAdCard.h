#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{
class Image;
class PushButton;
class RectTransform;
class Text;
} // namespace Corvel::UI

namespace Corvel
{

/// The look of the ads our own services draw: a full-screen card clearly marked "AD" /
/// "Advertisement" with the placement, a countdown with its bar, a call to action and a close button;
/// and a bottom banner. Drawn on a canvas of its own above every game canvas.
namespace HouseAdCard
{
/// Above the game's interface and its fades.
inline constexpr int kSortingOrder = 5000;
inline constexpr const char* kCardName = "HouseAdCard";
inline constexpr const char* kCloseName = "HouseAdClose";
inline constexpr const char* kSkipName = "HouseAdSkip";
inline constexpr const char* kCallToActionName = "HouseAdCallToAction";
inline constexpr const char* kBannerName = "HouseAdBanner";

enum class Kind
{
    Interstitial,
    RewardedVideo,
};

/// What one house ad card shows.
struct CardContent
{
    Kind kind = Kind::Interstitial;
    std::string placement;
    /// The line under "Advertisement" ("local mediation service", "editor simulator").
    std::string source;
    /// Which of the house games the card shows (any number; it wraps).
    int creative = 0;
    /// A rewarded card with a separate skip button (the editor's simulator) instead of one close.
    bool skipButton = false;
};

struct Parts
{
    Ref<GameObject> root;
    Ref<UI::Text> countdown;
    Ref<UI::Image> progress;
    Ref<UI::PushButton> close;
    Ref<UI::PushButton> skip;
    Ref<UI::PushButton> callToAction;
};

/// A card under `parent` (its own canvas, stretched over the screen).
Parts Build(GameObject& parent, const CardContent& content);
/// The countdown line and bar: `elapsed` of `length` seconds.
void ShowProgress(const Parts& parts, Kind kind, float elapsed, float length, bool rewardEarned);

/// A bottom (or top) banner strip under `parent`, inactive; returns its root.
GameObject& BuildBanner(GameObject& parent, bool top, glm::vec4 background, const std::string& source,
                        int creative);
} // namespace HouseAdCard

} // namespace Corvel
