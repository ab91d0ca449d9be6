/*
 * Mirrors render textures as GL textures in a cache keyed by address. textureFor() creates,
 * replaces or refreshes an entry on demand, and collect() drops the entries whose source has
 * expired. The entries hold weak pointers, so the cache itself keeps no render texture alive.
 */
#include "backend/desktop/ui/UiTextures.h"

#include "backend/desktop/render/GlHeaders.h"

namespace backend::desktop {

UiTextures::~UiTextures() {
    for (auto& [key, e] : m_entries) glDeleteTextures(1, &e.name);
}

unsigned UiTextures::textureFor(const std::shared_ptr<const engine::RenderTexture>& texture) {
    if (!texture || !texture->created()) return 0;
    Entry& e = m_entries[texture.get()];
    // A newly inserted entry has an empty weak pointer and fails this test too, so it is filled in
    // here as well.
    if (e.source.lock() != texture) {
        // A new render texture at an address an old one had.
        if (e.name) glDeleteTextures(1, &e.name);
        e = Entry{texture, 0, 0, 0, 0};
    }
    if (!e.name) {
        glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A version that differs from the current one forces the first upload below.
        e.version = texture->version() - 1;
    }
    if (e.version != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        // Unpack settings are shared GL state, so they are set for tightly packed rows before each
        // upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // A new entry is 0x0 and so gets its storage allocated here; later uploads of the same
        // size only overwrite it.
        if (e.width != texture->width() || e.height != texture->height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture->pixels().data());
            e.width = texture->width();
            e.height = texture->height();
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
        }
        e.version = texture->version();
        ++m_uploads;
    }
    return e.name;
}

void UiTextures::collect() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace backend::desktop
