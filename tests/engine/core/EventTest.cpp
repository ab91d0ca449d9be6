#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"

using engine::Event;
using engine::ListenerId;

TEST(EventTest, AddInvokeRemoveAndKeys) {
    Event<int> e;
    std::vector<int> got;
    int keyA = 0;
    ListenerId id = e.add([&](int v) { got.push_back(v); });
    e.add([&](int v) { got.push_back(v * 10); }, &keyA);
    e.add([&](int v) { got.push_back(v * 10); }, &keyA); // same key twice: two listeners
    e.invoke(1);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 10}));

    // Removal by key takes out one listener at a time: the other one under the same key survives
    // and turns 2 into 20 below.
    EXPECT_TRUE(e.remove(&keyA));
    EXPECT_TRUE(e.contains(&keyA));
    EXPECT_TRUE(e.remove(id));
    EXPECT_FALSE(e.remove(id));
    got.clear();
    e.invoke(2);
    EXPECT_EQ(got, (std::vector<int>{20}));
    e.add([&](int) {});
    e.add([&](int) {});
    e.removeAll();
    EXPECT_TRUE(e.empty()) << "every listener goes, not every other one";
    got.clear();
    e.invoke(3);
    EXPECT_TRUE(got.empty());
}

TEST(EventTest, ListenersMayRemoveThemselvesAndOthersDuringInvoke) {
    Event<> e;
    std::vector<std::string> got;
    // Declared before the listeners because the first lambda captures both by reference and reads
    // the ids after the add calls have filled them in.
    ListenerId second = 0, self = 0;
    self = e.add([&] {
        got.push_back("first");
        e.remove(self);
        e.remove(second); // not run yet: skipped
    });
    second = e.add([&] { got.push_back("second"); });
    e.add([&] {
        got.push_back("third");
        e.add([&] { got.push_back("added"); }); // runs from the next invoke on
    });
    e.invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));
    got.clear();
    e.invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"third", "added"}));
}

TEST(EventTest, RemoveAllDuringInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.add([&] {
        ++calls;
        e.removeAll();
    });
    e.add([&] { ++calls; });
    e.invoke();
    e.invoke();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, RemoveAllOfAKeyLeavesOtherKeysAndWorksDuringInvoke) {
    Event<> e;
    std::vector<std::string> got;
    int mine = 0, theirs = 0;
    for (int i = 0; i < 3; ++i) e.add([&] { got.push_back("mine"); }, &mine);
    e.add([&] { got.push_back("theirs"); }, &theirs);
    EXPECT_EQ(e.removeAll(&mine), 3);
    EXPECT_EQ(e.removeAll(&mine), 0);
    e.invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"theirs"}));

    // From inside the invoke: the key's later listeners are skipped, the others run.
    got.clear();
    e.removeAll();
    e.add([&] { got.push_back("first"); e.removeAll(&mine); });
    e.add([&] { got.push_back("mine"); }, &mine);
    e.add([&] { got.push_back("mine"); }, &mine);
    e.add([&] { got.push_back("theirs"); }, &theirs);
    e.invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "theirs"}));
    EXPECT_FALSE(e.contains(&mine));
    EXPECT_EQ(e.listenerCount(), 2);
}
