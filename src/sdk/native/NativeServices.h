#pragma once
// Stand-in for the platform's native services: alert dialogs, the share
// sheet and the store's in-app review prompt. One per engine, reached
// through NativeServices::get(). Everything answers on the main thread and
// never in the frame that asked.
//
// Alerts show one at a time; later ones wait in a queue. Each is drawn as
// engine UI over everything else (NativeOverlay), so the player closes it on
// the desktop and tests press its buttons headless; with a non-interactive
// profile it answers by itself. (Local notifications will join these.)

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "sdk/native/NativeTypes.h"

namespace sdk::native {

class NativeOverlay;

class NativeServices final : public engine::EngineSystem {
public:
    NativeServices();
    ~NativeServices() override;

    static NativeServices& get();
    static NativeServices* find();

    const NativeProfile& profile() const { return m_profile; }
    void setProfile(const NativeProfile& profile);

    // Alerts.
    void ShowAlert(AlertDialog dialog);
    // Title, message and one cancel button.
    void ShowMessage(std::string title, std::string message, std::string cancelLabel = "Ok");
    const AlertDialog* CurrentAlert() const { return m_alerts.empty() ? nullptr : &m_alerts.front(); }
    int QueuedAlerts() const { return int(m_alerts.size()); }
    // Presses a button of the visible alert: it closes, its callback runs, and
    // the next alert shows. False when no alert is shown or no button matches.
    bool PressAlertButton(int index);
    bool PressAlertButton(const std::string& label);

    // Share sheet: `onCompleted` runs once, on a later frame.
    void Share(std::string text, std::string link, std::function<void(ShareResult)> onCompleted);
    bool IsSharing() const { return bool(m_share); }
    // The open sheet's text and link; empty when none is open.
    std::string SharingText() const { return m_share ? m_share->text : std::string(); }
    std::string SharingLink() const { return m_share ? m_share->link : std::string(); }
    // The player's choice on the open sheet; false when none is open.
    bool AnswerShare(ShareResult result);

    // The store's review prompt, asked for at once; stores may not show it.
    void RequestReview();
    bool IsReviewPromptShown() const { return m_reviewShown; }
    // The player closes the prompt (rated or not, the game never learns which).
    bool CloseReviewPrompt();
    int ReviewRequests() const { return m_reviewRequests; }
    int ReviewPromptsShown() const { return m_reviewPrompts; }
    int ReviewPromptsSuppressed() const { return m_reviewRequests - m_reviewPrompts; }

    void poll() override;

private:
    struct PendingShare {
        std::string text;
        std::string link;
        std::function<void(ShareResult)> onCompleted;
        std::optional<ShareResult> answer;
        std::uint64_t askedFrame = 0;
    };
    void presentFront();
    void refreshOverlay();
    bool autoDue(std::uint64_t askedFrame) const;

    NativeProfile m_profile;
    std::deque<AlertDialog> m_alerts;
    std::uint64_t m_alertShownFrame = 0;
    std::optional<PendingShare> m_share;
    std::vector<std::pair<std::function<void(ShareResult)>, std::uint64_t>> m_lateFailures;
    bool m_reviewShown = false;
    std::uint64_t m_reviewShownFrame = 0;
    int m_reviewRequests = 0;
    int m_reviewPrompts = 0;
    std::unique_ptr<NativeOverlay> m_overlay;
};

} // namespace sdk::native
