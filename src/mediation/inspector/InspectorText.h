#pragma once
// The inspector's panels as text, from the mediation state's JSON.

#include <nlohmann/json.hpp>

#include <string>

namespace mediation {

std::string NetworksPanel(const nlohmann::ordered_json& state);
std::string ShowsPanel(const nlohmann::ordered_json& state);
std::string EventsPanel(const nlohmann::ordered_json& state, std::size_t lines);

} // namespace mediation
