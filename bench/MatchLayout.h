#pragma once
// What a running match holds for the physics, as plain numbers: the static
// colliders (solid, trigger, probe-only) with their world poses, and every
// top's body, drive and probes. Read from a live match (LiveMatch) and handed
// to the bare Bullet baseline, so both simulate the same bodies and shapes.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace bench {

enum class Shape { Box, Sphere, Cylinder };
enum class Role { Solid, Trigger, Probe };

struct ShapeDesc {
    Shape kind = Shape::Box;
    glm::vec3 size{1};   // Box: full extents
    float radius = 0.5f; // Sphere, Cylinder
    float height = 1;    // Cylinder, along Y
};

struct StaticDesc {
    ShapeDesc shape;
    Role role = Role::Solid;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float friction = 0.6f;
};

struct ProbeDesc {
    glm::vec3 origin{0};    // in the top's frame
    glm::vec3 direction{0}; // in the top's frame
};

struct TopDesc {
    ShapeDesc shape;
    glm::vec3 shapeOffset{0}; // the collider's centre in the top's frame
    glm::vec3 position{0};    // of the top's object
    glm::quat rotation{1, 0, 0, 0};
    float mass = 1;
    float drag = 0;
    float friction = 0.6f;
    float speed = 0;       // driving speed
    float turnRate = 0;    // slerp rate towards the goal, per second
    bool seeksWaypoints = false;
    std::vector<ProbeDesc> probes; // cast every frame while not turning away
    float probeLength = 0;
    float avoidTurnSeconds = 1; // a probe hit turns the top 90 degrees over this time
};

struct MatchLayout {
    std::vector<StaticDesc> statics;
    std::vector<TopDesc> tops;
    std::vector<glm::vec3> waypoints;
    glm::vec3 gravity{0, -9.81f, 0};
    float fixedStep = 0.02f;
    float frameTime = 1.0f / 60;
};

} // namespace bench
