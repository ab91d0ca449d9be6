#pragma once
// The local sync record ("ProjectMeta.asset"): which steps of syncing the
// project with the service are done. Stored by the engine's record
// serializer under the exact field names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

struct ProjectComplete {
    std::string Platform; // a Platforms name
    std::string SyncType; // a SharedUtils::SyncTypes name
    bool IsSynced = false;

    template <class V>
    void visit(V& v) {
        v("Platform", Platform);
        v("SyncType", SyncType);
        v("IsSynced", IsSynced);
    }
};

struct AdComplete {
    std::string Platform;
    std::string SyncType;
    bool IsSynced = false;
    int SyncCounter = 0;
    std::vector<std::string> FileName;

    template <class V>
    void visit(V& v) {
        v("Platform", Platform);
        v("SyncType", SyncType);
        v("IsSynced", IsSynced);
        v("SyncCounter", SyncCounter);
        v("FileName", FileName);
    }
};

struct ProjectMeta {
    int ProjectId = 0;
    std::string ProjectVersion;
    std::optional<std::vector<ProjectComplete>> CheckList;
    std::optional<std::vector<AdComplete>> AdCompleted;

    // For readers; both lists start absent.
    ProjectMeta() = default;
    ProjectMeta(int projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
                std::vector<AdComplete> adCompleted);
    // CheckList starts empty, AdCompleted absent.
    ProjectMeta(int projectId, std::string projectVersion);

    template <class V>
    void visit(V& v) {
        v("ProjectId", ProjectId);
        v("ProjectVersion", ProjectVersion);
        v("CheckList", CheckList);
        v("AdCompleted", AdCompleted);
    }
};

// Exact field names; false (record untouched) when the text is not a JSON object.
bool ReadProjectMeta(std::string_view text, ProjectMeta& out);
std::string WriteProjectMeta(const ProjectMeta& meta);

} // namespace shared
