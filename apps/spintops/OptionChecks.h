#pragma once
// Checks for the command line's values, kept apart from the parser so every
// option of every sub-command refuses the same things the same way: numbers
// that are not finite or lie outside a sensible range, seeds that do not fit
// in 64 bits, paths the command would have to invent. Each returns an empty
// text when the value is fine, otherwise a short reason (which quotes at
// most a few characters of the value).

#include <cstdint>
#include <string>
#include <string_view>

namespace spintops {

// A finite decimal number within [min, max].
std::string checkNumber(std::string_view text, double min, double max);
// A whole decimal number within [min, max]; no fraction, no exponent.
std::string checkInteger(std::string_view text, std::int64_t min, std::int64_t max);
// A whole decimal number from 0 to 2^64 - 1; a sign is refused.
std::string checkSeed(std::string_view text);
// A file to be written: the folder it goes in must already exist.
std::string checkFileInExistingFolder(std::string_view path);
// A data folder: absent (it is created) or a folder, never another kind of file.
std::string checkDataFolder(std::string_view path);

// The largest values the commands accept: a day of game time, a day of frames at 60 per second.
inline constexpr double kMaxGameSeconds = 86400;
inline constexpr std::int64_t kMaxFrames = 86400 * 60;
inline constexpr std::int64_t kMaxMatches = 1000000;

} // namespace spintops
