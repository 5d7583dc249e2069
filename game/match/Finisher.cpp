/*
 * Plays an even-or-odd guessing duel with marbles between two figures, as a chain of timed
 * coroutines. Start builds the figures hidden and registers this component with the level;
 * StartFinisher shows them, places the camera and runs DuelCR, which fills the player's hand,
 * types out the opponent's guess and shows the buttons. Control then waits for a click: Choose
 * settles the outcome and fills the opponent's hand to match, and RevealCR pauses before
 * EndFinisher reports to the game manager. One random generator, m_random, feeds every draw.
 */
#include "game/match/Finisher.h"

#include <string>
#include <tuple>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"

namespace Corvel
{

void Finisher::Fields(FieldVisitor& v)
{
    v("m_finisherCam", m_finisherCam);
    v("m_text", m_text);
    v("m_buttonsParent", m_buttonsParent);
    v("m_evenButton", m_evenButton);
    v("m_oddButton", m_oddButton);
    v("m_enemyTemplate", m_enemyTemplate);
    v("m_playerTemplate", m_playerTemplate);
    v("m_marbleTemplate", m_marbleTemplate);
    v("m_enemy", m_enemy);
    v("m_player", m_player);
}

void Finisher::Start()
{
    ShowButtons(false);
    // The figures are made with the level and wait hidden, so that the duel's first frame only
    // shows them instead of building their models.
    for (auto [figure, figureTemplate, position, euler] :
         {std::tuple{&m_enemy, &m_enemyTemplate, kEnemyPosition, kEnemyEuler},
          std::tuple{&m_player, &m_playerTemplate, kPlayerPosition, kPlayerEuler}})
    {
        // A figure that is already set is kept. The tuple holds pointers to the members, so the
        // assignment below reaches m_enemy or m_player itself. If the template is not found, the
        // member stays empty and the duel runs without that figure.
        if (figure->get() == nullptr)
        {
            if (GameObject* made = Figure(*figureTemplate, position, euler))
            {
                made->SetActive(false);
                *figure = Ref<GameObject>(made);
            }
        }
    }
    if (GameManager* manager = GameManager::Instance(); manager != nullptr && manager->level() != nullptr)
    {
        manager->level()->finisher = ref<Finisher>();
    }
}

void Finisher::OnDestroy()
{
    m_evenClick = {};
    m_oddClick = {};
}

// Searches depth first and tests t itself before its children, so when a name occurs twice the
// first match in child order wins. Null when nothing matches.
GameObject* Finisher::FindChild(GameObject& t, std::string_view n)
{
    if (t.name() == n)
    {
        return &t;
    }
    for (const auto& child : t.children())
    {
        if (GameObject* found = FindChild(*child, n))
        {
            return found;
        }
    }
    return nullptr;
}

// Draws once, then shifts a draw of the wrong parity by one: 5 becomes 6 when even is wanted, 4
// becomes 3 when odd is wanted.
int Finisher::GetRandom(int min, int max, bool even)
{
    const int v = m_random.Range(min, max + 1);
    const bool isEven = v % 2 == 0;
    if (!isEven && even)
    {
        return v + 1;
    }
    if (isEven && !even)
    {
        return v - 1;
    }
    return v;
}

void Finisher::GenerateMarbles(GameObject& character, int amount)
{
    GameObject* hand = FindChild(character, kHandBone);
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* marble = library != nullptr ? library->Find(m_marbleTemplate.name) : nullptr;
    if (hand == nullptr || marble == nullptr)
    {
        Log::Warning("Finisher", hand == nullptr ? "no hand bone \"" + std::string(kHandBone) + "\" on " +
                                                       character.name()
                                                 : "no marble template \"" + m_marbleTemplate.name + "\"");
        return;
    }
    for (int i = 0; i < amount; ++i)
    {
        GameObject& object = runtime().Instantiate(*marble, hand);
        object.transform().SetLocalScale(glm::vec3(kMarbleScale));
        // Lays the marbles out two to a row, with integer division picking the row: marble 3 sits
        // one spacing along x and one along z, marble 4 at x = 0 and two along z.
        object.transform().SetLocalPosition(glm::vec3(static_cast<float>(i % 2) * kMarbleSpacing, 0.0f,
                                                      static_cast<float>(i / 2) * kMarbleSpacing));
    }
}

GameObject* Finisher::Figure(const TemplateRef& figureTemplate, glm::vec3 position, glm::vec3 euler)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(figureTemplate.name) : nullptr;
    if (found == nullptr)
    {
        Log::Warning("Finisher", "no figure template \"" + figureTemplate.name + "\"");
        return nullptr;
    }
    GameObject& figure = runtime().Instantiate(*found, &gameObject());
    figure.transform().SetLocalPosition(position);
    figure.transform().SetLocalEulerAngles(euler);
    figure.transform().SetLocalScale(glm::vec3(kFigureScale));
    return &figure;
}

void Finisher::StartFinisher()
{
    // A repeated call does nothing; otherwise two duels would run at once over the same hands,
    // label and buttons.
    if (m_started)
    {
        return;
    }
    m_started = true;
    // With m_seeded set, the generator keeps the state it has, so the draws follow from that seed.
    // Otherwise the frame count varies the seed between duels.
    if (!m_seeded)
    {
        m_random.InitState(kSeedBase ^ static_cast<std::uint32_t>(Time::frameCount * 2654435761u));
    }
    GameObject* enemy = m_enemy.get();
    GameObject* player = m_player.get();
    for (GameObject* figure : {enemy, player})
    {
        if (figure != nullptr)
        {
            figure->SetActive(true);
        }
    }

    VirtualCamera* camera = m_finisherCam.get();
    if (camera != nullptr)
    {
        camera->gameObject().SetActive(true);
        camera->transform().SetPosition(kCameraPosition);
        camera->transform().SetEulerAngles(kCameraEuler);
    }
    GameObject* bubbleText = enemy != nullptr ? FindChild(*enemy, kBubbleText) : nullptr;
    UI::Text* text = bubbleText != nullptr ? bubbleText->GetComponent<UI::Text>() : nullptr;
    // Without a label the reference is emptied, replacing whatever it held. BubbleCR then shows
    // nothing but still takes its usual time, so the buttons appear on the same schedule.
    m_text = text != nullptr ? Ref<UI::Text>(text) : Ref<UI::Text>();
    if (text == nullptr)
    {
        Log::Warning("Finisher", "the opponent's figure has no \"" + std::string(kBubbleText) + "\" label");
    }
    if (GameManager* manager = GameManager::Instance())
    {
        manager->SetCurrentVirtualCamera(camera);
    }
    Log::Info("Finisher", "StartFinisher() - the duel starts");
    onFinisherStart.Raise();
    StartCoroutine(DuelCR());
}

Coroutine Finisher::DuelCR()
{
    // The player's hand.
    m_playerMarbles = m_random.Range(m_minMarbleAmount, m_maxMarbleAmount + 1);
    // The count is drawn even when the figure is missing, because the opponent's guess is judged
    // against it.
    if (GameObject* player = m_player.get())
    {
        GenerateMarbles(*player, m_playerMarbles);
    }
    co_await WaitForSeconds(kPlayerHandSeconds);
    co_await WaitForSeconds(kPlayerHandSeconds);

    // The opponent's guess: told, never acted on.
    m_enemyGuessEven = m_random.Range(0, 2) == 0;
    m_enemyGuessRight = m_enemyGuessEven == (m_playerMarbles % 2 == 0);
    co_await BubbleCR(std::string(enemyGuess()));

    co_await WaitForSeconds(kBubbleGoneSeconds);
    co_await WaitForSeconds(kBeforeButtonsSeconds);
    ShowButtons(true);
}

// The text is taken by value so that the coroutine owns it across its waits, whatever the caller
// does with its own string.
Coroutine Finisher::BubbleCR(std::string text)
{
    // The bubble is the label's parent.
    UI::Text* label = m_text.get();
    GameObject* parent = label != nullptr ? label->gameObject().parent() : nullptr;
    const Ref<GameObject> bubble = parent != nullptr ? Ref<GameObject>(parent) : Ref<GameObject>();
    if (GameObject* shown = bubble.get())
    {
        shown->SetActive(true);
    }
    if (label != nullptr)
    {
        label->text.clear();
    }
    // Typing takes kTypingSeconds in all, whatever the length: each of 10 characters waits a tenth
    // of it. An empty text never enters the loop, so the quotient goes unused.
    const float perCharacter = kTypingSeconds / static_cast<float>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Looked up again after each wait, since the label may have gone in the meantime.
        if (UI::Text* typing = m_text.get())
        {
            typing->text = text.substr(0, i + 1);
        }
        co_await WaitForSeconds(perCharacter);
    }
    co_await WaitForSeconds(kBubbleHoldSeconds);
    if (GameObject* shown = bubble.get())
    {
        shown->SetActive(false);
    }
}

void Finisher::ShowButtons(bool shown)
{
    m_waitingForChoice = shown;
    if (GameObject* parent = m_buttonsParent.get())
    {
        parent->SetActive(shown);
    }
    // Hiding also drops both click subscriptions and returns here, so onButtonsShown is raised
    // only when the buttons appear.
    if (!shown)
    {
        m_evenClick = {};
        m_oddClick = {};
        return;
    }
    if (GuessButton* even = m_evenButton.get())
    {
        m_evenClick = even->onClick.Subscribe([this] { Choose(true); });
    }
    if (GuessButton* odd = m_oddButton.get())
    {
        m_oddClick = odd->onClick.Subscribe([this] { Choose(false); });
    }
    onButtonsShown.Raise();
}

void Finisher::Choose(bool even)
{
    if (!m_waitingForChoice)
    {
        return;
    }
    // Hiding the buttons first clears m_waitingForChoice, so a second click returns early instead
    // of drawing another outcome and adding more marbles to the hand.
    ShowButtons(false);
    // The outcome is drawn before the opponent has any marbles; the hand is then made to fit it,
    // not the other way round.
    const bool right = m_random.Range(0, kOutcomes) < kRightOutcomes;
    m_playerRight = right;
    // The opponent's hand agrees with the outcome: even when the player said even and is right,
    // or said odd and is wrong.
    m_enemyMarbles = GetRandom(m_minMarbleAmount, m_maxMarbleAmount, right == even);
    Log::Info("Finisher", std::string("Choose() - ") + (even ? "even" : "odd") + ", " +
                              (right ? "right" : "wrong") + ": the opponent shows " +
                              std::to_string(m_enemyMarbles));
    if (GameObject* enemy = m_enemy.get())
    {
        GenerateMarbles(*enemy, m_enemyMarbles);
    }
    StartCoroutine(RevealCR());
}

Coroutine Finisher::RevealCR()
{
    co_await WaitForSeconds(kRevealSeconds);
    co_await WaitForSeconds(kRevealSeconds);
    EndFinisher();
}

// m_playerRight is not consulted: the level is reported won after a right or a wrong choice alike.
// Without a game manager nothing is reported.
void Finisher::EndFinisher()
{
    if (GameManager* manager = GameManager::Instance())
    {
        manager->LevelWon();
    }
}

} // namespace Corvel
