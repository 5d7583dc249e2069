/*
 * Awake builds the whole interface tree in code, and the Refs it keeps serve the accessors. The UI
 * manager's object is switched off before its components are added, so no Awake below it runs
 * until each reference is assigned; switching it on comes last. The scene manager is then made the
 * same way, after the UI it points to is awake. Creation order also matters among siblings:
 * panels, top bars, popups and the processing popup are made from back to front.
 */
#include "game/ui/MainSceneUIRoot.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/MainSceneManager.h"
#include "game/match/GameManager.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/BonusCardsPanelBuilder.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/ChestRoomPanelBuilder.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/meta/LosePopup.h"
#include "game/meta/LosePopupBuilder.h"
#include "game/meta/WinPanel.h"
#include "game/meta/WinPanelBuilder.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GamePanel.h"
#include "game/ui/GamePanelBuilder.h"
#include "game/ui/LeaveGamePopup.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MoneyTopCanvas.h"
#include "game/ui/OptionsTopCanvas.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PracticePanel.h"
#include "game/ui/ProcessingPopup.h"
#include "game/ui/RatingPopup.h"
#include "game/ui/RectTransformPositionsLerp.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UISounds.h"
#include "game/ui/hud/HudBuilders.h"

namespace Corvel::UI
{
namespace
{
// The main menu's view of the board: from the front left, higher than the match cameras.
constexpr glm::vec3 kMenuCameraPosition{-3.2f, 7.0f, -7.5f};
constexpr glm::vec3 kMenuCameraEuler{30.0f, 17.0f, 0.0f};
constexpr float kMenuCameraFieldOfView = 55.0f;
constexpr glm::vec2 kHiddenAbove{0.0f, 320.0f};

/// A child anchored at the top centre of its parent, for bars that hang from the screen's top.
GameObject& TopAnchor(GameObject& parent, const std::string& name)
{
    // Both anchors sit on one point of the top edge and the size is zero, so children are placed
    // relative to that point: a child at y -110 hangs 110 below the screen's top, one at y 200
    // lies above it.
    RectTransform& rect = PopupLook::Element(parent, name, glm::vec2(0.0f), glm::vec2(0.0f));
    rect.anchorMin = glm::vec2(0.5f, 1.0f);
    rect.anchorMax = glm::vec2(0.5f, 1.0f);
    return rect.gameObject();
}

// Makes a stretched child and switches it off before adding T, so T does not wake on being added
// and the caller can still fill in its fields. Its own inactive flag also keeps it asleep when the
// manager object above it is activated at the end of Awake.
template <class T> T& Asleep(GameObject& parent, const std::string& name)
{
    GameObject& object = PopupLook::Stretch(parent, name).gameObject();
    object.SetActive(false);
    return *object.AddComponent<T>();
}
} // namespace

// Null until Awake has built the tree, as are the accessors below, so callers that may run earlier
// must check.
MainSceneUIManager* MainSceneUIRoot::ui() const
{
    return m_ui.get();
}

MainPanel* MainSceneUIRoot::mainPanel() const
{
    return m_mainPanel.get();
}

MoneyTopCanvas* MainSceneUIRoot::moneyTopCanvas() const
{
    return m_money.get();
}

OptionsTopCanvas* MainSceneUIRoot::optionsTopCanvas() const
{
    return m_options.get();
}

VirtualCamera* MainSceneUIRoot::mainMenuCamera() const
{
    return m_camera.get();
}

MainSceneManager* MainSceneUIRoot::sceneManager() const
{
    return m_sceneManager.get();
}

// Asks for the global instance first, then walks from this object up to the root and takes the
// first GameManager on the way. Siblings and children are not searched. The result is null when
// neither way finds one.
GameManager* MainSceneUIRoot::FindGameManager() const
{
    if (GameManager* manager = GameManager::Instance())
    {
        return manager;
    }
    // The walk begins at this object itself, so a manager on the same object is found before one
    // on a parent.
    for (const Transform* at = &transform(); at != nullptr; at = at->parent())
    {
        if (GameManager* manager = at->gameObject().GetComponent<GameManager>())
        {
            return manager;
        }
    }
    return nullptr;
}

void MainSceneUIRoot::Awake()
{
    Runtime& rt = runtime();
    GameObject& self = gameObject();

    // The camera is made first because the main panel is handed its reference below.
    GameObject& cameraObject = rt.CreateObject("MainMenuCamera", &self);
    cameraObject.transform().SetLocalPosition(kMenuCameraPosition);
    cameraObject.transform().SetLocalEulerAngles(kMenuCameraEuler);
    VirtualCamera* camera = cameraObject.AddComponent<VirtualCamera>();
    camera->priority = 0;
    camera->fieldOfView = kMenuCameraFieldOfView;
    m_camera = Ref<VirtualCamera>(camera);

    GameObject& canvasObject = rt.CreateObject("Canvas", &self);
    Canvas* canvas = canvasObject.AddComponent<Canvas>();
    // Positions and sizes in the tree are given in units of this portrait reference, not in device
    // pixels.
    canvas->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    canvas->sortingOrder = kSortingOrder;
    canvasObject.AddComponent<RectTransform>();

    // Everything under the manager sleeps until it is wired, then wakes with it.
    GameObject& managerObject = PopupLook::Stretch(canvasObject, "UI").gameObject();
    // Must come before the first AddComponent on this object: a component added to an active
    // object would wake with empty references.
    managerObject.SetActive(false);
    MainSceneUIManager* ui = managerObject.AddComponent<MainSceneUIManager>();
    m_ui = Ref<MainSceneUIManager>(ui);

    GameObject& soundsObject = rt.CreateObject("UISounds", &managerObject);
    AudioSource* click = soundsObject.AddComponent<AudioSource>();
    click->clip = "Click";
    click->output = AudioGroup::Sfx;
    // The click source is assigned while the object still sleeps under the manager, so UISounds
    // has it by the time it wakes.
    soundsObject.AddComponent<UISounds>()->m_clicSound = Ref<AudioSource>(click);

    // Panels.
    GameObject& panels = PopupLook::Stretch(managerObject, "Panels").gameObject();
    MainPanel& main = Asleep<MainPanel>(panels, "MainPanel");
    // The panel gets its camera before it can be activated, so its first showing already has it.
    main.m_mainMenuVCam = m_camera;
    m_mainPanel = Ref<MainPanel>(&main);
    // The manager holds its panels through the base class. A panel missing from this list is
    // unknown to the manager, even though its object exists under Panels.
    ui->m_panels = {Ref<AUIPanel>(&main), Ref<AUIPanel>(&BuildGamePanel(panels))};
    ui->m_panels.push_back(Ref<AUIPanel>(&BuildWinPanel(panels)));
    ui->m_panels.push_back(Ref<AUIPanel>(&BuildChestRoomPanel(panels)));
    ui->m_panels.push_back(Ref<AUIPanel>(&BuildBonusCardsPanel(panels)));
    ui->m_panels.push_back(Ref<AUIPanel>(&Asleep<ShopPanel>(panels, "ShopPanel")));
    ui->m_panels.push_back(Ref<AUIPanel>(&Asleep<PracticePanel>(panels, "PracticePanel")));

    // Top canvases, over the panels.
    GameObject& money = TopAnchor(managerObject, "MoneyTopCanvas");
    // The bar's object is itself active, but it lies under the sleeping manager, so its two
    // counters can be set before its Awake hides them.
    m_money = Ref<MoneyTopCanvas>(money.AddComponent<MoneyTopCanvas>());
    m_money->m_softCounter = Ref<CurrencyCounter>(
        &HudBuilders::BuildCurrencyCounter(money, glm::vec2(300.0f, -110.0f), "coin", kHiddenAbove));
    CurrencyCounter& hard =
        HudBuilders::BuildCurrencyCounter(money, glm::vec2(-300.0f, -110.0f), "star", kHiddenAbove);
    // The game has no hard currency to show: its counter sits out.
    hard.gameObject().SetActive(false);
    // The reference is set although the counter is off: MoneyTopCanvas decides by the object's
    // active flag. With the flag off it neither subscribes to hard currency changes nor shows the
    // counter.
    m_money->m_hardCounter = Ref<CurrencyCounter>(&hard);

    GameObject& options = TopAnchor(managerObject, "OptionsTopCanvas");
    // The moving part is a child of the anchor, so the lerp shifts the bar while the anchor stays
    // on the top edge. The bar is created at its hidden place.
    RectTransform& bar =
        PopupLook::Element(options, "Bar", glm::vec2(0.0f, 200.0f), glm::vec2(1000.0f, 150.0f));
    RectTransformPositionsLerp* lerp = bar.gameObject().AddComponent<RectTransformPositionsLerp>();
    lerp->m_rect = Ref<RectTransform>(&bar);
    // The order must match OptionsTopCanvas: index 0 is hidden, above the edge at y 200, and index
    // 1 is shown, at y -110.
    lerp->m_poses = {glm::vec2(0.0f, 200.0f), glm::vec2(0.0f, -110.0f)};
    m_options = Ref<OptionsTopCanvas>(options.AddComponent<OptionsTopCanvas>());
    m_options->m_posLerp = Ref<RectTransformPositionsLerp>(lerp);
    // Both bars are made by now, so the list can be filled from the stored Refs.
    ui->m_topCanvases = {Ref<AUITopCanvas>(m_money.get()), Ref<AUITopCanvas>(m_options.get())};

    // Popups, over the bars; they draw themselves.
    GameObject& popups = PopupLook::Stretch(managerObject, "Popups").gameObject();
    ui->m_popups = {Ref<AUIPopup>(&Asleep<SettingsPopup>(popups, "SettingsPopup")),
                    Ref<AUIPopup>(&Asleep<RatingPopup>(popups, "RatingPopup")),
                    Ref<AUIPopup>(&Asleep<LeaveGamePopup>(popups, "LeaveGamePopup")),
                    Ref<AUIPopup>(&BuildLosePopup(popups))};
    ui->m_popups.push_back(Ref<AUIPopup>(&BuildItemUnlockPopup(popups)));
    // Made after the Popups object and directly under the manager, so it is a later sibling and
    // lies over the ordinary popups.
    ui->m_processingPopup = Ref<ProcessingPopup>(&Asleep<ProcessingPopup>(managerObject, "ProcessingPopup"));
    // Wakes the manager, the sounds and the top bars with their references in place. Panels and
    // popups made by Asleep stay off until something activates them.
    managerObject.SetActive(true);

    GameObject& sceneObject = rt.CreateObject("MainSceneManager", &self);
    // The same pattern as for the UI manager: the object sleeps while its references are assigned,
    // so its Awake sees both of them.
    sceneObject.SetActive(false);
    MainSceneManager* scene = sceneObject.AddComponent<MainSceneManager>();
    scene->m_UIManager = Ref<AUIManager>(ui);
    // This may hold null when no game manager is found; the scene manager is woken all the same.
    scene->gameManager = Ref<GameManager>(FindGameManager());
    m_sceneManager = Ref<MainSceneManager>(scene);
    sceneObject.SetActive(true);
}

} // namespace Corvel::UI
