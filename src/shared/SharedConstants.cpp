/*
 * Reads each address from the current service settings at the moment of the call and returns it as
 * a new string, keeping no copy.
 */
#include "shared/SharedConstants.h"

#include "shared/ServiceSettings.h"

namespace shared {

std::string SharedConstants::CORE_URL() { return ServiceSettings::Current().CoreUrl; }

std::string SharedConstants::API_URL() { return ServiceSettings::Current().ApiUrl; }

std::string SharedConstants::GET_SKADNETWORK_IDS() { return ServiceSettings::Current().ToolsUrl + "/SKAdNetworkIds.txt"; }

} // namespace shared
