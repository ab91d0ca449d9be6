#pragma once
// A test's own data folder: a fresh temporary folder for saves and
// preferences while the scope lives (declare it before the engine, which
// writes the preferences as it shuts down), the default folder after.

#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"

namespace testsupport {

class DataScope {
public:
    DataScope() {
        engine::DataFolder::setPath(m_folder.path());
        engine::Preferences::reload();
    }
    ~DataScope() { engine::DataFolder::setPath({}); }
    DataScope(const DataScope&) = delete;
    DataScope& operator=(const DataScope&) = delete;

    const engine::test::TempFolder& folder() const { return m_folder; }

private:
    engine::test::TempFolder m_folder;
};

} // namespace testsupport
