/*
 * Exercises the marble-guessing duel that follows a won match on some levels, from the finisher's
 * set-up on its level to the win reported after the player's guess. WonMatch builds a match the
 * player is bound to win, and DuelFixture puts many seeded duels under one level, so that random
 * outcomes can be counted with the same result on each run. A duel runs from StartFinisher through
 * a timed sequence up to waitingForChoice, and the tests make the guess only then, by Choose or by
 * a tap on a button. Time passes only when the world is stepped, so delays are measured as
 * differences of Time::time, with an allowance in frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/Finisher.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "tests/game/match/MatchFixture.h"

using namespace Corvel;
using Corvel::Testing::MatchFixture;

namespace
{
/// Classic_Level_04, the first classic level that ends with the duel.
constexpr int kFinisherLevel = 3;
/// Classic_Level_08, also with the duel, where the hard opponent scores against a player who misses.
constexpr int kLosableFinisherLevel = 7;
// Length in seconds of one step, with 60 steps to the second. An event is noticed only on a step,
// so the timing checks use this as their unit of tolerance.
constexpr float kFrame = 1.0f / 60.0f;
/// From the start of the duel to the buttons: the hand (2 + 2 s), the typing (1 s), the typed
/// guess (0.5 s), the hidden bubble (0.5 s) and the pause before the buttons (1 s).
constexpr double kButtonsAfter = 7.0;

/// The auto-lose opponent on zones worth nothing: both totals stay 0 and the player wins the tie.
MatchFixture WonMatch(int levelProgression) { return MatchFixture(10, 1, false, levelProgression); }

// Looks at direct children only, not at deeper descendants. Objects with a pending destroy request
// are left out, because destruction waits for the end of the frame and they are still listed until
// then.
int CountNamed(GameObject& parent, const std::string& name)
{
    int count = 0;
    for (const auto& child : parent.children())
    {
        // The whole && expression is the condition of the ?:, and += applies last, so a child adds
        // 1 only when both parts hold.
        count += child->name() == name && !child->destroyRequested() ? 1 : 0;
    }
    return count;
}

// Returns -1 when the figure or its hand bone is missing, which keeps a broken figure apart from
// an empty hand, whose count is 0.
int MarblesIn(GameObject* figure)
{
    GameObject* hand = figure != nullptr ? Finisher::FindChild(*figure, Finisher::kHandBone) : nullptr;
    return hand != nullptr ? CountNamed(*hand, "FinisherMarble") : -1;
}

/// Presses and lifts a finger on the middle of a screen-canvas element, as a finger would.
void Tap(MatchFixture& match, GameObject& element)
{
    // An ASSERT here leaves Tap only, not the test that called it, so the caller has to check for
    // itself that the tap had its effect.
    const UI::Canvas* canvas = UI::Canvas::RootOf(element);
    ASSERT_NE(canvas, nullptr);
    const glm::vec2 centre = UI::RectTransform::RectOf(element).center();
    // The product applies from right to left: the centre in the element's own space goes to the
    // root canvas's space first, and from there to screen coordinates.
    const glm::vec4 screen = canvas->canvasToScreen() *
                             UI::RectTransform::MatrixTo(element, &canvas->gameObject()) *
                             glm::vec4(centre, 0.0f, 1.0f);
    // The lift carries the same finger id, 3, as the press, and each gets a step of its own so
    // that the world handles the press before the lift.
    match.game.touches().Down(3, glm::vec2(screen));
    match.game.world().Step();
    match.game.touches().Up(3);
    match.game.world().Step();
}

/// Duels of the shipped finisher template on a finisher level, each with its own seed.
struct DuelFixture
{
    // The match is built but not started, so no win sets off the level's own finisher while the
    // extra duels run.
    DuelFixture() : match(WonMatch(kFinisherLevel)) {}

    // Duel i gets the seed firstSeed + i, so Start(48, 100) covers the seeds 100 to 147. The
    // returned pointers do not own the duels, which live in the world of this fixture's match.
    std::vector<Finisher*> Start(int count, std::uint32_t firstSeed)
    {
        const ObjectTemplate* found = TemplateLibrary::Current()->Find("Finisher");
        // This is an EXPECT because gtest's ASSERT macros return without a value and so cannot be
        // used in a function that returns one.
        EXPECT_NE(found, nullptr);
        std::vector<Finisher*> duels;
        for (int i = 0; i < count; ++i)
        {
            GameObject& object = match.game.world().runtime().Instantiate(*found, &match.level->gameObject());
            Finisher* finisher = object.GetComponent<Finisher>();
            // The seed has to be set before StartFinisher, since the player's marble count is
            // already drawn when that call returns.
            finisher->Seed(firstSeed + static_cast<std::uint32_t>(i));
            duels.push_back(finisher);
        }
        // The new objects get one step as their first frame before any duel starts. All duels are
        // then started in one go, so they share a single start time.
        match.game.world().Step();
        for (Finisher* finisher : duels)
        {
            finisher->StartFinisher();
        }
        return duels;
    }
    // Destroy only requests the removal; the step after the loop carries it out. The pointers in
    // the list must not be used after this returns.
    void Remove(const std::vector<Finisher*>& duels)
    {
        for (Finisher* finisher : duels)
        {
            match.game.world().runtime().Destroy(finisher->gameObject());
        }
        match.game.world().Step();
    }

    // Holds the world and the level that the duels hang from, so pointers given out by Start are
    // of no use once the fixture is gone.
    MatchFixture match;
};
} // namespace

TEST(Finisher, RegistersWithItsLevelAndHoldsTheShippedFiguresCameraAndButtons)
{
    MatchFixture match = WonMatch(kFinisherLevel);
    Finisher* finisher = match.level->finisher.get();
    ASSERT_NE(finisher, nullptr) << "the level's finisher registers on its first frame";
    EXPECT_EQ(finisher->gameObject().parent(), &match.level->gameObject());
    ASSERT_NE(finisher->m_finisherCam.get(), nullptr);
    ASSERT_NE(finisher->m_buttonsParent.get(), nullptr);
    EXPECT_FALSE(finisher->m_buttonsParent->activeInHierarchy()) << "hidden until the player's guess";
    ASSERT_NE(finisher->m_evenButton.get(), nullptr);
    ASSERT_NE(finisher->m_oddButton.get(), nullptr);
    EXPECT_FALSE(finisher->started());
    // The figures are made with the level, hidden until the duel shows them.
    for (const Ref<GameObject>* figure : {&finisher->m_player, &finisher->m_enemy})
    {
        ASSERT_NE(figure->get(), nullptr);
        EXPECT_FALSE((*figure)->activeSelf());
        EXPECT_EQ((*figure)->parent(), &finisher->gameObject());
    }

    // The figure templates carry the hand bone, and the opponent's the speech label in its bubble.
    for (const TemplateRef* figure : {&finisher->m_playerTemplate, &finisher->m_enemyTemplate})
    {
        const ObjectTemplate* found = TemplateLibrary::Current()->Find(figure->name);
        ASSERT_NE(found, nullptr) << figure->name;
        // The template is built into a real tree because FindChild works on objects, not on
        // templates. The shared_ptr holds that tree for this round of the loop only.
        std::shared_ptr<GameObject> built = TemplateLibrary::Current()->Build(*found);
        EXPECT_NE(Finisher::FindChild(*built, Finisher::kHandBone), nullptr) << figure->name;
    }
}

// The tree has two objects named Target: one at Root/A/A1 and one directly under Root. A
// breadth-first search would return the shallow one, so expecting the deep one pins the order. The
// other rows show that the root itself can match and that an unknown name gives null.
TEST(Finisher, FindChildSearchesDepthFirstInChildOrder)
{
    Testing::HeadlessWorld world;
    Runtime& runtime = world.runtime();
    GameObject& root = runtime.CreateObject("Root");
    GameObject& a = runtime.CreateObject("A", &root);
    // The inner call makes A1 under A first, and its result is then the parent of this Target.
    GameObject& deep = runtime.CreateObject("Target", &runtime.CreateObject("A1", &a));
    runtime.CreateObject("Target", &root); // a later sibling of A: found after A's subtree
    struct Case
    {
        std::string name;
        GameObject* expected;
    };
    for (const Case& c : std::vector<Case>{{"Root", &root}, {"A", &a}, {"Target", &deep}, {"None", nullptr}})
    {
        EXPECT_EQ(Finisher::FindChild(root, c.name), c.expected) << c.name;
    }
}

TEST(Finisher, GetRandomGivesEveryCountOfTheAskedParityBetweenOneAndSix)
{
    DuelFixture duel;
    // The level's own finisher is enough here: GetRandom needs no started duel, only a seed.
    Finisher& finisher = *duel.match.level->finisher.get();
    finisher.Seed(5);
    const std::map<bool, std::set<int>> expected{{true, {2, 4, 6}}, {false, {1, 3, 5}}};
    for (const auto& [even, allowed] : expected)
    {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
        {
            const int v = finisher.GetRandom(Finisher::m_minMarbleAmount, Finisher::m_maxMarbleAmount, even);
            EXPECT_TRUE(allowed.count(v) == 1) << v << (even ? " asked even" : " asked odd");
            seen.insert(v);
        }
        // The check inside the loop rules out values of the wrong parity or range; this one also
        // demands that each of the three allowed values came up in the 300 draws.
        EXPECT_EQ(seen, allowed);
    }
}

TEST(Finisher, ThePlayersHandHoldsOneToSixMarblesInTwoColumns)
{
    DuelFixture duel;
    // Start returns straight after the StartFinisher calls, with no step in between, so the
    // marbles, the figures' places and their facing must all be set within that call.
    const std::vector<Finisher*> duels = duel.Start(48, 100);
    std::set<int> counts;
    for (Finisher* finisher : duels)
    {
        const int count = finisher->playerMarbles();
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 6);
        counts.insert(count);
        EXPECT_EQ(MarblesIn(finisher->m_player.get()), count);
        EXPECT_EQ(MarblesIn(finisher->m_enemy.get()), 0) << "the opponent's hand stays closed";

        // The marbles lie in rows of two, 0.1 apart, at a fifth of their size.
        GameObject* hand = Finisher::FindChild(*finisher->m_player.get(), Finisher::kHandBone);
        // Counts marbles only, as other children of the hand are skipped, so i stays the marble's
        // slot number even if the hand holds something else.
        int i = 0;
        for (const auto& child : hand->children())
        {
            if (child->name() != "FinisherMarble")
            {
                continue;
            }
            // The remainder picks the column and the integer division the row: slot 3 gives (0.1,
            // 0, 0.1) and slot 4 gives (0, 0, 0.2).
            const glm::vec3 expected(static_cast<float>(i % 2) * 0.1f, 0.0f, static_cast<float>(i / 2) * 0.1f);
            EXPECT_LT(glm::length(child->transform().localPosition() - expected), 1e-5f) << i;
            EXPECT_FLOAT_EQ(child->transform().localScale().x, 0.2f);
            ++i;
        }

        // Both figures face each other at their places, at 0.45 of their size.
        EXPECT_LT(glm::length(finisher->m_player->transform().localPosition() - Finisher::kPlayerPosition), 1e-5f);
        EXPECT_LT(glm::length(finisher->m_enemy->transform().localPosition() - Finisher::kEnemyPosition), 1e-5f);
        // One figure looks along -x and the other along +x, which together with their places makes
        // them face each other.
        EXPECT_NEAR(finisher->m_player->transform().forward().x, -1.0f, 1e-4f);
        EXPECT_NEAR(finisher->m_enemy->transform().forward().x, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(finisher->m_enemy->transform().localScale().y, 0.45f);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4, 5, 6})) << "every count comes up over the seeds";
}

TEST(Finisher, TheOpponentsHandAgreesWithTheOutcomeOfTheGuess)
{
    // Whether the player is right decides the parity the opponent shows.
    struct Case
    {
        bool choseEven;
        bool right;
        bool shownEven;
    };
    // The shown hand is even exactly when choseEven equals right. A player who says odd and is
    // wrong, for instance, must be shown an even number.
    const std::vector<Case> table{
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
    std::map<std::pair<bool, bool>, int> seen;
    int right = 0;
    int total = 0;
    for (const bool choseEven : {true, false})
    {
        // Each choice gets a fresh world with 40 duels, on seeds 1000 to 1039 for even and 2000 to
        // 2039 for odd, which makes 80 outcomes in all.
        DuelFixture duel;
        const std::vector<Finisher*> duels = duel.Start(40, choseEven ? 1000u : 2000u);
        // Choose is made only once all the duels wait for it. The limit of 600 steps is ten
        // seconds, against the roughly seven that a duel needs to reach its buttons.
        ASSERT_TRUE(duel.match.game.world().StepUntil(
            [&]
            {
                for (Finisher* f : duels)
                {
                    if (!f->waitingForChoice())
                    {
                        return false;
                    }
                }
                return true;
            },
            60 * 10));
        for (Finisher* finisher : duels)
        {
            // No step follows, so the outcome, the opponent's count and the marbles in its hand
            // must be settled before Choose returns.
            finisher->Choose(choseEven);
            EXPECT_FALSE(finisher->waitingForChoice());
            ASSERT_TRUE(finisher->playerRight().has_value());
            const bool isRight = *finisher->playerRight();
            const int shown = finisher->enemyMarbles();
            EXPECT_EQ(MarblesIn(finisher->m_enemy.get()), shown);
            EXPECT_GE(shown, 1);
            EXPECT_LE(shown, 6);
            for (const Case& c : table)
            {
                // The four rows cover the four combinations once each, so exactly one row applies
                // to a duel.
                if (c.choseEven == choseEven && c.right == isRight)
                {
                    EXPECT_EQ(shown % 2 == 0, c.shownEven) << "chose " << (choseEven ? "even" : "odd")
                                                            << (isRight ? ", right" : ", wrong") << ": "
                                                            << shown;
                }
            }
            ++seen[{choseEven, isRight}];
            right += isRight ? 1 : 0;
            ++total;
        }
        duel.Remove(duels);
    }
    EXPECT_EQ(seen.size(), table.size()) << "every row of the table came up";
    // 76 of 101 outcomes: 60 of 80 expected, far from a coin toss.
    EXPECT_GT(right, total / 2 + 5);
    // With a total of 80, the two bounds accept 46 to 74 right guesses, which leaves room around
    // the expected 60 for what these seeds happen to draw.
    EXPECT_LT(right, total - 5);
}

TEST(Finisher, TheGuessIsTypedOneCharacterAtATimeOverOneSecond)
{
    DuelFixture duel;
    const std::vector<Finisher*> duels = duel.Start(8, 40);
    // Start steps the world before it starts the duels and not after, so the clock still shows the
    // moment at which they began.
    const double start = Time::time;
    // What one duel showed, in seconds since the start. A value of -1 means not seen yet, which no
    // real time can equal since those are never negative.
    struct Typed
    {
        std::vector<std::pair<double, std::string>> steps;
        double bubbleShown = -1.0;
        double bubbleHidden = -1.0;
        double buttons = -1.0;
    };
    std::vector<Typed> typed(duels.size());
    // 480 steps cover eight seconds, enough to see the buttons that are due after about seven.
    for (int frame = 0; frame < 60 * 8; ++frame)
    {
        duel.match.game.world().Step();
        for (std::size_t i = 0; i < duels.size(); ++i)
        {
            UI::Text* label = duels[i]->m_text.get();
            ASSERT_NE(label, nullptr) << "found on the opponent's figure";
            // The label's parent is the speech bubble, and its active flag tells whether the text
            // is on show.
            GameObject* bubble = label->gameObject().parent();
            Typed& t = typed[i];
            const bool shown = bubble->activeSelf();
            if (shown && t.bubbleShown < 0.0)
            {
                t.bubbleShown = Time::time - start;
            }
            // The bubble is also hidden before the typing starts, so hiding counts only after it
            // has been seen once.
            if (!shown && t.bubbleShown >= 0.0 && t.bubbleHidden < 0.0)
            {
                t.bubbleHidden = Time::time - start;
            }
            // A text that stays up for several frames is recorded once, when it first appears. The
            // emptiness test on steps comes first because back() needs an element.
            if (shown && (t.steps.empty() || t.steps.back().second != label->text) && !label->text.empty())
            {
                t.steps.emplace_back(Time::time - start, label->text);
            }
            if (duels[i]->waitingForChoice() && t.buttons < 0.0)
            {
                t.buttons = Time::time - start;
                EXPECT_TRUE(duels[i]->m_buttonsParent->activeInHierarchy());
            }
        }
    }
    std::set<std::string> guesses;
    for (std::size_t i = 0; i < duels.size(); ++i)
    {
        const Typed& t = typed[i];
        const std::string guess(duels[i]->enemyGuess());
        guesses.insert(guess);
        // The opponent is right when its word matches the parity of the player's marbles: with 4
        // marbles "Even." is right, while "Odd." compares false with true and is wrong.
        EXPECT_EQ(duels[i]->enemyGuessRight(), (guess == "Even.") == (duels[i]->playerMarbles() % 2 == 0));
        // One recorded step per character, the full stop included: five for "Even." and four for
        // "Odd.". It is an ASSERT because the checks below index into and read the front of this
        // list.
        ASSERT_EQ(t.steps.size(), guess.size()) << guess;
        const double step = 1.0 / static_cast<double>(guess.size()); // 0.2 s for "Even.", 0.25 s for "Odd."
        for (std::size_t k = 0; k < t.steps.size(); ++k)
        {
            // Each step must be a longer prefix of the guess, so k = 2 of "Even." reads "Eve".
            EXPECT_EQ(t.steps[k].second, guess.substr(0, k + 1));
            if (k > 0)
            {
                // Both times fall on whole frames, so the gap between them may differ from the
                // ideal step by up to one frame.
                EXPECT_NEAR(t.steps[k].first - t.steps[k - 1].first, step, kFrame + 1e-4) << guess << " " << k;
            }
        }
        // Four seconds is the hand's 2 + 2 s. The first character is expected at the same moment,
        // so the bubble never stands empty for long.
        EXPECT_NEAR(t.bubbleShown, 4.0, kFrame + 1e-4);
        EXPECT_NEAR(t.steps.front().first, 4.0, kFrame + 1e-4);
        // The last character stays one step, then the typed guess half a second.
        EXPECT_NEAR(t.bubbleHidden, 4.0 + 1.0 + 0.5, 6 * kFrame);
        // Waits that end on whole frames can add up their lateness, so the tolerance grows along
        // the sequence from one frame at the bubble to eight here, about 0.13 s.
        EXPECT_NEAR(t.buttons, kButtonsAfter, 8 * kFrame);
    }
    EXPECT_EQ(guesses, (std::set<std::string>{"Even.", "Odd."})) << "both guesses came up over the seeds";
}

TEST(Finisher, AWonMatchOnAFinisherLevelPlaysTheDuelAndTheLevelIsWonTwoSecondsAfterEitherButton)
{
    for (const bool even : {true, false})
    {
        SCOPED_TRACE(even ? "EVEN" : "ODD");
        MatchFixture match = WonMatch(kFinisherLevel);
        Finisher* finisher = match.level->finisher.get();
        ASSERT_NE(finisher, nullptr);
        bool startedAtEnd = false;
        Subscription started = Finisher::onFinisherStart.Subscribe([&] { startedAtEnd = true; });
        match.launcher->playerThrows = {{7.0f}};
        match.Start();
        // The match may take up to 3600 steps, a minute of game time, to reach the duel.
        ASSERT_TRUE(match.game.world().StepUntil([&] { return finisher->started(); }, 60 * 60));
        EXPECT_TRUE(startedAtEnd);
        const double duelStart = Time::time;
        EXPECT_FALSE(match.outcome.has_value()) << "the duel comes before the win";
        EXPECT_EQ(match.manager->gameState(), GameState::InGame);
        EXPECT_EQ(match.manager->currentVirtualCamera(), finisher->m_finisherCam.get());
        EXPECT_LT(glm::length(finisher->m_finisherCam->transform().position() - Finisher::kCameraPosition), 1e-4f);

        ASSERT_TRUE(match.game.world().StepUntil([&] { return finisher->waitingForChoice(); }, 60 * 10));
        EXPECT_NEAR(Time::time - duelStart, kButtonsAfter, 8 * kFrame);
        // The buttons wait for the player as long as it takes.
        match.game.world().StepSeconds(20.0);
        EXPECT_TRUE(finisher->waitingForChoice());
        EXPECT_FALSE(match.outcome.has_value());

        double chosenAt = -1.0;
        Finisher::GuessButton* button = even ? finisher->m_evenButton.get() : finisher->m_oddButton.get();
        // Tap runs two steps, so the time after it returns may be later than the click. Recording
        // the time in the button's own event gives the exact start of the two seconds checked
        // below.
        Subscription clicked = button->onClick.Subscribe([&] { chosenAt = Time::time; });
        Tap(match, button->gameObject());
        ASSERT_GE(chosenAt, 0.0) << "the tap reached the button";
        EXPECT_FALSE(finisher->waitingForChoice());
        EXPECT_FALSE(finisher->m_buttonsParent->activeInHierarchy());
        EXPECT_EQ(MarblesIn(finisher->m_enemy.get()), finisher->enemyMarbles());

        ASSERT_TRUE(match.game.world().StepUntil([&] { return match.outcome.has_value(); }, 60 * 5));
        EXPECT_TRUE(*match.outcome);
        EXPECT_NEAR(match.outcomeTime - chosenAt, 2.0, kFrame + 1e-4);
        EXPECT_EQ(match.manager->gameState(), GameState::EndGame);
        // The match was set up with 10 levels done, and the win adds exactly one even though a
        // duel came between.
        EXPECT_EQ(match.game.datas().totalLevelDoneCount(), 11);
    }
}

TEST(Finisher, WithoutAFinisherTheMatchWinsAtOnceAndALostMatchNeverStartsIt)
{
    struct Case
    {
        const char* name;
        int levelDone; // 10: the auto-lose opponent; 14: the hard one
        bool zonesScore;
        int levelProgression;
        int throws;
        float throwDistance;
        float throwAngle;
        bool won;
    };
    const std::vector<Case> cases{
        {"won, no finisher", 10, false, 0, 1, 7.0f, 0.0f, true},
        {"lost, finisher level", 14, true, kLosableFinisherLevel, 3, 3.0f, 80.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MatchFixture match(c.levelDone, c.throws, c.zonesScore, c.levelProgression);
        // Progression 0 selects a level without a finisher and 7 one with it, so the two rows
        // expect null and non-null in turn.
        EXPECT_EQ(match.level->finisher.get() != nullptr, c.levelProgression != 0);
        bool started = false;
        Subscription start = Finisher::onFinisherStart.Subscribe([&] { started = true; });
        // Queues as many throws as the match gives the player, so the scripted launcher has one
        // for each.
        for (int i = 0; i < c.throws; ++i)
        {
            match.launcher->playerThrows.push_back({c.throwDistance, c.throwAngle});
        }
        match.Start();
        ASSERT_TRUE(match.PlayToTheEnd()) << match.player().totalScore << " to " << match.opponent().totalScore;
        EXPECT_EQ(*match.outcome, c.won);
        // Ten more seconds after the outcome, so that a duel starting late would be caught as
        // well.
        match.game.world().StepSeconds(10.0);
        EXPECT_FALSE(started);
        // Null in the row without a finisher, so these checks concern the lost match only.
        if (Finisher* finisher = match.level->finisher.get())
        {
            EXPECT_FALSE(finisher->started());
            EXPECT_FALSE(finisher->m_buttonsParent->activeInHierarchy());
        }
        EXPECT_NE(match.manager->currentVirtualCamera(), nullptr);
    }
}
