/*
 * Judges option values by parsing them with from_chars or by asking the file system, and answers
 * with an empty text or a short reason. A number passes when the parse stops exactly at the end of
 * the text, so "5x" is refused although it starts well. The path checks hand an error_code to
 * their queries, so a failing query gives a result instead of an exception.
 */
#include "OptionChecks.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace spintops {
namespace {

// Enough of the value to recognise it; a 310-digit number is not repeated whole.
std::string excerpt(std::string_view text) {
    constexpr std::size_t kShown = 24;
    return "'" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}

std::string shortNumber(double v) {
    char buffer[32];
    // to_chars writes the shortest form that reads back the same, such as 86400 or 0.01, and no
    // terminating zero, so the text is built from the two pointers.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

std::string range(std::string_view what, const std::string& min, const std::string& max) {
    return std::string(what) + " from " + min + " to " + max;
}

} // namespace

std::string checkNumber(std::string_view text, double min, double max) {
    const std::string expected = range("a number", shortNumber(min), shortNumber(max));
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument) {
        return excerpt(text) + " is not " + expected;
    }
    // A text such as "1e999" parses to its end and is refused here as out of range. from_chars
    // also reads "nan", which would slip through both comparisons because each is false for it;
    // isfinite stops it.
    if (ec == std::errc::result_out_of_range || !std::isfinite(value) || value < min || value > max) {
        return excerpt(text) + " is not " + expected;
    }
    return {};
}

std::string checkInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    const std::string expected = range("a whole number", std::to_string(min), std::to_string(max));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || ec != std::errc() || value < min || value > max) {
        return excerpt(text) + " is not " + expected;
    }
    return {};
}

std::string checkSeed(std::string_view text) {
    std::uint64_t value = 0;
    // from_chars takes no sign for an unsigned type, so "-1" never wraps around.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || ec != std::errc()) {
        return excerpt(text) + " is not a seed (a whole number from 0 to 18446744073709551615)";
    }
    return {};
}

std::string checkFileInExistingFolder(std::string_view path) {
    const std::filesystem::path file(path);
    if (path.empty() || !file.has_filename()) return excerpt(path) + " names no file";
    // A bare name such as "trace.jsonl" has an empty parent, which stands for the current folder.
    // "out/" never gets this far, as it has no file name.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "the folder " + excerpt(folder.string()) + " does not exist";
    return {};
}

std::string checkDataFolder(std::string_view path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(path), ec);
    if (path.empty()) return "the data folder must not be empty";
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        return excerpt(path) + " is not a folder";
    }
    return {};
}

} // namespace spintops
