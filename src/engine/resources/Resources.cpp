/*
 * Serves two separate stores: text files read from disk again on each loadText call, and an
 * in-memory map of shared assets keyed by exact path string. The disk side settles its root folder
 * on first use and keeps it in a string that setRoot also writes. The map tags each type-erased
 * pointer with its type, so templates and other assets share one table.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string& rootOverride() {
    static std::string r;
    return r;
}

std::string detectRoot() {
    if (const char* env = std::getenv("SPINTOPS_RESOURCE_DIR"); env && *env) return env;
    std::error_code ec;
    // Where this link can't be read, ec is set and the search falls through to the defaults below.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "resources", ec)) return (dir / "resources").string();
            // Installed: <prefix>/bin/spintops reads <prefix>/share/spintops/resources.
            if (fs::is_directory(dir / "share/spintops/resources", ec)) return (dir / "share/spintops/resources").string();
            // The parent of "/" is "/" itself, so without this break the loop would not end.
            if (dir == dir.root_path()) break;
        }
    }
#ifdef SPINTOPS_SOURCE_RESOURCE_DIR
    return SPINTOPS_SOURCE_RESOURCE_DIR;
#else
    return "resources";
#endif
}

// Resource paths are relative and stay inside the resource folder.
bool isSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // Compares whole path parts: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : fs::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

} // namespace

std::string Resources::root() {
    // Empty means not settled yet, so setRoot("") makes the next call detect again.
    if (rootOverride().empty()) rootOverride() = detectRoot();
    return rootOverride();
}

void Resources::setRoot(std::string folder) { rootOverride() = std::move(folder); }

std::optional<std::string> Resources::loadText(std::string_view path) {
    if (!isSafeRelative(path)) {
        Log::warning("Resource path '" + std::string(path) + "' is not a relative path inside the resources");
        return std::nullopt;
    }
    const fs::path base = fs::path(root()) / std::string(path);
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = base;
        // Appends rather than replacing an extension: "wave.1" tries "wave.1", "wave.1.json", then
        // "wave.1.txt".
        candidate += ext;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        std::ifstream in(candidate, std::ios::binary);
        if (!in) {
            Log::error("Resource '" + candidate.string() + "' couldn't be read");
            return std::nullopt;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return std::nullopt;
}

std::map<std::string, Resources::Entry>& Resources::entries() {
    static std::map<std::string, Entry> e;
    return e;
}

void Resources::registerTemplate(const std::string& path, Template fn) {
    registerAsset(path, std::make_shared<Template>(std::move(fn)));
}

std::shared_ptr<Template> Resources::loadTemplate(std::string_view path) { return load<Template>(path); }

// Looks only at registered assets, of whatever type; a data file on disk doesn't count.
bool Resources::has(std::string_view path) { return entries().count(std::string(path)) > 0; }

// Drops the map's reference only; holders of the shared pointer keep the asset alive.
void Resources::unregister(const std::string& path) { entries().erase(path); }

} // namespace engine
