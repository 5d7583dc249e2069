/*
 * Builds three labels in code and keeps them in step with the running match. Awake makes the
 * canvas, the group and the labels before it subscribes and calls Refresh, which reads everything
 * anew from the GameManager and the level's TurnManager. Score and end-of-turn events call
 * Refresh, and so does LateUpdate when there is a screen. No match state is stored here beyond the
 * texts and the group's alpha.
 */
#include "game/presentation/MatchHudOverlay.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/ActorState.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/match/Level.h"
#include "game/match/TurnManager.h"

namespace Corvel
{

void MatchHudOverlay::Fields(FieldVisitor& v)
{
    v("m_playerName", m_playerName);
    v("m_opponentName", m_opponentName);
    v("m_playerTurnText", m_playerTurnText);
    v("m_opponentTurnText", m_opponentTurnText);
}

// Makes a rounded plate with the label as its child and returns the label, so the plate is reached
// through the label's parent. A font size of 56 gives a plate 100.8 high with a corner radius of
// 50.4, half the height, so its ends are fully round.
UI::Text* MatchHudOverlay::MakeLabel(const char* name, glm::vec2 anchor, float fontSize)
{
    Runtime& runtime = this->runtime();
    GameObject& plate = runtime.CreateObject(std::string(name) + "Plate", &gameObject());
    UI::RectTransform* plateRect = plate.AddComponent<UI::RectTransform>();
    plateRect->anchorMin = plateRect->anchorMax = anchor;
    plateRect->sizeDelta = glm::vec2(440.0f, fontSize * 1.8f);
    UI::Image* back = plate.AddComponent<UI::Image>();
    back->color = glm::vec4(0.08f, 0.1f, 0.18f, 0.6f);
    back->cornerRadius = fontSize * 0.9f;
    back->raycastTarget = false;
    GameObject& labelObject = runtime.CreateObject(name, &plate);
    UI::RectTransform* rect = labelObject.AddComponent<UI::RectTransform>();
    // Anchors at opposite corners with no size of its own make the label fill the plate.
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->sizeDelta = glm::vec2(0.0f);
    UI::Text* label = labelObject.AddComponent<UI::Text>();
    label->fontSize = fontSize;
    label->effect = UI::TextEffect::Shadow;
    label->effectDistance = glm::vec2(2.0f, -3.0f);
    return label;
}

void MatchHudOverlay::Awake()
{
    GameObject& self = gameObject();
    if (UI::Canvas::RootOf(self) == nullptr)
    {
        self.AddComponent<UI::Canvas>()->sortingOrder = kSortingOrder;
        self.AddComponent<UI::RectTransform>();
    }
    // The group fades all the labels at once and keeps the overlay from taking input meant for
    // what lies beneath it.
    UI::FadeGroup* group = self.AddComponent<UI::FadeGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    m_group = Ref<UI::FadeGroup>(group);
    m_player = Ref<UI::Text>(MakeLabel("PlayerScore", {0.25f, 0.94f}, 56.0f));
    m_player->color = glm::vec4(0.55f, 0.85f, 1.0f, 1.0f);
    m_opponent = Ref<UI::Text>(MakeLabel("OpponentScore", {0.75f, 0.94f}, 56.0f));
    m_opponent->color = glm::vec4(1.0f, 0.6f, 0.55f, 1.0f);
    m_turn = Ref<UI::Text>(MakeLabel("Turn", {0.5f, 0.875f}, 44.0f));
    // The event's arguments are ignored, since Refresh reads both totals itself.
    m_totalUpdated = ActorState::onTotalScoreUpdated.Subscribe([this](bool, int) { Refresh(); });
    m_endTurn = ActorState::onEndTurn.Subscribe([this] { Refresh(); });
    Refresh();
}

void MatchHudOverlay::OnDestroy()
{
    // Both handlers capture `this`, so they must be gone before the component is.
    m_totalUpdated.Reset();
    m_endTurn.Reset();
}

TurnManager* MatchHudOverlay::CurrentTurnManager()
{
    const GameManager* manager = GameManager::Instance();
    Level* level = manager != nullptr ? manager->level() : nullptr;
    // Looked up from the current level on each call, so a change of level is followed; without a
    // level the lookup gets null.
    return m_turnManager.Find(level != nullptr ? &level->gameObject() : nullptr);
}

void MatchHudOverlay::SetText(UI::Text* label, const std::string& text)
{
    // Refresh can run every frame, so the text is written only when it differs.
    if (label != nullptr && label->text != text)
    {
        label->text = text;
    }
}

bool MatchHudOverlay::visible() const
{
    // Reports what the last Refresh decided, and false before Awake has made the group.
    const UI::FadeGroup* group = m_group.get();
    return group != nullptr && group->alpha > 0.0f;
}

void MatchHudOverlay::Refresh()
{
    const GameManager* manager = GameManager::Instance();
    const TurnManager* turns = CurrentTurnManager();
    const PlayerTurnState* player = turns != nullptr ? turns->playerTurnState() : nullptr;
    const OpponentTurnState* opponent = turns != nullptr ? turns->opponentTurnState() : nullptr;
    const bool inMatch = manager != nullptr && manager->gameState() == GameState::InGame &&
                         player != nullptr && opponent != nullptr;
    if (UI::FadeGroup* group = m_group.get())
    {
        // Hiding by alpha keeps the object active, so LateUpdate goes on running and can show the
        // overlay again.
        group->alpha = inMatch ? 1.0f : 0.0f;
    }
    if (!inMatch)
    {
        return;
    }
    // Rounds to the nearest whole number, halves away from zero: 12.5 shows as 13.
    const auto total = [](float score) { return std::to_string(static_cast<long>(std::lround(score))); };
    SetText(m_player.get(), m_playerName + "  " + total(player->totalScore));
    SetText(m_opponent.get(), m_opponentName + "  " + total(opponent->totalScore));
    const State* current = turns->stateMachine() != nullptr ? turns->stateMachine()->currentState() : nullptr;
    static const std::string kNoTurn;
    // States are compared by address; a state that is neither side's turn gives an empty text.
    SetText(m_turn.get(), current == player     ? m_playerTurnText
                          : current == opponent ? m_opponentTurnText
                                                : kNoTurn);
    // The plate is switched off with an empty text, or its dark box would stay on screen.
    m_turn->transform().parent()->gameObject().SetActive(!m_turn->text.empty());
}

void MatchHudOverlay::LateUpdate()
{
    // The turn changes without a notice of its own; reading it is cheap. Nobody reads the
    // labels of a run without a screen: the notices keep them right for whoever asks.
    if (!Runtime::PresentationHidden())
    {
        Refresh();
    }
}

} // namespace Corvel
