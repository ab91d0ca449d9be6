/*
 * The constructor copies eight SharedUtils statics and the current ServiceSettings, and the
 * destructor writes them back. Declare the guard before the first change, since it restores what
 * it found when it was built. The destructor also runs when an ASSERT leaves the test early.
 */
#pragma once
// Puts the process-wide shared state back after a test, so tests can set it freely.

#include "shared/ServiceSettings.h"
#include "shared/SharedUtils.h"

#include <string>

namespace sharedtest {

class SharedStateGuard {
public:
    SharedStateGuard()
        : m_id(shared::SharedUtils::ProjectID),
          m_signature(shared::SharedUtils::Signature),
          m_logs(shared::SharedUtils::EnableLogs),
          m_testAds(shared::SharedUtils::TestAds),
          m_brand(shared::SharedUtils::Brand),
          m_platform(shared::SharedUtils::Platform),
          m_category(shared::SharedUtils::Category),
          m_orientation(shared::SharedUtils::GameOrientation),
          m_services(shared::ServiceSettings::Current()) {}
    ~SharedStateGuard() {
        shared::SharedUtils::ProjectID = m_id;
        shared::SharedUtils::Signature = m_signature;
        shared::SharedUtils::EnableLogs = m_logs;
        shared::SharedUtils::TestAds = m_testAds;
        shared::SharedUtils::Brand = m_brand;
        shared::SharedUtils::Platform = m_platform;
        shared::SharedUtils::Category = m_category;
        shared::SharedUtils::GameOrientation = m_orientation;
        shared::ServiceSettings::Override(m_services);
    }
    // A copy would write the same old values back a second time, possibly over changes made since.
    SharedStateGuard(const SharedStateGuard&) = delete;
    SharedStateGuard& operator=(const SharedStateGuard&) = delete;

private:
    int m_id;
    std::string m_signature;
    bool m_logs, m_testAds;
    shared::Brands m_brand;
    shared::Platforms m_platform;
    shared::ProjectCategory m_category;
    shared::Orientation m_orientation;
    // Held by value, so a later Override in the test does not alter what is restored.
    shared::ServiceSettings m_services;
};

} // namespace sharedtest
