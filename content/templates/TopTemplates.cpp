/*
 * Assembles the player's and the bots' tops from code and registers both builders as resource
 * templates. buildTopBody makes the physics body, skins, shadow and effects that both kinds share.
 * Each builder then adds its own character component, which configure fills in, and a collision
 * component from addCollision. These helpers find the parts by child name, so the body has to be
 * complete before they run.
 */
#include "content/templates/TopTemplates.h"

#include "content/Layers.h"
#include "content/Tuning.h"
#include "content/audio/Clips.h"
#include "content/audio/GameMixer.h"
#include "content/data/Skins.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderers.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/CharacterMovement.h"
#include "match/characters/CharacterPlayer.h"

namespace content {

using namespace engine;
using namespace match;

namespace {

SceneObject* child(SceneObject* parent, const char* name, vec3 localPos = vec3(0)) {
    SceneObject* o = createObject(name, parent);
    o->transform().setLocalPosition(localPos);
    return o;
}

// Adds one child per skin, in the order of skins() and named after it. None is hidden here. Each
// gets its own material, so recolouring one leaves the others alone.
void addSkins(SceneObject* skinsRoot) {
    const auto& looks = skins();
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SceneObject* skin = child(skinsRoot, looks[i].name.c_str());
        auto* mesh = skin->addComponent<MeshRenderer>();
        mesh->shape = MeshShape::Top;
        mesh->size = vec3(2 * tuning::kTopRadius, tuning::kTopHeight, 2 * tuning::kTopRadius);
        mesh->material = std::make_shared<Material>("Skin " + looks[i].name);
        mesh->material->setColor(looks[i].primary);
        // The style joins the pattern and the skin's index: the look at index 2 ends in ":2".
        // Reordering the skins therefore changes their styles.
        mesh->style = "top:" + looks[i].pattern + ":" + std::to_string(i);
    }
    // The spin: a gentle wobble of the whole skin set while the top is alive.
    auto* anim = skinsRoot->addComponent<Animator>();
    anim->setDrawnOnly(true);
    AnimationClip spin("Spin", 0.6f, true);
    // Halfway through, the set is 3% wider and 3% lower. The first and last keys are equal, so the
    // loop repeats without a jump.
    spin.scaleKey("", 0, vec3(1)).scaleKey("", 0.3f, vec3(1.03f, 0.97f, 1.03f)).scaleKey("", 0.6f, vec3(1));
    anim->addState("Spin", spin);
}

// The parts every top shares; returns the root with its CharacterBase still to be added.
SceneObject* buildTopBody(SceneObject* parent, const char* name) {
    SceneObject* root = createObject(name, parent);
    root->setTag(kPlayerTag);
    root->setLayer(kCharacterLayer);

    auto* rb = root->addComponent<RigidBody>();
    rb->setMass(tuning::kTopMass);
    rb->setDrag(tuning::kTopDrag);
    // Contacts can push the top about but can't tip or turn it.
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    // A sphere, not a cylinder: Bullet meets a sphere with closed-form tests (top
    // against top, top against a box floor) instead of iterating GJK. The origin
    // is the top's tip, so the sphere sits on it and a kill's growth lifts no
    // one off the floor; tops still touch at one diameter, side on.
    root->addComponent<SphereCollider>(tuning::kTopRadius, vec3(0, tuning::kTopRadius, 0));
    root->addComponent<AudioSource>()->setOutputGroup(effectsGroup());

    // "Skins", "Shadow", "HitSpark" and "Confetti" are looked up by these names in configure and
    // addCollision, so a rename has to be made in both places.
    SceneObject* skins = child(root, "Skins", vec3(0, tuning::kTopHeight * 0.5f, 0));
    addSkins(skins);
    SceneObject* shadow = child(root, "Shadow", vec3(0, 0.02f, 0));
    shadow->addComponent<ProjectedShadow>()->radius = tuning::kTopRadius * 1.3f;

    SceneObject* spark = child(root, "HitSpark", vec3(0, tuning::kTopHeight * 0.5f, 0));
    auto* sparks = spark->addComponent<ParticleEmitter>();
    sparks->effect = ParticleEffect::Sparks;
    sparks->duration = 0.35f;
    sparks->color = {1.0f, 0.85f, 0.3f, 1};
    // Starts inactive, so no sparks show until the object is activated.
    spark->setActive(false);

    SceneObject* confetti = child(root, "Confetti", vec3(0, tuning::kTopHeight * 0.5f + 0.6f, 0));
    auto* burst = confetti->addComponent<ParticleEmitter>();
    burst->effect = ParticleEffect::Confetti;
    burst->duration = 3.0f;
    auto* stream = child(confetti, "Stream")->addComponent<ParticleEmitter>();
    stream->effect = ParticleEffect::Confetti;
    stream->loop = true;
    // Deactivating the parent also silences the looping stream below it. Activating it brings back
    // both the three-second burst and the stream.
    confetti->setActive(false);
    return root;
}

// Expects a root from buildTopBody: a missing "Skins" child gives a null SkinsObj, but "Confetti"
// and "Shadow" must exist because their results are dereferenced directly.
void configure(CharacterBase* c, SceneObject* root, CharacterTypes type, float speed, float rotation) {
    c->CharacterType = type;
    c->SkinsObj = root->transform().find("Skins") ? &root->transform().find("Skins")->object() : nullptr;
    c->Confetti = &root->transform().find("Confetti")->object();
    c->MoveSpeed = speed;
    c->RotationSpeed = rotation;
    c->PushBackForce = tuning::kPushBackForce;
    c->CollideSound = clips::collisions();
    c->EliminateSound = clips::elimination();
    c->shadow = root->transform().find("Shadow")->object().getComponent<ProjectedShadow>();
    c->FallenBodyHideHeight = tuning::kFallenBodyHideHeight;
}

// Sets only the spark. The probe settings keep their defaults for the player's top, and
// buildBotTop fills them in for bots.
CharacterCollision* addCollision(SceneObject* root) {
    auto* col = root->addComponent<CharacterCollision>();
    col->HitSpark = &root->transform().find("HitSpark")->object();
    return col;
}

} // namespace

SceneObject* buildPlayerTop(SceneObject* parent) {
    SceneObject* root = buildTopBody(parent, "PlayerTop");
    // The movement component is itself the CharacterBase that buildTopBody leaves out, so
    // configure takes it directly.
    auto* mover = root->addComponent<CharacterMovement>();
    configure(mover, root, CharacterTypes::Player, tuning::kPlayerMoveSpeed, tuning::kPlayerRotationSpeed);
    addCollision(root);
    root->addComponent<CharacterPlayer>();
    return root;
}

SceneObject* buildBotTop(SceneObject* parent) {
    SceneObject* root = buildTopBody(parent, "BotTop");
    auto* bot = root->addComponent<CharacterBot>();
    configure(bot, root, CharacterTypes::AI, tuning::kBotMoveSpeed, tuning::kBotRotationSpeed);

    auto* col = addCollision(root);
    // The mask holds the edge layer alone, so other tops aren't part of it.
    col->LayerMask = LayerMask::layer(kEdgeLayer);
    col->HitDistance = tuning::kProbeDistance;
    col->RotationSpeed = tuning::kAvoidTurnSeconds;
    // Probe 0 looks ahead, 1 to the right and 2 to the left, so each one's turn
    // (+90 clockwise for 2, -90 for 1) leads away from what it saw.
    SceneObject* probes = child(root, "Probes");
    const float side = tuning::kProbeSideAngle;
    const struct {
        const char* name;
        float yaw;
    } layout[] = {{"Probe0", 0}, {"Probe1", side}, {"Probe2", -side}};
    // The order of this table is the order of raycastPositions, and the turn directions depend on
    // that index.
    for (const auto& p : layout) {
        SceneObject* probe = child(probes, p.name);
        probe->transform().setLocalRotation(math::euler({0, p.yaw, 0}));
        // Reads back the rotation just set, so the two calls can't be swapped. Turning the forward
        // offset puts each probe 0.05 outside the top's own radius, at half its height: Probe0
        // lies straight ahead on z, and the side probes lie on the same circle.
        probe->transform().setLocalPosition(probe->transform().localRotation() * vec3(0, 0, tuning::kTopRadius + 0.05f) +
                                            vec3(0, tuning::kTopHeight * 0.5f, 0));
        col->raycastPositions.emplace_back(probe);
    }

    SceneObject* tag = child(root, "NameTag", vec3(0, tuning::kTopHeight * 0.5f + 1.1f, 0));
    auto* label = tag->addComponent<ui::Text>();
    label->setFontSize(18);
    label->setAlignment(ui::TextAlignment::MiddleCenter);
    // NameObj is the text itself, while NameField is the object that carries it.
    bot->NameObj = label;
    bot->NameField = tag;
    return root;
}

void registerTopTemplates() {
    // Has to run before either template is requested by name.
    Resources::registerTemplate(kPlayerTopTemplate, buildPlayerTop);
    Resources::registerTemplate(kBotTopTemplate, buildBotTop);
}

} // namespace content
