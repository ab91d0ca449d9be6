/*
 * Keeps the permission status and the pending notifications in m_state, loaded on construction and
 * saved when they change. Callbacks wait in m_answers or, while the permission question is open,
 * in m_waitingForPermission. poll() first runs the answers queued in earlier frames, then hands
 * over notifications whose wall-clock time has come. When the answer is set to Ask, the question
 * goes to the player as a NativeServices alert, and its buttons lead back to answerRequest().
 */
#include "sdk/native/LocalNotifications.h"

#include <chrono>
#include <cmath>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "sdk/native/DesktopNotifier.h"
#include "sdk/native/NativeServices.h"

namespace sdk::native {

using engine::Log;

namespace {
// As phones have it: a repeating trigger fires at most once a minute.
constexpr double kMinRepeatSeconds = 60;
} // namespace

LocalNotifications::LocalNotifications() : m_desktop(std::make_unique<DesktopNotifier>()) {
    // A missing file leaves this empty, so a first run starts with defaults and logs nothing.
    std::string problem;
    m_state = NotificationStore::load(&problem);
    if (!problem.empty()) {
        Log::warning("Local notifications: " + NotificationStore::path().string() + " was partly unreadable (" +
                     problem + "); what could be read is kept");
    }
}

// Defined here because the header only forward-declares DesktopNotifier, and unique_ptr needs the
// complete type to delete it.
LocalNotifications::~LocalNotifications() = default;

LocalNotifications& LocalNotifications::get() { return engine::Engine::get().service<LocalNotifications>(); }

LocalNotifications* LocalNotifications::find() {
    engine::Engine* e = engine::Engine::tryGet();
    return e ? e->findService<LocalNotifications>() : nullptr;
}

// Wall-clock seconds, so that a fire time stored by one run can be compared in the next.
double LocalNotifications::now() const {
    if (m_clock) return m_clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void LocalNotifications::later(std::function<void()> fn) {
    // The frame stamp holds the answer back: queued in frame 10, it runs in the first poll() that
    // sees frame 11 or later.
    m_answers.push_back({std::move(fn), engine::Time::frameCount()});
}

// A failed write is only logged and the change stays in memory. ScheduleNotification() calls
// save() itself because it has to report the failure and undo the change.
void LocalNotifications::store() {
    std::string why;
    if (!NotificationStore::save(m_state, &why))
        Log::error("Local notifications could not be stored in " + NotificationStore::path().string() + ": " + why);
}

void LocalNotifications::CancelAllScheduledNotifications() {
    // Nothing would change, so the file is not rewritten.
    if (m_state.pending.empty()) return;
    m_state.pending.clear();
    store();
}

bool LocalNotifications::CancelScheduledNotification(const std::string& identifier) {
    for (auto it = m_state.pending.begin(); it != m_state.pending.end(); ++it) {
        if (it->notification.identifier == identifier) {
            // One erase is enough: scheduling and loading both replace an entry with the same
            // identifier, so it occurs at most once. The return must follow, since the erase
            // invalidates the iterator.
            m_state.pending.erase(it);
            store();
            return true;
        }
    }
    return false;
}

void LocalNotifications::GetNotificationSettings(std::function<void(NotificationSettings)> onSettings) {
    later([this, onSettings = std::move(onSettings)] {
        // The status is read when the answer runs, not when it was asked for, so a decision made
        // in between is reported.
        if (onSettings) onSettings({m_state.status});
    });
}

void LocalNotifications::RequestAuthorization(unsigned /*options*/, bool showPrePermissionDialog,
                                              std::function<void(NotificationSettings)> onAnswered) {
    if (m_state.status != AuthorizationStatus::NotDetermined) {
        GetNotificationSettings(std::move(onAnswered));
        return;
    }
    // Joins the list before the m_asking check, so requests made while a question is open share
    // that one question and all get its answer.
    m_waitingForPermission.push_back(std::move(onAnswered));
    if (m_asking) return;
    m_asking = true;
    switch (m_answer) {
    // Grant and Deny decide without a dialog, but still through the queue, so the caller hears on
    // a later frame.
    case PermissionAnswer::Grant: later([this] { answerRequest(true); }); return;
    case PermissionAnswer::Deny: later([this] { answerRequest(false); }); return;
    case PermissionAnswer::Ask: break;
    }
    NativeServices& native = NativeServices::get();
    const std::string app(engine::AppInfo::productName());
    // Both dialogs go into the NativeServices alert queue, which shows one at a time in order. The
    // explanation must be added first to appear before the question.
    if (showPrePermissionDialog) {
        native.ShowMessage("Stay in the game", app + " can remind you now and then that your tops are waiting.",
                           "Continue");
    }
    native.ShowAlert({"\"" + app + "\" Would Like to Send You Notifications",
                      "Notifications may include alerts, sounds and icon badges.",
                      {{"Allow", [this] { answerRequest(true); }}, {"Don't Allow", [this] { answerRequest(false); }}}});
}

void LocalNotifications::answerRequest(bool granted) {
    m_asking = false;
    // Only an undecided status is changed and stored; the waiting callers are answered either way.
    if (m_state.status == AuthorizationStatus::NotDetermined) {
        m_state.status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        store();
        Log::info(std::string("Local notifications: permission ") + (granted ? "granted" : "denied"));
    }
    // Moved to a local so the member is already empty when the callbacks run, and the loop does
    // not walk a list they could reach.
    auto waiting = std::move(m_waitingForPermission);
    m_waitingForPermission.clear();
    for (auto& fn : waiting) {
        if (fn) fn({m_state.status});
    }
}

void LocalNotifications::ScheduleNotification(LocalNotification n,
                                              std::function<void(const std::string& error)> onCompleted) {
    std::string error;
    // The first failing check gives the error. The isfinite test is needed for NaN, which would
    // pass a plain "<= 0" comparison. An interval of 30 seconds is accepted for a single
    // notification but refused for a repeating one.
    if (n.identifier.empty()) {
        error = "a notification needs an identifier";
    } else if (!std::isfinite(n.intervalSeconds) || n.intervalSeconds <= 0) {
        error = "the time interval must be a positive number of seconds";
    } else if (n.repeats && n.intervalSeconds < kMinRepeatSeconds) {
        error = "a repeating time interval must be at least 60 seconds";
    } else if (n.identifier.size() > NotificationStore::kMaxTextBytes || n.title.size() > NotificationStore::kMaxTextBytes ||
               n.body.size() > NotificationStore::kMaxTextBytes) {
        error = "the identifier, title and body must each be at most 4096 bytes";
    }
    if (error.empty()) {
        // Full copy for the rollback below: if the save fails, memory must not hold a notification
        // that the file lacks.
        const NotificationState before = m_state;
        // The interval becomes an absolute time: 90 seconds asked for at 1000 falls due at 1090.
        PendingNotification p{n, now() + n.intervalSeconds};
        bool replaced = false;
        for (PendingNotification& have : m_state.pending) {
            if (have.notification.identifier == n.identifier) {
                have = p;
                replaced = true;
            }
        }
        // The limit applies to new identifiers only, so a replacement still works when the list is
        // full.
        if (!replaced && m_state.pending.size() >= NotificationStore::kMaxPending) {
            error = "the app already has 64 pending notifications";
        } else {
            if (!replaced) m_state.pending.push_back(p);
            std::string why;
            if (NotificationStore::save(m_state, &why)) {
                Log::info("Local notification \"" + n.identifier + "\" scheduled in " +
                          std::to_string(std::llround(n.intervalSeconds)) + " s" + (n.repeats ? ", repeating" : ""));
            } else {
                m_state = before;
                error = "it could not be stored: " + why;
            }
        }
    }
    // Success and every kind of error leave through this one deferred call.
    later([onCompleted = std::move(onCompleted), error] {
        if (onCompleted) onCompleted(error);
    });
}

void LocalNotifications::deliverDue() {
    // What fell due before this run looked was the platform's to show while the game was closed.
    const bool whileClosed = !m_caughtUp;
    // Set before the empty-list return. Otherwise a run that begins with nothing pending would
    // still treat the first poll after a scheduling as catching up.
    m_caughtUp = true;
    if (m_state.pending.empty()) return;
    const double t = now();
    bool changed = false;
    for (std::size_t i = 0; i < m_state.pending.size();) {
        PendingNotification& p = m_state.pending[i];
        if (p.nextFireTime > t) {
            ++i;
            continue;
        }
        const LocalNotification n = p.notification;
        if (whileClosed) {
            Log::info("Local notification \"" + n.identifier + "\" fell due while the game was closed");
        } else if (MayDeliver(m_state.status)) {
            ++m_delivered;
            if (m_presenter) m_presenter(n);
            else m_desktop->show(n.title, n.body);
        } else {
            Log::info("Local notification \"" + n.identifier + "\" fell due; notifications are not permitted, so it is not shown");
        }
        changed = true;
        // A repeating entry moves on even when it was not shown, whether the game was closed or
        // permission is lacking.
        if (n.repeats) {
            // Once for all the times missed while the game was not looking.
            const double missed = std::floor((t - p.nextFireTime) / n.intervalSeconds) + 1;
            // With an interval of 60, a due time of 1000 and t at 1150, missed is floor(150 / 60)
            // + 1 = 3 and the next time is 1180, past t and still on the original rhythm. A stored
            // entry with a tiny interval can give a count of 1e12 or more; the next time is then
            // taken from t instead.
            p.nextFireTime = missed < 1e12 ? p.nextFireTime + missed * n.intervalSeconds : t + n.intervalSeconds;
            ++i;
        } else {
            // The index stays put, as the next entry slides into this slot.
            m_state.pending.erase(m_state.pending.begin() + std::ptrdiff_t(i));
        }
    }
    // One write covers everything that fell due in this pass.
    if (changed) store();
}

void LocalNotifications::poll() {
    for (std::size_t i = 0; i < m_answers.size();) {
        if (engine::Time::frameCount() > m_answers[i].second) {
            auto fn = std::move(m_answers[i].first);
            // Taken out before the call, because the callback may queue further answers and so
            // reallocate the vector. Those carry the current frame and wait for a later one.
            m_answers.erase(m_answers.begin() + std::ptrdiff_t(i));
            fn();
        } else {
            ++i;
        }
    }
    m_desktop->poll();
    deliverDue();
}

} // namespace sdk::native
