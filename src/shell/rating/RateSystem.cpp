/*
 * Opens the rating and feedback dialogs and the store's rating page or review prompt, and makes
 * random user ids. Both popups reuse the live PFM_RateDialog if there is one; otherwise
 * createDialog registers the views, instantiates the one for the current orientation and
 * initialises it before a panel is shown. The events are static, so subscribers stay attached
 * across dialogs until they are removed or the process state is reset.
 */
#include "shell/rating/RateSystem.h"

#include <openssl/rand.h>

#include "engine/core/Objects.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Random.h"
#include "engine/resources/Resources.h"
#include "sdk/native/NativeServices.h"
#include "shared/SharedUtils.h"
#include "shell/rating/PFM_RateDialog.h"
#include "shell/rating/RateDialogView.h"
#include "shell/settings/PFMSettings.h"

namespace shell {
namespace {

using shared::SharedUtils;

void log(const std::string& text, SharedUtils::MessageTypes type) {
    SharedUtils::Log(text, SharedUtils::MessageSource::PFM, type);
}

// The dialog made from the view, ready to show; null (logged) when the view is missing.
PFM_RateDialog* createDialog(const char* missingMessage) {
    // Done on each creation, so a popup needs no earlier setup call; paths already taken are
    // skipped.
    RateSystem::RegisterRateDialogViews();
    const std::string path = RateSystem::ViewPath();
    auto view = engine::Resources::loadTemplate(path);
    if (!view) {
        log(missingMessage + path, SharedUtils::MessageTypes::Error);
        return nullptr;
    }
    engine::SceneObject* root = engine::instantiate(*view);
    PFM_RateDialog* dialog = root ? root->getComponent<PFM_RateDialog>() : nullptr;
    // Covers both a failed instantiation and a view whose root lacks the component. In the second
    // case the root is destroyed, so no dead dialog stays in the scene.
    if (!dialog) {
        log(missingMessage + path, SharedUtils::MessageTypes::Error);
        if (root) engine::destroy(root);
        return nullptr;
    }
    dialog->Init();
    return dialog;
}

} // namespace

engine::Event<> RateSystem::OnGoodRating;
engine::Event<> RateSystem::OnFeedbackSubmitted;
engine::Event<int> RateSystem::OnRatingSubmitted;
engine::Event<> RateSystem::OnRatingDeclined;

// Drops the subscribers on a process-state reset, so none from an earlier run is called in the
// next.
const engine::ProcessState::Entry kResetsRateSystem{"shell", [] {
    RateSystem::OnGoodRating.removeAll();
    RateSystem::OnFeedbackSubmitted.removeAll();
    RateSystem::OnRatingSubmitted.removeAll();
    RateSystem::OnRatingDeclined.removeAll();
}};

// Reads the orientation at each call, but a dialog that already exists keeps the view it was made
// from.
std::string RateSystem::ViewPath() {
    return std::string("Prefabs/Rate-Dialog (") +
           (SharedUtils::GameOrientation == shared::Orientation::Portrait ? "Portrait" : "Landscape") + ")";
}

void RateSystem::ShowRatePopup() {
    if (PFM_RateDialog* dialog = PFM_RateDialog::Instance()) {
        dialog->ShowRateDialog();
        return;
    }
    PFM_RateDialog* dialog = createDialog("Rate Dialogue prefab not found at path: ");
    if (!dialog) return;
    dialog->ShowRateDialog();
    // Cleared first so that creating a dialog again does not open the rating page twice for one
    // good rating. This also removes listeners added by other code.
    OnGoodRating.removeAll();
    OnGoodRating.add([] { ShowNativeRatePopup(); });
    log("Rate Dialogue Loaded", SharedUtils::MessageTypes::Info);
}

void RateSystem::ShowFeedbackPopup() {
    if (PFM_RateDialog* dialog = PFM_RateDialog::Instance()) {
        dialog->ShowFeedbackDialog(true);
        return;
    }
    PFM_RateDialog* dialog = createDialog("Feedback Dialogue prefab not found at path: ");
    if (!dialog) return;
    dialog->ShowFeedbackDialog(true);
    log("Feedback Dialogue Loaded", SharedUtils::MessageTypes::Info);
}

void RateSystem::ShowNativeRatePopup() { engine::AppInfo::openURL(PFMSettings::GetRateUsURL()); }

void RateSystem::ShowStoreReview() {
    // There is no default case: a value outside the four does nothing, like UDP.
    switch (PFMSettings::GetPlatform()) {
    case shared::Platforms::Google:
    case shared::Platforms::Apple: sdk::native::NativeServices::get().RequestReview(); break;
    case shared::Platforms::Amazon: ShowNativeRatePopup(); break;
    case shared::Platforms::UDP: break;
    }
}

bool RateSystem::IsShowing() {
    const PFM_RateDialog* dialog = PFM_RateDialog::Instance();
    return dialog && dialog->IsShowing();
}

std::string RateSystem::GenerateRandomUserId() {
    unsigned char bytes[32];
    // RAND_bytes returns 1 only on success; after any other result the buffer must not be used as
    // it is, so the fallback overwrites all 32 bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // Never a predictable id: fall back to the clock-seeded generator only
        // when the system's random source fails, and say so.
        log("The system's random source failed; the user id comes from a weaker one.", SharedUtils::MessageTypes::Warning);
        engine::RandomSource weak(engine::Random::seedFromClock());
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(weak.next());
    }
    std::string id;
    id.reserve(sizeof bytes);
    // One character per byte, its remainder by 62 being the index: byte 200 gives 200 % 62 = 14,
    // the letter O.
    for (unsigned char b : bytes) id += chars[b % chars.size()];
    return id;
}

void RateSystem::RegisterRateDialogViews() { RegisterRateDialogView(); }

} // namespace shell
