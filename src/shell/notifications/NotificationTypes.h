/*
 * Names the kinds of toast and the screen edges it can use.
 */
#pragma once

namespace shell {

enum class NotificationType : int { Info = 0, Warning = 1, Error = 2 };
enum class NotificationPosition : int { Top = 0, Bottom = 1 };

} // namespace shell
