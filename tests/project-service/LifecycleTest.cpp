#include "ServiceFixture.h"

#include "project-service/FaultProfile.h"

#include <chrono>
#include <thread>

using namespace pstest;

// A stop that hangs shows as this test timing out.
TEST(ServiceLifecycle, StoppingRightAfterStartingReturns) {
    ScratchFolder scratch;
    for (int i = 0; i < 25; ++i) {
        project_service::ServiceOptions options;
        options.dataDir = scratch.path();
        auto service = project_service::ProjectService::start(options);
        ASSERT_TRUE(service);
        service->stop();
        service->stop(); // twice is harmless
    }
}

TEST_F(ServiceTest, StoppingCutsAWaitingSlowAnswerShortAndRefusesWhatComesAfter) {
    service->setFault(*project_service::FaultProfile::parse("slow:600000"));
    int status = 0;
    std::thread request([&] {
        auto c = client();
        c->set_read_timeout(600);
        auto res = c->Get(("/pfm/project" + query()).c_str(), {{"signature", kSignature}});
        status = res ? res->status : -1;
    });
    // Gives the request time to reach its wait; the test holds either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service->stop();
    request.join();
    // Answered early or dropped: either way the client is not left hanging.
    EXPECT_TRUE(status == 200 || status == -1) << status;
    EXPECT_FALSE(getRecord());
}
