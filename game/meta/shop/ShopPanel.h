#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentType.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{

class PagePointManager;
class ShopTabBtn;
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
/// With its references empty it draws itself; the image at the top ("Preview") shows the equipped
/// item of the current category.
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

    void Fields(FieldVisitor& v) override;

    void Init() {}
    void OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content);
    void UpdateInstantiatedPreviewItem(const UnlockableContent& content, bool playEquipFX);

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
    void OnDestroy() override;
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

    std::vector<Subscription> m_subscriptions;
    Tween m_previewPunch;
};

} // namespace Corvel
