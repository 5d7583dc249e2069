#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class GameDatas;
class LevelProgressionContainer;
class SlideArea;
class VirtualCamera;
} // namespace Corvel

namespace Corvel::UI
{

class FadeGroup;
class Image;
class PushButton;
class Text;

/// The main menu, the root panel of the game: the player's name and rank, the keys owned, the
/// level strip, and the buttons to start a level, open the shop and open the settings. While it is
/// shown its virtual camera looks at the board from the menu's angle.
///
/// With its references empty it draws itself: a rounded player card, the key slots, the level
/// strip and a bottom row of a round settings button, the big START button and a round shop button
/// (objects "SettingsButton", "StartButton", "ShopButton", the analytics' button names).
class MainPanel : public AUIPanel
{
    CORVEL_COMPONENT(MainPanel)
public:
    /// The panel the start button opens.
    static constexpr const char* kGamePanelClass = "GamePanel";
    /// The panel the shop button opens.
    static constexpr const char* kShopPanelClass = "ShopPanel";
    static constexpr int kShownCameraPriority = 100;
    static constexpr const char* kRankPrefix = "RANK ";

    Ref<Image> m_modalImg;
    Ref<VirtualCamera> m_mainMenuVCam;
    Ref<FadeGroup> m_containerFadeCanvasGroup;
    Ref<MoveAndFadeRectTransform> m_playerContainerMoveAndFade;
    Ref<Text> m_playerNameText;
    Ref<Text> m_playerRankText;
    Ref<MoveAndFadeRectTransform> m_levelProgressionContainerMoveAndFade;
    Ref<LevelProgressionContainer> m_levelProgressionContainer;
    std::vector<Ref<Image>> m_keyImgArray;
    bool m_useSlideAreaToStart = false;
    Ref<SlideArea> m_slideArea;
    Ref<PushButton> m_startBtn;
    Ref<PushButton> m_shopBtn;
    Ref<PushButton> m_settingsBtn;

    MainPanel() { m_showDuration = 0.5f; }

    void Fields(FieldVisitor& v) override;

    /// The back key does nothing on the main menu.
    bool OnBackAction() override { return false; }
    void ResetToHiddenValue() override;
    void Init() {}
    /// The name and rank labels from the save.
    void UpdatePlayerInfos();

    void OnClickStart();
    void OnClickShop();
    /// The shop button's badge: shown while a random unlock is affordable in some category.
    void UpdateShopNotification();
    void OnClickSettings();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float delay, bool instant) override;
    void OnShowFinished() override;
    Coroutine HidePanelCR(float delay, bool instant) override;

private:
    /// Opens the item unlock popup with today's gift and records the gift as taken.
    void OfferDailyGift(GameDatas& datas);
    void BuildLook();
    void SetPartsVisible(bool visible, bool instant);
    void SetCameraPriority(int priority);
    void SetMoneyBarVisible(bool visible);
    /// The backdrop to its colour's alpha and the body to 1, or both to 0.
    void FadeLook(bool visible, bool instant);
    void StopTweens();
    void OnLevelStart();

    glm::vec4 m_modalColor{0.0f};
    Tween m_modalTween;
    Tween m_fadeTween;
    Subscription m_startClick;
    Subscription m_shopClick;
    Subscription m_settingsClick;
    Subscription m_slideStart;
    Subscription m_playerNameSet;
    Subscription m_levelStart;
    Subscription m_softChange;
};

} // namespace Corvel::UI
