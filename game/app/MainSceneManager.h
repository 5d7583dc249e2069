#pragma once

#include "game/app/ASceneManager.h"

namespace Corvel
{

class GameManager;

namespace UI
{
class MainSceneUIManager;
}

/// The manager of the main scene, in which the whole game runs: it opens the main panel once the
/// configuration is initialised and hands the rating popup's alert adapter to the store-rating
/// prompt. It also sets the pad's aiming reach from the configuration.
class MainSceneManager : public ASceneManager
{
    CORVEL_COMPONENT(MainSceneManager)
public:
    /// The main menu's class.
    static constexpr const char* kMainPanelClass = "MainPanel";

    Ref<GameManager> gameManager;

    void Fields(FieldVisitor& v) override;

    /// The UI manager as the main scene's, or null.
    UI::MainSceneUIManager* mainUI() const;
    void OnQuit() override;
    bool mainPanelOpened() const { return m_mainPanelOpened; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnConfigured();
    /// The pad's aiming stick spans the share of the screen a finger's full pull does.
    void ApplyPadAimReach();
    void OpenMainPanel();

    Subscription m_configInitialized;
    bool m_mainPanelOpened = false;
};

} // namespace Corvel
