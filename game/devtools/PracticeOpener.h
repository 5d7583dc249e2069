#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

/// Opens the practice throw as soon as the main menu is up with no popup over it (`--practice`),
/// the way the settings' PRACTICE button does, then stays idle.
class PracticeOpener : public Component
{
    CORVEL_COMPONENT(PracticeOpener)
public:
    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kPracticePanelClass = "PracticePanel";

    bool done() const { return m_done; }

protected:
    void Update() override;

private:
    bool m_done = false;
};

} // namespace Corvel
