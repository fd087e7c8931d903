/*
 * Draws the world with OpenGL, one pass per enabled camera. Each frame, gather() collects the
 * solids, lights and fog settings once, and drawCamera() draws that list for each camera in depth
 * order: opaque solids, transparent solids, then effects, whose quads are built on the CPU in
 * world space. Texture targets are kept between frames by marking: render() clears the marks,
 * targetFor() sets them and releaseUnusedTargets() frees the rest. A current GL context is needed
 * from construction to destruction.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <string>

namespace Zerk {

namespace {

// Has to match the length of the uniform arrays in the lit fragment shader, since drawCamera()
// uploads as many entries as gather() collected.
constexpr int kMaxPointLights = 4;

// The lit shader comes in variants by what the frame needs, because a software rasterizer spends
// most of a frame in the fragment shader: the sun and the ambient light are summed per vertex (the
// greybox is made of flat faces, where that is exact), and only the variants for point and spot
// lights (a flashlight's cone on a floor of two triangles) and for fog (whose distance does not
// interpolate across a large face) do work per fragment.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec3 vColor;
#if POINT_LIGHTS || FOG
out vec3 vWorld;
#endif
#if POINT_LIGHTS
out vec3 vNormal;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vColor = uColor.rgb * (uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0)) + uEmissive;
#if POINT_LIGHTS || FOG
    vWorld = world.xyz;
#endif
#if POINT_LIGHTS
    vNormal = n;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec3 vColor;
#if POINT_LIGHTS || FOG
in vec3 vWorld;
#endif
#if POINT_LIGHTS
in vec3 vNormal;
uniform int uPointCount;
uniform vec4 uPointLights[4]; // position, range
uniform vec3 uPointColors[4];
uniform vec4 uPointCones[4];  // direction, cosine of the half angle (-1: all round)
#endif
#if FOG
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, end, density
#endif
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec3 color = vColor;
#if POINT_LIGHTS
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointLights[i].xyz - vWorld;
        float dist = max(length(d), 1e-4);
        float fade = clamp(1.0 - dist / uPointLights[i].w, 0.0, 1.0);
        float cone = smoothstep(uPointCones[i].w, mix(uPointCones[i].w, 1.0, 0.2),
                                dot(-d / dist, uPointCones[i].xyz));
        light += uPointColors[i] * max(dot(n, d / dist), 0.0) * fade * fade * cone;
    }
    color += uColor.rgb * light;
#endif
#if FOG
    float dist = length(vWorld - uCameraPosition);
    float visible = uFogMode == 1
                        ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0)
                        : exp(-uFog.z * dist);
    color = mix(uFogColor, color, visible);
#endif
    fragColor = vec4(color, uColor.a);
}
)";

// The variant index: bit 0 point lights, bit 1 fog.
constexpr size_t kPointLightsBit = 1, kFogBit = 2;

// GLSL wants #version before anything else, so the lit bodies carry none and get it here with
// their switches. Variant 2, for example, gives POINT_LIGHTS 0 and FOG 1.
std::string litSource(const char* body, size_t variant) {
    return std::string("#version 330 core\n#define POINT_LIGHTS ") +
           ((variant & kPointLightsBit) ? "1" : "0") + "\n#define FOG " +
           ((variant & kFogBit) ? "1" : "0") + "\n" + body;
}

// Effects are small quads, so their fog is worked per vertex. Fog hides light that adds up by
// fading it out rather than towards the fog's colour.
const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFog; // start, end, density
out vec2 vUv;
out vec4 vColor;
out float vVisible;
void main() {
    vUv = aUv;
    vColor = aColor;
    float dist = length(aPosition - uCameraPosition);
    vVisible = uFogMode == 1 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0)
             : uFogMode == 2 ? exp(-uFog.z * dist)
             : 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// For round effects the distance from the centre is 0 in the middle and 1 at the middle of each
// side, so alpha starts to fade halfway out and is gone at the sides. The corners, at about 1.41,
// are fully transparent.
const char* kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vVisible;
uniform int uRound;
uniform int uAdditive;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float alpha = vColor.a;
    if (uRound == 1)
        alpha *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
    vec3 color = uAdditive == 1 ? vColor.rgb * vVisible : mix(uFogColor, vColor.rgb, vVisible);
    fragColor = vec4(color, alpha);
}
)";

glm::vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

glm::vec3 rgb(const Color& c, float scale = 1) {
    return glm::vec3(c.r, c.g, c.b) * scale;
}

// A vertex attribute of `count` floats at `offset` in the bound buffer's vertices.
void floatAttribute(GLuint index, GLint count, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    // With a buffer bound, GL takes the pointer argument as a byte offset into it. The bound
    // vertex array records both, so callers bind the vertex array and the buffer first.
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

glm::vec4 mix(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace

// Everything a frame draws, gathered once and filtered per camera.
struct SceneRenderer::Frame {
    std::vector<Solid> solids;
    // Without a directional light the colour stays black, so the shader's sun term adds nothing
    // and this direction does not matter.
    glm::vec3 sunDirection{0, -1, 0};
    glm::vec3 sunColor{0};
    // The three light lists run in parallel: entry i of each describes the same light, so they
    // must grow together.
    std::vector<glm::vec4> points;
    std::vector<glm::vec3> pointColors;
    std::vector<glm::vec4> pointCones;
    // Points at a component owned by the runtime; null when no enabled RenderSettings exists, and
    // drawCamera() then uses a default one.
    const RenderSettings* settings = nullptr;
};

SceneRenderer::SceneRenderer()
    : effects_(std::make_unique<GlProgram>("effect", kEffectVertex, kEffectFragment)) {
    // Every variant is compiled up front, so fog or a first lamp appearing in mid-game just
    // selects another program. The array index is the bit pattern drawCamera() builds.
    for (size_t variant = 0; variant < lit_.size(); ++variant)
        lit_[variant] = std::make_unique<GlProgram>("lit", litSource(kLitVertex, variant).c_str(),
                                                    litSource(kLitFragment, variant).c_str());
    // Meshes are stored at the numeric value of their PrimitiveMesh, which is how drawSolids()
    // finds them.
    for (size_t i = 0; i < meshes_.size(); ++i) {
        const MeshData data = buildPrimitive(static_cast<PrimitiveMesh>(i));
        GpuMesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // m.vao is bound; drawSolids() then binds nothing but the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        floatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        floatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        m.indexCount = static_cast<GLsizei>(data.indices.size());
    }
    // Effects get a layout but no storage yet: drawEffectBatch() uploads new vertices for each
    // batch. There is no index buffer, as the quads are written out as plain triangles.
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    floatAttribute(0, 3, sizeof(EffectVertex), offsetof(EffectVertex, position));
    floatAttribute(1, 2, sizeof(EffectVertex), offsetof(EffectVertex, uv));
    floatAttribute(2, 4, sizeof(EffectVertex), offsetof(EffectVertex, color));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &effectVao_);
    glDeleteBuffers(1, &effectVbo_);
    // Zero when captureScreen() was never called, which GL ignores here.
    glDeleteTextures(1, &capture_);
    // With every mark cleared, the sweep below frees all the targets.
    for (auto& entry : targets_)
        entry.second.used = false;
    releaseUnusedTargets();
}

// Fills the frame with what any camera could need. Layers are stored rather than tested, because
// each camera has its own culling mask; drawSolids() does that filtering.
void SceneRenderer::gather(Runtime& runtime, Frame& frame) const {
    for (MeshRenderer* r : runtime.findObjectsOfType<MeshRenderer>())
        if (r->visibleToCameras())
            frame.solids.push_back(
                {r->mesh, r->transform().localToWorld(), r->material, r->object().layer()});
    for (ModelRenderer* r : runtime.findObjectsOfType<ModelRenderer>()) {
        if (!r->visibleToCameras())
            continue;
        const glm::mat4 base = r->transform().localToWorld();
        for (const ModelPart& part : r->parts) {
            // Read from right to left: scale, rotate, then move, all in the model's space, before
            // `base` takes the part into the world. With no rotation, a part at height 1 with
            // scale 2 takes a point at height 0.5 to 0.5 * 2 + 1 = 2.
            const glm::mat4 local = glm::translate(glm::mat4(1), part.position) *
                                    glm::mat4_cast(part.rotation) *
                                    glm::scale(glm::mat4(1), part.scale);
            frame.solids.push_back(
                {part.mesh, base * local, r->partMaterial(part), r->object().layer()});
        }
    }
    bool sun = false;
    for (Light* light : runtime.findObjectsOfType<Light>()) {
        if (!light->enabled())
            continue;
        // A negative intensity counts as zero, so a light cannot darken the scene. Values above 1
        // are kept.
        const glm::vec3 color = rgb(light->color, std::max(light->intensity, 0.0f));
        // The first enabled directional light becomes the sun and further ones are skipped. Point
        // and spot lights are taken in the order they are found until four are held, regardless of
        // their distance from a camera.
        if (light->type == LightType::Directional && !sun) {
            sun = true;
            frame.sunDirection = light->transform().forward();
            frame.sunColor = color;
        } else if (light->type != LightType::Directional &&
                   static_cast<int>(frame.points.size()) < kMaxPointLights) {
            const Transform& t = light->transform();
            // spotAngle is the full opening in degrees, while the shader compares against the half
            // angle: 60 gives 30, whose cosine is about 0.866. The clamp keeps the half angle
            // between 0.5 and 89.5 degrees.
            const float halfAngle = std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f;
            // The shader divides by the range, so it is kept above zero.
            frame.points.emplace_back(t.position(), std::max(light->range, 0.01f));
            frame.pointColors.push_back(color);
            // For a light that shines all round, -2 puts the cone's whole soft edge, from -2 to
            // -1.4, below any possible cosine. The cone factor is then 1 even directly behind the
            // light.
            frame.pointCones.emplace_back(t.forward(), light->type == LightType::Spot
                                                           ? std::cos(glm::radians(halfAngle))
                                                           : -2.0f);
        }
    }
    // The first enabled settings component wins; the rest have no effect.
    for (RenderSettings* s : runtime.findObjectsOfType<RenderSettings>()) {
        if (s->enabled()) {
            frame.settings = s;
            break;
        }
    }
}

void SceneRenderer::render(Runtime& runtime, glm::ivec2 windowSize) {
    stats_ = {};
    std::vector<Camera*> cameras;
    for (Camera* c : runtime.findObjectsOfType<Camera>())
        if (c->enabled())
            cameras.push_back(c);
    // Higher depths draw later and so end up on top. The stable sort keeps cameras of equal depth
    // in the order they were found, so they do not swap from frame to frame.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Clears the marks; a target whose camera does not draw into it this frame is freed at the
    // end.
    for (auto& entry : targets_)
        entry.second.used = false;
    Frame frame;
    gather(runtime, frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    if (cameras.empty()) {
        // Nothing looks at the world: show an empty screen rather than last frame's leftovers.
        glDisable(GL_SCISSOR_TEST);
        // glClear ignores the viewport but obeys the scissor box, so with the test left on just a
        // part of the window would go black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Graphics& g = graphics(runtime);
    for (Camera* camera : cameras) {
        // A handler of an earlier camera may have destroyed this one.
        if (!camera->alive())
            continue;
        drawCamera(runtime, *camera, frame, windowSize);
        ++stats_.cameras;
        // Handlers run with the framebuffer chosen by drawCamera() still bound, so they can read
        // or add to what is there before the next camera draws. The scissor test may still be on.
        g.cameraRendered.invoke(*camera);
    }
    // Puts the window's framebuffer and full viewport back, since the last camera may have drawn
    // into a texture or a corner. The UI is drawn next and relies on this.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glDisable(GL_SCISSOR_TEST);
    // Has to follow the camera loop, when the marks are complete. It drops the targets of cameras
    // that were destroyed, disabled or turned back to the window.
    releaseUnusedTargets();
}

// Draws the gathered frame for one camera. It sets the GL state it depends on itself, because the
// UI, a handler or the previous camera may have left something else behind.
void SceneRenderer::drawCamera(Runtime& runtime, Camera& camera, const Frame& frame,
                               glm::ivec2 windowSize) {
    glm::ivec4 viewport;
    // A target size below 1 on either axis means the camera draws to the window.
    if (camera.targetSize.x >= 1 && camera.targetSize.y >= 1) {
        Target& target = targetFor(camera);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        viewport = {0, 0, target.size};
        camera.setTargetTexture({target.texture, target.size});
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The rectangle is in fractions of the window, measured from its lower left corner as GL
        // does. Width and height are cut where they would pass the edge: x 0.75 with width 0.5 in
        // a 1280 pixel window starts at 960 and is min(0.5, 0.25) * 1280 = 320 wide.
        const glm::vec4 r = glm::clamp(camera.viewportRect, glm::vec4(0), glm::vec4(1));
        const glm::vec2 size(windowSize);
        viewport = {static_cast<int>(std::lround(r.x * size.x)),
                    static_cast<int>(std::lround(r.y * size.y)),
                    static_cast<int>(std::lround(std::min(r.z, 1 - r.x) * size.x)),
                    static_cast<int>(std::lround(std::min(r.w, 1 - r.y) * size.y))};
    }
    // An empty area has nothing to draw, and a height of zero would break the division for the
    // aspect just below.
    if (viewport.z <= 0 || viewport.w <= 0)
        return;
    // Set before cameraView() is asked for the projection, so that it fits this viewport.
    camera.setAspect(static_cast<float>(viewport.z) / static_cast<float>(viewport.w));
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // The viewport does not limit glClear; the scissor box does, and keeps this camera from wiping
    // its neighbours in a split screen.
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the write masks too: with depth writing off, the old depths would survive the
    // clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearFlags) {
    case CameraClear::Skybox:
    case CameraClear::SolidColor: {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // Keeps the picture of the earlier cameras and forgets its depths, so this camera's objects
    // cover it however far away they are.
    case CameraClear::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::Nothing:
        break;
    }

    const CameraView view = camera.cameraView();
    const glm::mat4 viewProjection = view.projection * view.view;
    const RenderSettings fallback;
    const RenderSettings& s = frame.settings ? *frame.settings : fallback;
    const int points = static_cast<int>(frame.points.size());
    // Picks the cheapest program that does the job: no lamps and no fog is 0, lamps alone 1, fog
    // alone 2, both 3.
    const GlProgram& lit =
        *lit_[(points > 0 ? kPointLightsBit : 0) | (s.fog != FogMode::Off ? kFogBit : 0)];
    lit.use();
    lit.set("uViewProjection", viewProjection);
    lit.set("uSunDirection", frame.sunDirection);
    lit.set("uSunColor", frame.sunColor);
    lit.set("uAmbient", rgb(s.ambientLight));
    if (s.fog != FogMode::Off) {
        lit.set("uCameraPosition", camera.transform().position());
        // The enum's number goes straight to the shaders, which take 1 as linear fog. The effect
        // shader also expects 2 for exponential fog and treats other values as none, so the values
        // of FogMode must keep to this.
        lit.set("uFogMode", static_cast<int>(s.fog));
        lit.set("uFogColor", rgb(s.fogColor));
        // A negative density would make the exponential exceed 1 and push colours away from the
        // fog instead of towards it.
        lit.set("uFog", glm::vec3(s.fogStart, s.fogEnd, std::max(s.fogDensity, 0.0f)));
    }
    // The guard also protects the [0] accesses below, which need a non-empty list. The vectors are
    // contiguous floats, so the address of the first one serves for the whole array.
    if (points > 0) {
        lit.set("uPointCount", points);
        glUniform4fv(lit.uniform("uPointLights"), points, &frame.points[0].x);
        glUniform3fv(lit.uniform("uPointColors"), points, &frame.pointColors[0].x);
        glUniform4fv(lit.uniform("uPointCones"), points, &frame.pointCones[0].x);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Opaque solids go first and write depth, so what comes later is hidden behind them.
    drawSolids(lit, frame, camera, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent solids and effects still test depth but do not write it, so one pane does not
    // cut out another behind it that is drawn later. They are drawn in gathering order, without
    // sorting by distance.
    glDepthMask(GL_FALSE);
    drawSolids(lit, frame, camera, true);
    // Effect quads can be seen from either side, and their winding changes with the view.
    glDisable(GL_CULL_FACE);
    drawEffects(runtime, camera, viewProjection, s);
    // Depth writing is turned back on for whoever draws or clears next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Runs once for opaque and once for transparent solids, and expects `lit` to be in use with its
// per-camera uniforms set. An alpha of exactly 1 is opaque; anything below, even 0.99, waits for
// the second pass.
void SceneRenderer::drawSolids(const GlProgram& lit, const Frame& frame, const Camera& camera,
                               bool transparent) {
    for (const Solid& solid : frame.solids) {
        if (!camera.cullingMask.contains(solid.layer) ||
            (solid.material.color.a < 1) != transparent)
            continue;
        // The upper 3x3 part leaves out the translation, which has no bearing on winding or
        // normals.
        const glm::mat3 linear(solid.model);
        // A mirrored object turns its triangles around.
        glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
        lit.set("uModel", solid.model);
        // The inverse transpose keeps normals at right angles to stretched surfaces: with scale
        // (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), which the vertex shader then
        // normalizes.
        lit.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
        lit.set("uColor", rgba(solid.material.color));
        lit.set("uEmissive", rgb(solid.material.emissive));
        const GpuMesh& mesh = meshes_[static_cast<size_t>(solid.mesh)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += mesh.indexCount / 3;
    }
}

namespace {

// Corners must run around the quad, not zigzag: the triangles are 0-1-2 and 0-2-3, sharing the
// diagonal. Each quad adds six vertices, and the texture coordinates follow the same order, which
// centres the round shape.
void addQuad(std::vector<SceneRenderer::EffectVertex>& out, const glm::vec3 corners[4],
             const glm::vec4 colors[4]) {
    static constexpr glm::vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corners[i], kUv[i], colors[i]});
}

} // namespace

// Draws flat quads, decals, lines and then particles, with at most one draw call per batch.
// Corners are computed in world space, so there is no model matrix. It relies on drawCamera()
// having blending on, depth writing off and culling off.
void SceneRenderer::drawEffects(Runtime& runtime, const Camera& camera,
                                const glm::mat4& viewProjection, const RenderSettings& fog) {
    effects_->use();
    effects_->set("uViewProjection", viewProjection);
    effects_->set("uCameraPosition", camera.transform().position());
    effects_->set("uFogMode", static_cast<int>(fog.fog));
    effects_->set("uFogColor", rgb(fog.fogColor));
    effects_->set("uFog", glm::vec3(fog.fogStart, fog.fogEnd, std::max(fog.fogDensity, 0.0f)));
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    const auto seen = [&](const Component& c) {
        return camera.cullingMask.contains(c.object().layer());
    };

    // Decals are gathered apart from other quads because the depth offset is GL state and applies
    // to a whole draw call.
    std::vector<EffectVertex> batch, decals;
    for (FlatQuad* q : runtime.findObjectsOfType<FlatQuad>()) {
        if (!q->visibleToCameras() || !seen(*q))
            continue;
        const Transform& t = q->transform();
        const glm::vec2 h = q->size * 0.5f;
        const bool decal = dynamic_cast<Decal*>(q) != nullptr;
        // A mark keeps its size in metres on whatever it sticks to: a wall is a stretched box,
        // whose scale would stretch the mark with it.
        const auto corner = [&](float x, float y) {
            return decal ? t.position() + t.rotation() * glm::vec3(x, y, 0)
                         : t.transformPoint({x, y, 0});
        };
        const glm::vec3 corners[4] = {corner(-h.x, -h.y), corner(h.x, -h.y), corner(h.x, h.y),
                                      corner(-h.x, h.y)};
        const glm::vec4 c = rgba(q->color);
        const glm::vec4 colors[4] = {c, c, c, c};
        addQuad(decal ? decals : batch, corners, colors);
    }
    drawEffectBatch(batch, false, false);
    // Decals sit on their surface: pull them forward in depth rather than in space.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values bring the decals nearer in depth: the first grows with the slope to the
    // viewer, the second is a constant few depth steps. Without it a decal would flicker against
    // the surface it lies in.
    glPolygonOffset(-1, -4);
    drawEffectBatch(decals, false, false);
    glDisable(GL_POLYGON_OFFSET_FILL);

    batch.clear();
    for (LineRenderer* line : runtime.findObjectsOfType<LineRenderer>()) {
        const int n = line->positionCount();
        // Fewer than two points make no segment, and a single one would make n - 1 below a
        // division by zero.
        if (!line->visibleToCameras() || !seen(*line) || n < 2)
            continue;
        for (int i = 0; i + 1 < n; ++i) {
            // Width and colour run by point number, not by distance: three points sit at 0, 0.5
            // and 1 however unevenly they are spaced.
            const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
            const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const glm::vec3 a = line->worldPosition(i), b = line->worldPosition(i + 1);
            const glm::vec3 along = b - a;
            // The cross product of the segment and the direction to the eye gives a sideways
            // vector that turns the ribbon's flat side to the camera. It vanishes when the segment
            // has no length or points straight at the eye; such a segment is skipped, as it has no
            // usable side.
            glm::vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
            const float length = glm::length(side);
            if (length < 1e-6f)
                continue;
            side /= length;
            // Half the width goes to each side of the line. A width from 0.2 to 0.4 is 0.3 at the
            // middle of three points, so the edge lies 0.15 away.
            const float w0 = 0.5f * lerp(line->startWidth, line->endWidth, t0);
            const float w1 = 0.5f * lerp(line->startWidth, line->endWidth, t1);
            const glm::vec4 c0 = mix(line->startColor, line->endColor, t0);
            const glm::vec4 c1 = mix(line->startColor, line->endColor, t1);
            const glm::vec3 corners[4] = {a - side * w0, a + side * w0, b + side * w1,
                                          b - side * w1};
            const glm::vec4 colors[4] = {c0, c0, c1, c1};
            addQuad(batch, corners, colors);
        }
    }
    drawEffectBatch(batch, false, false);

    // The blend function holds for a whole draw call, so glowing particles are collected apart
    // from ordinary ones.
    std::vector<EffectVertex> additive;
    batch.clear();
    for (ParticleSystem* system : runtime.findObjectsOfType<ParticleSystem>()) {
        if (!system->enabled() || !seen(*system))
            continue;
        auto& out = system->blend == ParticleBlend::Additive ? additive : batch;
        for (const ParticleSystem::Particle& p : system->particles()) {
            const float h = 0.5f * system->sizeOf(p);
            const glm::vec4 c = rgba(system->colorOf(p));
            // The camera's own right and up axes make every particle face it. The corners go lower
            // left, lower right, upper right, upper left, as addQuad() expects. The positions are
            // used as world positions, without the system's transform.
            const glm::vec3 corners[4] = {
                p.position - (right + up) * h, p.position + (right - up) * h,
                p.position + (right + up) * h, p.position - (right - up) * h};
            const glm::vec4 colors[4] = {c, c, c, c};
            addQuad(out, corners, colors);
        }
    }
    drawEffectBatch(batch, true, false);
    // Drawn after the ordinary particles, so those do not cover the added light.
    drawEffectBatch(additive, true, true);
    // An additive batch leaves its own blend function behind; this restores the usual one.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Uploads one batch and draws it with the effect program, which drawEffects() has already put in
// use. An empty batch returns before it touches any state or counts as a draw call.
void SceneRenderer::drawEffectBatch(const std::vector<EffectVertex>& vertices, bool round,
                                    bool additive) {
    if (vertices.empty())
        return;
    // With GL_ONE the background stays at full strength and the effect is added to it; otherwise
    // the effect's alpha takes its share away.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    effects_->set("uRound", round ? 1 : 0);
    effects_->set("uAdditive", additive ? 1 : 0);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // Giving the buffer whole new contents lets the driver hand out fresh storage while an earlier
    // batch is still being drawn from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(vertices.size() / 3);
}

SceneRenderer::Target& SceneRenderer::targetFor(const Camera& camera) {
    const glm::ivec2 size{std::clamp(static_cast<int>(camera.targetSize.x), 1, 4096),
                          std::clamp(static_cast<int>(camera.targetSize.y), 1, 4096)};
    Target& t = targets_[camera.instanceId()];
    t.used = true;
    if (t.framebuffer && t.size == size)
        return t;
    // GL names are made once per target. A change of size gives the same names new storage, so the
    // texture's name stays valid across it.
    if (!t.framebuffer) {
        glGenFramebuffers(1, &t.framebuffer);
        glGenTextures(1, &t.texture);
        glGenRenderbuffers(1, &t.depth);
    }
    t.size = size;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter wants mipmaps; with this single level the texture would count
    // as incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    return t;
}

void SceneRenderer::releaseUnusedTargets() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        glDeleteFramebuffers(1, &it->second.framebuffer);
        glDeleteTextures(1, &it->second.texture);
        glDeleteRenderbuffers(1, &it->second.depth);
        // erase() returns the next entry, as the erased iterator can no longer be advanced.
        it = targets_.erase(it);
    }
}

// Copies the lower left windowSize pixels of the framebuffer bound for reading into one texture
// that the renderer owns and reuses. A later call replaces the picture behind a reference returned
// earlier, and the copy takes on the new size each time.
TextureRef SceneRenderer::captureScreen(glm::ivec2 windowSize) {
    if (!capture_)
        glGenTextures(1, &capture_);
    glBindTexture(GL_TEXTURE_2D, capture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, windowSize.x, windowSize.y, 0);
    return {capture_, windowSize};
}

} // namespace Zerk
