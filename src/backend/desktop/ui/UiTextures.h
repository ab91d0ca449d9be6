#pragma once
// The GL textures behind the UI's render textures: uploaded when a texture's
// version changes, deleted once nothing holds the render texture any more.
// Needs a current GL context for its whole life.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/RenderTexture.h"

namespace backend::desktop {

class UiTextures {
public:
    UiTextures() = default;
    ~UiTextures();
    UiTextures(const UiTextures&) = delete;
    UiTextures& operator=(const UiTextures&) = delete;

    // The GL name showing `texture`'s pixels now; 0 when it holds none.
    unsigned textureFor(const std::shared_ptr<const engine::RenderTexture>& texture);
    // Deletes the GL textures of render textures that are gone.
    void collect();
    int uploads() const { return m_uploads; }

private:
    struct Entry {
        std::weak_ptr<const engine::RenderTexture> source;
        unsigned name = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<const engine::RenderTexture*, Entry> m_entries;
    int m_uploads = 0;
};

} // namespace backend::desktop
