/*
 * Runs the shop screen: item buttons sorted by category and page, a turning preview of the
 * equipped item, and the ways to gain and spend coins. Awake builds the widgets if they are not
 * set yet, subscribes to events and splits the catalogue into one content list per tab. Showing
 * the panel, pressing a tab or turning a page then leads to CreateAndShowPage, which rebuilds
 * preview, buttons, prices and dots from the shared tab and page index. Equip events replace the
 * previewed model or feed the effect loop. The preview rig lives outside the panel's object, so
 * the panel switches it on and off and destroys it itself.
 */
#include "game/meta/shop/ShopPanel.h"

#include <algorithm>
#include <limits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationConfig.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/meta/UIConfetti.h"
#include "game/meta/shop/PagePointManager.h"
#include "game/meta/shop/ShopPreviewContainer.h"
#include "game/meta/shop/ShopTabBtn.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/ui/AUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/SlideArea.h"
#include "game/ui/UiIcons.h"

namespace Corvel
{
namespace
{
using UI::PopupLook::Element;

constexpr const char* kMoneyTopCanvas = "MoneyTopCanvas";
constexpr glm::vec4 kBackground{0.36f, 0.47f, 0.82f, 1.0f};
constexpr glm::vec4 kPlate{0.1f, 0.14f, 0.34f, 0.35f};
constexpr glm::vec4 kRound{0.98f, 0.97f, 0.94f, 1.0f};
constexpr glm::vec4 kTab{0.98f, 0.97f, 0.94f, 1.0f};
constexpr glm::vec4 kComingSoon{0.78f, 0.8f, 0.88f, 1.0f};
constexpr glm::vec2 kGridButton{176.0f, 176.0f};
constexpr glm::vec2 kVideoButton{400.0f, 190.0f};
// Distance between button centres: 176 wide buttons at a step of 200 leave gaps of 24.
constexpr float kGridStep = 200.0f;
// Five columns put the centres at -400 to 400, so with half a button of 88 the row ends at 488,
// inside the 500 half width of the grid made in BuildLook.
constexpr int kGridColumns = 5;

// Puts the rect, its fade group and the mover on one object and links them, so the mover can shift
// and fade everything below it as one part. BuildLook collects the returned movers in
// m_containerMoveArray.
UI::MoveAndFadeRectTransform& MovingPart(GameObject& parent, const std::string& name, glm::vec2 position,
                                         glm::vec2 size, glm::vec2 hideOffset)
{
    UI::RectTransform& rect = Element(parent, name, position, size);
    GameObject& object = rect.gameObject();
    UI::FadeGroup* group = object.AddComponent<UI::FadeGroup>();
    auto* move = object.AddComponent<UI::MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<UI::FadeGroup>(group);
    move->m_rectTfm = Ref<UI::RectTransform>(&rect);
    move->m_HideOffset = hideOffset;
    return *move;
}

// Adds an icon that ignores touches, because it mostly lies on a button and must not take the
// press meant for it. Both the loaded sprite and its texture name are set, so the two stay in
// step.
UI::Image& CodeIcon(GameObject& parent, const std::string& name, const std::string& icon, glm::vec2 position,
                    float size, glm::vec4 color)
{
    UI::Image* image =
        Element(parent, name, position, glm::vec2(size)).gameObject().AddComponent<UI::Image>();
    image->sprite = UiIcons::Get(icon);
    image->spriteName = AssetRef{UiIcons::TextureName(icon)};
    image->color = color;
    image->raycastTarget = false;
    return *image;
}

// The icon takes 60 percent of the button and sits 2 units above its centre: a button of 130 gets
// an icon of 78, an arrow of 110 one of 66. The button's own caption stays empty.
UI::PushButton& RoundIconButton(GameObject& parent, const std::string& name, const std::string& icon,
                                glm::vec2 position, float size)
{
    UI::PushButton& button = UI::PopupLook::Button(parent, name, "", position, glm::vec2(size), kRound);
    button.m_icon = Ref<UI::Image>(&CodeIcon(button.gameObject(), "Icon", icon, glm::vec2(0.0f, 2.0f),
                                             size * 0.6f, UI::PopupLook::kInk));
    return button;
}

/// A round arrow button; the "play" icon points right, turned half a turn it points left.
UI::PushButton& ArrowButton(GameObject& parent, const std::string& name, glm::vec2 position, bool left)
{
    UI::PushButton& button = RoundIconButton(parent, name, "play", position, 110.0f);
    if (left)
    {
        button.icon()->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 180.0f));
    }
    return button;
}

// Gives the enum name for a tab, or the plain number when the tab lies outside the enum, so object
// names built from it still tell such tabs apart.
std::string TypeName(int tab)
{
    const auto names = EnumNames(UnlockableContentType{});
    return tab >= 0 && static_cast<std::size_t>(tab) < names.size()
               ? std::string(names[static_cast<std::size_t>(tab)])
               : std::to_string(tab);
}

/// A tab's caption: the category's name, in plain words.
std::string TabCaption(int tab)
{
    // There is no default case: a category without a caption here falls through to its enum name,
    // so a new category still gets a readable tab.
    switch (static_cast<UnlockableContentType>(tab))
    {
    case UnlockableContentType::CHARACTER:
        return "PLAYERS";
    case UnlockableContentType::DISC:
        return "DISCS";
    }
    return TypeName(tab);
}

/// A card's shadow is its sibling; in a layout row it would take a place of its own.
void HideShadow(UI::RectTransform& parent, const std::string& card)
{
    // The shadow is found by name alone, so this must run while the card still has the name it was
    // created with: \"ComingSoonTab\" looks for a sibling called \"ComingSoonTabShadow\".
    for (std::size_t i = 0; i < parent.transform().childCount(); ++i)
    {
        GameObject& child = parent.transform().GetChild(i).gameObject();
        if (child.name() == card + "Shadow")
        {
            child.SetActive(false);
        }
    }
}

/// The balance in coins as a signed count that never reads as a debt.
std::int64_t Balance()
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    if (datas == nullptr)
    {
        return 0;
    }
    // The stored balance is unsigned, and casting a value above the signed maximum would turn it
    // negative. Capping it first keeps the comparison with a price correct for huge balances.
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(datas->softCurrency(), kMax));
}
} // namespace

// Splits a category into the grid list and the video list. The grid list is filled in one pass per
// claim type, so shop items come first, then mission items, then tournament items, each group in
// catalogue order. A position in these lists is therefore not the item's index in the catalogue,
// and code that needs the index has to ask GameDatas.
ShopPanel::ShopTabContent::ShopTabContent(const UnlockableContentInfo& category, std::int32_t btnCountPerPage)
{
    for (ClaimType claim : {ClaimType::Shop, ClaimType::Mission, ClaimType::Tournament})
    {
        for (const UnlockableContent& item : category.unlockableContentArray)
        {
            if (item.claimType == claim)
            {
                m_classic_Assets.push_back(item);
            }
        }
    }
    for (const UnlockableContent& item : category.unlockableContentArray)
    {
        if (item.claimType == ClaimType::RV)
        {
            m_RV_Assets.push_back(item);
        }
    }
    const auto pages = [](std::size_t count, std::int32_t perPage)
    {
        // Rounds up: 23 items at 10 per page give (23 + 9) / 10 = 3 pages, 20 items give 2 and an
        // empty list gives 0. A page size of zero or less yields no pages instead of a division by
        // zero.
        return perPage > 0
                   ? static_cast<std::int32_t>((count + perPage - 1) / static_cast<std::size_t>(perPage))
                   : 0;
    };
    // Both lists are paged by the same index, so the longer one decides. On the later pages
    // CreateBtns hides the row or grid whose list has run out.
    pageCount = std::max(pages(m_RV_Assets.size(), kVideoItemsPerPage),
                         pages(m_classic_Assets.size(), btnCountPerPage));
}

void ShopPanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_horizontalLayoutGroup", m_horizontalLayoutGroup);
    v("m_tabBtnParent", m_tabBtnParent);
    v("m_showComingSoonTab", m_showComingSoonTab);
    v("m_comingSoonTab", m_comingSoonTab);
    v("m_pagePointManager", m_pagePointManager);
    v("m_randomBuyBtn", m_randomBuyBtn);
    v("m_freeMoneyRVBtn", m_freeMoneyRVBtn);
    v("m_leftArrowBtn", m_leftArrowBtn);
    v("m_rightArrowBtn", m_rightArrowBtn);
    v("m_homeBtn", m_homeBtn);
    v("m_bigSkinBtnLineContainer", m_bigSkinBtnLineContainer);
    v("m_RVSkinBtnParent", m_RVSkinBtnParent);
    v("m_gridSkinBtnParent", m_gridSkinBtnParent);
    v("m_previewImg", m_previewImg);
    v("m_btnCountPerPage", m_btnCountPerPage);
    // Ten is what the grid holds: two lines of five, as CreateBtns places them. At least one is
    // needed because the value is used as a divisor for pages.
    v.Limit("m_btnCountPerPage", m_btnCountPerPage, 1, 10);
    v("m_shopPreviewContainer", m_shopPreviewContainer);
    v("m_slideAreaPreview", m_slideAreaPreview);
    v("m_rawImgTfm", m_rawImgTfm);
    v("m_previewRotationSpeed", m_previewRotationSpeed);
    v("m_previewRotSensitivity", m_previewRotSensitivity);
    v("m_autoRotDelay", m_autoRotDelay);
    v("m_previewFxSpawnFrq", m_previewFxSpawnFrq);
    v("m_equipPS", m_equipPS);
}

// Returns the categories of the configured theme by reference. The static empty list gives that
// reference something lasting to point at when assets or config are not there, so callers can loop
// over the result without a check.
const std::vector<UnlockableContentInfo>& ShopPanel::Catalogue() const
{
    static const std::vector<UnlockableContentInfo> none;
    const GameAssets* assets = gameAssets();
    const GameConfig* config = ApplicationManager::configOrNull();
    return assets != nullptr && config != nullptr ? assets->unlockableContentInfoArray(config->theme) : none;
}

// Creates the whole panel in code and fills the same references that Fields exposes. Awake calls
// it before anything reads those references, and only when the buy button is not set.
void ShopPanel::BuildLook()
{
    GameObject& self = gameObject();
    // An existing rect keeps its layout. A new one gets anchors from 0 to 1 and no extra size,
    // which makes it fill its parent.
    if (self.GetComponent<UI::RectTransform>() == nullptr)
    {
        UI::RectTransform* rect = self.AddComponent<UI::RectTransform>();
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    GameObject& look = UI::PopupLook::Stretch(self, "Look").gameObject();
    // Kept inactive until the last step below, so no part of it is live while its components and
    // references are only half set.
    look.SetActive(false);
    // The shop covers the board: its own backdrop takes every touch that no button takes.
    UI::Image* backdrop = UI::PopupLook::Stretch(look, "Background").gameObject().AddComponent<UI::Image>();
    backdrop->color = kBackground;

    // The top part: the home button, the preview and the tabs, sliding down from above the screen.
    UI::MoveAndFadeRectTransform& top =
        MovingPart(look, "Top", glm::vec2(0.0f, 560.0f), glm::vec2(1080.0f, 700.0f), glm::vec2(0.0f, 700.0f));
    GameObject& topObject = top.gameObject();
    m_homeBtn = Ref<UI::PushButton>(
        &RoundIconButton(topObject, "Shop_HomeBtn", "home", glm::vec2(-420.0f, 270.0f), 130.0f));
    UI::Image& previewCard = UI::PopupLook::Card(topObject, "PreviewCard", glm::vec2(0.0f, 30.0f),
                                                 glm::vec2(520.0f), kPlate, 120.0f);
    // The card, the icon and the picture let touches through, so they do not compete with the
    // slide area that covers the same card.
    previewCard.raycastTarget = false;
    GameObject& cardObject = previewCard.gameObject();
    UI::Image* preview = Element(cardObject, "Preview", glm::vec2(0.0f), glm::vec2(380.0f))
                             .gameObject()
                             .AddComponent<UI::Image>();
    preview->raycastTarget = false;
    m_previewImg = Ref<UI::Image>(preview);
    // The camera's picture; its width follows its height when the panel wakes.
    UI::RectTransform& picture =
        Element(cardObject, "PreviewPicture", glm::vec2(0.0f), glm::vec2(300.0f, 500.0f));
    picture.gameObject().AddComponent<UI::RawImage>()->raycastTarget = false;
    m_rawImgTfm = Ref<UI::RectTransform>(&picture);
    // The finger spins the item anywhere on the card.
    GameObject& touch =
        Element(cardObject, "PreviewSlideArea", glm::vec2(0.0f), glm::vec2(520.0f)).gameObject();
    SlideArea* slide = touch.AddComponent<SlideArea>();
    // Both directions are wanted, because LateUpdate adds the horizontal and the vertical drag
    // into one turn.
    slide->horizontalOnly = false;
    m_slideAreaPreview = Ref<SlideArea>(slide);
    // Degrees of turn per unit of drag. This value applies to the look built here; otherwise the
    // field keeps the value it came with.
    m_previewRotSensitivity = 30.0f;
    GameObject& burstObject =
        Element(cardObject, "EquipPS", glm::vec2(0.0f, 60.0f), glm::vec2(10.0f)).gameObject();
    ParticleSystem* burst = burstObject.AddComponent<ParticleSystem>();
    // Called before the lines below, so that the speed, lifetime, particle limit and burst set
    // there have the last word.
    UIConfetti::Configure(*burst);
    burst->main.startSpeed = {350.0f, 800.0f};
    burst->main.startLifetime = {0.8f, 1.4f};
    burst->main.maxParticles = 70;
    // The burst must wait for an equip; RestartEquipFx plays it.
    burst->main.playOnAwake = false;
    // One burst of 50 stays under the limit of 70 set above. RestartEquipFx clears the old
    // particles first, so a quick second burst is not cut short by the first.
    burst->emission.bursts = {{0.0f, 50}};
    burstObject.AddComponent<UIConfetti>();
    m_equipPS = Ref<ParticleSystem>(burst);
    UI::RectTransform& tabs =
        Element(topObject, "Tabs", glm::vec2(0.0f, -290.0f), glm::vec2(1000.0f, 120.0f));
    m_tabBtnParent = Ref<UI::RectTransform>(&tabs);
    UI::HorizontalLayoutGroup* layout = tabs.gameObject().AddComponent<UI::HorizontalLayoutGroup>();
    layout->spacing = 24.0f;
    layout->childAlignment = UI::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    // Off except while a layout is asked for. UpdateTabs changes the sibling order to draw the
    // current tab in front, and a running layout would take that order as a new left to right
    // order.
    layout->SetEnabled(false);
    m_horizontalLayoutGroup = Ref<UI::HorizontalLayoutGroup>(layout);
    UI::Image& soon = UI::PopupLook::Card(tabs.gameObject(), "ComingSoonTab", glm::vec2(0.0f),
                                          glm::vec2(300.0f, 110.0f), kComingSoon, 55.0f);
    soon.raycastTarget = false;
    UI::PopupLook::Label(soon.gameObject(), "Label", "SOON", glm::vec2(0.0f), glm::vec2(260.0f, 80.0f), 40.0f,
                         glm::vec4(1.0f));
    // This card gets no ShopTabBtn and never enters m_tabBtns, so tab indexes do not count it;
    // RefreshTabLayoutCR shows or hides it and moves it to the end.
    m_comingSoonTab = Ref<UI::RectTransform>(soon.gameObject().GetComponent<UI::RectTransform>());
    // The layout moves the tabs' faces only, so their shadows go.
    HideShadow(tabs, "ComingSoonTab");

    // The bottom part: the items, the page navigation and the buy buttons, sliding up from below.
    UI::MoveAndFadeRectTransform& bottom = MovingPart(look, "Bottom", glm::vec2(0.0f, -400.0f),
                                                      glm::vec2(1080.0f, 1100.0f), glm::vec2(0.0f, -1100.0f));
    GameObject& bottomObject = bottom.gameObject();
    GameObject& videoRow =
        Element(bottomObject, "VideoRow", glm::vec2(0.0f, 440.0f), glm::vec2(1000.0f, 220.0f)).gameObject();
    // The same object is kept twice: as the row to switch on and off, and as the parent the video
    // buttons are made under.
    m_bigSkinBtnLineContainer = Ref<GameObject>(&videoRow);
    m_RVSkinBtnParent = Ref<UI::RectTransform>(videoRow.GetComponent<UI::RectTransform>());
    UI::RectTransform& grid =
        Element(bottomObject, "Grid", glm::vec2(0.0f, 130.0f), glm::vec2(1000.0f, 400.0f));
    m_gridSkinBtnParent = Ref<UI::RectTransform>(&grid);

    GameObject& dots =
        Element(bottomObject, "PagePoints", glm::vec2(0.0f, -120.0f), glm::vec2(400.0f, 60.0f)).gameObject();
    m_pagePointManager = Ref<PagePointManager>(dots.AddComponent<PagePointManager>());
    m_leftArrowBtn = Ref<UI::PushButton>(
        &ArrowButton(bottomObject, "Shop_LeftArrowBtn", glm::vec2(-300.0f, -120.0f), true));
    m_rightArrowBtn = Ref<UI::PushButton>(
        &ArrowButton(bottomObject, "Shop_RightArrowBtn", glm::vec2(300.0f, -120.0f), false));

    UI::PushButton& buy =
        UI::PopupLook::Button(bottomObject, "Shop_UnlockRndBtn", "", glm::vec2(0.0f, -300.0f),
                              glm::vec2(560.0f, 170.0f), UI::PopupLook::kAccept);
    // The caption moves right to make room for the coin at the left. It is empty here because
    // UpdateRandomBuyBtn writes the price each time a page is shown.
    buy.m_text->transform().SetLocalPosition(glm::vec3(40.0f, 0.0f, 0.0f));
    CodeIcon(buy.gameObject(), "Coin", "coin", glm::vec2(-170.0f, 0.0f), 96.0f, UI::PopupLook::kStar);
    m_randomBuyBtn = Ref<UI::PushButton>(&buy);
    UI::PushButton& free =
        UI::PopupLook::Button(bottomObject, "Shop_FreeMoneyRVBtn", "", glm::vec2(0.0f, -470.0f),
                              glm::vec2(480.0f, 130.0f), UI::PopupLook::kNeutral);
    // Moved aside for the play icon in the same way; Awake fills in the number of coins.
    free.m_text->transform().SetLocalPosition(glm::vec3(40.0f, 0.0f, 0.0f));
    CodeIcon(free.gameObject(), "Play", "play", glm::vec2(-150.0f, 0.0f), 70.0f, glm::vec4(1.0f));
    m_freeMoneyRVBtn = Ref<UI::PushButton>(&free);
    // These buttons come and go; a shadow left behind would read as a button.
    UI::RectTransform& bottomRect = *bottomObject.GetComponent<UI::RectTransform>();
    for (const char* name :
         {"Shop_LeftArrowBtn", "Shop_RightArrowBtn", "Shop_UnlockRndBtn", "Shop_FreeMoneyRVBtn"})
    {
        HideShadow(bottomRect, name);
    }
    m_containerMoveArray = {Ref<UI::MoveAndFadeRectTransform>(&top),
                            Ref<UI::MoveAndFadeRectTransform>(&bottom)};

    m_blockClickGO = Ref<GameObject>(&UI::PopupLook::ClickBlocker(self));
    look.SetActive(true);
}

// Makes one tab per catalogue entry. The entry's index serves as the tab number and is cast to
// UnlockableContentType throughout the panel, so the catalogue must list its categories in the
// order of that enum.
void ShopPanel::BuildTabs()
{
    UI::RectTransform* parent = m_tabBtnParent.get();
    if (parent == nullptr)
    {
        return;
    }
    // With an empty catalogue the loop makes no tabs, and only the layout pass at the end runs.
    const auto& catalogue = Catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
    {
        const int tab = static_cast<int>(i);
        // The tab button template: a rounded pill with the category's icon and name.
        UI::PushButton& button =
            UI::PopupLook::Button(parent->gameObject(), "Shop_Tab_" + TypeName(tab) + "Btn", TabCaption(tab),
                                  glm::vec2(0.0f), glm::vec2(300.0f, 110.0f), kTab);
        button.m_text->color = UI::PopupLook::kInk;
        button.m_text->effect = UI::TextEffect::None;
        button.m_text->transform().SetLocalPosition(glm::vec3(36.0f, 0.0f, 0.0f));
        UI::Image* icon = Element(button.gameObject(), "TabIcon", glm::vec2(-106.0f, 0.0f), glm::vec2(76.0f))
                              .gameObject()
                              .AddComponent<UI::Image>();
        icon->raycastTarget = false;
        ShopTabBtn* tabBtn = button.gameObject().AddComponent<ShopTabBtn>();
        tabBtn->m_pushBtn = Ref<UI::PushButton>(&button);
        tabBtn->m_imgArray = {Ref<UI::Image>(icon)};
        tabBtn->Init(tab);
        // Until the catalogue draws tab icons the tab shows its category's first item.
        if (!catalogue[i].unlockableContentArray.empty() && catalogue[i].tabIcon.empty())
        {
            icon->spriteName = catalogue[i].unlockableContentArray.front().icon;
            // An empty icon name gives no sprite rather than a lookup of an empty name.
            icon->sprite = icon->spriteName.empty() ? nullptr : TextureLibrary::Find(icon->spriteName.name);
        }
        // The handler holds a bare pointer to the panel, so the subscription has to end before the
        // panel does. OnDestroy clears the list that keeps it.
        m_subscriptions.push_back(tabBtn->onClick.Subscribe([this](int index) { OnClickTabBtn(index); }));
        m_tabBtns.push_back(Ref<ShopTabBtn>(tabBtn));
        HideShadow(*parent, button.gameObject().name());
    }
    if (UI::HorizontalLayoutGroup* layout = m_horizontalLayoutGroup.get())
    {
        // Places the tabs once, right away, and switches the layout off again. RefreshTabLayoutCR
        // repeats this each time the panel is enabled.
        layout->SetEnabled(true);
        layout->SetLayout();
        layout->SetEnabled(false);
    }
}

// The order matters: the look provides the parent for the tabs and the buttons to bind, the
// catalogue is split before the first page count is read, and the base class wakes last, when all
// of that is in place.
void ShopPanel::Awake()
{
    // The buy button stands for the whole look: if it is already set, none of BuildLook runs and
    // the other references are used as they are.
    if (!m_randomBuyBtn)
    {
        BuildLook();
    }
    BuildTabs();
    // Connects a button to a member function. A button that is not set is skipped, so a look may
    // leave some of them out.
    auto bind = [this](const Ref<UI::PushButton>& button, void (ShopPanel::*action)())
    {
        if (UI::PushButton* b = button.get())
        {
            m_subscriptions.push_back(b->onClick.Subscribe([this, action] { (this->*action)(); }));
        }
    };
    bind(m_leftArrowBtn, &ShopPanel::OnClickLeftArrow);
    bind(m_rightArrowBtn, &ShopPanel::OnClickRightArrow);
    bind(m_randomBuyBtn, &ShopPanel::OnClickRandomBuy);
    bind(m_freeMoneyRVBtn, &ShopPanel::OnClickFreeMoney);
    bind(m_homeBtn, &ShopPanel::OnClickHome);
    if (UI::PushButton* free = m_freeMoneyRVBtn.get())
    {
        const GameConfig* config = ApplicationManager::configOrNull();
        // Shows the same config value that OnClickFreeMoney pays out, with 0 in both places when
        // there is no config.
        free->SetText("+" + std::to_string(config != nullptr ? config->ui.softGainWithFreeRV : 0));
        free->AdButton = true;
    }
    // These three events belong to classes, not to an object of this panel, and can fire while the
    // panel is hidden or gone. Keeping the subscriptions in the list lets OnDestroy end them.
    m_subscriptions.push_back(SkinBtn::SetCanClickAction.Subscribe([this](bool can) { SetCanClick(can); }));
    m_subscriptions.push_back(SkinBtn::OnClickFxSkinBtn.Subscribe([this] { RestartFxPreview(); }));
    m_subscriptions.push_back(GameDatas::onEquipUnlockableContent.Subscribe(
        [this](const UnlockableContent& content) { OnEquipUpdateInstantiatedPreviewItem(content); }));
    const auto& catalogue = Catalogue();
    // The three lists run in parallel, one entry per tab, and are emptied first so that a tab
    // number stays a valid index into each of them.
    m_shopTabContentArray.clear();
    m_classic_assets.clear();
    m_RV_assets.clear();
    for (const UnlockableContentInfo& category : catalogue)
    {
        m_shopTabContentArray.emplace_back(category, m_btnCountPerPage);
        m_classic_assets.push_back(m_shopTabContentArray.back().m_classic_Assets);
        m_RV_assets.push_back(m_shopTabContentArray.back().m_RV_Assets);
    }
    m_currentTabIndex = 0;
    // With no categories the page count is 0, which makes the arrow handlers return early.
    m_currentTabPageCount = m_shopTabContentArray.empty() ? 0 : m_shopTabContentArray.front().pageCount;
    BuildPreview();
    AUIPanel::Awake();
}

// Makes the rig unless one is already set, which is why the rest of the method may use it without
// a check, then decides whether the camera picture or the plain icon is shown.
void ShopPanel::BuildPreview()
{
    const auto& catalogue = Catalogue();
    if (!m_shopPreviewContainer)
    {
        // The rig stands in the scene itself, far from the board; it goes with the panel.
        m_shopPreviewContainer =
            Ref<ShopPreviewContainer>(&ShopPreviewContainer::Build(runtime(), catalogue));
    }
    // One empty slot per tab, for the model or effect last placed in the rig for that tab.
    m_notOnCharacterItemPreviewGOArray.assign(catalogue.size(), Ref<GameObject>());
    // Without a renderer there is no picture: the item's icon stands in.
    const bool drawn = runtime().SystemOrNull<RenderSystem>() != nullptr;
    if (UI::RectTransform* picture = m_rawImgTfm.get())
    {
        // A square picture: as wide as it is high.
        picture->sizeDelta.x = picture->rect().size.y;
        if (auto* raw = picture->gameObject().GetComponent<UI::RawImage>())
        {
            raw->texture = m_shopPreviewContainer->picture();
        }
        picture->gameObject().SetActive(drawn);
    }
    if (UI::Image* icon = m_previewImg.get())
    {
        // The opposite of the picture's condition, so the two never lie on top of each other; the
        // icon also steps in when there is no picture element.
        icon->gameObject().SetActive(!drawn || !m_rawImgTfm);
    }
}

void ShopPanel::OnEnable()
{
    SetPreviewActive(true);
    StartCoroutine(RefreshTabLayoutCR());
}

void ShopPanel::OnDisable()
{
    // A panel switched off without its hide loses its sequences all the same.
    StopFxPreview();
    SetPreviewActive(false);
}

// Ends the event handlers first so none can reach a dying panel, then the tweens, which act on
// objects that are about to go. The rig is not a child of the panel and would stay in the scene if
// it were not destroyed here.
void ShopPanel::OnDestroy()
{
    m_subscriptions.clear();
    m_previewPunch.Kill();
    m_camPosTween.Kill();
    m_camRotTween.Kill();
    if (ShopPreviewContainer* rig = m_shopPreviewContainer.get();
        rig != nullptr && !rig->gameObject().destroyRequested())
    {
        runtime().Destroy(rig->gameObject());
    }
}

void ShopPanel::SetPreviewActive(bool active)
{
    // The rig may already be marked for destruction while its reference still resolves, for
    // instance when both go down together, so it is checked before it is touched.
    if (ShopPreviewContainer* rig = m_shopPreviewContainer.get();
        rig != nullptr && !rig->gameObject().destroyRequested())
    {
        rig->gameObject().SetActive(active);
    }
}

// Lays the tabs out again after the panel is enabled, in steps with two frames between them, so
// that changes of activity and order have taken hold before the layout measures the row.
Coroutine ShopPanel::RefreshTabLayoutCR()
{
    if (UI::RectTransform* soon = m_comingSoonTab.get())
    {
        soon->gameObject().SetActive(m_showComingSoonTab);
    }
    co_await NextFrame();
    co_await NextFrame();
    // UpdateTabs may have moved the current tab to the end: with three tabs and tab 0 current the
    // order is 1, 2, 0. Numbering them from 0 restores the reading order, and the hidden shadows,
    // which are children too, fall behind the tabs.
    std::size_t index = 0;
    for (const auto& tab : m_tabBtns)
    {
        if (ShopTabBtn* button = tab.get())
        {
            button->transform().SetSiblingIndex(index++);
        }
    }
    if (UI::RectTransform* soon = m_comingSoonTab.get(); soon != nullptr && m_tabBtnParent)
    {
        // The last place is childCount - 1, after the tabs and their shadows, so the card ends up
        // at the right end of the row.
        soon->transform().SetSiblingIndex(m_tabBtnParent->transform().childCount() - 1);
    }
    co_await NextFrame();
    co_await NextFrame();
    if (UI::HorizontalLayoutGroup* layout = m_horizontalLayoutGroup.get())
    {
        layout->SetEnabled(true);
        layout->SetLayout();
    }
    co_await NextFrame();
    co_await NextFrame();
    if (UI::HorizontalLayoutGroup* layout = m_horizontalLayoutGroup.get())
    {
        // Off again after two frames, so that UpdateTabs can raise a tab without the row being
        // rearranged.
        layout->SetEnabled(false);
    }
}

void ShopPanel::SetMoneyBarVisible(bool visible)
{
    // Does nothing without a UI manager or when the scene has no such canvas, so the shop also
    // works where there is no money bar.
    if (UI::AUIManager* ui = UIManager(); ui != nullptr && ui->HasTopCanvas(kMoneyTopCanvas))
    {
        if (visible)
        {
            ui->ShowTopCanvas(kMoneyTopCanvas);
        }
        else
        {
            ui->HideTopCanvas(kMoneyTopCanvas);
        }
    }
}

// Fills the page while the panel is still out of view, then lets the base class slide it in. The
// delay is waited for here and passed on as 0, otherwise it would be served twice.
Coroutine ShopPanel::ShowPanelCR(float delay, bool instant)
{
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    SetMoneyBarVisible(true);
    CreateAndShowPage(m_currentTabIndex);
    // No camera travel on opening: the view starts at the current tab's target.
    ReplaceCam(true);
    // Presses wait for the end of the slide in.
    SetCanClick(instant);
    co_await AUIPanel::ShowPanelCR(0.0f, instant);
}

// Blocks clicks before the delay rather than after it, so nothing can be bought or opened while
// the panel waits to leave. As in ShowPanelCR, the base class gets a delay of 0.
Coroutine ShopPanel::HidePanelCR(float delay, bool instant)
{
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    // The money bar stays: the main menu, where the home button leads, shows it too.
    co_await AUIPanel::HidePanelCR(0.0f, instant);
}

// Clears what only a visible shop needs: the page's buttons, the tweens, the effect loop and the
// rig. The next show builds the page anew. OnDisable stops the loop and the rig once more, which
// does no harm because both calls can be repeated.
void ShopPanel::OnHideFinished()
{
    DestroyBtns();
    m_previewPunch.Kill();
    m_camPosTween.Kill();
    m_camRotTween.Kill();
    StopFxPreview();
    SetPreviewActive(false);
    // Deactivating the panel stops its timed sequences.
    AUIPanel::OnHideFinished();
}

// Works out the price from the number of unlocked items in the category, whatever their claim
// type. Without game data, or for a tab outside the catalogue, it returns 0, so callers must check
// that something is left to buy before they treat 0 as a price.
std::int32_t ShopPanel::RandomUnlockPrice(int tab)
{
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    const GameConfig* config = ApplicationManager::configOrNull();
    const GameDatas* datas = ApplicationManager::datasOrNull();
    if (assets == nullptr || config == nullptr || datas == nullptr || tab < 0)
    {
        return 0;
    }
    const auto& catalogue = assets->unlockableContentInfoArray(config->theme);
    if (static_cast<std::size_t>(tab) >= catalogue.size())
    {
        return 0;
    }
    const UnlockableContentInfo& category = catalogue[static_cast<std::size_t>(tab)];
    const auto type = static_cast<UnlockableContentType>(tab);
    std::int32_t owned = 0;
    for (std::size_t i = 0; i < category.unlockableContentArray.size(); ++i)
    {
        owned += datas->IsContentUnlocked(type, static_cast<std::int32_t>(i)) ? 1 : 0;
    }
    // With 0 or 1 items unlocked the first price applies, from the second on the classic price.
    return owned < 2 ? category.firstBuyPrice : category.classicBuyPrice;
}

// The one way to change tab or page. It stores the tab, brings the page index into range and
// refreshes every part that depends on them. A tab outside the list is ignored and leaves the
// present page as it is.
void ShopPanel::CreateAndShowPage(int tab)
{
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_shopTabContentArray.size())
    {
        return;
    }
    m_currentTabIndex = tab;
    m_currentTabPageCount = m_shopTabContentArray[static_cast<std::size_t>(tab)].pageCount;
    // Keeps the index within the tab's pages: index 4 with 3 pages becomes 2. With no pages the
    // upper bound would be -1, so it is raised to 0, which clamp needs for a valid range.
    m_currentPageIndex = std::clamp(m_currentPageIndex, 0, std::max(m_currentTabPageCount - 1, 0));
    ResetPreview();
    // Clicks are on after every page change; a caller that wants them blocked has to switch them
    // off afterwards, as ShowPanelCR does.
    SetCanClick(true);
    CreateBtns();
    UpdateRandomBuyBtn();
    UpdateTabs();
    UpdatePageNavigation();
}

void ShopPanel::DestroyBtns()
{
    for (const auto& button : m_skinBtns)
    {
        if (SkinBtn* skin = button.get())
        {
            // Hidden at once, so the old button can neither be seen nor pressed next to the new
            // page while its destruction is pending.
            skin->gameObject().SetActive(false);
            runtime().Destroy(skin->gameObject());
        }
    }
    m_skinBtns.clear();
}

// Replaces the page's buttons from the stored tab and page index. It does not check the tab itself
// but relies on CreateAndShowPage having done so.
void ShopPanel::CreateBtns()
{
    DestroyBtns();
    const ShopTabContent& content = m_shopTabContentArray[static_cast<std::size_t>(m_currentTabIndex)];
    const std::size_t page = static_cast<std::size_t>(m_currentPageIndex);
    const std::size_t perPage = static_cast<std::size_t>(std::max(m_btnCountPerPage, 1));
    const std::string typeName = TypeName(m_currentTabIndex);
    const ApplicationConfig* app = appConfig();
    // Items unlocked by video are offered only when ads are enabled; without them the whole row
    // stays hidden.
    const bool ads = app != nullptr && app->enableAds;

    // Makes one button and records it in m_skinBtns, where OnClickRandomBuy looks for it and
    // DestroyBtns finds it again. The name carries the position in the whole list, not on the
    // page, so with 10 per page the second page starts at number 10.
    auto make = [&](UI::RectTransform& parent, const UnlockableContent& item, std::size_t position,
                    glm::vec2 at, glm::vec2 size, const char* suffix)
    {
        const std::string name = "Shop_" + typeName + std::to_string(position) + suffix;
        SkinBtn& skin = SkinBtn::Create(parent.gameObject(), name, at, size);
        skin.m_pushBtn->gameObject().SetName(name);
        skin.gameObject().SetActive(true);
        skin.SetButtonInfo(item, UIManager());
        m_skinBtns.push_back(Ref<SkinBtn>(&skin));
    };

    // The page has video items only if the list reaches past the items of the earlier pages; a
    // list that ends exactly at the page's start leaves the row hidden.
    const bool videoRow = ads && content.m_RV_Assets.size() > kVideoItemsPerPage * page;
    if (GameObject* row = m_bigSkinBtnLineContainer.get())
    {
        row->SetActive(videoRow);
    }
    if (UI::RectTransform* parent = m_RVSkinBtnParent.get(); parent != nullptr && videoRow)
    {
        for (std::size_t k = 0; k < kVideoItemsPerPage; ++k)
        {
            const std::size_t position = kVideoItemsPerPage * page + k;
            if (position < content.m_RV_Assets.size())
            {
                // The step is 400 + 30 = 430, so k = 0 gives x = -215 and k = 1 gives 215, a pair
                // centred in the row.
                const float x = (static_cast<float>(k) - 0.5f) * (kVideoButton.x + 30.0f);
                make(*parent, content.m_RV_Assets[position], position, glm::vec2(x, 0.0f), kVideoButton,
                     "Btn_RV");
            }
        }
    }
    // With 10 per page and 20 items, page 2 gives 20 > 20, which is false, and the grid is hidden;
    // a 21st item would show it with one button.
    const bool gridShown = content.m_classic_Assets.size() > perPage * page;
    if (UI::RectTransform* parent = m_gridSkinBtnParent.get())
    {
        parent->gameObject().SetActive(gridShown);
        for (std::size_t k = 0; gridShown && k < perPage; ++k)
        {
            const std::size_t position = perPage * page + k;
            if (position >= content.m_classic_Assets.size())
            {
                break;
            }
            const float column = static_cast<float>(k % kGridColumns);
            const float line = static_cast<float>(k / kGridColumns);
            const glm::vec2 at((column - 0.5f * (kGridColumns - 1)) * kGridStep, 100.0f - line * kGridStep);
            make(*parent, content.m_classic_Assets[position], position, at, kGridButton, "Btn");
        }
    }
}

// Shows the price and decides between buying and earning: the buy button stays visible but cannot
// be pressed while the balance is too low, and just then the free coins button appears. Both
// vanish when the category has nothing left to unlock at random.
void ShopPanel::UpdateRandomBuyBtn()
{
    UI::PushButton* buy = m_randomBuyBtn.get();
    UI::PushButton* free = m_freeMoneyRVBtn.get();
    const GameDatas* datas = gameData();
    const auto type = static_cast<UnlockableContentType>(m_currentTabIndex);
    if (datas == nullptr || datas->RandomUnlockableContentRemainingCount(type) <= 0)
    {
        if (buy != nullptr)
        {
            buy->gameObject().SetActive(false);
        }
        if (free != nullptr)
        {
            free->gameObject().SetActive(false);
        }
        return;
    }
    m_currentPrice = RandomUnlockPrice(m_currentTabIndex);
    // The whole balance counts, so a balance past 2^31 coins never reads as a debt.
    const bool affordable = static_cast<std::int64_t>(m_currentPrice) <= Balance();
    if (buy != nullptr)
    {
        // Names the button after the category on show. BuildLook has hidden the shadow by then, so
        // its lookup by the first name is not disturbed.
        buy->gameObject().SetName("Shop_UnlockRndBtn_" + TypeName(m_currentTabIndex));
        buy->SetText(std::to_string(m_currentPrice));
        buy->gameObject().SetActive(true);
        buy->SetInteractable(affordable);
    }
    if (free != nullptr)
    {
        free->gameObject().SetActive(!affordable);
    }
}

void ShopPanel::UpdateTabs()
{
    for (std::size_t i = 0; i < m_tabBtns.size(); ++i)
    {
        if (ShopTabBtn* tab = m_tabBtns[i].get())
        {
            const bool current = static_cast<int>(i) == m_currentTabIndex;
            // The current tab cannot be pressed, since a press would throw the player back to page
            // 0 of the same tab.
            tab->SetInteractable(!current);
            // The current tab is drawn in front of the others.
            if (current && m_tabBtnParent)
            {
                tab->transform().SetSiblingIndex(m_tabBtnParent->transform().childCount() - 1);
            }
        }
    }
}

// Hides the left arrow on the first page and the right arrow on the last. With no pages the index
// is 0 and the test 0 < -1 fails, so both are hidden.
void ShopPanel::UpdatePageNavigation()
{
    if (UI::PushButton* left = m_leftArrowBtn.get())
    {
        left->gameObject().SetActive(m_currentPageIndex != 0);
    }
    if (UI::PushButton* right = m_rightArrowBtn.get())
    {
        right->gameObject().SetActive(m_currentPageIndex < m_currentTabPageCount - 1);
    }
    if (PagePointManager* dots = m_pagePointManager.get())
    {
        // The count goes first, because it makes the dots that the index then marks.
        dots->SetPageCount(m_currentTabPageCount);
        dots->SetPageIndex(m_currentPageIndex);
    }
}

// An unknown tab counts as worn by the character, the case in which UpdateInstantiatedPreviewItem
// places nothing in the rig.
UnlockableContentInstantiationType ShopPanel::InstantiationType(int tab) const
{
    const auto& catalogue = Catalogue();
    return tab >= 0 && static_cast<std::size_t>(tab) < catalogue.size()
               ? catalogue[static_cast<std::size_t>(tab)].unlockableContentInstantiationType
               : UnlockableContentInstantiationType::ON_CHARACTER;
}

// Moves the preview camera to the current tab's target, at once or over the rig's tween time. It
// reads m_currentTabIndex, so it must be called after CreateAndShowPage has stored the new tab.
void ShopPanel::ReplaceCam(bool instant)
{
    // Ends a running travel first, even before a jump, since an old tween would go on pulling the
    // camera to the former target.
    m_camPosTween.Kill();
    m_camRotTween.Kill();
    ShopPreviewContainer* rig = m_shopPreviewContainer.get();
    if (rig == nullptr || m_currentTabIndex < 0 ||
        static_cast<std::size_t>(m_currentTabIndex) >= rig->camTargetTfmArray.size())
    {
        return;
    }
    GameObject* eye = rig->previewCameraTfm.get();
    GameObject* target = rig->camTargetTfmArray[static_cast<std::size_t>(m_currentTabIndex)].get();
    if (eye == nullptr || target == nullptr)
    {
        return;
    }
    Transform& camera = eye->transform();
    const Transform& to = target->transform();
    if (instant)
    {
        camera.SetPositionAndRotation(to.position(), to.rotation());
        return;
    }
    m_camPosTween = DOMove(camera, to.position(), rig->camTweenDuration);
    m_camPosTween.SetEase(Ease::OutQuad);
    // Same duration and easing as the move, so position and angle arrive together.
    m_camRotTween = DORotate(camera, to.eulerAngles(), rig->camTweenDuration);
    m_camRotTween.SetEase(Ease::OutQuad);
}

// Prepares the rig for the current tab: hides the parents of the free-standing items, picks the
// turntable that LateUpdate turns and sets the other turntables straight. The chosen turntable
// keeps its angle, so turning a page within a tab does not make the item jump.
void ShopPanel::ResetPreview()
{
    ShopPreviewContainer* rig = m_shopPreviewContainer.get();
    if (rig == nullptr)
    {
        return;
    }
    // Drops a pause left from an earlier drag, so the item turns by itself straight away.
    m_currentBlocRotTimer = 0.0f;
    for (const Ref<GameObject>& parent : rig->notOnCharacterItemPreviewParentArray)
    {
        if (GameObject* object = parent.get())
        {
            object->SetActive(false);
        }
    }
    const auto tab = static_cast<std::size_t>(m_currentTabIndex);
    auto identity = [](const Ref<GameObject>& turntable)
    {
        if (GameObject* object = turntable.get())
        {
            // The quaternion takes w first, so this is no rotation.
            object->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    };
    if (InstantiationType(m_currentTabIndex) == UnlockableContentInstantiationType::ON_CHARACTER)
    {
        m_currentRotTfm = rig->charaPreviewRotTfm;
        for (const Ref<GameObject>& turntable : rig->notOnCharacterItemPreviewRotTfmArray)
        {
            identity(turntable);
        }
        return;
    }
    if (tab < rig->notOnCharacterItemPreviewParentArray.size())
    {
        if (GameObject* parent = rig->notOnCharacterItemPreviewParentArray[tab].get())
        {
            parent->SetActive(true);
        }
    }
    m_currentRotTfm = tab < rig->notOnCharacterItemPreviewRotTfmArray.size()
                          ? rig->notOnCharacterItemPreviewRotTfmArray[tab]
                          : Ref<GameObject>();
    identity(rig->charaPreviewRotTfm);
    for (std::size_t i = 0; i < rig->notOnCharacterItemPreviewRotTfmArray.size(); ++i)
    {
        if (i != tab)
        {
            identity(rig->notOnCharacterItemPreviewRotTfmArray[i]);
        }
    }
    // Puts the equipped item of this category on show without the burst, as nothing has been
    // equipped just now. It runs on every page change too, so the model is made anew each time.
    if (const GameDatas* datas = gameData())
    {
        if (const UnlockableContent* current =
                datas->GetCurrentUnlockableContent(static_cast<UnlockableContentType>(m_currentTabIndex)))
        {
            UpdateInstantiatedPreviewItem(*current, false);
        }
    }
}

// Turns the chosen turntable in one of three ways: by the finger while it touches, not at all
// while the pause after a touch runs, and by itself after that.
void ShopPanel::LateUpdate()
{
    GameObject* turntable = m_currentRotTfm.get();
    if (turntable == nullptr)
    {
        return;
    }
    Transform& rot = turntable->transform();
    const SlideArea* slide = m_slideAreaPreview.get();
    if (slide != nullptr && slide->touchCount() > 0)
    {
        // The frame's drag as the touch area hands it out (its Update has run by now).
        const glm::vec2 drag = slide->delta();
        // A drag is already a distance per frame, so it is not scaled by the frame time. With a
        // sensitivity of 30, a drag of (0.2, 0.1) turns the item by -9 degrees.
        m_manuallyRotation = glm::vec3(0.0f, -(drag.x + drag.y) * m_previewRotSensitivity, 0.0f);
        rot.SetLocalEulerAngles(rot.localEulerAngles() + m_manuallyRotation);
        // Set anew on every touched frame, so the pause is counted from the moment the finger
        // lifts.
        m_currentBlocRotTimer = m_autoRotDelay;
    }
    else if (m_currentBlocRotTimer > 0.0f)
    {
        m_currentBlocRotTimer -= Time::deltaTime;
    }
    else
    {
        rot.Rotate(m_previewRotationSpeed * Time::deltaTime, Space::Self);
    }
}

void ShopPanel::OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content)
{
    UpdateInstantiatedPreviewItem(content, true);
}

// Shows an item in the preview in the way its category asks for. ResetPreview calls it for the
// item already equipped, the equip event for a new one, and only the latter asks for the burst.
void ShopPanel::UpdateInstantiatedPreviewItem(const UnlockableContent& content, bool playEquipFX)
{
    // Equip events also arrive while the shop is hidden. They can be skipped, because ResetPreview
    // reads the equipped item when a page is next shown.
    if (!gameObject().activeInHierarchy())
    {
        return;
    }
    const int tab = static_cast<int>(content.unlockableContentType);
    if (UI::Image* preview = m_previewImg.get(); preview != nullptr && tab == m_currentTabIndex)
    {
        preview->spriteName = content.icon;
        preview->sprite = content.icon.empty() ? nullptr : TextureLibrary::Find(content.icon.name);
    }
    ShopPreviewContainer* rig = m_shopPreviewContainer.get();
    const auto index = static_cast<std::size_t>(tab);
    switch (InstantiationType(tab))
    {
    case UnlockableContentInstantiationType::FREE_ITEM:
    {
        if (rig == nullptr || index >= rig->notOnCharacterItemPreviewParentArray.size() ||
            index >= m_notOnCharacterItemPreviewGOArray.size())
        {
            break;
        }
        if (GameObject* previous = m_notOnCharacterItemPreviewGOArray[index].get())
        {
            // Hidden before it is destroyed, so the old and the new model are not seen inside each
            // other.
            previous->SetActive(false);
            runtime().Destroy(*previous);
        }
        // Emptied before the template is looked up, so a failed lookup leaves an empty slot and
        // not a reference to the destroyed model.
        m_notOnCharacterItemPreviewGOArray[index].reset();
        const TemplateLibrary* library = TemplateLibrary::Current();
        const ObjectTemplate* model =
            library != nullptr ? library->Find(content.contentToLoad.name) : nullptr;
        GameObject* parent = rig->notOnCharacterItemPreviewParentArray[index].get();
        if (model == nullptr || parent == nullptr)
        {
            Log::Error(typeName(), "UpdateInstantiatedPreviewItem() - no template \"" +
                                       content.contentToLoad.name + "\" to preview");
            break;
        }
        GameObject& copy = runtime().Instantiate(*model, parent);
        m_notOnCharacterItemPreviewGOArray[index] = copy.ref();
        StartCoroutine(SetShopLayerCR(copy.ref()));
        break;
    }
    case UnlockableContentInstantiationType::FX:
        m_currentSelectedFx = content;
        if (m_fxPreviewRunning)
        {
            // The loop is already running and reads the selected effect at each spawn, so clearing
            // the timer is enough to bring the new effect up without waiting out the interval.
            m_fxTimer = 0.0f;
        }
        else
        {
            m_fxPreview = StartCoroutine(FxPreviewCR());
        }
        // Leaves the method here, so effects do not get the burst that the other cases reach
        // below.
        return;
    case UnlockableContentInstantiationType::ON_CHARACTER:
        // The rig's character follows the equip event itself.
        break;
    }
    if (playEquipFX)
    {
        RestartEquipFx();
    }
}

// Plays the burst and gives the visible preview a short punch in scale. Both start from scratch,
// so equipping several items quickly does not pile them up.
void ShopPanel::RestartEquipFx()
{
    if (ParticleSystem* burst = m_equipPS.get())
    {
        burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        burst->Play();
    }
    Transform* picture = m_rawImgTfm ? &m_rawImgTfm->transform() : nullptr;
    // The icon takes the punch when the camera picture is switched off or not there.
    if (picture == nullptr || !m_rawImgTfm->gameObject().activeSelf())
    {
        picture = m_previewImg ? &m_previewImg->transform() : nullptr;
    }
    if (picture != nullptr && picture->gameObject().activeInHierarchy())
    {
        m_previewPunch.Kill();
        // A punch cut off halfway leaves an odd scale, and the next one would start from it; back
        // to 1 first, so the preview cannot grow or shrink over time.
        picture->SetLocalScale(glm::vec3(1.0f));
        m_previewPunch = DOPunchScale(*picture, glm::vec3(0.15f), 0.4f, 4, 0.4f);
    }
}

// Sets the layer one frame after the copy was made. It takes a reference rather than a pointer
// because the copy may be replaced and destroyed during that frame.
Coroutine ShopPanel::SetShopLayerCR(Ref<GameObject> object)
{
    co_await NextFrame();
    if (GameObject* copy = object.get())
    {
        ShopPreviewContainer::SetShopLayer(*copy);
    }
}

// Can be called at any time and more than once: a loop that is not running is not stopped again,
// and the handle and flag end up cleared either way.
void ShopPanel::StopFxPreview()
{
    if (m_fxPreviewRunning)
    {
        StopCoroutine(m_fxPreview);
    }
    m_fxPreview = CoroutineHandle();
    m_fxPreviewRunning = false;
}

// Spawns the selected effect again and again while an effect tab is on show. The first one comes
// after 0.3 seconds plus one full interval, unless a new choice clears the timer in the meantime.
Coroutine ShopPanel::FxPreviewCR()
{
    m_fxPreviewRunning = true;
    co_await WaitForSeconds(0.3f);
    m_fxTimer = m_previewFxSpawnFrq;
    // Checked every frame, so switching to a tab of another kind ends the loop without a call to
    // StopFxPreview.
    while (InstantiationType(m_currentTabIndex) == UnlockableContentInstantiationType::FX &&
           gameObject().activeInHierarchy())
    {
        if (m_fxTimer > 0.0f)
        {
            m_fxTimer -= Time::deltaTime;
        }
        else
        {
            m_fxTimer = m_previewFxSpawnFrq;
            ShopPreviewContainer* rig = m_shopPreviewContainer.get();
            const auto index = static_cast<std::size_t>(m_currentTabIndex);
            const TemplateLibrary* library = TemplateLibrary::Current();
            // Looked up at each spawn and not once before the loop, so a newly equipped effect is
            // picked up while the loop runs.
            const ObjectTemplate* effect =
                library != nullptr ? library->Find(m_currentSelectedFx.contentToLoad.name) : nullptr;
            GameObject* parent = rig != nullptr && index < rig->notOnCharacterItemPreviewParentArray.size()
                                     ? rig->notOnCharacterItemPreviewParentArray[index].get()
                                     : nullptr;
            if (effect != nullptr && parent != nullptr && index < m_notOnCharacterItemPreviewGOArray.size())
            {
                // The previous effect plays out on its own.
                GameObject& shown = runtime().Instantiate(*effect, parent);
                m_notOnCharacterItemPreviewGOArray[index] = shown.ref();
                StartCoroutine(SetShopLayerCR(shown.ref()));
            }
        }
        co_await NextFrame();
    }
    // Marks the natural end, so the next effect request starts a new loop instead of only clearing
    // the timer of a finished one.
    m_fxPreviewRunning = false;
    m_fxPreview = CoroutineHandle();
}

void ShopPanel::OnClickTabBtn(int tab)
{
    if (!CanClick())
    {
        return;
    }
    m_currentPageIndex = 0;
    // Read before CreateAndShowPage, which overwrites the current tab; afterwards the old category
    // could no longer be told.
    const bool wasOnCharacter =
        InstantiationType(m_currentTabIndex) == UnlockableContentInstantiationType::ON_CHARACTER;
    CreateAndShowPage(tab);
    // Between two categories worn by the character the camera jumps; otherwise it travels.
    ReplaceCam(wasOnCharacter &&
               InstantiationType(m_currentTabIndex) == UnlockableContentInstantiationType::ON_CHARACTER);
}

void ShopPanel::OnClickRightArrow()
{
    if (!CanClick() || m_currentTabPageCount <= 0)
    {
        return;
    }
    // Wraps around: with 3 pages, page 2 is followed by page 0.
    m_currentPageIndex = m_currentPageIndex + 1 >= m_currentTabPageCount ? 0 : m_currentPageIndex + 1;
    CreateAndShowPage(m_currentTabIndex);
}

void ShopPanel::OnClickLeftArrow()
{
    if (!CanClick() || m_currentTabPageCount <= 0)
    {
        return;
    }
    // Wraps the other way: from page 0 of 3 to page 2. The check above matters here, since a count
    // of 0 would give page -1.
    m_currentPageIndex = m_currentPageIndex <= 0 ? m_currentTabPageCount - 1 : m_currentPageIndex - 1;
    CreateAndShowPage(m_currentTabIndex);
}

// Takes the price, unlocks a random item of the current category, turns to the page that holds it
// and lets its button play the unlock and equip it.
void ShopPanel::OnClickRandomBuy()
{
    GameDatas* datas = gameData();
    if (!CanClick() || datas == nullptr)
    {
        return;
    }
    const auto type = static_cast<UnlockableContentType>(m_currentTabIndex);
    const std::int32_t price = RandomUnlockPrice(m_currentTabIndex);
    // The button may be pressed in the frame the balance dropped: the price is checked again.
    if (datas->RandomUnlockableContentRemainingCount(type) <= 0 ||
        static_cast<std::int64_t>(price) > Balance())
    {
        UpdateRandomBuyBtn();
        return;
    }
    // A negative price cast to unsigned would become an enormous sum, so it is raised to 0 first.
    ApplicationManager::RemoveSoftCurrency(static_cast<std::uint64_t>(std::max(price, 0)));
    const UnlockableContent* unlocked = datas->UnlockRandomUnlockableContent(type, 0);
    // Saved once after both steps, so the stored data holds the payment together with the unlock.
    ApplicationManager::SaveGameDatas();
    if (unlocked == nullptr)
    {
        UpdateRandomBuyBtn();
        return;
    }
    const std::int32_t index = datas->GetContentIndex(*unlocked);
    const auto& grid = m_shopTabContentArray[static_cast<std::size_t>(m_currentTabIndex)].m_classic_Assets;
    std::int32_t position = -1;
    // Searches by catalogue index, because the grid list is grouped by claim type and its
    // positions differ from the catalogue's.
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        if (datas->GetContentIndex(grid[i]) == index)
        {
            position = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (position < 0)
    {
        Log::Error(typeName(), kNotInListsError);
        return;
    }
    // Position 13 with 10 buttons per page is on page 1, counted from 0. The lower limit of 1
    // guards the division.
    m_currentPageIndex = position / std::max(m_btnCountPerPage, 1);
    CreateAndShowPage(m_currentTabIndex);
    // The list was refilled by CreateAndShowPage just above, so it holds the buttons of the item's
    // own page.
    for (const auto& button : m_skinBtns)
    {
        if (SkinBtn* skin = button.get(); skin != nullptr && skin->CompareItem(*unlocked))
        {
            skin->UnlockFxAndEquipNewItem();
            UpdateRandomBuyBtn();
            return;
        }
    }
    Log::Error(typeName(), kNotInPageError);
    UpdateRandomBuyBtn();
}

void ShopPanel::OnClickFreeMoney()
{
    if (!CanClick())
    {
        return;
    }
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // The video may end after the panel is gone, so the callback keeps a reference it can test
    // instead of the panel's address.
    Ref<ShopPanel> self = ref<ShopPanel>();
    scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            // The callback may report other events too; coins are given for the reward alone.
            if (event != RewardedVideoEvent::Rewarded)
            {
                return;
            }
            const GameConfig* config = ApplicationManager::configOrNull();
            ApplicationManager::AddSoftCurrency(config != nullptr ? config->ui.softGainWithFreeRV : 0);
            // The coins above are paid whether or not the shop is still open; just the refresh of
            // the buttons needs a live, visible panel.
            if (ShopPanel* panel = self.get(); panel != nullptr && panel->gameObject().activeInHierarchy())
            {
                panel->UpdateRandomBuyBtn();
            }
        },
        kFreeMoneyPlacement);
}

void ShopPanel::OnClickHome()
{
    if (!CanClick())
    {
        return;
    }
    // Opens the main panel where the UI has one. Without it the shop simply hides itself, so the
    // button still leads out.
    if (UI::AUIManager* ui = UIManager(); ui != nullptr && ui->HasPanel(kMainPanelClass))
    {
        ui->OpenPanel(kMainPanelClass);
    }
    else
    {
        HidePanel(0.0f, false);
    }
}

} // namespace Corvel
