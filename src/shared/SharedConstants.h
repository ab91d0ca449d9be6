#pragma once
// Build symbols and the project service's endpoint paths. The base addresses
// come from ServiceSettings, so they are read when asked for.

#include <string>
#include <string_view>

namespace shared {

struct SharedConstants {
    static constexpr std::string_view PFM_SYMBOL = "PLAYFRAME";
    static constexpr std::string_view QTRV_SYMBOL = "QTRV";
    static constexpr std::string_view AW_SYMBOL = "ADWICK";

    // Project service: project record and reviews.
    static std::string CORE_URL();
    // Account service: account and sync requests.
    static std::string API_URL();

    static constexpr std::string_view AUTH_USER = "/auth/validate/signature";
    static constexpr std::string_view GET_PROJECT = "/pfm/project";
    static constexpr std::string_view SYNC_PROJECT = "/pfm/project/sync";
    static constexpr std::string_view SYNC_PROJECT_PLACEMENTS = "/pfm/project/placements/sync";
    static constexpr std::string_view SYNC_PROJECT_FILE = "/pfm/file/upload";
    static constexpr std::string_view ADD_REVIEW = "/review/add";
    static constexpr std::string_view GET_ADS_CONFIG = "/aw/configs";

    // The plain-text list "SKAdNetworkIds.txt" on the tools host.
    static std::string GET_SKADNETWORK_IDS();
};

} // namespace shared
