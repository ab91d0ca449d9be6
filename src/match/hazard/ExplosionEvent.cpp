/*
 * Passes the call to the ExplosionManager among its parents, else to the first one found, else
 * does nothing.
 */
#include "match/hazard/ExplosionEvent.h"

#include "engine/core/Objects.h"
#include "match/hazard/ExplosionManager.h"

namespace match {

void ExplosionEvent::OnExplode() {
    ExplosionManager* m = object().getComponentInParent<ExplosionManager>();
    if (!m) m = engine::findFirst<ExplosionManager>();
    if (m) m->Explode();
}

} // namespace match
