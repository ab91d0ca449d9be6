/*
 * Holds the GLSL text of three vertex and fragment pairs that all project through uViewProj. The
 * lit fragment stage picks an albedo by uPattern, adds ambient, diffuse and specular light, then
 * blends towards uFogColor between the eye distances uFog.x and uFog.y. Its pattern is a
 * compile-time constant, so every pattern number needs a program of its own. Decals and particles
 * skip both light and fog, cut their shapes out with discard, and write colour that is not
 * multiplied by alpha. Uniform names, attribute locations and pattern numbers must stay in step
 * with the C++ side.
 */
#include "backend/desktop/render/Shaders.h"

namespace backend::desktop::shaders {

// Passes on both the world position and the untouched mesh position, because the patterns need
// different anchors. Tops read vLocal, so their markings turn with the mesh and ignore any scale
// in uModel: a vertex at local radius 0.5 gives r = 1 in topAlbedo, and local y below -0.395 is
// the steel tip. Floors read vWorld.xz, so planks and tiles keep their size when the mesh is
// stretched. Normals have their own matrix since uneven scale in uModel would tilt them; the
// fragment stage normalises them again, as interpolation does not keep unit length.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLocal = aPos;
    gl_Position = uViewProj * w;
}
)";

// Built once per pattern with "#define uPattern <n>" in front (numbers as in
// backend::desktop::Pattern): the software rasteriser runs every branch of
// a uniform switch, a constant one folds away.
const char* const kLitFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uColor2;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
uniform float uVariant;

const float PI = 3.14159265;

float hash(vec2 p) { p = fract(p * vec2(123.34, 456.21)); p += dot(p, p + 45.32); return fract(p.x * p.y); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
float fbm(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { v += a * noise(p); p = p * 2.03 + 7.1; a *= 0.5; }
    return v;
}
// A step softened over one pixel so patterns stay crisp without aliasing.
float aastep(float edge, float x) {
    float w = max(fwidth(x) * 0.75, 1e-4);
    return smoothstep(edge - w, edge + w, x);
}
// 1 near the integer lines of x, for seams and grout.
float seam(float x, float width) {
    float d = abs(fract(x + 0.5) - 0.5);
    float w = max(fwidth(x), 1e-4);
    return 1.0 - smoothstep(width - w, width + w, d);
}

vec3 topAlbedo(out float shine) {
    vec3 p = vLocal;
    vec2 d = p.xz / 0.5;
    float r = length(d);
    float a = atan(d.y, d.x);
    shine = 0.5;
    if (p.y < -0.395) { shine = 1.0; return vec3(0.75, 0.77, 0.8); }          // steel tip
    if (p.y > 0.226 && r < 0.16) { shine = 0.8; return mix(uColor2, vec3(1.0), 0.15); } // handle
    float m = 0.0;
    if (uPattern == 1) m = aastep(0.5, fract(d.x * 2.0 + 0.25));
    else if (uPattern == 2) m = aastep(0.5, fract(r * 3.0 + 0.25));
    else if (uPattern == 3) m = aastep(0.5, fract(a / (2.0 * PI) * 3.0 + r * 1.4));
    else if (uPattern == 4) { vec2 g = fract(d * 2.4) - 0.5; m = 1.0 - aastep(0.27, length(g)); }
    else if (uPattern == 5) { float s = 0.3 + 0.42 * pow(abs(cos(2.5 * a)), 4.0); m = 1.0 - aastep(s, r); }
    else if (uPattern == 6) m = aastep(0.0, sin(a * 4.0) * sin(r * 3.0 * PI + 0.3));
    else if (uPattern == 7) m = aastep(0.0, d.x);
    vec3 c = mix(uColor.rgb, uColor2, m);
    if (r > 0.9 && p.y > 0.0) c = mix(c, uColor2, 0.55);                   // rim band on the crown edge
    c *= mix(0.62, 1.0, smoothstep(-0.35, 0.06, p.y));                     // the body darkens towards the tip
    return c;
}

vec3 floorAlbedo(vec3 base, vec2 wp) {
    if (uPattern == 10) {                                                  // wood planks
        float row = floor(wp.y / 1.1);
        float x = wp.x + hash(vec2(row, 3.7)) * 9.0;
        float plank = floor(x / 4.5);
        float grain = fbm(vec2(x * 0.5, wp.y * 7.0 + row * 13.0));
        float rings = 0.5 + 0.5 * sin((wp.y * 9.0 + grain * 6.0) + row);
        vec3 c = base * (0.72 + 0.28 * grain + 0.08 * rings) * (0.86 + 0.24 * hash(vec2(row, plank)));
        float joints = max(seam(wp.y / 1.1, 0.02), seam(x / 4.5, 0.004));
        return mix(c, base * 0.35, joints);
    }
    if (uPattern == 11) {                                                  // marble
        float v = fbm(wp * 0.25);
        float vein = 1.0 - abs(sin((wp.x * 0.7 + wp.y * 0.45) + v * 7.0));
        vein = pow(vein, 10.0);
        float fine = pow(1.0 - abs(sin(wp.x * 1.9 - wp.y * 1.3 + fbm(wp * 0.9) * 5.0)), 24.0);
        vec3 c = base * (0.9 + 0.1 * v) - (vein * 0.35 + fine * 0.15) * vec3(0.55, 0.55, 0.62);
        float tiles = max(seam(wp.x / 4.0, 0.006), seam(wp.y / 4.0, 0.006));
        return mix(c, base * 0.7, tiles);
    }
    if (uPattern == 12) {                                                  // carbon weave
        vec2 q = wp * 3.0;
        vec2 cell = floor(q);
        vec2 f = fract(q);
        bool along = mod(cell.x + cell.y, 2.0) < 1.0;
        float s = along ? sin(f.x * PI) : sin(f.y * PI);
        float sheen = along ? 0.8 : 1.1;
        return base * (0.45 + 0.55 * s * sheen) + 0.03;
    }
    if (uPattern == 13) {                                                  // tiles
        vec2 t = floor(wp / 2.0);
        vec3 c = base * (0.88 + 0.18 * hash(t)) * (0.95 + 0.05 * noise(wp * 3.0));
        float grout = max(seam(wp.x / 2.0, 0.012), seam(wp.y / 2.0, 0.012));
        return mix(c, base * 0.45, grout);
    }
    float r = length(wp);                                                  // bowl: soft rings
    float ring = seam(r / 3.5, 0.012);
    vec3 c = base * (0.93 + 0.07 * sin(r * 0.6)) * (0.96 + 0.04 * noise(wp * 1.5));
    return mix(c, base * 0.7, ring);
}

void main() {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uEye - vWorld);
    vec3 L = normalize(-uLightDir);
    vec3 base = uColor.rgb;
    vec3 albedo = base;
    float shine = 0.15;
    float emissive = 0.0;
    float alpha = uColor.a;
    vec2 wp = vWorld.xz;

    if (uPattern >= 1 && uPattern <= 8) {
        albedo = topAlbedo(shine);
    } else if (uPattern >= 10 && uPattern <= 14) {
        if (N.y > 0.5) albedo = floorAlbedo(base, wp);
        else albedo = base * 0.55 * (0.9 + 0.1 * noise(vec2(atan(wp.y, wp.x) * 30.0, vWorld.y * 4.0)));
        shine = uPattern == 11 ? 0.45 : (uPattern == 12 ? 0.6 : 0.12);
    } else if (uPattern == 20) {                                           // hazard stripes on the rim
        float k = uVariant > 0.5 ? (wp.x + wp.y) * 0.9 : atan(wp.y, wp.x) / (2.0 * PI) * 56.0;
        albedo = mix(base, vec3(0.08), aastep(0.5, fract(k)));
        shine = 0.4;
    } else if (uPattern == 21) {
        float n = fbm(wp * 0.12);
        albedo = base * (0.75 + 0.45 * n) * (0.92 + 0.08 * noise(wp * 2.0));
    } else if (uPattern == 22) {
        float dunes = 0.5 + 0.5 * sin(wp.x * 0.18 + fbm(wp * 0.05) * 8.0);
        albedo = base * (0.82 + 0.18 * dunes) * (0.95 + 0.05 * noise(wp * 4.0));
    } else if (uPattern == 23) {
        float grid = max(seam(wp.x / 8.0, 0.004), seam(wp.y / 8.0, 0.004));
        albedo = base * (0.8 + 0.3 * fbm(wp * 0.1));
        emissive = grid * 0.5;
        albedo += grid * vec3(0.1, 0.45, 0.6);
    } else if (uPattern == 24) {
        float a = atan(vLocal.z, vLocal.x);
        albedo = mix(base, vec3(0.95), aastep(0.5, fract(a / (2.0 * PI) * 8.0)));
        shine = 0.5;
    } else if (uPattern == 25) {
        emissive = 0.7 + 0.3 * sin(uTime * 1.5 + vWorld.x * 0.3);
        albedo = base * (0.6 + 0.4 * smoothstep(-0.5, 0.5, vLocal.y));
    } else if (uPattern == 26) {
        albedo = vLocal.y < -0.38 ? vec3(0.36, 0.24, 0.14) : base * (0.7 + 0.45 * fbm(vec2(atan(vLocal.z, vLocal.x) * 3.0, vLocal.y * 6.0)));
    } else if (uPattern == 27) {
        albedo = base * (0.75 + 0.35 * fbm(vLocal.xy * 6.0 + vLocal.z * 3.0));
    }

    vec3 color;
    if (uPattern == 30) {                                                  // the blast's fireball
        float rim = 1.0 - abs(dot(N, V));
        color = mix(vec3(1.0, 0.92, 0.55), base, clamp(rim * 1.4, 0.0, 1.0));
        alpha = uColor.a * (0.25 + 0.75 * rim);
    } else {
        float diff = max(dot(N, L), 0.0);
        vec3 ambient = mix(vec3(0.30, 0.28, 0.27), vec3(0.52, 0.57, 0.68), N.y * 0.5 + 0.5);
        vec3 H = normalize(L + V);
        float specular = pow(max(dot(N, H), 0.0), 8.0 + shine * 56.0) * shine * 0.6;
        color = albedo * (ambient + diff * vec3(1.0, 0.96, 0.88) * 0.8) + specular * vec3(1.0, 0.97, 0.9);
        color = mix(color, albedo, emissive);
    }
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uEye));
    fragColor = vec4(mix(color, uFogColor, fog), alpha);
}
)";

const char* const kDecalVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aPos.xz * 2.0;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

// Every shape is a function of the distance r from the centre, and the width given to ring()
// reaches to both sides of the line. Kind 0 ignores the colour's rgb and draws black, at full
// alpha up to r = 0.25 and half at 0.625. Kind 1 joins its parts with max so that overlaps do not
// add up: rings at 0.9 and 0.45, four arms from 0.22 to 0.72, a centre dot, and a faint fill that
// pulses between 0.10 and 0.22. Kind 2 covers about 0.73 to 0.97 and dims outwards. Any other
// number draws a disc, solid up to 0.7.
const char* const kDecalFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uKind;
uniform float uTime;
float ring(float r, float at, float width) {
    float w = max(fwidth(r), 1e-4);
    return 1.0 - smoothstep(width - w, width + w, abs(r - at));
}
void main() {
    float r = length(vUv);
    if (r > 1.0) discard;
    float a = 0.0;
    if (uKind == 0) {
        a = uColor.a * (1.0 - smoothstep(0.25, 1.0, r));
        fragColor = vec4(0.0, 0.0, 0.0, a);
        return;
    }
    if (uKind == 1) {
        float cross = (abs(vUv.x) < 0.035 || abs(vUv.y) < 0.035) && r > 0.22 && r < 0.72 ? 1.0 : 0.0;
        a = max(max(ring(r, 0.9, 0.05), ring(r, 0.45, 0.025)), max(cross, 1.0 - smoothstep(0.05, 0.08, r)));
        a = max(a, 0.16 + 0.06 * sin(uTime * 6.0));
    } else if (uKind == 2) {
        a = ring(r, 0.85, 0.12) * (1.0 - smoothstep(0.7, 1.0, r) * 0.5);
    } else {
        a = 1.0 - smoothstep(0.7, 1.0, r);
    }
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

// Expands each corner around the particle's centre along the uRight and uUp vectors, so the quad
// lies in the plane these two span. The corner is turned first: (0.5, 0) at a quarter turn becomes
// (0, 0.5) and moves along uUp. vCorner keeps the unturned value, so a shape drawn from it rotates
// with its quad. With corners at plus and minus 0.5, aCenterSize.w is the full width. The shape
// number arrives as a float; adding 0.5 before the cast rounds it, so 0.9999 still gives 1. It is
// flat because GLSL does not interpolate integers.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aCenterSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aCornerAngleShape;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
flat out int vShape;
void main() {
    vec2 c = aCornerAngleShape.xy;
    float s = sin(aCornerAngleShape.z), k = cos(aCornerAngleShape.z);
    vec2 rc = vec2(c.x * k - c.y * s, c.x * s + c.y * k);
    vec3 world = aCenterSize.xyz + (uRight * rc.x + uUp * rc.y) * aCenterSize.w;
    vCorner = c * 2.0;
    vColor = aColor;
    vShape = int(aCornerAngleShape.w + 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Shape 1 keeps only the band where vCorner.y is within 0.6, which leaves a card wider than it is
// tall, and shades it along x from 0.6 at -1 to 1.0 at +1. Any other shape number falls through to
// a round glow. Squaring the falloff gives it a small bright core: halfway out, at r = 0.5, the
// glow is 0.5 and the alpha is a quarter of the vertex colour's. Both paths scale with vColor.a,
// so fading a particle needs only its vertex alpha.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
flat in int vShape;
out vec4 fragColor;
void main() {
    if (vShape == 1) {
        // A confetti flake: a small card, lit a little by its tilt.
        float shade = 0.8 + 0.2 * vCorner.x;
        if (abs(vCorner.y) > 0.6) discard;
        fragColor = vec4(vColor.rgb * shade, vColor.a);
        return;
    }
    float r = length(vCorner);
    if (r > 1.0) discard;
    float glow = 1.0 - smoothstep(0.0, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * glow * glow);
}
)";

} // namespace backend::desktop::shaders
