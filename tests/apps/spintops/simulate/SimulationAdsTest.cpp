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
                                     simulate::PilotMode player = simulate::PilotMode::Wander,
                                     long long paidMicros = 0) {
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
    if (paidMicros) options.standIns.profile.admob.paidMicros = options.standIns.profile.ironsource.paidMicros = paidMicros;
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

// Revenue from the stand-ins' paid events (their value from the profile):
// per level, and in the aggregate per level and per hour of the levels' time.
TEST_F(SimulationAdsTest, RevenueIsTheStandInsPaidEventsPerLevelAndPerHour) {
    const std::vector<nlohmann::json> lines = simulate(true, 2, simulate::PilotMode::Wander, 2500);
    ASSERT_EQ(lines.size(), 3u);
    int paid = 0;
    double seconds = 0;
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json& level = lines[std::size_t(i)];
        SCOPED_TRACE(level.dump());
        const int events = level.at("ads").at("paid_events");
        EXPECT_GE(events, 2) << "the launch app-open and the level-end interstitial at least";
        EXPECT_NEAR(level.at("ads").at("revenue").get<double>(), events * 0.0025, 1e-9);
        paid += events;
        seconds += level.at("duration").get<double>();
    }
    const nlohmann::json& total = lines.back().at("ads");
    EXPECT_EQ(total.at("paid_events"), paid);
    EXPECT_NEAR(total.at("revenue").get<double>(), paid * 0.0025, 1e-9);
    EXPECT_NEAR(total.at("revenue_per_level").get<double>(), paid * 0.0025 / 2, 1e-6);
    EXPECT_NEAR(total.at("revenue_per_hour").get<double>(), paid * 0.0025 / seconds * 3600, 1e-3);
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
    level["ads"]["paid_events"] = 4;
    level["ads"]["revenue"] = 0.006;
    const std::optional<simulate::MatchResult> back = simulate::summaryFromJson(level.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ads.interstitialShown, 3);
    EXPECT_EQ(back->ads.rewardedCompleted, 2);
    EXPECT_EQ(back->ads.paidEvents, 4);
    EXPECT_DOUBLE_EQ(back->ads.revenue, 0.006);
    EXPECT_EQ(nlohmann::json::parse(simulate::summaryJson(*back)), level);
}

} // namespace
