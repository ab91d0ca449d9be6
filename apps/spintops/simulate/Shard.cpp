/*
 * Turns the text of --shard into a part's index and count, or into a refusal with its reason.
 * resolveShard splits the text at the first slash; a plain index goes straight to checked, while
 * auto looks in the environment and hands over to fromSlurm or fromIndexedJob, which end in the
 * same check. A refusal is an ordinary return value with no part in it, so a caller has to look at
 * `part` before using it.
 */
#include "simulate/Shard.h"

#include <charconv>
#include <string_view>

namespace simulate {
namespace {

// A whole number of 0..999999 written plainly; none otherwise.
std::optional<int> number(std::string_view text) {
    int value = 0;
    // Six digits at most keep the value far below the limit of int, so neither the parse nor the
    // subtraction in fromSlurm can overflow.
    if (text.empty() || text.size() > 6) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so "3x" is caught by `end`; it
    // does read a minus sign, so "-1" parses and falls to the last test.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

ShardChoice refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// Tests only the upper bound of the index: number() gives nothing below 0, and fromSlurm refuses a
// negative difference before it calls this.
ShardChoice checked(int index, int count, const std::string& from) {
    if (count < 1) return refuse(from + ": the count must be at least 1");
    if (index >= count) {
        return refuse(from + ": index " + std::to_string(index) + " is not below the count " + std::to_string(count) +
                      " (parts are numbered from 0)");
    }
    return {Part{index, count}, {}};
}

// "NAME=value" as a reason shows it.
std::string shown(const char* name, const char* value) { return std::string(name) + "=" + (value ? value : "(unset)"); }

ShardChoice fromSlurm(const std::function<const char*(const char*)>& env, std::optional<int> givenCount) {
    const char* id = env("SLURM_ARRAY_TASK_ID");
    const char* count = env("SLURM_ARRAY_TASK_COUNT");
    const char* min = env("SLURM_ARRAY_TASK_MIN");
    const char* step = env("SLURM_ARRAY_TASK_STEP");
    const std::optional<int> i = id ? number(id) : std::nullopt;
    const std::optional<int> n = count ? number(count) : std::nullopt;
    // An unset minimum counts as 0, but one that is set and unreadable gives none and is refused.
    const std::optional<int> first = min ? number(min) : std::optional<int>(0);
    if (!i || !n || !first)
        return refuse("--shard auto: a Slurm array task needs whole numbers in " + shown("SLURM_ARRAY_TASK_ID", id) +
                      ", " + shown("SLURM_ARRAY_TASK_COUNT", count) + (min ? ", " + shown("SLURM_ARRAY_TASK_MIN", min) : ""));
    // With --array=0-6:2 the ids are 0, 2, 4 and 6 and the count is 4, so ids would not number the
    // parts 0 to 3.
    if (step && std::string_view(step) != "1")
        return refuse("--shard auto: the array's step is " + std::string(step) +
                      "; submit it as --array=0-N (step 1) so its tasks number the parts");
    // For --array=1-4, task id 3 gives 3 - 1 = 2, the third of 4 parts. The fallbacks are not
    // reached, as empty values were refused above.
    const int index = i.value_or(0) - first.value_or(0), tasks = n.value_or(0);
    if (index < 0) return refuse("--shard auto: SLURM_ARRAY_TASK_ID is below SLURM_ARRAY_TASK_MIN");
    if (givenCount && *givenCount != tasks)
        return refuse("--shard auto/" + std::to_string(*givenCount) + ": the Slurm array has " + std::to_string(tasks) + " tasks");
    return checked(index, tasks, "--shard auto (Slurm array task " + std::string(id) + ")");
}

ShardChoice fromIndexedJob(const char* index, std::optional<int> givenCount) {
    const std::optional<int> i = number(index);
    if (!i) return refuse("--shard auto: " + shown("JOB_COMPLETION_INDEX", index) + " is not a whole number");
    if (!givenCount)
        return refuse("--shard auto: JOB_COMPLETION_INDEX gives the index but not the count; give it as --shard auto/N "
                      "(N = the job's completions)");
    return checked(*i, *givenCount, "--shard auto (JOB_COMPLETION_INDEX=" + std::string(index) + ")");
}

} // namespace

ShardChoice resolveShard(const std::string& text, const std::function<const char*(const char*)>& env) {
    const std::string usage = "--shard '" + text + "': expected i/n (0 <= i < n) or auto";
    const std::size_t slash = text.find('/');
    // Without a slash the position is npos and the head is the whole text.
    const std::string_view head = std::string_view(text).substr(0, slash);
    std::optional<int> count;
    if (slash != std::string::npos) {
        // An empty or odd tail is refused here for auto too: "auto/" and "1/2/3" both end with the
        // usage.
        count = number(std::string_view(text).substr(slash + 1));
        if (!count) return refuse(usage);
    }
    if (head != "auto") {
        const std::optional<int> index = number(head);
        if (!index || !count) return refuse(usage);
        return checked(*index, *count, "--shard " + text);
    }
    const bool slurm = env("SLURM_ARRAY_TASK_ID") != nullptr;
    const char* indexed = env("JOB_COMPLETION_INDEX");
    if (slurm && indexed)
        return refuse("--shard auto: both a Slurm array task and a Kubernetes Indexed Job are in the environment; "
                      "give --shard i/n");
    if (slurm) return fromSlurm(env, count);
    if (indexed) return fromIndexedJob(indexed, count);
    return refuse("--shard auto: neither a Slurm array task (SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_COUNT) nor a "
                  "Kubernetes Indexed Job (JOB_COMPLETION_INDEX) is in the environment; give --shard i/n");
}

} // namespace simulate
