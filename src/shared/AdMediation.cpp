#include "shared/AdMediation.h"

namespace shared {
namespace {
AdMediation* registered = nullptr;
} // namespace

AdMediation* AdMediation::Instance() { return registered; }

void AdMediation::Register(AdMediation* facade) { registered = facade; }

void AdMediation::Unregister(const AdMediation* facade) {
    if (registered == facade) registered = nullptr;
}

} // namespace shared
