/*
 * Queues alerts, holds at most one open share sheet and one review prompt, and decides which of
 * them the overlay draws. Requests change this state and refreshOverlay() redraws from it; button
 * presses come back through PressAlertButton(), AnswerShare() and CloseReviewPrompt(). poll()
 * supplies the automatic answers when the profile is not interactive and hands share results to
 * their callbacks on a later frame, while alert callbacks run straight from the press.
 */
#include "sdk/native/NativeServices.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "sdk/native/NativeOverlay.h"

namespace sdk::native {

using engine::Log;

const char* ToString(ShareResult result) {
    switch (result) {
    case ShareResult::Done: return "Done";
    case ShareResult::Cancelled: return "Cancelled";
    case ShareResult::Failed: return "Failed";
    }
    return "Unknown";
}

NativeServices::NativeServices() : m_overlay(std::make_unique<NativeOverlay>()) {}
NativeServices::~NativeServices() = default;

NativeServices& NativeServices::get() { return engine::Engine::get().service<NativeServices>(); }

NativeServices* NativeServices::find() {
    engine::Engine* e = engine::Engine::tryGet();
    return e ? e->findService<NativeServices>() : nullptr;
}

void NativeServices::setProfile(const NativeProfile& profile) {
    m_profile = profile;
    // At least one frame, so an automatic answer never falls in the asking frame: asked in frame
    // 100 with 0 configured, it is due at 101. A negative count would also turn huge in the
    // unsigned cast of autoDue().
    m_profile.answerAfterFrames = std::max(1, m_profile.answerAfterFrames);
    m_profile.reviewPromptLimit = std::max(0, m_profile.reviewPromptLimit);
}

bool NativeServices::autoDue(std::uint64_t askedFrame) const {
    return !m_profile.interactive &&
           engine::Time::frameCount() >= askedFrame + std::uint64_t(m_profile.answerAfterFrames);
}

void NativeServices::ShowAlert(AlertDialog dialog) {
    // Every queued alert has at least one button, which poll() relies on when it clamps to count -
    // 1. The null handler is allowed: pressing such a button just closes the alert.
    if (dialog.buttons.empty()) dialog.buttons.push_back({"Ok", nullptr});
    Log::info("Native alert: " + dialog.title + " - " + dialog.message);
    m_alerts.push_back(std::move(dialog));
    if (m_alerts.size() == 1) presentFront();
}

void NativeServices::ShowMessage(std::string title, std::string message, std::string cancelLabel) {
    ShowAlert({std::move(title), std::move(message), {{std::move(cancelLabel), nullptr}}});
}

bool NativeServices::PressAlertButton(int index) {
    if (m_alerts.empty() || index < 0 || index >= int(m_alerts.front().buttons.size())) return false;
    // Off the queue before the callback runs, so an alert it shows queues behind the rest.
    AlertDialog closed = std::move(m_alerts.front());
    m_alerts.pop_front();
    Log::info("Native alert closed with \"" + closed.buttons[std::size_t(index)].label + "\"");
    refreshOverlay();
    // Runs last and from the local copy, with queue and overlay already updated, so the handler
    // may call back into this class.
    if (auto& fn = closed.buttons[std::size_t(index)].onPressed) fn();
    return true;
}

// Looks at the front alert only and matches the exact text; of two buttons with the same label,
// the first is pressed.
bool NativeServices::PressAlertButton(const std::string& label) {
    if (m_alerts.empty()) return false;
    const auto& buttons = m_alerts.front().buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].label == label) return PressAlertButton(int(i));
    }
    return false;
}

void NativeServices::presentFront() {
    m_alertShownFrame = engine::Time::frameCount();
    refreshOverlay();
}

void NativeServices::Share(std::string text, std::string link, std::function<void(ShareResult)> onCompleted) {
    if (m_share) {
        // One sheet at a time, as on a phone: the new request fails, on a later frame.
        Log::warning("Share sheet already open; this share fails");
        if (onCompleted) m_lateFailures.push_back({std::move(onCompleted), engine::Time::frameCount()});
        return;
    }
    Log::info("Share sheet: " + text + " " + link);
    m_share = PendingShare{std::move(text), std::move(link), std::move(onCompleted), std::nullopt,
                           engine::Time::frameCount()};
    refreshOverlay();
}

bool NativeServices::AnswerShare(ShareResult result) {
    if (!m_share || m_share->answer) return false;
    // Only recorded here, and the first answer wins; poll() closes the sheet and calls back.
    m_share->answer = result;
    return true;
}

void NativeServices::RequestReview() {
    ++m_reviewRequests;
    // The caller is not told which way it went. A request made while the prompt is open uses up
    // none of the limit, and a limit of 0 shows no prompt at all.
    if (m_reviewShown || m_reviewPrompts >= m_profile.reviewPromptLimit) {
        Log::info("Review prompt requested; the store does not show it this time");
        return;
    }
    ++m_reviewPrompts;
    m_reviewShown = true;
    m_reviewShownFrame = engine::Time::frameCount();
    Log::info("Review prompt shown");
    refreshOverlay();
}

bool NativeServices::CloseReviewPrompt() {
    if (!m_reviewShown) return false;
    m_reviewShown = false;
    refreshOverlay();
    return true;
}

void NativeServices::refreshOverlay() {
    // One thing on screen at a time: an alert first, then the sheet, then the prompt.
    if (!m_alerts.empty()) {
        const AlertDialog& a = m_alerts.front();
        std::vector<OverlayButton> buttons;
        for (std::size_t i = 0; i < a.buttons.size(); ++i) {
            // The index is applied to whichever alert is in front at press time, so the overlay
            // has to be redrawn whenever the front one is removed.
            buttons.push_back({a.buttons[i].label, [this, i] { PressAlertButton(int(i)); }, a.buttons[i].destructive});
        }
        m_overlay->show("Alert", a.title, a.message, std::move(buttons));
    } else if (m_share && !m_share->answer) {
        m_overlay->show("Share", "Share", m_share->text,
                        {{"Share", [this] { AnswerShare(ShareResult::Done); }},
                         {"Cancel", [this] { AnswerShare(ShareResult::Cancelled); }}},
                        m_share->link);
    } else if (m_reviewShown) {
        m_overlay->show("Review", "Enjoying the game?", "Rate it on the store: it helps other players find it.",
                        {{"Rate 5 stars", [this] { CloseReviewPrompt(); }}, {"Not now", [this] { CloseReviewPrompt(); }}});
    } else {
        m_overlay->hide();
    }
}

void NativeServices::poll() {
    for (std::size_t i = 0; i < m_lateFailures.size();) {
        if (engine::Time::frameCount() > m_lateFailures[i].second) {
            // Taken out of the list before it is called, since the callback may call Share() and
            // grow the list. A failure added that way carries the current frame and waits for a
            // later poll.
            auto fn = std::move(m_lateFailures[i].first);
            m_lateFailures.erase(m_lateFailures.begin() + std::ptrdiff_t(i));
            fn(ShareResult::Failed);
        } else {
            ++i;
        }
    }
    if (!m_alerts.empty() && autoDue(m_alertShownFrame)) {
        const int count = int(m_alerts.front().buttons.size());
        // With two buttons, a configured 5 presses index 1 and -1 presses index 0.
        PressAlertButton(std::clamp(m_profile.alertButton, 0, count - 1));
    }
    if (m_share && !m_share->answer && autoDue(m_share->askedFrame)) m_share->answer = m_profile.shareResult;
    // An answer reaches the game on the frame after it was given, never inside the asking frame.
    if (m_share && m_share->answer && engine::Time::frameCount() > m_share->askedFrame) {
        PendingShare done = std::move(*m_share);
        // Moving from the optional leaves it engaged, so it is emptied before the callback;
        // otherwise a Share() made from inside it would fail as already open.
        m_share.reset();
        refreshOverlay();
        Log::info(std::string("Share sheet completed: ") + ToString(*done.answer));
        if (done.onCompleted) done.onCompleted(*done.answer);
    }
    if (m_reviewShown && autoDue(m_reviewShownFrame)) CloseReviewPrompt();
}

} // namespace sdk::native
