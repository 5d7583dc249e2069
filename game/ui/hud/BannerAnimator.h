#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace Corvel
{

class Animator;
struct UnlockableContent;

namespace UI
{
class Image;
class Text;
} // namespace UI

/// The turn banner: "YOUR TURN" or "<OPPONENT>'S TURN" with the acting character's icon, played
/// by a state-machine animator (boolean "player", trigger "Play"). The banner's object is active
/// only while the clip plays: the clip's end event ("OnAnimationFinishedAE") switches it off.
class BannerAnimator : public Component
{
    CORVEL_COMPONENT(BannerAnimator)
public:
    static constexpr const char* kPlayerParameter = "player";
    static constexpr const char* kPlayTrigger = "Play";
    static constexpr const char* kFinishedEvent = "OnAnimationFinishedAE";

    Ref<Animator> m_animator;
    Ref<UI::Text> m_text;
    std::vector<Ref<UI::Image>> m_characterImgs;

    void Fields(FieldVisitor& v) override;

    /// Ignored while the banner is showing.
    void ShowBanner(bool isPlayerTurn);
    /// The end-of-clip event.
    void OnAnimationFinishedAE();

    /// The banner's state machine: "Idle", then on "Play" the clip "PlayerTurn" (sliding in from
    /// the left) or "OpponentTurn" (from the right) on the child at `slidePath`: in over 0.35 s,
    /// held, out by 1.5 s, where the end event is called. `travel` is the slide's distance in
    /// canvas units.
    static AnimatorController DefaultController(const std::string& slidePath, float travel);
    /// "YOUR TURN" or "<NAME>'S TURN".
    static std::string BannerText(bool isPlayerTurn, const std::string& opponentName);
    /// The icon texture of a character skin (its rendered model icon, else its catalogue icon).
    static TexturePtr CharacterIcon(const UnlockableContent& skin);

protected:
    void Awake() override;

private:
    Coroutine ShowBannerCR(bool isPlayerTurn);
    void Listen();
    /// The acting character's skin and name (null skin when nothing is loaded).
    const UnlockableContent* ActingSkin(bool isPlayerTurn, std::string& opponentName) const;

    Subscription m_animationEvents;
};

} // namespace Corvel
