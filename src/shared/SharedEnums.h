#pragma once
// The publisher-wide enumerations that both kits and the project record use.
// Stored and sent as their numbers; the name tables let readers also accept
// member names and give the names used in messages, paths and requests.

#include "engine/json/JsonEnumNames.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shared {

enum class Orientation : int { Landscape = 0, Portrait = 1 };

// The publisher labels under which a project is released.
enum class Brands : int {
    Aldova = 0,
    Brenwick = 1,
    Cassidor = 2,
    Dunsmere = 3,
    Elvaro = 4,
    Fennimore = 5,
    Glimmora = 6,
    Hestin = 7,
    Quenlow = 8,
    Jorvale = 9,
    Kelmont = 10,
};

// The store a build is made for.
enum class Platforms : int { Google = 0, Apple = 1, Amazon = 2, UDP = 3 };

enum class ProjectCategory : int {
    Action = 0,
    Adventure = 1,
    Arcade = 2,
    Board = 3,
    Card = 4,
    Casino = 5,
    Casual = 6,
    Education = 7,
    Music = 8,
    Puzzle = 9,
    Racing = 10,
    RolePlaying = 11,
    Simulation = 12,
    Sports = 13,
    Strategy = 14,
    Trivia = 15,
    Word = 16,
};

enum class PlacementNames : int {
    MainMenu = 0,
    LevelSelection = 1,
    PlayerSelection = 2,
    LoadingScreen = 3,
    PauseScreen = 4,
    LevelComplete = 5,
    LevelFailed = 6,
    ModeSelection = 7,
    AppOpen = 8,
    MediumRectangle = 9,
    Banner = 10,
    FreeCoins = 11,
    RevivePlayer = 12,
};

// AUTO is 10 on the service's side, not 2.
enum class Networks : int { ADMOB = 0, MEDIATION = 1, AUTO = 10 };

using engine::json::EnumName;

inline constexpr EnumName kOrientationNames[] = {{"Landscape", 0}, {"Portrait", 1}};
inline constexpr EnumName kBrandNames[] = {
    {"Aldova", 0},    {"Brenwick", 1}, {"Cassidor", 2}, {"Dunsmere", 3}, {"Elvaro", 4},  {"Fennimore", 5},
    {"Glimmora", 6},  {"Hestin", 7},   {"Quenlow", 8},  {"Jorvale", 9},  {"Kelmont", 10},
};
inline constexpr EnumName kPlatformNames[] = {{"Google", 0}, {"Apple", 1}, {"Amazon", 2}, {"UDP", 3}};
inline constexpr EnumName kProjectCategoryNames[] = {
    {"Action", 0},      {"Adventure", 1}, {"Arcade", 2},   {"Board", 3},     {"Card", 4},        {"Casino", 5},
    {"Casual", 6},      {"Education", 7}, {"Music", 8},    {"Puzzle", 9},    {"Racing", 10},     {"RolePlaying", 11},
    {"Simulation", 12}, {"Sports", 13},   {"Strategy", 14}, {"Trivia", 15},  {"Word", 16},
};
inline constexpr EnumName kPlacementNames[] = {
    {"MainMenu", 0},      {"LevelSelection", 1}, {"PlayerSelection", 2}, {"LoadingScreen", 3},
    {"PauseScreen", 4},   {"LevelComplete", 5},  {"LevelFailed", 6},     {"ModeSelection", 7},
    {"AppOpen", 8},       {"MediumRectangle", 9}, {"Banner", 10},        {"FreeCoins", 11},
    {"RevivePlayer", 12},
};
inline constexpr EnumName kNetworkNames[] = {{"ADMOB", 0}, {"MEDIATION", 1}, {"AUTO", 10}};

// Found by argument-dependent lookup, so the JSON readers accept member names.
inline std::span<const EnumName> enumNames(Orientation) { return kOrientationNames; }
inline std::span<const EnumName> enumNames(Brands) { return kBrandNames; }
inline std::span<const EnumName> enumNames(Platforms) { return kPlatformNames; }
inline std::span<const EnumName> enumNames(ProjectCategory) { return kProjectCategoryNames; }
inline std::span<const EnumName> enumNames(PlacementNames) { return kPlacementNames; }
inline std::span<const EnumName> enumNames(Networks) { return kNetworkNames; }

// The member's name; for a value that names no member, its decimal number
// (as the platform's own enumeration formatting does).
std::string ToString(Orientation value);
std::string ToString(Brands value);
std::string ToString(Platforms value);
std::string ToString(ProjectCategory value);
std::string ToString(PlacementNames value);
std::string ToString(Networks value);

// Exact, case-sensitive member name, or the decimal value of a member.
std::optional<PlacementNames> ParsePlacementName(std::string_view text);

} // namespace shared
