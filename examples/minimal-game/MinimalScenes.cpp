/*
 * Builds a small menu and level that lead into each other. The menu loads the level when PLAY is
 * pressed or its timer fires, and the level's timer asks for an interstitial and loads the menu
 * again afterwards. Scene objects come and go with each load, so the run's counts are kept in the
 * one Progress object, whose address also identifies the ad event handlers.
 */
#include "MinimalScenes.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "mediation/core/Adwick.h"
#include "shared/SharedEnums.h"

namespace minimal {
using namespace engine;

// Created on the first call and kept until the program ends, so the counts survive scene changes.
Progress& progress() {
    static Progress p;
    return p;
}

namespace {

// The menu's one action; pressed by the player, or by itself after a moment
// when nobody is there to press it (headless).
class MenuScreen final : public Component {
public:
    // Read in start, so buildMenu sets it straight after adding the component.
    bool pressByItself = false;
    void start() override {
        ++progress().menusOpened;
        Log::info("minimal-game: menu opened");
        if (pressByItself) invoke([this] { Play(); }, 1.5f);
    }
    void Play() { Engine::get().scenes().loadScene(kLevelScene); }
};

// Ends the level after a while: the interstitial from whichever network has
// one, then back to the menu once it closes (or at once when none shows).
class LevelEnd final : public Component {
public:
    void start() override {
        ++progress().levelsPlayed;
        Log::info("minimal-game: level started");
        invoke([this] { finish(); }, kLevelSeconds);
    }

private:
    void finish() {
        mediation::Adwick* ads = mediation::Adwick::Instance();
        if (ads) ads->ShowInterstitial("LevelComplete", shared::Networks::AUTO, 0);
        // The state is checked after the request to learn whether an ad really opened. Without an
        // instance or an active ad, the menu loads at once.
        if (ads && ads->IsFullScreenAdActive()) {
            // Counted once it is on screen; the menu comes back at its close (or failed open).
            mediation::Adwick::OnInterstitialAdShownEvent.add(
                [] {
                    // Removes itself so that the next level's ad isn't counted twice.
                    mediation::Adwick::OnInterstitialAdShownEvent.remove(&progress());
                    ++progress().adsShown;
                    Log::info("minimal-game: interstitial shown");
                },
                &progress());
            mediation::Adwick::OnInterstitialAdClosedEvent.add(
                [] {
                    // Also drops the shown handler, in case the ad closed without ever reporting
                    // that it was shown. A leftover one would add to the next ad's count.
                    mediation::Adwick::OnInterstitialAdShownEvent.remove(&progress());
                    mediation::Adwick::OnInterstitialAdClosedEvent.remove(&progress());
                    Engine::get().scenes().loadScene(kMenuScene);
                },
                &progress());
            // Leaves the menu to the close handler, so it doesn't load while the ad is still up.
            return;
        }
        Log::info("minimal-game: no interstitial ready; back to the menu");
        Engine::get().scenes().loadScene(kMenuScene);
    }
};

// Makes only the visible part. Colliders are added by the caller and have to repeat the size.
SceneObject* shape(const char* name, MeshShape kind, vec3 size, vec3 at, glm::vec4 colour) {
    SceneObject* o = createObject(name);
    o->transform().setPosition(at);
    auto* r = o->addComponent<MeshRenderer>();
    r->shape = kind;
    r->size = size;
    r->material = std::make_shared<Material>(name);
    r->material->setColor(colour);
    return o;
}

} // namespace

void buildMenu(Scene&) {
    SceneObject* root = createObject("Menu");
    SceneObject* canvas = ui::uiCanvas(root, "Canvas");
    ui::uiText(canvas, "Title", ui::kCentre, vec2(0, 160), vec2(800, 80), 56, "Minimal Game");
    auto* screen = root->addComponent<MenuScreen>();
    screen->pressByItself = progress().autoPlay;
    ui::uiButton(canvas, "PlayButton", vec2(0, -40), vec2(320, 90), "PLAY", {ui::palette::go, 40, ui::kCentre,
                                                                            "rounded"})
        ->bind(screen, &MenuScreen::Play);
}

void buildLevel(Scene&) {
    SceneObject* camera = createObject("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    camera->transform().setPosition(vec3(0, 9, -11));
    camera->transform().lookAt(vec3(0));

    // With its centre at -0.2 and a thickness of 0.4, the floor's upper face lies at y = 0.
    SceneObject* floor = shape("Floor", MeshShape::Cube, vec3(12, 0.4f, 12), vec3(0, -0.2f, 0), {0.3f, 0.5f, 0.7f, 1});
    floor->addComponent<BoxCollider>(vec3(12, 0.4f, 12));
    for (int i = 0; i < 4; ++i) {
        // Gives -3, -1, 1 and 3. The speed of -x below sends each top towards the middle, the
        // outer ones faster: undisturbed, they stand at -1.5, -0.5, 0.5 and 1.5 after half a
        // second, exactly one diameter apart, and so collide.
        const float x = -3 + 2.0f * i;
        SceneObject* top = shape("Top", MeshShape::Top, vec3(1, 0.6f, 1), vec3(x, 0.6f, 0), {0.9f, 0.3f + 0.15f * i, 0.2f, 1});
        // Radius 0.5 and height 0.6 match the 1 x 0.6 x 1 mesh above.
        top->addComponent<CylinderCollider>(0.5f, 0.6f);
        auto* body = top->addComponent<RigidBody>();
        body->setAngularVelocity(vec3(0, 20, 0));
        body->setVelocity(vec3(-x, 0, 1.5f));
    }
    SceneObject* canvas = ui::uiCanvas(createObject("Hud"), "Canvas");
    ui::uiText(canvas, "Level", vec2(0.5f, 1), vec2(0, -50), vec2(400, 60), 40, "LEVEL 1");
    createObject("LevelEnd")->addComponent<LevelEnd>();
}

} // namespace minimal
