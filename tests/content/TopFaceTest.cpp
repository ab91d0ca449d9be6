// The menus draw each top as the match shows it from above: its pattern in
// its two colours, the rim band and the handle; clear outside the disc.

#include <gtest/gtest.h>

#include "content/data/Skins.h"
#include "content/scenes/TopFace.h"
#include "content/scenes/TopPreview.h"
#include "engine/Engine.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"

namespace {

using engine::vec2;
using engine::vec4;

const content::SkinLook& skin(const std::string& name) {
    for (const auto& s : content::skins())
        if (s.name == name) return s;
    throw std::runtime_error("no skin " + name);
}

TEST(TopFace, ThePatternAsTheMatchDrawsIt) {
    const struct {
        const char* skin;
        vec2 at;
        bool second; // the skin's second colour there, else its first
    } cases[] = {
        {"Tangerine", {-0.5f, 0.3f}, false}, {"Tangerine", {0.5f, 0.3f}, true},   // halves
        {"Lime Twister", {0.1f, 0.5f}, false}, {"Lime Twister", {0.35f, 0.5f}, true}, // stripes
        {"Golden Crown", {0.2f, 0.1f}, true}, {"Golden Crown", {0.0f, 0.6f}, false},  // a star in the middle
        {"Azure Wave", {0.2f, 0.0f}, true},  {"Azure Wave", {0.4f, 0.0f}, false},   // rings
    };
    for (const auto& c : cases) {
        const content::SkinLook& look = skin(c.skin);
        EXPECT_EQ(content::topFaceColor(look, c.at), c.second ? look.secondary : look.primary)
            << c.skin << " at " << c.at.x << "," << c.at.y;
    }
    const content::SkinLook& any = skin("Crimson Blaze");
    EXPECT_EQ(content::topFaceColor(any, {0.98f, 0}).a, 1) << "the rim band is part of the face";
    EXPECT_NE(content::topFaceColor(any, {0.98f, 0}), any.primary);
    EXPECT_EQ(content::topFaceColor(any, {0.8f, 0.8f}).a, 0) << "outside the disc";
}

TEST(TopFace, ThePreviewShowsTheFace) {
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    engine::SceneObject* preview =
        content::buildTopPreview(engine::createObject("Menu"), "Top", skin("Violet Storm"), vec2(0), 200);
    const auto* face = preview->getComponentInChildren<engine::ui::RawImage>();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->texture() && face->texture()->created());
    const auto& px = face->texture()->pixels();
    EXPECT_EQ(px[3], 0) << "a corner of the square is clear";
}

} // namespace
