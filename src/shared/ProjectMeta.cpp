/*
 * Constructs the sync record and passes it to and from JSON text through the record serializer,
 * with the record's visit supplying the keys.
 */
#include "shared/ProjectMeta.h"

#include "engine/json/JsonRecord.h"

#include <utility>

namespace shared {

ProjectMeta::ProjectMeta(int projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
                         std::vector<AdComplete> adCompleted)
    : ProjectId(projectId),
      ProjectVersion(std::move(projectVersion)),
      CheckList(std::move(checkList)),
      AdCompleted(std::move(adCompleted)) {}

// The explicit empty vector gives CheckList a value; without that initializer it would be nullopt,
// just as AdCompleted is here.
ProjectMeta::ProjectMeta(int projectId, std::string projectVersion)
    : ProjectId(projectId), ProjectVersion(std::move(projectVersion)), CheckList(std::vector<ProjectComplete>{}) {}

bool ReadProjectMeta(std::string_view text, ProjectMeta& out) { return engine::json::fromJsonOverwrite(text, out); }

// The true argument asks for pretty-printed text.
std::string WriteProjectMeta(const ProjectMeta& meta) { return engine::json::toJson(meta, true); }

} // namespace shared
