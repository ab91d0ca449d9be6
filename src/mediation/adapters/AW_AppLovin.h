#pragma once
// A reserved adapter slot of the kit: no fields, no behaviour, never created.

#include "engine/core/Component.h"

namespace mediation {

class AW_AppLovin : public engine::Component {};

} // namespace mediation
