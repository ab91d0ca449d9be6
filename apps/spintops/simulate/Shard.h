#pragma once
// The part of a run this process plays: `--shard i/n` (i from 0), or
// `--shard auto` from the batch system that started it: a Slurm array task
// (SLURM_ARRAY_TASK_ID counted from SLURM_ARRAY_TASK_MIN, SLURM_ARRAY_TASK_COUNT)
// or a Kubernetes Indexed Job (JOB_COMPLETION_INDEX, the count given as
// `--shard auto/n`). Anything else is refused with the reason, never guessed.

#include <functional>
#include <optional>
#include <string>

#include "simulate/MatchSummary.h"

namespace simulate {

struct ShardChoice {
    std::optional<Part> part; // none: refused
    std::string error;        // why
};

// `env` looks a variable up (null: unset), as std::getenv does.
ShardChoice resolveShard(const std::string& text, const std::function<const char*(const char*)>& env);

} // namespace simulate
