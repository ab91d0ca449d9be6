// `--shard`: which part of a run a process plays, from the option's value or
// from the batch system that started it; anything else refused with the reason.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "simulate/RunPlan.h"
#include "simulate/Shard.h"

namespace {

// Feeds option texts and made-up environments to simulate::resolveShard and checks either the part
// it picks or the words of its refusal. One ShardCase row becomes one ShardTest run, and its map
// answers the lookups that the resolver makes through a lambda. A second test builds a RunPlan for
// the parts of several splits and walks their units in part order, carrying one running match
// number across the parts.
struct ShardCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> env;
    int index; // -1: refused
    // Compared only when index is not negative; the refused rows carry 0 here, which nothing
    // reads.
    int count;
    const char* reason; // part of the refusal
};

class ShardTest : public testing::TestWithParam<ShardCase> {};

TEST_P(ShardTest, ResolvesOrRefusesWithTheReason) {
    const ShardCase& c = GetParam();
    const simulate::ShardChoice got = simulate::resolveShard(c.text, [&](const char* name) -> const char* {
        const auto it = c.env.find(name);
        // An absent variable comes back as null, as from std::getenv. The pointer belongs to a
        // string inside the test's parameter, so it stays valid for the whole call.
        return it == c.env.end() ? nullptr : it->second.c_str();
    });
    if (c.index < 0) {
        EXPECT_FALSE(got.part);
        EXPECT_NE(got.error.find(c.reason), std::string::npos) << got.error;
        return;
    }
    ASSERT_TRUE(got.part) << got.error;
    EXPECT_EQ(got.part->index, c.index);
    EXPECT_EQ(got.part->count, c.count);
}

const std::map<std::string, std::string> kNone;
const std::map<std::string, std::string> kSlurm{{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "4"}};
// The ids run from 1 here, so the minimum is taken off: 4 - 1 = 3, the same part that kSlurm gets
// from id 3 with no minimum set.
const std::map<std::string, std::string> kSlurmFromOne{
    {"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "1"}};

// The lambda at the end turns a row's name into the test's suffix, so a new row needs a name that
// is unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShardTest,
    testing::Values(
        ShardCase{"Given", "2/4", kNone, 2, 4, ""},
        ShardCase{"Whole", "0/1", kNone, 0, 1, ""},
        ShardCase{"IndexNotBelowCount", "4/4", kNone, -1, 0, "numbered from 0"},
        ShardCase{"ZeroParts", "0/0", kNone, -1, 0, "at least 1"},
        ShardCase{"Negative", "-1/4", kNone, -1, 0, "expected i/n"},
        ShardCase{"NoCount", "1", kNone, -1, 0, "expected i/n"},
        ShardCase{"Words", "one/four", kNone, -1, 0, "expected i/n"},
        ShardCase{"Trailing", "1/4x", kNone, -1, 0, "expected i/n"},
        ShardCase{"UnknownEnvironment", "auto", kNone, -1, 0, "neither a Slurm array task"},
        ShardCase{"SlurmArray", "auto", kSlurm, 3, 4, ""},
        ShardCase{"SlurmArrayFromOne", "auto", kSlurmFromOne, 3, 4, ""},
        ShardCase{"SlurmCountAgrees", "auto/4", kSlurm, 3, 4, ""},
        ShardCase{"SlurmCountDisagrees", "auto/3", kSlurm, -1, 0, "the Slurm array has 4 tasks"},
        ShardCase{"SlurmWithoutCount", "auto", {{"SLURM_ARRAY_TASK_ID", "1"}}, -1, 0, "SLURM_ARRAY_TASK_COUNT=(unset)"},
        ShardCase{"SlurmStep", "auto", {{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "2"}, {"SLURM_ARRAY_TASK_STEP", "2"}},
                  -1, 0, "step is 2"},
        ShardCase{"IndexedJob", "auto/5", {{"JOB_COMPLETION_INDEX", "4"}}, 4, 5, ""},
        ShardCase{"IndexedJobWithoutCount", "auto", {{"JOB_COMPLETION_INDEX", "4"}}, -1, 0, "--shard auto/N"},
        ShardCase{"IndexedJobPastCount", "auto/4", {{"JOB_COMPLETION_INDEX", "4"}}, -1, 0, "numbered from 0"},
        ShardCase{"BothEnvironments", "auto/4", {{"JOB_COMPLETION_INDEX", "1"}, {"SLURM_ARRAY_TASK_ID", "1"}}, -1, 0,
                  "both a Slurm array task and a Kubernetes Indexed Job"}),
    [](const testing::TestParamInfo<ShardCase>& info) { return std::string(info.param.name); });

// The parts of a run hold every match once, in order, however it is split.
TEST(RunPlanTest, PartsCoverEveryMatchOnceInOrder) {
    for (const int progression : {0, 1, 3}) {
        // Twelve parts for ten matches leave at least two parts without a match, which must be
        // accepted too.
        for (const int count : {1, 2, 4, 7, 12}) {
            int next = 0;
            for (int i = 0; i < count; ++i) {
                const simulate::RunPlan plan(10, progression, {i, count});
                for (const simulate::Unit& u : plan.units) {
                    // Equality catches both faults: a skipped match makes firstMatch larger than
                    // next, a repeated one makes it smaller.
                    EXPECT_EQ(u.firstMatch, next) << "progression " << progression << ", part " << i << "/" << count;
                    EXPECT_EQ(u.player >= 0, progression > 0);
                    if (progression > 0) {
                        // Integer division: with 3 levels per player, a unit that starts at match
                        // 6 belongs to player 2.
                        EXPECT_EQ(u.player, u.firstMatch / progression) << "a player is never split";
                    }
                    next += u.matches;
                }
            }
            // Catches a split that stops short, which the checks inside the loop cannot see.
            EXPECT_EQ(next, 10);
        }
    }
}

} // namespace
