/*
 * Checks the helper that asks for a rewarded video and pays its caller when that video completes.
 * The completion event is static, shared by all requests, and says nothing about which video
 * ended. The tests therefore count both payments and listeners, to show that a request pays once
 * at most, never for another video, and leaves no listener behind.
 */
#include "shell/ads/RewardedVideoRequest.h"

#include <optional>

#include <gtest/gtest.h>

#include "support/ProcessStateGuard.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/FakeMediation.h"

namespace shell {
namespace {

using adstest::FakeMediation;
using shared::AdMediation;

class RewardedVideoRequestTest : public testing::Test {
protected:
    int paid = 0;
    // The callback holds a pointer to the fixture, so it must not be called after the test ends.
    std::function<void()> pay() {
        return [this] { ++paid; };
    }
    // Counts listeners on the shared event, whichever request added them.
    static int listeners() { return AdMediation::OnRewardedVideoCompleteEvent.listenerCount(); }

    testsupport::ProcessStateGuard guard;
};

TEST_F(RewardedVideoRequestTest, PaysOnceForItsOwnVideoAndStopsListening) {
    FakeMediation facade;
    RewardedVideoRequest request;
    EXPECT_TRUE(request.Show("Double_Rewards", pay()));
    EXPECT_EQ(facade.shown(), std::vector<std::string>{"ShowRewardedVideo Double_Rewards 0"});
    EXPECT_TRUE(request.IsPending());
    FakeMediation::CompleteRewardedVideo();
    // The second completion finds nobody listening, so paid stays at 1.
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(request.IsPending());
    EXPECT_EQ(listeners(), 0);
}

TEST_F(RewardedVideoRequestTest, AVideoThatCannotBeAskedForLeavesNothingListening) {
    RewardedVideoRequest request;
    EXPECT_FALSE(request.Show("Double_Rewards", pay())) << "no facade";
    {
        FakeMediation notReady(false);
        EXPECT_FALSE(request.Show("Double_Rewards", pay()));
    }
    EXPECT_EQ(listeners(), 0);
    // The kit starts later and some other video completes: not ours to pay.
    FakeMediation facade;
    // Calls the manager directly, so a listener left over from the two refused requests would be
    // paid by this completion.
    AdsManager::ShowRewardedVideo("FreeCoins");
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedVideoRequestTest, AskingTwiceBeforeTheEndPaysOnce) {
    FakeMediation facade;
    RewardedVideoRequest request;
    request.Show("Double_Rewards", pay());
    // The second request takes the place of the first on the same object, so one listener remains,
    // not two.
    request.Show("Double_Rewards", pay());
    EXPECT_EQ(listeners(), 1);
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 1);
}

TEST_F(RewardedVideoRequestTest, AVideoClosedEarlyIsNotPaidWhenALaterVideoCompletes) {
    FakeMediation facade;
    RewardedVideoRequest doubling;
    doubling.Show("Double_Rewards", pay()); // the player closes it: no completion
    int revived = 0;
    RewardedVideoRequest revive;
    // Both requests are now listening to the same event, but only the newest video can be the one
    // that completes.
    revive.Show("Revive", [&] { ++revived; });
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(doubling.IsPending()) << "its video was replaced, so it stops waiting";
    EXPECT_EQ(listeners(), 0);

    // Even a plain request that bypasses the helper counts as another video.
    doubling.Show("Double_Rewards", pay());
    // The holder is still waiting when this video is asked for, and the completion that follows
    // belongs to this one.
    AdsManager::ShowRewardedVideo("FreeCoins");
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedVideoRequestTest, AHolderThatGoesAwayTakesItsListenerWithIt) {
    FakeMediation facade;
    {
        RewardedVideoRequest request;
        request.Show("Double_Rewards", pay());
        // Confirms that there is a listener to remove, so that the zero after the block means
        // something.
        EXPECT_EQ(listeners(), 1);
    }
    EXPECT_EQ(listeners(), 0);
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 0);

    RewardedVideoRequest cancelled;
    cancelled.Show("Double_Rewards", pay());
    // Cancel gives up the payment while the holder itself lives on.
    cancelled.Cancel();
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedVideoRequestTest, AVideoCompletedBeforeTheShowCallReturnsIsPaidOnce) {
    FakeMediation facade;
    // The completion now fires inside the facade's show call, so the request must already be
    // listening before it asks for the video.
    facade.completeAtOnce = true;
    RewardedVideoRequest request;
    EXPECT_TRUE(request.Show("Double_Rewards", pay()));
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(request.IsPending());
    EXPECT_EQ(listeners(), 0);
}

} // namespace
} // namespace shell
