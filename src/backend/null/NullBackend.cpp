/*
 * Joins the engine's systems on construction and leaves on destruction, so the engine must outlive
 * it.
 */
#include "backend/null/NullBackend.h"

namespace backend {

NullBackend::NullBackend(engine::Engine& engine) : m_engine(engine) { m_engine.addSystem(this); }
NullBackend::~NullBackend() { m_engine.removeSystem(this); }

} // namespace backend
