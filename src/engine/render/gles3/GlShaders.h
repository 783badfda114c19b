#pragma once
// Shader sources of the GLES 3 backend.
#include <string>

namespace vx::gl::shaders {

// Lit meshes: hemispheric ambient (sky above, ground below), the directional light's diffuse with a touch of
// specular, emission, then linear fog by distance. The stylised look of the game.
//
// The light is worked out per vertex: the models are flat-faced, so ambient and diffuse come out as they would per
// pixel, and the pixels (most of the frame's cost on a phone or a software GL) only tint, light and fog. What only
// some materials need is switched on by name (MeshSource): TEXTURED samples the material's texture, TWO_SIDED lights
// the back faces of a double-sided material as well.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec3 iNormal0;
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
uniform float uUnlit;
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform highp vec3 uCameraPos;
out highp vec4 vWorld;  // world position; the colour's alpha in w
out vec4 vFront;        // vertex colour times the light on the front face, specular in w
#ifdef TWO_SIDED
out vec4 vBack;         // the same for the back face
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
// The light on a face with normal n (ambient plus diffuse), and its specular highlight.
vec4 Light(vec3 n, vec3 toEye) {
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, uLightDir), 0.0);
    float h = max(dot(n, normalize(uLightDir + toEye)), 0.0);
    h *= h;
    h *= h;
    h *= h;
    h *= h;
    h *= h;  // to the 32nd power
    return vec4(ambient + uLightColor * diffuse, diffuse > 0.0001 ? h * 0.18 : 0.0);
}
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec4 color = aColor * iTint;
    vWorld = vec4(world.xyz, color.a);
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    if (uUnlit > 0.5) {
        vFront = vec4(color.rgb, 0.0);
#ifdef TWO_SIDED
        vBack = vFront;
#endif
    } else {
        vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
        vec3 toEye = normalize(uCameraPos - world.xyz);
        vec4 front = Light(n, toEye);
        vFront = vec4(color.rgb * front.rgb, front.w);
#ifdef TWO_SIDED
        vec4 back = Light(-n, toEye);
        vBack = vec4(color.rgb * back.rgb, back.w);
#endif
    }
    gl_Position = uViewProj * world;
}
)";

inline const char* kMeshFragment = R"(
precision mediump float;
in highp vec4 vWorld;
in vec4 vFront;
#ifdef TWO_SIDED
in vec4 vBack;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform highp vec3 uLightColor;
uniform highp vec3 uCameraPos;
uniform vec4 uFog;          // start, end, on
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
    vec4 shade = gl_FrontFacing ? vFront : vBack;
#else
    vec4 shade = vFront;
#endif
#ifdef TEXTURED
    vec4 base = texture(uTexture, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
    vec3 c = base.rgb * shade.rgb + uLightColor * shade.w + uEmission;
    if (uFog.z > 0.5) {
        float d = length(vWorld.xyz - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, base.a * vWorld.w);
}
)";

// The mesh shader's source (kMeshVertex or kMeshFragment) with the features a material needs switched on.
inline std::string MeshSource(const char* body, bool textured, bool twoSided) {
    std::string s = "#version 300 es\n";
    if (textured) s += "#define TEXTURED\n";
    if (twoSided) s += "#define TWO_SIDED\n";
    return s + body;
}

// Camera-facing particle quads, one instance each: centre and size, colour, rotation. The fog is worked out per
// corner: a particle is small against the fog's distances, and its pixels, which pile up where smoke or dust
// gathers, only sample and blend.
inline const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uUvTransform;
uniform highp vec3 uCameraPos;
uniform vec4 uFog;          // start, end, on
out vec2 vUv;
out vec4 vColor;
out float vFog;             // how much of the particle's own colour the fog leaves
void main() {
    float s = sin(iRotation.x), c = cos(iRotation.x);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iCenterSize.w;
    vec3 world = iCenterSize.xyz + uRight * r.x + uUp * r.y;
    vUv = (aCorner + 0.5) * uUvTransform.xy + uUvTransform.zw;
    vColor = iColor;
    float d = length(world - uCameraPos);
    vFog = uFog.z > 0.5 ? clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 1.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    fragColor = vec4(mix(uFogColor, c.rgb, vFog), c.a);
}
)";

// Fragment counting: every fragment drawn adds one to its pixel (with additive blending into an 8-bit target).
inline const char* kCountFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 / 255.0); }
)";

// UI quads: colour times texture, cut by a fill amount (horizontal, vertical, radial) and rounded corners.
inline const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;   // 0..1
layout(location = 1) in vec4 iRect;     // x, y, width, height in pixels
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iUv;       // texture coordinates at the bottom-left and top-right corners
layout(location = 4) in vec4 iParams;   // fill method, fill amount, clockwise, corner radius
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vParams;
flat out vec2 vSize;
void main() {
    vec2 p = iRect.xy + aCorner * iRect.zw;
    vLocal = aCorner;
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    vParams = iParams;
    vSize = iRect.zw;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Interface quads: the image times the colour, with rounded corners and the horizontal and vertical fills. With
// RADIAL_FILL (UiSource) the quad shows only the sector from 12 o'clock that the fill amount sweeps: rare and far
// dearer per pixel (an arc tangent), so radial fills draw with a program of their own and every other quad is
// shaded without paying for them.
inline const char* kUiFragment = R"(
precision highp float;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
flat in vec2 vSize;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float amount = vParams.y;
#ifdef RADIAL_FILL
    // Clockwise or counter-clockwise about the centre.
    vec2 d = (vLocal - 0.5) * vSize;
    float a = vParams.z > 0.5 ? atan(d.x, d.y) : atan(-d.x, d.y);
    if (a < 0.0) a += 6.28318530718;
    if (a / 6.28318530718 > amount) discard;
#else
    if (amount < 1.0) {
        if (vParams.x > -0.5 && vParams.x < 0.5 && vLocal.x > amount) discard;
        if (vParams.x > 0.5 && vParams.x < 1.5 && vLocal.y > amount) discard;
    }
#endif
    float r = min(vParams.w, 0.5 * min(vSize.x, vSize.y));
    if (r > 0.0) {
        vec2 q = abs((vLocal - 0.5) * vSize) - (0.5 * vSize - r);
        float dist = length(max(q, 0.0)) - r;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    fragColor = c;
}
)";

inline std::string UiSource(bool radialFill) {
    return std::string("#version 300 es\n") + (radialFill ? "#define RADIAL_FILL\n" : "") + kUiFragment;
}

}  // namespace vx::gl::shaders
