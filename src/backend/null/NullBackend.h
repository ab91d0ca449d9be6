#pragma once
// Headless presentation: nothing is drawn or played; the engine runs on the
// virtual clock. Counts frames so tools can report progress.

#include <cstdint>

#include "engine/Engine.h"

namespace backend {

class NullBackend final : public engine::EngineSystem {
public:
    explicit NullBackend(engine::Engine& engine);
    ~NullBackend() override;
    void render() override { ++m_framesPresented; }
    std::uint64_t framesPresented() const { return m_framesPresented; }

private:
    engine::Engine& m_engine;
    std::uint64_t m_framesPresented = 0;
};

} // namespace backend
