/*
 * Runs the consent flow as a chain of deferred tasks kept by one engine service. StartChoice
 * queues load, load stores which regulation applies and queues show if an answer is still due, and
 * show opens the form. An answer closes the form at once, but its keys are written and its events
 * raised by a task on a later frame. The flag for an open form decides whether an answer counts,
 * so it is cleared before anything else can react to the closing.
 */
#include "sdk/consent/ChoiceCmp.h"

#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentVocabulary.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/time/Time.h"

#include <cctype>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

namespace sdk::consent {
namespace {

class CmpSystem final : public engine::EngineSystem {
public:
    ConsentProfile profile;
    ChoiceCmpEvents events;
    bool started = false;
    // Set only by a load that succeeds; until then ForceDisplayUI reports an error instead of
    // showing the form.
    bool loaded = false;
    bool gdprApplies = false;
    // Outside the GDPR area, in the US: the US form and the US signals.
    bool usPrivacy = false;
    engine::WeakRef<engine::SceneObject> form;
    bool formOpen = false;
    std::uint64_t answerTicket = 0; // invalidates a pending automatic answer

    // Runs `task` at the first step 2 that is at least `delay` unscaled
    // seconds away and on a later frame.
    void post(double delay, std::function<void()> task) {
        m_tasks.push_back({engine::Time::unscaledTime() + delay, engine::Time::frameCount(), std::move(task)});
    }

    // Takes the due tasks out of the queue first and runs them afterwards, because a task may call
    // post, which could reallocate m_tasks under the iterator.
    void poll() override {
        const double now = engine::Time::unscaledTime();
        const std::uint64_t frame = engine::Time::frameCount();
        std::vector<Task> due;
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            // The small tolerance absorbs rounding in the time sum. The frame test makes a
            // zero-delay task posted in frame 10 wait for frame 11, even if this poll runs later
            // in frame 10.
            if (it->due <= now + 1e-9 && it->frame < frame) {
                due.push_back(std::move(*it));
                it = m_tasks.erase(it);
            } else {
                ++it;
            }
        }
        for (Task& t : due) {
            // Caught per task, so one failing listener does not cost the other due tasks their
            // turn; they have already left the queue.
            try {
                t.run();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("ChoiceCmp: a callback failed: ") + e.what());
            }
        }
    }

private:
    struct Task {
        double due;
        std::uint64_t frame;
        std::function<void()> run;
    };
    std::vector<Task> m_tasks;
};

CmpSystem& cmp() { return engine::Engine::get().service<CmpSystem>(); }

// Tenths of a second since the Unix epoch, the unit EncodeChoice takes: 1,700,000,000,000 ms
// becomes 17,000,000,000. A clock in the profile replaces the system's.
std::int64_t nowDeciseconds(const ConsentProfile& p) {
    if (p.Clock) return p.Clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

bool formShown() { return cmp().formOpen; }

void closeForm() {
    CmpSystem& s = cmp();
    // Deferred: the answer usually comes from one of the form's own buttons.
    if (engine::SceneObject* root = s.form.get()) engine::destroy(root);
    s.form.reset();
    // With the flag down, a FormDestroyed call caused by this closing returns early and does not
    // report a form closed without an answer.
    s.formOpen = false;
    ++s.answerTicket;
}

// Only the first answer to an open form counts, as closeForm clears the flag the guard tests. The
// TC string is built here, so its stamp is the moment of the answer and not that of the later
// write.
void answer(const ConsentChoice& choice) {
    if (!formShown()) return;
    CmpSystem& s = cmp();
    closeForm();
    const std::string tc = EncodeChoice(choice, nowDeciseconds(s.profile), s.profile.PublisherCC);
    // The keys, the listeners' own records and the save happen in one step: a
    // stored answer without the kit's record of it would leave the next launch
    // waiting for a form the platform no longer shows.
    s.post(0, [choice, tc] {
        CmpSystem& sys = cmp();
        // Must come before the GdprData below, which reads the purpose and vendor strings back
        // from the preferences.
        StoreGdprAnswer(choice, tc, sys.profile.PublisherCC, sys.gdprApplies);
        GdprData data{sys.gdprApplies, tc, engine::Preferences::getString(kPurposeConsentsKey),
                      engine::Preferences::getString(kVendorConsentsKey)};
        sys.events.didReceiveIABVendorConsent.invoke(data);
        NonIabData nonIab{sys.gdprApplies, {}};
        // Every listed partner gets an entry, refused ones as false, so a listener can tell a
        // refusal from an unknown id.
        for (int id : kAdditionalVendors) nonIab.nonIabVendorConsents[id] = choice.AdditionalVendors.count(id) != 0;
        sys.events.didReceiveNonIABVendorConsent.invoke(nonIab);
        sys.events.didReceiveAdditionalConsent.invoke(AdditionalConsentString(choice));
        // One write for the platform's keys and whatever the listeners stored.
        engine::Preferences::save();
    });
}

// The US form's answer to "Do not sell or share my personal information".
void usAnswer(bool optedOut) {
    if (!formShown()) return;
    closeForm();
    cmp().post(0, [optedOut] {
        StoreUsAnswer(optedOut);
        cmp().events.didReceiveCCPAConsent.invoke(engine::Preferences::getString(kUsPrivacyKey));
        engine::Preferences::save();
    });
}

void autoAnswer(const ConsentProfile& p) {
    if (cmp().usPrivacy) {
        // The US form knows only two outcomes: RejectAll opts out, while AcceptAll and
        // SomePurposes both keep the sale allowed.
        if (p.Answer != ConsentAnswer::None) usAnswer(p.Answer == ConsentAnswer::RejectAll);
        return;
    }
    switch (p.Answer) {
    case ConsentAnswer::AcceptAll: answer(ConsentChoice::AcceptAll()); break;
    case ConsentAnswer::RejectAll: answer(ConsentChoice::RejectAll()); break;
    case ConsentAnswer::SomePurposes: answer(ConsentChoice::Custom(p.CustomPurposes, p.CustomVendors)); break;
    case ConsentAnswer::None: break;
    }
}

// Shared by load and ForceDisplayUI; if both queue it, the second call finds the form open and
// does nothing.
void show() {
    CmpSystem& s = cmp();
    if (formShown()) return;
    s.form.reset(ConsentForm::Open(s.usPrivacy));
    s.formOpen = true;
    s.events.cmpDidShow.invoke();
    if (s.profile.Interactive || s.profile.Answer == ConsentAnswer::None) return;
    // Ties the automatic answer to this showing. If the ticket is 4 now and the player answers
    // first, closeForm makes it 5 and the task does nothing, even if the form has been reopened by
    // then.
    const std::uint64_t ticket = s.answerTicket;
    s.post(s.profile.AnswerSeconds, [ticket] {
        if (cmp().answerTicket == ticket) autoAnswer(cmp().profile);
    });
}

void load() {
    CmpSystem& s = cmp();
    // On failure neither the loaded flag nor any key is touched.
    if (s.profile.FailToLoad) {
        s.events.cmpDidError.invoke(s.profile.FailureMessage);
        return;
    }
    s.loaded = true;
    s.gdprApplies = s.profile.InConsentArea;
    // The GDPR area wins when the profile sets both, so at most one of the two regimes is active.
    const bool usPrivacy = !s.gdprApplies && s.profile.InUsPrivacyArea;
    s.usPrivacy = usPrivacy;
    // Stored before cmpDidLoad, so its listeners already read the current applicability keys.
    StoreApplicability(s.gdprApplies, usPrivacy);
    engine::Preferences::save();
    s.events.cmpDidLoad.invoke(PingResult{s.gdprApplies, true});
    // A stored TC string means the player has answered, so nothing is shown and no consent event
    // follows the load.
    if (s.gdprApplies && !engine::Preferences::hasKey(kTcStringKey)) {
        s.post(s.profile.ShowSeconds, show);
    } else if (usPrivacy && !HasUsAnswer()) {
        s.post(s.profile.ShowSeconds, show);
    } else if (usPrivacy) {
        // An answered US player sees no form, but the stored string is announced again so
        // listeners receive it in this run too.
        s.post(s.profile.ShowSeconds,
               [] { cmp().events.didReceiveCCPAConsent.invoke(engine::Preferences::getString(kUsPrivacyKey)); });
    }
}

} // namespace

std::string PingResult::ToString() const {
    return std::string("PingResult(gdprApplies: ") + (gdprApplies ? "true" : "false") +
           ", cmpLoaded: " + (cmpLoaded ? "true" : "false") + ")";
}

void ChoiceCmp::SetProfile(ConsentProfile profile) { cmp().profile = std::move(profile); }
const ConsentProfile& ChoiceCmp::Profile() { return cmp().profile; }
ChoiceCmpEvents& ChoiceCmp::Events() { return cmp().events; }

// The length test comes first and keeps the fixed positions in range: 2 + 8 + 1 + 4 = 15
// characters, with the second dash at index 10, as in "p-Ab12Cd34-Xy99".
bool ChoiceCmp::IsValidPublisherCode(std::string_view code) {
    if (code.size() != 15 || code.substr(0, 2) != "p-" || code[10] != '-') return false;
    for (std::size_t i = 2; i < 15; ++i) {
        if (i == 10) continue;
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!std::isalnum(static_cast<unsigned char>(code[i]))) return false;
    }
    return true;
}

void ChoiceCmp::StartChoice(std::string_view publisherCode, bool /*shouldShowIdfaPrompt*/) {
    CmpSystem& s = cmp();
    if (s.started) {
        engine::Log::warning("ChoiceCmp: already started; the second start is ignored");
        return;
    }
    // Set before the code is checked, so a rejected code uses up the one start as well.
    s.started = true;
    if (!IsValidPublisherCode(publisherCode)) {
        engine::Log::error("ChoiceCmp: '" + std::string(publisherCode) +
                           "' is not a publisher code (p-XXXXXXXX-XXXX, letters and digits)");
        s.post(s.profile.LoadSeconds, [] { cmp().events.cmpDidError.invoke("Invalid publisher code"); });
        return;
    }
    s.post(s.profile.LoadSeconds, load);
}

void ChoiceCmp::ForceDisplayUI() {
    CmpSystem& s = cmp();
    if (!s.loaded) {
        s.post(0, [] { cmp().events.cmpDidError.invoke("The consent form cannot be shown before it has loaded"); });
        return;
    }
    // Goes through the queue so that cmpDidShow arrives on a later frame than this call. A stored
    // answer does not prevent the showing.
    s.post(0, show);
}

std::string ChoiceCmp::GetTCString() { return engine::Preferences::getString(kTcStringKey); }
bool ChoiceCmp::IsLoaded() { return cmp().loaded; }
bool ChoiceCmp::IsFormShown() { return formShown(); }

// Looks the engine and the service up without assuming either exists, and does nothing when one is
// missing or the form was closed by an answer.
void ChoiceCmp::FormDestroyed() {
    engine::Engine* e = engine::Engine::tryGet();
    CmpSystem* s = e ? e->findService<CmpSystem>() : nullptr;
    if (!s || !s->formOpen) return;
    s->formOpen = false;
    s->form.reset();
    // Cancels the automatic answer still pending for the lost form.
    ++s->answerTicket;
    s->post(0, [] { cmp().events.cmpDidError.invoke("The consent form was closed without an answer"); });
}

void ChoiceCmp::AcceptAll() {
    // The US question is phrased as an opt-out, so accepting passes false and rejecting passes
    // true.
    if (cmp().usPrivacy) usAnswer(false);
    else answer(ConsentChoice::AcceptAll());
}
void ChoiceCmp::RejectAll() {
    if (cmp().usPrivacy) usAnswer(true);
    else answer(ConsentChoice::RejectAll());
}
bool ChoiceCmp::IsUsPrivacyForm() { return cmp().usPrivacy; }
void ChoiceCmp::SaveChoices(std::set<int> purposes, std::set<int> vendors) {
    if (cmp().usPrivacy) return; // the US form has no manage view
    answer(ConsentChoice::Custom(std::move(purposes), std::move(vendors)));
}

// Matches exact lower-case words; for any other text it returns false and leaves `out` as it was.
bool ParseConsentAnswer(std::string_view text, ConsentAnswer& out) {
    if (text == "accept") out = ConsentAnswer::AcceptAll;
    else if (text == "reject") out = ConsentAnswer::RejectAll;
    else if (text == "some") out = ConsentAnswer::SomePurposes;
    else if (text == "none") out = ConsentAnswer::None;
    else return false;
    return true;
}

} // namespace sdk::consent
