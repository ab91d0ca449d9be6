// `spintops simulate --json --ad-profile P`: every level launches the
// mediation kit, and its summary counts the ads it put on screen.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulate/MatchSimulation.h"
#include "apps/spintops/simulate/SimulationFixture.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/sim/SimSystem.h"
#include "shared/ServiceSettings.h"

namespace {

using SimulationAdsTest = matchtest::SimulationFixture;

std::vector<nlohmann::json> simulate(bool ads, int matches,
                                     simulate::PilotMode player = simulate::PilotMode::Wander) {
    // Nothing answers, at once: no name lookup of the real service's host.
    shared::ServiceSettings services;
    services.CoreUrl = services.ApiUrl = services.AnalyticsUrl = "http://127.0.0.1:9";
    shared::ServiceSettings::Override(services);
    simulate::SimulationOptions options;
    options.matches = matches;
    options.seed = 7;
    options.json = true;
    options.ads = ads;
    if (ads) options.standIns.profile = *sdk::sim::loadAdProfile("fill");
    options.player = player;
    std::ostringstream out;
    EXPECT_EQ(simulate::runSimulation(options, out), 0);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(SimulationAdsTest, EachLevelCountsItsLaunchAppOpenAndItsLevelEndInterstitial) {
    const std::vector<nlohmann::json> lines = simulate(true, 2);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[std::size_t(i)].dump());
        const nlohmann::json& ads = lines[std::size_t(i)].at("ads");
        EXPECT_EQ(ads.at("app_open_shown"), 1);
        EXPECT_EQ(ads.at("interstitial_shown"), 1);
        // Nobody pressed for a video.
        EXPECT_EQ(ads.at("rewarded_shown"), 0);
        EXPECT_EQ(ads.at("rewarded_completed"), 0);
    }
    const nlohmann::json& total = lines.back().at("ads");
    EXPECT_EQ(total.at("app_open_shown"), 2);
    EXPECT_EQ(total.at("interstitial_shown"), 2);
    EXPECT_DOUBLE_EQ(total.at("full_screen_per_level").get<double>(), 2.0);
}

// With ads the levels are the same matches as without (only what happens
// around them differs: the launch app-open holds the match until it closes),
// and the chosen player plays them: a wandering player's matches are not an
// idle one's.
TEST_F(SimulationAdsTest, WithAdsTheChosenPlayerPlaysTheSameMatchesAsWithout) {
    auto matches = [](std::vector<nlohmann::json> lines) {
        lines.pop_back(); // the aggregate
        for (nlohmann::json& l : lines) l.erase("ads");
        return lines;
    };
    const auto withAds = matches(simulate(true, 3));
    const auto without = matches(simulate(false, 3));
    EXPECT_EQ(withAds, without);
    const auto idleWithAds = matches(simulate(true, 3, simulate::PilotMode::Idle));
    EXPECT_NE(idleWithAds, withAds) << "the wandering player stood idle";
}

TEST_F(SimulationAdsTest, WithoutTheKitEveryCountIsZeroAndTheSummaryReadsBack) {
    const std::vector<nlohmann::json> lines = simulate(false, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("ads").at("app_open_shown"), 0);
    EXPECT_EQ(lines[0].at("ads").at("interstitial_shown"), 0);

    // Workers hand their levels over as JSON: the counts survive the trip.
    nlohmann::json level = lines[0];
    level["ads"]["interstitial_shown"] = 3;
    level["ads"]["rewarded_completed"] = 2;
    const std::optional<simulate::MatchResult> back = simulate::summaryFromJson(level.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ads.interstitialShown, 3);
    EXPECT_EQ(back->ads.rewardedCompleted, 2);
    EXPECT_EQ(nlohmann::json::parse(simulate::summaryJson(*back)), level);
}

} // namespace
