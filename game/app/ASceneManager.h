#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

namespace UI
{
class AUIManager;
}

/// The outcome of a rewarded video, as the ads agent reports it.
enum class RewardedVideoEvent
{
    Rewarded,
    Failed,
    Closed,
};

/// The manager of one scene: it registers with the application manager, links itself to the
/// scene's UI manager and is the only way screens show ads.
class ASceneManager : public Component
{
public:
    enum class Scene
    {
        InitScene = 0,
        MainScene = 1,
    };
    using RewardedAdCallback = std::function<void(RewardedVideoEvent)>;

    /// The scene has finished starting.
    static inline Event<> onSceneReady;

    Ref<UI::AUIManager> m_UIManager;

    void Fields(FieldVisitor& v) override;

    virtual UI::AUIManager* UI() const;
    /// False: nothing was shown.
    bool ShowInterstitial(const std::string& _placement);
    /// False: nothing was shown and the callback is never called.
    bool ShowRewardedVideo(RewardedAdCallback _adEvent, const std::string& _placement);
    void CloseActivePopup(bool _force);
    void ShowBanner();
    void HideBanner();
    virtual void OnQuit() {}

protected:
    void Awake() override;
    void OnDestroy() override;
    void SetSceneReady() { onSceneReady.Raise(); }

    RewardedAdCallback m_rewardedAdCallback;
};

} // namespace Corvel
