#pragma once

#include <string>

#include "engine/core/ChildLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

namespace UI
{
class FadeGroup;
class Text;
} // namespace UI

class TurnManager;

/// A small in-match display until the full HUD: each side's total at the top of the screen and
/// whose turn it is. It reads the current level's turn manager, refreshes when a total changes or a
/// turn ends, and shows nothing outside a match. Made on a screen canvas of its own object when
/// there is no canvas above it; it never takes touches.
class MatchHudOverlay : public Component
{
    CORVEL_COMPONENT(MatchHudOverlay)
public:
    static constexpr int kSortingOrder = 5;
    std::string m_playerName = "You";
    std::string m_opponentName = "Rival";
    std::string m_playerTurnText = "Your turn";
    std::string m_opponentTurnText = "Rival's turn";

    void Fields(FieldVisitor& v) override;

    UI::Text* playerScore() const { return m_player.get(); }
    UI::Text* opponentScore() const { return m_opponent.get(); }
    UI::Text* turnLabel() const { return m_turn.get(); }
    /// Shown (a match is running).
    bool visible() const;

    /// Reads the totals and the turn now.
    void Refresh();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    UI::Text* MakeLabel(const char* name, glm::vec2 anchor, float fontSize);
    TurnManager* CurrentTurnManager();
    static void SetText(UI::Text* label, const std::string& text);

    Ref<UI::FadeGroup> m_group;
    Ref<UI::Text> m_player;
    Ref<UI::Text> m_opponent;
    Ref<UI::Text> m_turn;
    Subscription m_totalUpdated;
    Subscription m_endTurn;
    ChildLookup<TurnManager> m_turnManager;
};

} // namespace Corvel
