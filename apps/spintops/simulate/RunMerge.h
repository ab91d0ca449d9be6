#pragma once
// `spintops merge PART…`: the JSON lines of a run's parts (each printed by
// `simulate --shard i/n --json`) joined into the run as one machine would
// have printed it: every match in index order, the aggregate recomputed.
// Parts that are missing, repeated, cut short or of another run (seed,
// player, version, ...) are refused with the reason.

#include <iosfwd>
#include <string>
#include <vector>

namespace simulate {

// 0 when merged; 2 when the parts were refused (the reason on `err`);
// 1 when the output could not be written.
int mergeParts(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

} // namespace simulate
