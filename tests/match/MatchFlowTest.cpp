/*
 * Plays the lobby, countdown and elimination stages of a match and checks the texts, the timing
 * and the list of characters. Most tests go through startMatch, which sets up the scene, steps the
 * engine once and wakes the managers; the lobby log test leaves them asleep so that recordLog can
 * listen first. The tests then advance virtual time and read the managers' fields directly. The
 * shuffle test needs no scene at all.
 */
#include "match/MatchFixture.h"

#include "engine/platform/Log.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/CharacterMovement.h"

using namespace engine;
using namespace match;

class MatchFlowTest : public matchtest::MatchFixture {
protected:
    // Arena and managers; the managers wake once the arena has collected its points.
    Managers startMatch(int spawns, std::vector<std::string> names = defaultNames(), bool activate = true) {
        addFloor();
        addArena(spawns);
        Managers m = addManagers(std::move(names));
        engine.step();
        if (activate) m.object->setActive(true);
        return m;
    }

    // Every text the lobby log shows over `seconds`, from the start of the match.
    std::vector<std::string> recordLog(Managers& m, double seconds) {
        std::vector<std::string> states;
        // Listening starts before the managers wake, or the first text would be missed.
        m.log->textChanged.add([&](const std::string& t) { states.push_back(t); });
        m.object->setActive(true);
        engine.runFor(seconds);
        // The listener holds a reference to the local vector, so it must be gone before this
        // function returns. This drops any other listener on the log text too.
        m.log->textChanged.removeAll();
        return states;
    }
};

TEST_F(MatchFlowTest, LobbyOfTenShowsTenLogStatesAndShuffledNames) {
    Managers m = startMatch(10, defaultNames(), false);
    const auto states = recordLog(m, 8);
    ASSERT_EQ(states.size(), 11u);
    EXPECT_EQ(states[0], "WAITING FOR PLAYERS");
    for (int i = 1; i <= 9; ++i) {
        const std::string& s = states[std::size_t(i)];
        const std::string tail = "</color> JOINED (" + std::to_string(i) + "/9)";
        EXPECT_EQ(s.rfind("<color=#C2493BFF>", 0), 0u) << s;
        EXPECT_EQ(s.substr(s.size() - tail.size()), tail) << s;
        // The opening colour tag is 17 characters long. For bot4 joining first the text has 42
        // characters and the tail 21, which leaves 42 - 17 - 21 = 4 for the name.
        const std::string name = s.substr(17, s.size() - 17 - tail.size());
        // The index is i, not i - 1: the first bot to join carries the shuffled name at 1, and the
        // name at 0 does not appear in the log.
        EXPECT_EQ(name, m.characters->ShuffledNames[std::size_t(i)]);
    }
    EXPECT_EQ(states.back(), "<color=#C2493BFF>LOBBY FULL !</color>");
    EXPECT_EQ(m.characters->Characters.size(), 10u);
    ASSERT_TRUE(m.characters->player);
    EXPECT_EQ(m.characters->player->name(), "YOU");
}

TEST_F(MatchFlowTest, CountdownStartsDrivingAfterFourPointSixSeconds) {
    Managers m = startMatch(4);
    std::vector<std::pair<double, std::string>> figures;
    const double t0 = Time::time();
    while (Time::time() - t0 < 5) {
        // Sampling comes before the step and keeps a text only when it changes, so the first entry
        // is what the countdown shows as soon as the managers wake.
        if (figures.empty() || figures.back().second != m.countdown->text())
            figures.emplace_back(Time::time() - t0, m.countdown->text());
        engine.step();
    }
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[0].second, "3");
    // Figures are 1.2 s apart, so GO falls at 3 * 1.2 = 3.6 s. The tolerance is just over one
    // frame of 1/60 s.
    EXPECT_NEAR(figures[1].first, 1.2, 0.02);
    EXPECT_EQ(figures[3].second, "GO");
    EXPECT_NEAR(figures[3].first, 3.6, 0.02);
    for (auto& c : m.characters->Characters) EXPECT_TRUE(c->AutoMove);
}

TEST_F(MatchFlowTest, BotJoiningAfterGoPlusOneSecondNeverDrives) {
    Managers m = startMatch(20); // 19 bots take at least 5.7 s to join
    // At 0.3 s or more per bot, at most 15 can have joined by 4.6 s, when driving starts, so at
    // least four arrive late.
    engine.runFor(12);
    // Late joiners that nobody touched stay put (a push would schedule them a resume).
    int idle = 0;
    for (auto& ref : m.characters->Characters) {
        CharacterBase* c = ref.get();
        if (c->m_collision->LastCollidedObject) continue;
        if (!c->AutoMove) {
            ++idle;
            EXPECT_LT(glm::length(c->m_RB->velocity()), 0.5f) << c->object().name();
        }
    }
    // Without this the test would pass even if the loop had found no idle character to check.
    EXPECT_GT(idle, 0);
}

TEST_F(MatchFlowTest, SmallNamePoolIsReusedWithAWarning) {
    LogCapture capture;
    Managers m = startMatch(6, {"ann", "bob"});
    engine.runFor(5);
    EXPECT_EQ(m.characters->Characters.size(), 6u);
    EXPECT_TRUE(capture.contains("bot names for a larger lobby; reusing names"));
}

TEST_F(MatchFlowTest, RemovalsCountDownToTheSurvivorAndEndCharactersSweepsAll) {
    Managers m = startMatch(5);
    engine.runFor(4);
    ASSERT_EQ(m.characters->Characters.size(), 5u);
    // Kills shrink the managers' own list and would shift its indices; the copy keeps the five
    // positions fixed, with copy[0] as the survivor.
    auto copy = m.characters->Characters;
    copy[1]->KillCharacter(true);
    copy[2]->KillCharacter(true);
    copy[3]->KillCharacter(true);
    EXPECT_EQ(m.characters->Characters.size(), 2u);
    copy[4]->KillCharacter(true);
    ASSERT_EQ(m.characters->Characters.size(), 1u);
    EXPECT_FALSE(copy[0]->Confetti->activeSelf()) << "declared only after a physics step";
    engine.runFor(0.1);
    EXPECT_TRUE(copy[0]->Confetti->activeSelf()) << "the survivor celebrates";

    Managers again = m;
    again.characters->EndCharacters();
    EXPECT_TRUE(again.characters->Characters.empty());
    EXPECT_TRUE(copy[0]->IsDead);
}

TEST_F(MatchFlowTest, ShuffledDeckIsAPermutation) {
    std::vector<int> items{1, 2, 2, 3, 4, 5, 6};
    // Sorting the deck and comparing it with the input works because the input is written in
    // ascending order.
    auto deck = CharacterManager::CreateShuffledDeck(items);
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(deck, items) << "duplicates stay duplicates";
}
