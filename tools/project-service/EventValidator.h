#pragma once
// The analytics collector's check of one event: the default annotations
// every event carries and the fields of its category, as the analytics
// service's public REST API v2 lists them:
//
//   every event  v (2), user_id, client_ts (whole seconds), sdk_version, os_version,
//                manufacturer, device, platform, session_id (a UUID), session_num (>= 1),
//                build, category
//   user         -
//   session_end  length (whole seconds, >= 0)
//   design       event_id of 1-5 parts joined by ':'; value (a number) optional
//   progression  event_id Start|Complete|Fail, then 1-3 parts; attempt_num (>= 1) on
//                Complete and Fail; score (whole number) optional
//   resource     event_id Source|Sink:<currency>:<item type>:<item id>; amount (a number)
//   business     event_id <item type>:<item id>; amount (whole number), currency (3 capitals),
//                transaction_num (>= 1)
//   error        severity debug|info|warning|error|critical; message
//   ads          ad_action, ad_type, ad_sdk_name, ad_placement
//
// An id part is 1-64 of letters, digits, space and "-_.()!?". Other fields
// are allowed and kept.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace project_service {

// Empty when the event is valid, else what is wrong with it first.
std::string validateEvent(const nlohmann::json& event);

} // namespace project_service
