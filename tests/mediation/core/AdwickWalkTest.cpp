// The facade's walks of the priority list over every format and list order.

#include "mediation/core/AdwickFixture.h"

#include <string>
#include <vector>

namespace mediation {
namespace {

using mediationtest::AdwickFixture;
using N = shared::Networks;

struct ShowCase {
    AdFormat format;
    std::vector<N> list;
};

std::string caseName(const testing::TestParamInfo<ShowCase>& info) {
    std::string name = ToString(info.param.format);
    for (N n : info.param.list) name += "_" + shared::ToString(n);
    for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
    return name;
}

// With nothing to load anywhere, a show ends in its format's no-fill and a
// pending retry (a rectangle, which its show loads, in AdMob's load),
// whatever the order of the list and wherever an entry that is no network
// stands in it.
class ShowWalkTest : public AdwickFixture, public testing::WithParamInterface<ShowCase> {};

TEST_P(ShowWalkTest, EndsInItsNoFillWhereverAnEntryIsNoNetwork) {
    const ShowCase c = GetParam();
    settings().NetworkPriority = c.list;
    for (sdk::sim::NetworkProfile* n : {&profile().admob, &profile().ironsource})
        for (sdk::sim::FormatProfile* f : {&n->appOpen, &n->banner, &n->mrec, &n->interstitial, &n->rewarded})
            f->fill = 0;
    startAndSettle();
    const std::size_t from = log.entries().size();
    const int rectangleLoads = sim().recorder().count("admob", "mrec.load");
    const char* noFill = nullptr;
    switch (c.format) {
    case AdFormat::AppOpen: facade->ShowAppOpen(0, false), noFill = "App Open Ad"; break;
    case AdFormat::Rewarded: facade->ShowRewardedVideo("Test", 0), noFill = "Rewarded Ad"; break;
    case AdFormat::Interstitial: facade->ShowInterstitial("Test", N::AUTO, 0), noFill = "Interstitial Ad"; break;
    case AdFormat::Banner: facade->ShowBanner(0), noFill = "Banner"; break;
    case AdFormat::MREC: facade->ShowMRECBanner(0); break;
    }
    if (!noFill) {
        EXPECT_EQ(sim().recorder().count("admob", "mrec.load"), rectangleLoads + 1);
        return;
    }
    int lines = 0;
    for (std::size_t i = from; i < log.entries().size(); ++i)
        lines += log.entries()[i].text == "Adwick: " + std::string(noFill) + " Failed to show: No Fill !";
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(facade->Retries().isPending(c.format, N::AUTO));
}

std::vector<ShowCase> showCases() {
    std::vector<ShowCase> out;
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner, AdFormat::MREC})
        for (std::vector<N> list : std::vector<std::vector<N>>{{N::ADMOB, N::MEDIATION},
                                                               {N::MEDIATION, N::ADMOB},
                                                               {N::AUTO, N::ADMOB, N::MEDIATION},
                                                               {N::ADMOB, N::AUTO, N::MEDIATION},
                                                               {N::MEDIATION, N::AUTO, N::ADMOB}})
            out.push_back({f, list});
    return out;
}
INSTANTIATE_TEST_SUITE_P(FormatsAndLists, ShowWalkTest, testing::ValuesIn(showCases()), caseName);

} // namespace
} // namespace mediation
