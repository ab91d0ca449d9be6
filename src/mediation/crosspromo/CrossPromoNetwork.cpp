/*
 * Keeps one factory for the process in a function-local static, built on first use; a later
 * registration replaces the earlier one.
 */
#include "mediation/crosspromo/CrossPromoNetwork.h"

namespace mediation {
namespace {
CrossPromoNetwork::Factory& factory() {
    static CrossPromoNetwork::Factory f;
    return f;
}
} // namespace

void CrossPromoNetwork::RegisterFactory(Factory f) { factory() = std::move(f); }

const CrossPromoNetwork::Factory& CrossPromoNetwork::GetFactory() { return factory(); }

} // namespace mediation
