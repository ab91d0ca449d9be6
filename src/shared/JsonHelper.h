#pragma once
// Arrays through the record serializer, which reads and writes objects only:
// the array travels as the single key "Data" of an object.

#include "engine/json/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

struct JsonHelper {
    // The "Data" array of the object; none when the text is not an object
    // or has no "Data" array. Exact key names, as the serializer writes them.
    template <class T>
    static std::optional<std::vector<T>> FromJson(std::string_view json) {
        Wrapper<T> wrapper;
        if (!engine::json::fromJsonOverwrite(json, wrapper)) return std::nullopt;
        return std::move(wrapper.Data);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        return ToJson(array, false);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        Wrapper<T> wrapper;
        wrapper.Data = array;
        return engine::json::toJson(wrapper, prettyPrint);
    }

private:
    template <class T>
    struct Wrapper {
        std::optional<std::vector<T>> Data;

        template <class V>
        void visit(V& v) {
            v("Data", Data);
        }
    };
};

} // namespace shared
