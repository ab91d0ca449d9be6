/*
 * SetUp picks a store by storeKind() and starts the service on it; tests then send HTTP requests
 * through getRecord and postReview, or read the rows back through openStored. The scratch folder
 * and the database string are shared by the running service and those direct reads, so both look
 * at the same data. The service can be reset and started again within one test, and finds what the
 * earlier run left. StoreTest takes the store kind from the test parameter, and
 * PSTEST_FOR_EACH_STORE supplies both kinds.
 */
#pragma once
// A project service on a loopback port with a scratch data folder, and an
// HTTP client for it.

#include "project-service/ProjectService.h"
#include "project-service/ServiceData.h"
#include "project-service/store/Store.h"
#include "support/TestPostgres.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pstest {

inline constexpr const char* kSignature = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d";
inline constexpr int kProjectId = 4217;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "project-service-test-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the pattern has to be a
        // mutable string. On failure m_path stays empty.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal through ec, where the other one would
        // throw out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        const auto file = m_path / name;
        // The name may hold a subfolder, as in "store/reviews.db". A file already there is
        // overwritten.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path m_path;
};

class ServiceTest : public ::testing::Test {
protected:
    // "sqlite" (files in the scratch folder) or "postgresql" (a database of
    // the test's own in the suite's throwaway cluster).
    virtual std::string storeKind() const { return "sqlite"; }

    void SetUp() override {
        if (storeKind() == "postgresql") {
            postgres = std::make_unique<testsupport::TestPostgresDatabase>();
            if (!postgres->uri()) {
                // Without a server the test ends here with service still null, as startService is
                // never reached.
                testsupport::skipOrFailWithoutPostgres(postgres->why());
                return;
            }
            database = *postgres->uri();
        }
        startService();
    }

    void startService(project_service::ServiceOptions options = {}) {
        // The old service is destroyed before the new one starts, so the two never hold the same
        // store at once. Only empty options are filled in, so a caller can override the folder or
        // the database.
        service.reset();
        if (options.dataDir.empty()) options.dataDir = scratch.path() / "store";
        if (options.database.empty()) options.database = database;
        service = project_service::ProjectService::start(options);
        ASSERT_TRUE(service);
    }

    // The store as `spintops service reviews|events` reads it.
    std::unique_ptr<project_service::Store> openStored() const {
        return project_service::openStore(database, scratch.path() / "store", project_service::OpenMode::ExistingOnly);
    }
    std::vector<project_service::Review> storedReviews() const {
        std::vector<project_service::Review> out;
        // A store that cannot be opened gives an empty list, just as a store without rows does.
        if (auto store = openStored()) store->forEachReview([&](const project_service::Review& r) { out.push_back(r); });
        return out;
    }
    std::vector<project_service::StoredEvent> storedEvents() const {
        std::vector<project_service::StoredEvent> out;
        if (auto store = openStored()) {
            store->forEachEvent("", [&](const project_service::StoredEvent& e) { out.push_back(e); });
        }
        return out;
    }

    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        c->set_connection_timeout(2);
        c->set_read_timeout(5);
        return c;
    }

    static std::string query(int pid = kProjectId, const std::string& platform = "Google",
                             const std::string& version = "0.1.0") {
        // The values go into the URL unescaped, so callers pass text that is already URL-safe.
        return "?pid=" + std::to_string(pid) + "&platform=" + platform + "&version=" + version;
    }

    httplib::Result getRecord(const std::string& q = query(), const std::string& signature = kSignature) const {
        httplib::Headers headers;
        // An empty signature leaves the header out altogether, which is not the same as sending it
        // empty.
        if (!signature.empty()) headers.emplace("signature", signature);
        return client()->Get(("/pfm/project" + q).c_str(), headers);
    }

    httplib::Result postReview(const std::string& body, const std::string& userId = "u0123456789abcdefABCDEF012345678",
                               const std::string& q = query(), const std::string& signature = kSignature) const {
        httplib::Headers headers;
        if (!signature.empty()) headers.emplace("signature", signature);
        if (!userId.empty()) headers.emplace("userid", userId);
        return client()->Post(("/review/add" + q).c_str(), headers, body, "application/x-www-form-urlencoded");
    }

    // Members are destroyed in reverse order: the service stops first, then the PostgreSQL
    // database goes, and the scratch folder last. Keep that order when adding members.
    ScratchFolder scratch;
    std::unique_ptr<testsupport::TestPostgresDatabase> postgres;
    std::string database; // empty: the SQLite files in scratch/store
    std::unique_ptr<project_service::ProjectService> service;
};

// A suite run once per store: its cases read "Stores/ReviewTest.Name/sqlite"
// and ".../postgresql".
class StoreTest : public ServiceTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string storeKind() const override { return GetParam(); }
};

#define PSTEST_FOR_EACH_STORE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values("sqlite", "postgresql"),                 \
                             [](const ::testing::TestParamInfo<std::string>& info) { return info.param; })

} // namespace pstest
