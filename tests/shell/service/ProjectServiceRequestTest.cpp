// Requests to the project service as they go on the wire.

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "shared/ServiceSettings.h"
#include "shell/service/ProjectServiceRequest.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace {

class ProjectServiceRequestTest : public enginetest::EngineFixture {
protected:
    testsupport::ProcessStateGuard guard;
    // The HTTP client takes ownership of the transport, and this reference is how the tests queue
    // replies and read what was sent.
    engine::ScriptedTransport& service = engine::HttpClient::get().useTransport(std::make_unique<engine::ScriptedTransport>());

    // Both overrides must be in place before a request is built, since the address comes from
    // CoreUrl and the signature header from the settings. The signature holds "&", "=" and a
    // two-byte character so that any escaping of the header would show.
    ProjectServiceRequestTest() {
        auto services = shared::ServiceSettings::Current();
        services.CoreUrl = "https://core.example/api";
        shared::ServiceSettings::Override(services);
        auto s = std::make_unique<shell::PFMSettings>();
        s->UserSignature = "sig&=\xc3\xa9";
        shell::PFMSettings::ReplaceInstance(std::move(s));
    }

    // The reply is queued before sending, and two frames are run so that the request has reached
    // the transport when its last record is read.
    const engine::RecordedRequest& send(engine::HttpRequest r) {
        service.reply(engine::ScriptedTransport::Reply::ok("{}"));
        auto op = engine::HttpClient::get().send(std::move(r));
        engine.runFrames(2);
        return service.requests().back();
    }
};

TEST_F(ProjectServiceRequestTest, PathQueryInOrderEscapedAndTheSignatureHeader) {
    const struct {
        shared::Platforms platform;
        const char* name;
    } stores[] = {{shared::Platforms::Google, "Google"}, {shared::Platforms::Apple, "Apple"},
                  {shared::Platforms::Amazon, "Amazon"}, {shared::Platforms::UDP, "UDP"}};
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        // The store is switched before the request is built, because the platform item is taken
        // from the settings.
        shell::PFMSettings::Instance().Platform = store.platform;
        const auto& r = send(shell::ProjectServiceRequest("GET", "/pfm/project", 4217, "1.0 beta&x"));
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.url, std::string("https://core.example/api/pfm/project?pid=4217&platform=") + store.name +
                             "&version=1.0%20beta%26x");
        ASSERT_EQ(r.queryItems().size(), 3u);
        // The parsed item is unescaped again: "%20" and "%26" in the URL come back as a space and
        // "&".
        EXPECT_EQ(r.queryItems()[2].second, "1.0 beta&x");
        EXPECT_EQ(r.header("signature"), "sig&=\xc3\xa9") << "a header value goes as it is";
    }
}

TEST_F(ProjectServiceRequestTest, AReviewCarriesItsFormAfterTheQuery) {
    auto request = shell::ProjectServiceRequest("POST", "/review/add", -7, "2");
    request.addField("rating", "5").addField("review", "a=b&c");
    const auto& r = send(request);
    EXPECT_EQ(r.method, "POST");
    // No store was set here, so the platform is the default, Google. The form fields stay out of
    // the URL and are escaped in the body, where "a=b&c" becomes "a%3Db%26c".
    EXPECT_EQ(r.url, "https://core.example/api/review/add?pid=-7&platform=Google&version=2");
    EXPECT_EQ(r.body, "rating=5&review=a%3Db%26c");
}

} // namespace
