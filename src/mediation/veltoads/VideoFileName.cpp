/*
 * Turns video addresses and cached paths into plain file names and judges whether they may be
 * used. VideoUrlRefusal checks scheme, characters and host, then passes the name from GetFileName
 * to FileNameRefusal; IsInsideFolder applies the same name rule to local paths. The refusal
 * functions return an empty string for acceptance, so a non-empty result is the reason to report.
 */
#include "mediation/veltoads/VideoFileName.h"

#include "engine/net/UrlEscape.h"

#include <cctype>
#include <system_error>

namespace mediation::veltoads {
namespace {

bool hasScheme(std::string_view s, std::string_view& rest) {
    const std::size_t colon = s.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (char c : s.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    rest = s.substr(colon + 3);
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string GetFileName(std::string_view path) {
    std::string_view rest;
    std::string local;
    if (hasScheme(path, rest)) {
        // Authority first, then the path up to a query or fragment.
        const std::size_t slash = rest.find('/');
        // An address with a host and no slash after it has no path, which gives an empty name.
        std::string_view p = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        p = p.substr(0, p.find_first_of("?#"));
        // Decoding follows the cut, so an escaped '?' stays in the name, and precedes the search
        // for the last '/', so an escaped slash separates like a plain one.
        // "/v/clip%20one.mp4?x=1" gives "clip one.mp4".
        local = engine::decodePathEscapes(p);
    } else {
        local = std::string(path);
    }
    const std::size_t last = local.find_last_of('/');
    return last == std::string::npos ? local : local.substr(last + 1);
}

std::string FileNameRefusal(std::string_view name) {
    if (name.empty()) return "the address names no file";
    if (name == "." || name == "..") return "the file name '" + std::string(name) + "' is not a file";
    if (name.size() > 255) return "the file name is longer than 255 bytes";
    if (name.front() == '.') return "the file name starts with '.'";
    // Bytes are read as unsigned so that UTF-8 names pass; as signed values, bytes from 0x80 up
    // would fall below 0x20.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return "the file name holds a path separator";
        if (c == 0) return "the file name holds a NUL character";
        if (c < 0x20 || c == 0x7f) return "the file name holds a control character";
    }
    return {};
}

std::string VideoUrlRefusal(std::string_view url) {
    const std::string scheme = lower(url.substr(0, 8));
    if (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0)
        return "only http and https video addresses are downloaded";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "the address holds a space or control character";
    const std::size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size() || url[hostStart] == '/') return "the address names no host";
    return FileNameRefusal(GetFileName(url));
}

// Compares the paths as text after normalising, so ".." cannot lead out of the folder and a file
// in a subfolder does not match. A path that does not exist can still pass; CachedVideo checks for
// the file itself.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (!path.is_absolute() || folder.empty()) return false;
    const std::filesystem::path p = path.lexically_normal();
    std::filesystem::path f = folder.lexically_normal();
    if (!f.has_filename()) f = f.parent_path(); // "/a/b/" is "/a/b"
    if (p.parent_path() != f) return false;
    if (!FileNameRefusal(p.filename().string()).empty()) return false;
    std::error_code ec;
    return !std::filesystem::is_symlink(p, ec);
}

} // namespace mediation::veltoads
