/*
 * Joins the parts of a run in two passes over their files. The first, load, checks each file by
 * itself, and mergeParts then checks the parts against each other. Only when the set is complete
 * does the second pass read the files again, in part order, printing each summary and feeding it
 * to the tally behind the new aggregate. Between the passes only descriptions and file names are
 * kept, so the files must stay readable and unchanged until the end.
 */
#include "simulate/RunMerge.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>

#include "content/arenas/Arenas.h"
#include "simulate/MatchSummary.h"
#include "simulate/RunPlan.h"

namespace simulate {
namespace {

// A part as checked: what it claims to be. Its summaries are read again when
// printed, so a run of any size is never held whole.
struct LoadedPart {
    std::string file;
    RunDescription run;
    Part part;
};

std::string partName(const Part& p) { return std::to_string(p.index) + "/" + std::to_string(p.count); }

// The fields in which two runs differ, as "seed 7 vs 8, ...".
std::string differences(const RunDescription& a, const RunDescription& b) {
    std::string out;
    auto field = [&](const char* name, const std::string& x, const std::string& y) {
        if (x == y) return;
        out += (out.empty() ? "" : ", ") + std::string(name) + " " + (x.empty() ? "none" : x) + " vs " + (y.empty() ? "none" : y);
    };
    field("version", a.version, b.version);
    field("seed", std::to_string(a.seed), std::to_string(b.seed));
    field("matches", std::to_string(a.matches), std::to_string(b.matches));
    field("player", a.player, b.player);
    field("progression", std::to_string(a.progression), std::to_string(b.progression));
    field("max seconds", std::to_string(a.maxSeconds), std::to_string(b.maxSeconds));
    field("ad profile", a.adProfile, b.adProfile);
    field("starting save", a.save, b.save);
    return out;
}

// The part in `file`, or the reason it cannot be one.
std::optional<LoadedPart> load(const std::string& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = file + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    LoadedPart p;
    p.file = file;
    bool aggregate = false;
    int lineNo = 0;
    std::vector<int> matches; // their indices, in the order held
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty()) continue;
        const std::string where = file + " line " + std::to_string(lineNo);
        // Tested before the line is parsed: the aggregate has to close the file, so two parts
        // pasted together are refused at the first line of the second.
        if (aggregate) {
            why = where + ": more follows the aggregate line";
            return std::nullopt;
        }
        if (std::optional<MatchResult> r = summaryFromJson(line)) {
            matches.push_back(r->match);
        } else if (auto run = runFromAggregate(line)) {
            aggregate = true;
            p.run = run->first;
            p.part = run->second;
        } else {
            why = where + ": neither a match summary nor the aggregate of a run (printed by simulate --json)";
            return std::nullopt;
        }
    }
    // The aggregate doubles as the end mark; without it nothing tells which run or part the
    // summaries belong to.
    if (!aggregate) {
        why = file + ": no aggregate line; the part is cut short (did its run finish?)";
        return std::nullopt;
    }
    // Has to come before the plan, which raises a count below 1 to 1 and takes the index
    // unchecked.
    if (p.part.count < 1 || p.part.index < 0 || p.part.index >= p.part.count) {
        why = file + ": names no part of a run (" + partName(p.part) + ")";
        return std::nullopt;
    }
    // The plan is recomputed from what the aggregate claims, and the matches held must follow it
    // without gap, repeat or disorder. For 10 matches without progression, part 1/3 must hold
    // exactly 3, 4 and 5. A part that the plan gives no units passes with no summaries.
    const RunPlan plan(p.run.matches, p.run.progression, p.part);
    bool expected = int(matches.size()) == plan.matchCount;
    for (std::size_t i = 0; expected && i < matches.size(); ++i) expected = matches[i] == plan.firstMatch + int(i);
    if (!expected) {
        why = file + ": part " + partName(p.part) + " of the run is matches " + std::to_string(plan.firstMatch) + "-" +
              std::to_string(plan.firstMatch + plan.matchCount - 1) + ", but it holds " + std::to_string(matches.size()) +
              (matches.empty() ? " matches"
                               : " from " + std::to_string(matches.front()) + " to " + std::to_string(matches.back()));
        return std::nullopt;
    }
    return p;
}

} // namespace

int mergeParts(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    auto refuse = [&](const std::string& why) {
        err << "spintops merge: " << why << "\n";
        return 2;
    };
    if (files.empty()) return refuse("no parts given");
    std::vector<LoadedPart> parts;
    // Sorted by part index, so the second pass prints matches in run order whatever the order of
    // the arguments.
    std::map<int, std::string> byIndex;
    for (const std::string& file : files) {
        std::string why;
        std::optional<LoadedPart> p = load(file, why);
        if (!p) return refuse(why);
        if (!parts.empty()) {
            const LoadedPart& first = parts.front();
            // Comparing with the first part is enough: parts that all equal it also equal one
            // another.
            if (p->run != first.run)
                return refuse(file + " is of another run than " + first.file + " (" + differences(p->run, first.run) + ")");
            if (p->part.count != first.part.count)
                return refuse(file + " is part " + partName(p->part) + " but " + first.file + " is part " +
                              partName(first.part) + ": the run was split in two ways");
        }
        // emplace leaves an existing entry alone, so on a repeat `it` still names the file that
        // came first.
        if (const auto [it, fresh] = byIndex.emplace(p->part.index, file); !fresh)
            return refuse(file + " and " + it->second + " are both part " + partName(p->part));
        parts.push_back(std::move(*p));
    }
    const int count = parts.front().part.count;
    std::string missing;
    for (int i = 0; i < count; ++i)
        if (!byIndex.count(i)) missing += (missing.empty() ? "" : ", ") + std::to_string(i);
    if (!missing.empty())
        return refuse("part(s) " + missing + " of " + std::to_string(count) + " missing (given " +
                      std::to_string(parts.size()) + ")");

    // Refusals up to here leave `out` untouched. From here on output is streamed, so a later
    // failure can leave part of a run behind it and the return value has to be heeded.
    RunTally tally(content::kSpawnPoints);
    for (const auto& [index, file] : byIndex) {
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // The parts' own aggregates are dropped, since the tally rebuilds one for all of them.
            if (line.empty() || runFromAggregate(line)) continue;
            const std::optional<MatchResult> r = summaryFromJson(line);
            // The first pass accepted every non-empty line as a summary or an aggregate, so one
            // that is neither now means the content differs.
            if (!r) return refuse(file + ": changed while it was merged");
            out << summaryJson(*r) << '\n';
            tally.add(*r);
        }
    }
    // The part argument is left at its default, 0 of 1, so the result describes a whole run.
    out << aggregateLine(tally, true, &parts.front().run) << '\n';
    // A stream that failed earlier stays failed, so this one test covers every write above as well
    // as the flush.
    if (!out.flush()) {
        err << "spintops merge: the run couldn't be written: " << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}

} // namespace simulate
