#pragma once
// The reminder notification: how often it comes back and what it may say.

#include <string>
#include <vector>

namespace content {

inline constexpr double kReminderHours = 24;
const std::vector<std::string>& reminderMessages();

} // namespace content
