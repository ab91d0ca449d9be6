// The shell's bootstrap and rating dialog against the real project service.
// The engine runs on its virtual clock, but the transfers take wall-clock
// time, so frames are stepped until they finish (bounded, never asserted on).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPaths.h"
#include "project-service/ProjectService.h"
#include "project-service/store/Store.h"
#include "shared/MediationStart.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedConstants.h"
#include "shell/service/ProjectServiceRequest.h"
#include "shell/bootstrap/PFM_Initializer.h"
#include "shell/notifications/PFM_NotificationToast.h"
#include "shell/rating/PFM_RateDialog.h"
#include "shell/rating/RateSystem.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace {

using project_service::FaultProfile;
using shell::PFMSettings;

// Registers itself as the mediation for as long as it lives and records what the bootstrap hands
// over. An absent list counts as 0, the same as an empty one, so `calls` is what tells whether
// Initialize ran at all.
class Kit final : public shared::MediationStart {
public:
    Kit() { Register(this); }
    ~Kit() override { Unregister(this); }
    int calls = 0;
    std::size_t adConfigs = 0;
    std::size_t campaigns = 0;
    void Initialize(const std::optional<std::vector<shared::AdConfig>>& configs,
                    const std::optional<std::vector<shared::CampaignData>>& camps) override {
        ++calls;
        adConfigs = configs ? configs->size() : 0;
        campaigns = camps ? camps->size() : 0;
    }
};

// Runs each test against a service of its own in a temporary folder. Members are destroyed in
// reverse order, after the destructor's body: the kit unregisters and the folder goes before the
// guard, which is declared first so that it outlasts them.
class ServiceFlowTest : public enginetest::EngineFixture {
protected:
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::LogCapture capture;
    Kit kit;
    std::unique_ptr<project_service::ProjectService> service;

    ServiceFlowTest() {
        engine::DataFolder::setPath(folder.path() / "game");
        std::filesystem::create_directories(folder.path() / "game");
        // The order counts: preferences are reloaded after the data folder has moved to the
        // temporary one, so that no earlier state carries into the test.
        engine::Preferences::reload();
        project_service::ServiceOptions options;
        options.dataDir = folder.path() / "service";
        options.threads = 4;
        service = project_service::ProjectService::start(options);
        // Starts from the current settings and replaces the core address alone, leaving the rest
        // as it was. A service that failed to start is null, which is why each test asserts on it
        // first.
        auto services = shared::ServiceSettings::Current();
        if (service) services.CoreUrl = service->baseUrl();
        shared::ServiceSettings::Override(services);
    }
    ~ServiceFlowTest() override {
        engine::HttpClient::get().setTransport(nullptr); // curl's connections close before the server stops
        service.reset();
        // Runs before the members are destroyed, so the data folder no longer points into the
        // temporary folder when that goes.
        engine::DataFolder::setPath({});
    }

    // Reads the reviews through a store opened on the service's data folder, not through its HTTP
    // interface, so a test sees what was really kept. If the store cannot be opened the list is
    // empty, and the size checks fail instead of a null being used.
    std::vector<project_service::Review> storedReviews() const {
        std::vector<project_service::Review> out;
        auto store = project_service::openStore("", folder.path() / "service", project_service::OpenMode::ExistingOnly);
        if (store) store->forEachReview([&](const project_service::Review& r) { out.push_back(r); });
        return out;
    }

    // Frames until `done`, at most 20 s of wall-clock time.
    bool pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.step();
            // Each step moves the virtual clock on by a frame whatever the real time; the sleep
            // gives the transfer real time to progress, so fewer virtual seconds pass while
            // waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Empty when there is no toast or it has no text, so a comparison fails with a readable
    // message.
    std::string toast() {
        auto* t = shell::PFM_NotificationToast::Instance();
        return t && t->notificationText ? t->notificationText->text() : "";
    }
};

TEST_F(ServiceFlowTest, TheBootstrapFetchesAndAppliesTheServicesRecord) {
    ASSERT_TRUE(service);
    PFMSettings::Instance().AdPlacement.clear(); // the shipped settings, without their placements
    shell::PFMSettings::OverrideSharedData(); // the start-up's shared-state step
    auto& boot = *engine::createObject("Bootstrap")->addComponent<shell::PFM_Initializer>();
    // Waits for the attempt, not for its success: a failed fetch then stops at the next assertion
    // at once, not after the full 20 s.
    ASSERT_TRUE(pump([&] { return boot.AttemptCount() > 0; }));
    ASSERT_TRUE(boot.HasFetchedRecord()) << "the shipped settings and the service's data agree on project and signature";
    EXPECT_TRUE(capture.contains("Playframe: fetching the project record from " + service->baseUrl() + "/pfm/project"));
    EXPECT_TRUE(capture.has(engine::LogSeverity::Info,
                            "Playframe: Project record fetched from server for Project ID: 4217 - Platform: Google"));
    // The list was emptied at the start, so whatever it holds now was put there since.
    EXPECT_FALSE(PFMSettings::Instance().AdPlacement.empty());
    ASSERT_EQ(kit.calls, 1);
    EXPECT_GT(kit.adConfigs, 0u);
    EXPECT_GT(kit.campaigns, 0u);
    EXPECT_EQ(capture.count(engine::LogSeverity::Error), 0);
}

TEST_F(ServiceFlowTest, AServiceThatIsDownIsTriedAgain20RealSecondsLater) {
    ASSERT_TRUE(service);
    FaultProfile down;
    down.kind = project_service::FaultKind::Down;
    service->setFault(down);
    // At this scale 20 s of scaled time would take 2000 s, so a retry after about 20 s shows that
    // the wait counts unscaled time.
    engine::Time::setTimeScale(0.01f);
    shell::PFMSettings::OverrideSharedData(); // the start-up's shared-state step
    auto& boot = *engine::createObject("Bootstrap")->addComponent<shell::PFM_Initializer>();
    ASSERT_TRUE(pump([&] { return boot.AttemptCount() == 1; }));
    EXPECT_FALSE(boot.HasFetchedRecord());
    EXPECT_TRUE(capture.contains("Playframe: Failed to fetch project data from server: "));
    // The service is well again before the wait begins, so the delay alone holds back the second
    // attempt.
    service->setFault(FaultProfile{});
    engine.runFor(19.5);
    EXPECT_EQ(boot.AttemptCount(), 1);
    // 19.5 + 0.6 = 20.1 s, just past the delay. The pump then gives the second transfer the
    // wall-clock time it needs.
    engine.runFor(0.6);
    ASSERT_TRUE(pump([&] { return boot.AttemptCount() == 2; }));
    EXPECT_TRUE(boot.HasFetchedRecord());
    // One call for each attempt: the mediation is started after a failed fetch too, and again once
    // the record is there.
    EXPECT_EQ(kit.calls, 2);
}

TEST_F(ServiceFlowTest, FeedbackTextReachesTheServicesStoreIntact) {
    ASSERT_TRUE(service);
    // Holds the characters that form encoding gives a meaning (& = + %), a line break and
    // multi-byte UTF-8. The literal is split before "code" because its c is a hex digit and would
    // be taken into the escape \xaf.
    const std::string text = "a&b=c+d\nzweite Zeile, \xc3\xbcn\xc3\xaf" "code \xe2\x82\xac 100%";
    shell::RateSystem::ShowRatePopup();
    shell::PFM_RateDialog& dialog = *shell::PFM_RateDialog::Instance();
    // Submitting a rating of 2 leads to the feedback panel, whose button is pressed next.
    dialog.ratingSlider->setValue(2);
    ASSERT_TRUE(engine::ui::press("Rate-Dialog/RatingPanel/SubmitRating"));
    dialog.reviewInputField->setText(text);
    ASSERT_TRUE(engine::ui::press("Rate-Dialog/FeedbackPanel/SubmitFeedback"));
    // IsSending turns false after a failure as well, so the toast is what tells the two apart.
    ASSERT_TRUE(pump([&] { return !dialog.IsSending(); }));
    EXPECT_EQ(toast(), "Thank you for your feedback.");
    EXPECT_EQ(engine::Preferences::getInt("Rating"), 2);

    auto reviews = storedReviews();
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0].text, text);
    EXPECT_EQ(reviews[0].rating, 2);
    EXPECT_EQ(reviews[0].userId, dialog.UserId());
    EXPECT_EQ(reviews[0].projectId, 4217);
    EXPECT_EQ(reviews[0].platform, "Google");
}

TEST_F(ServiceFlowTest, AVersionWithSpacesAndAmpersandsArrivesIntact) {
    ASSERT_TRUE(service);
    // Sends the request without the dialog, to choose the version freely. Left unescaped, the &
    // would end the value at "1.0 beta" and the rest would look like another field.
    auto request = shell::ProjectServiceRequest("POST", shared::SharedConstants::ADD_REVIEW, 4217, "1.0 beta&x");
    request.addField("rating", "5").addField("review", "").addHeader("userid", "abcdefABCDEF0123456789abcdefABCD");
    auto op = engine::HttpClient::get().send(request);
    ASSERT_TRUE(pump([&] { return op->isDone(); }));
    ASSERT_EQ(op->result(), engine::HttpResult::Success) << op->response().error << " " << op->response().body;
    auto reviews = storedReviews();
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0].version, "1.0 beta&x");
    EXPECT_EQ(reviews[0].rating, 5);
}

TEST_F(ServiceFlowTest, AFailingServiceEndsTheSubmissionWithTheFailureToast) {
    ASSERT_TRUE(service);
    for (const char* fault : {"error", "down"}) {
        SCOPED_TRACE(fault);
        engine::HttpClient::get().setTransport(nullptr); // no kept-alive connection outlives the switch
        // The result of parse is dereferenced unchecked, so the names in the list must be ones it
        // knows.
        service->setFault(*FaultProfile::parse(fault));
        shell::RateSystem::ShowFeedbackPopup();
        shell::PFM_RateDialog& dialog = *shell::PFM_RateDialog::Instance();
        dialog.reviewInputField->setText("it crashed");
        ASSERT_TRUE(engine::ui::press("Rate-Dialog/FeedbackPanel/SubmitFeedback"));
        ASSERT_TRUE(pump([&] { return !dialog.IsSending(); }));
        EXPECT_EQ(toast(), "Failed. Try again Later !");
        // The loader has to go away after a failure too, or the dialog would still look busy.
        EXPECT_FALSE(engine::ui::isVisible("Rate-Dialog/Loader"));
    }
    // No failed submission may leave a rating behind in the preferences.
    EXPECT_FALSE(engine::Preferences::hasKey("Rating"));
}

} // namespace

namespace {

// A submission whose answer is lost (the "cut" fault: stored, then the answer
// breaks off) and is sent again as it was is stored once; a different one
// afterwards is a new review.
TEST_F(ServiceFlowTest, AFeedbackSentAgainAfterALostAnswerIsStoredOnce) {
    ASSERT_TRUE(service);
    // Sends one feedback and returns the toast it ends with. It uses EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    const auto submit = [&](const std::string& text) {
        shell::RateSystem::ShowFeedbackPopup();
        shell::PFM_RateDialog& dialog = *shell::PFM_RateDialog::Instance();
        dialog.reviewInputField->setText(text);
        EXPECT_TRUE(engine::ui::press("Rate-Dialog/FeedbackPanel/SubmitFeedback"));
        EXPECT_TRUE(pump([&] { return !dialog.IsSending(); }));
        return toast();
    };
    service->setFault(*FaultProfile::parse("cut"));
    EXPECT_EQ(submit("lost answer"), "Failed. Try again Later !");
    engine::HttpClient::get().setTransport(nullptr);
    service->setFault(FaultProfile{});
    EXPECT_EQ(submit("lost answer"), "Thank you for your feedback.");
    // The same text once more, but after a success, so it counts as a new review: three
    // submissions, two stored. The first two share one entry.
    EXPECT_EQ(submit("lost answer"), "Thank you for your feedback.");

    const auto reviews = storedReviews();
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].text, "lost answer");
    EXPECT_FALSE(reviews[0].requestId.empty());
    // The request id tells a repeat from a new review: with equal texts, it is what sets the two
    // entries apart.
    EXPECT_NE(reviews[0].requestId, reviews[1].requestId);
}

} // namespace
