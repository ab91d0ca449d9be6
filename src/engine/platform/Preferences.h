#pragma once
// Persistent key-value preferences, one process-wide store kept in
// "preferences.json" in the data folder. Each value keeps its type: reading
// a key as another type gives the default. The store loads on first use (and
// again when the data folder changes); changes reach the disk on save().
//
// Only a regular file of at most 1 MiB inside the data folder is read.
// Anything else in its place (damaged text, a folder, FIFO or device, a link
// out of the folder) is logged as a Warning, moved aside to the first free
// "preferences.json.damaged", ".damaged.2", ... and replaced by an empty
// store. When it cannot be moved aside it stays, and nothing is saved over it.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = "");

    // Setting a key replaces its value and its type.
    static void setInt(std::string_view key, int value);
    // Non-finite values have no stored form; they are refused with a Warning.
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes the store crash-safely when it changed since the last load or
    // save; false (with the change kept in memory) when the write failed.
    static bool save();
    static bool isDirty();
    // Drops the store, unsaved changes included, and reads the file again.
    static void reload();

    static std::filesystem::path filePath();
};

} // namespace engine
