#pragma once
// Resources loaded by path: code-defined assets and templates registered at
// start-up, and data files under the resource folder ("resources/" of the
// project; "Some/Path" finds "Some/Path", "Some/Path.json" or "Some/Path.txt").
// A missing path, or one holding something of another type, yields empty.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Objects.h"

namespace engine {

class Resources {
public:
    // Resource folder: $SPINTOPS_RESOURCE_DIR, else the first "resources"
    // (or installed "share/spintops/resources") folder in the executable's
    // folder or one above it, else the source tree's.
    static std::string root();
    static void setRoot(std::string folder);

    static std::optional<std::string> loadText(std::string_view path);

    template <class T>
    static void registerAsset(const std::string& path, std::shared_ptr<T> asset) {
        entries()[path] = {std::type_index(typeid(T)), std::move(asset)};
    }
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        auto it = entries().find(std::string(path));
        if (it == entries().end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.asset);
    }

    static void registerTemplate(const std::string& path, Template fn);
    // Null when no template is registered under the path.
    static std::shared_ptr<Template> loadTemplate(std::string_view path);
    static bool has(std::string_view path);
    static void unregister(const std::string& path);

private:
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> asset;
    };
    static std::map<std::string, Entry>& entries();
};

} // namespace engine
