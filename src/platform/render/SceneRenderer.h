#pragma once

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Zerk {

class Camera;
class RenderSettings;
class Runtime;

// What the last frame drew, for the benchmark and the window's log.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int64_t triangles = 0;
};

// Draws every enabled camera of a runtime's loaded scenes, in increasing depth, with the lit
// primitives and models, decals, lines and particles each camera's culling mask lets through, and
// tells Graphics::cameraRendered after each. Needs the window's OpenGL context current for its
// whole life; construction throws Error when the shaders do not build.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the window's framebuffer of `windowSize` pixels.
    void render(Runtime& runtime, glm::ivec2 windowSize);
    const RenderStats& stats() const { return stats_; }

    // Copies the window's framebuffer as it is now into the capture texture (one, reused). Its
    // rows run bottom to top, as in every texture the renderer makes.
    TextureRef captureScreen(glm::ivec2 windowSize);

    // A corner of a decal, line or particle quad.
    struct EffectVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Solid {
        PrimitiveMesh mesh;
        glm::mat4 model;
        Material material;
        int layer;
    };
    struct Target {
        GLuint framebuffer = 0, texture = 0, depth = 0;
        glm::ivec2 size{0};
        bool used = false;
    };
    struct Frame; // the scene's lights, solids and effects gathered once per frame

    void gather(Runtime& runtime, Frame& frame) const;
    void drawCamera(Runtime& runtime, Camera& camera, const Frame& frame, glm::ivec2 windowSize);
    void drawSolids(const GlProgram& lit, const Frame& frame, const Camera& camera,
                    bool transparent);
    void drawEffects(Runtime& runtime, const Camera& camera, const glm::mat4& viewProjection,
                     const RenderSettings& fog);
    void drawEffectBatch(const std::vector<EffectVertex>& vertices, bool round, bool additive);
    Target& targetFor(const Camera& camera);
    void releaseUnusedTargets();

    // The lit shader by what it handles: bit 0 point and spot lights, bit 1 fog.
    std::array<std::unique_ptr<GlProgram>, 4> lit_;
    std::unique_ptr<GlProgram> effects_;
    std::array<GpuMesh, 6> meshes_{};
    GLuint effectVao_ = 0, effectVbo_ = 0;
    GLuint capture_ = 0;
    std::unordered_map<int64_t, Target> targets_;
    RenderStats stats_;
};

} // namespace Zerk
