// /healthz tells a balancer whether an instance can take requests: 200 while
// its store answers, 503 once it does not (the record is still served).
#include "ServiceFixture.h"

#include "support/TestPostgres.h"

using namespace pstest;

// No signature header goes out here, unlike in the record requests, since a balancer has none to
// send.
TEST_F(ServiceTest, HealthzAnswers200WithoutASignatureWhileTheStoreAnswers) {
    auto res = client()->Get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(HealthTest, HealthzTurns503WhenThePostgreSQLServerStops) {
    // Held by pointer so that reset() below can end the database server while the service that
    // uses it keeps running.
    auto cluster = std::make_unique<testsupport::ScratchCluster>();
    // An empty uri means that no scratch server came up; why() gives the cause and the rest of the
    // test is left out.
    if (cluster->uri().empty()) {
        testsupport::skipOrFailWithoutPostgres(cluster->why());
        return;
    }
    ScratchFolder scratch;
    project_service::ServiceOptions options;
    options.dataDir = scratch.path() / "store";
    options.database = cluster->uri();
    auto service = project_service::ProjectService::start(options);
    ASSERT_TRUE(service);
    httplib::Client client("127.0.0.1", service->port());
    client.set_read_timeout(5);
    EXPECT_EQ(client.Get("/healthz")->status, 200);

    cluster.reset();
    auto sick = client.Get("/healthz");
    ASSERT_TRUE(sick);
    EXPECT_EQ(sick->status, 503);
    EXPECT_NE(sick->body.find("store"), std::string::npos);
    // The record is still served with the database gone, so only the health answer changes.
    EXPECT_EQ(client.Get(("/pfm/project?pid=4217&platform=Google&version=0.1.0"), {{"signature", kSignature}})->status,
              200);
}
