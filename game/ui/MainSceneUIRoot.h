#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{
class GameManager;
class MainSceneManager;
class VirtualCamera;
} // namespace Corvel

namespace Corvel::UI
{

class MainSceneUIManager;
class MainPanel;
class MoneyTopCanvas;
class OptionsTopCanvas;

/// Builds the main scene's interface when it wakes: a portrait screen canvas holding the main UI
/// manager with the click sound, the panels, the settings, rating and leave-game popups, the
/// currency and options bars and the processing popup; the main menu's virtual camera; and the
/// main scene manager wired to the UI manager and the game manager.
///   {"name": "MainSceneUI", "components": [{"type": "MainSceneUIRoot"}]}
class MainSceneUIRoot : public Component
{
    CORVEL_COMPONENT(MainSceneUIRoot)
public:
    static constexpr int kSortingOrder = 10;

    MainSceneUIManager* ui() const;
    MainPanel* mainPanel() const;
    MoneyTopCanvas* moneyTopCanvas() const;
    OptionsTopCanvas* optionsTopCanvas() const;
    VirtualCamera* mainMenuCamera() const;
    MainSceneManager* sceneManager() const;

protected:
    void Awake() override;

private:
    GameManager* FindGameManager() const;

    Ref<MainSceneUIManager> m_ui;
    Ref<MainPanel> m_mainPanel;
    Ref<MoneyTopCanvas> m_money;
    Ref<OptionsTopCanvas> m_options;
    Ref<VirtualCamera> m_camera;
    Ref<MainSceneManager> m_sceneManager;
};

} // namespace Corvel::UI
