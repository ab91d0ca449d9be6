/*
 * Keeps the reminder texts in one static list, built on first use, so the returned reference stays
 * valid for the run.
 */
#include "content/data/ReminderMessages.h"

namespace content {

const std::vector<std::string>& reminderMessages() {
    static const std::vector<std::string> messages{
        "Your top is still spinning. Come back and knock the others out!",
        "The arena is filling up. Will you be the last top standing?",
        "New rivals are waiting in the arena. Spin in!",
        "Your coins are waiting for you. Win a level to earn more!",
    };
    return messages;
}

} // namespace content
