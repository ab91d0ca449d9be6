#pragma once
// Optional name table for an enumeration read from JSON. Enumerations are
// always written as numbers; a table lets readers also accept member names.
//
//   enum class Networks { ADMOB = 0, MEDIATION = 1, AUTO = 10 };
//   inline constexpr engine::json::EnumName kNetworkNames[] = {
//       {"ADMOB", 0}, {"MEDIATION", 1}, {"AUTO", 10}};
//   // Same namespace as the enumeration, so argument-dependent lookup finds it.
//   inline std::span<const engine::json::EnumName> enumNames(Networks) { return kNetworkNames; }

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine::json {

struct EnumName {
    std::string_view name;
    std::int64_t value;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

} // namespace engine::json
