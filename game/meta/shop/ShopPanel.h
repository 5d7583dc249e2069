#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentInstantiationType.h"
#include "game/app/UnlockableContentType.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{

class PagePointManager;
class ParticleSystem;
class ShopPreviewContainer;
class ShopTabBtn;
class SlideArea;
class SkinBtn;
struct UnlockableContentInfo;

namespace UI
{
class HorizontalLayoutGroup;
class Image;
class PushButton;
class RectTransform;
class Text;
} // namespace UI

/// The shop: one tab per skin category, pages of a large row of video items and a grid of the
/// others, the random unlock of a locked coin item of the category, the free coins of a video when
/// that unlock is out of reach, and the home button back to the main menu. Equipping goes through
/// GameDatas, so the match's character and disc follow.
///
/// With its references empty it draws itself. At the top, the preview: a camera of the preview rig
/// films the equipped item of the current category on its turntable (the character wearing it, a
/// standalone copy, or an effect replayed every m_previewFxSpawnFrq seconds), and the picture fills
/// a square image. Dragging on the picture spins the turntable; m_autoRotDelay seconds after the
/// last touched frame it spins by itself again. Without a renderer the image shows the item's icon.
class ShopPanel : public UI::AUIPanel
{
    CORVEL_COMPONENT(ShopPanel)
public:
    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kFreeMoneyPlacement = "RV_ItemUnlockPopup_ClaimItem";
    static constexpr const char* kNotInListsError = "unlockedItem not found in shop's custom lists";
    static constexpr const char* kNotInPageError = "item not found in page";
    static constexpr int kVideoItemsPerPage = 2;

    /// The item lists of one category, built once.
    class ShopTabContent
    {
    public:
        ShopTabContent() = default;
        ShopTabContent(const UnlockableContentInfo& category, std::int32_t btnCountPerPage);

        /// Shop items first (catalogue order), then Mission, then Tournament.
        std::vector<UnlockableContent> m_classic_Assets;
        /// RV items, in catalogue order.
        std::vector<UnlockableContent> m_RV_Assets;
        std::int32_t pageCount = 0;
    };

    Ref<UI::HorizontalLayoutGroup> m_horizontalLayoutGroup;
    Ref<UI::RectTransform> m_tabBtnParent;
    bool m_showComingSoonTab = true;
    Ref<UI::RectTransform> m_comingSoonTab;
    Ref<PagePointManager> m_pagePointManager;
    Ref<UI::PushButton> m_randomBuyBtn;
    Ref<UI::PushButton> m_freeMoneyRVBtn;
    Ref<UI::PushButton> m_leftArrowBtn;
    Ref<UI::PushButton> m_rightArrowBtn;
    Ref<UI::PushButton> m_homeBtn;
    Ref<GameObject> m_bigSkinBtnLineContainer;
    Ref<UI::RectTransform> m_RVSkinBtnParent;
    Ref<UI::RectTransform> m_gridSkinBtnParent;
    /// Where the preview renders the equipped item; until then it shows the item's icon.
    Ref<UI::Image> m_previewImg;
    std::int32_t m_btnCountPerPage = 10;

    std::vector<Ref<ShopTabBtn>> m_tabBtns;
    std::vector<Ref<SkinBtn>> m_skinBtns;
    std::int32_t m_currentTabIndex = 0;
    std::int32_t m_currentPageIndex = 0;
    std::int32_t m_currentTabPageCount = 0;
    std::int32_t m_currentPrice = 0;
    std::vector<ShopTabContent> m_shopTabContentArray;
    std::vector<std::vector<UnlockableContent>> m_classic_assets;
    std::vector<std::vector<UnlockableContent>> m_RV_assets;

    Ref<ShopPreviewContainer> m_shopPreviewContainer;
    Ref<SlideArea> m_slideAreaPreview;
    Ref<UI::RectTransform> m_rawImgTfm;
    glm::vec3 m_previewRotationSpeed{0.0f, -40.0f, 0.0f}; ///< degrees per second
    float m_previewRotSensitivity = 1.0f;                 ///< degrees per world unit of pointer movement
    float m_autoRotDelay = 2.5f;                          ///< s after a drag before the spin resumes
    float m_previewFxSpawnFrq = 2.0f;                     ///< s between two effect replays
    Ref<ParticleSystem> m_equipPS;
    Tween m_camPosTween;
    Tween m_camRotTween;
    Ref<GameObject> m_currentRotTfm;
    glm::vec3 m_manuallyRotation{0.0f};
    float m_currentBlocRotTimer = 0.0f;
    std::vector<Ref<GameObject>> m_notOnCharacterItemPreviewGOArray;
    bool m_fxPreviewRunning = false;
    float m_fxTimer = 0.0f;
    UnlockableContent m_currentSelectedFx;

    void Fields(FieldVisitor& v) override;

    void Init() {}
    void OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content);
    void UpdateInstantiatedPreviewItem(const UnlockableContent& content, bool playEquipFX);
    /// Moves the preview camera to the current category's viewpoint, at once or eased (OutQuad).
    void ReplaceCam(bool instant);
    /// The next frame of the effect replay shows a new effect.
    void RestartFxPreview() { m_fxTimer = 0.0f; }

    /// Shows page m_currentPageIndex of category `tab` (clamped to the category's pages).
    void CreateAndShowPage(int tab);
    void UpdateRandomBuyBtn();
    void OnClickTabBtn(int tab);
    void OnClickRightArrow();
    void OnClickLeftArrow();
    void OnClickRandomBuy();
    void OnClickFreeMoney();
    void OnClickHome();

    /// The price of the random unlock in category `tab`: firstBuyPrice while fewer than two items
    /// are owned, classicBuyPrice after.
    static std::int32_t RandomUnlockPrice(int tab);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// The spin: after the frame's Update, so the touch area has handed out the frame's drag.
    void LateUpdate() override;
    Coroutine ShowPanelCR(float delay, bool instant) override;
    Coroutine HidePanelCR(float delay, bool instant) override;
    void OnHideFinished() override;

private:
    void BuildLook();
    void BuildTabs();
    void CreateBtns();
    void DestroyBtns();
    void UpdateTabs();
    void UpdatePageNavigation();
    void SetMoneyBarVisible(bool visible);
    Coroutine RefreshTabLayoutCR();
    const std::vector<UnlockableContentInfo>& Catalogue() const;
    UnlockableContentInstantiationType InstantiationType(int tab) const;
    void BuildPreview();
    /// Turntables, standalone parents and the category's copy, as a new page of `m_currentTabIndex` wants
    /// them.
    void ResetPreview();
    void SetPreviewActive(bool active);
    void StopFxPreview();
    void RestartEquipFx();
    Coroutine FxPreviewCR();
    Coroutine SetShopLayerCR(Ref<GameObject> object);

    std::vector<Subscription> m_subscriptions;
    Tween m_previewPunch;
    CoroutineHandle m_fxPreview;
};

} // namespace Corvel
