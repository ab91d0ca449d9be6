#pragma once
// GLSL 330 core sources of the 3D renderer's three programs: lit procedural
// surfaces, flat decals (blob shadows, crosshair, shock rings), and
// camera-facing particles.

namespace backend::desktop::shaders {

extern const char* const kLitVertex;
// Needs "#version 330 core" and "#define uPattern <n>" in front.
extern const char* const kLitFragmentBody;
extern const char* const kDecalVertex;
extern const char* const kDecalFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// Decal kinds, shared with the decal fragment shader.
enum DecalKind { kDecalShadow = 0, kDecalCrosshair = 1, kDecalShockRing = 2, kDecalDisc = 3 };

} // namespace backend::desktop::shaders
