#pragma once
// Scene pieces for physics tests: a static floor, bodies of the usual
// shapes, and a component that records the physics callbacks it receives.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace enginetest {

// How many times `entry` is in a recorder's log.
inline long countOf(const std::vector<std::string>& log, const std::string& entry) {
    return std::count(log.begin(), log.end(), entry);
}

// Records "<label>.<hook>:<other object>" for each physics callback.
class PhysicsRecorder : public engine::Component {
public:
    PhysicsRecorder(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    void onContactBegin(const engine::Contact& c) override {
        contacts.push_back(c);
        note("contact", c.object->name());
    }
    void onTriggerEnter(engine::Collider& other) override { note("enter", other.object().name()); }
    void onTriggerStay(engine::Collider& other) override { note("stay", other.object().name()); }

    std::vector<engine::Contact> contacts;

private:
    void note(const char* hook, const std::string& other) { m_log->push_back(m_label + "." + hook + ":" + other); }
    std::vector<std::string>* m_log;
    std::string m_label;
};

class PhysicsFixture : public EngineFixture {
protected:
    engine::PhysicsWorld& physics() { return engine.service<engine::PhysicsWorld>(); }

    // A 20×1×20 static box whose top face is at y = 0.
    engine::SceneObject* floor(const std::string& name = "Floor") {
        engine::SceneObject* o = engine::createObject(name);
        o->transform().setPosition({0, -0.5f, 0});
        o->addComponent<engine::BoxCollider>(engine::vec3(20, 1, 20));
        return o;
    }
    engine::RigidBody* sphereBody(const std::string& name, engine::vec3 pos, float radius = 0.5f) {
        engine::SceneObject* o = engine::createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<engine::SphereCollider>(radius);
        return o->addComponent<engine::RigidBody>();
    }
    // A body that only floats: no gravity, so pushes alone move it.
    engine::RigidBody* floatingBox(const std::string& name, engine::vec3 pos) {
        engine::SceneObject* o = engine::createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<engine::BoxCollider>();
        auto* rb = o->addComponent<engine::RigidBody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0);
        return rb;
    }
    // Exactly one physics step (the virtual clock runs 60 Hz frames, physics 50 Hz).
    void physicsStep() {
        const double before = engine::Time::state().fixedTime;
        while (engine::Time::state().fixedTime == before) engine.step();
    }
    void physicsSteps(int n) {
        for (int i = 0; i < n; ++i) physicsStep();
    }
};

} // namespace enginetest
