/*
 * Describes the look of each top as two colours and a pattern name.
 */
#include "content/data/Skins.h"

namespace content {

const std::vector<SkinLook>& skins() {
    // The position in this list is the skin's identity: playerLadder() is matched to it by index,
    // so Obsidian, at index 6, is the top priced at 500 coins. Insert or reorder in both lists
    // together.
    static const std::vector<SkinLook> looks = {
        {"Crimson Blaze", {0.86f, 0.16f, 0.18f, 1}, {1.0f, 0.78f, 0.2f, 1}, "spiral"},
        {"Azure Wave", {0.15f, 0.45f, 0.95f, 1}, {0.9f, 0.95f, 1.0f, 1}, "rings"},
        {"Lime Twister", {0.45f, 0.85f, 0.2f, 1}, {0.1f, 0.3f, 0.1f, 1}, "stripes"},
        {"Golden Crown", {0.98f, 0.76f, 0.15f, 1}, {0.55f, 0.3f, 0.05f, 1}, "star"},
        {"Violet Storm", {0.58f, 0.25f, 0.85f, 1}, {0.95f, 0.6f, 1.0f, 1}, "dots"},
        {"Tangerine", {1.0f, 0.5f, 0.1f, 1}, {1.0f, 1.0f, 1.0f, 1}, "halves"},
        {"Obsidian", {0.12f, 0.12f, 0.14f, 1}, {0.2f, 0.9f, 0.85f, 1}, "checker"},
        {"Frost", {0.85f, 0.95f, 1.0f, 1}, {0.3f, 0.6f, 0.9f, 1}, "spiral"},
    };
    return looks;
}

} // namespace content
