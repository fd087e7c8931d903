/*
 * Describes the render types to the type registry, pairing the names used in content with C++
 * enumerators and member pointers. Enumerations come first, then the records, then the components,
 * with a base ahead of the types that name it. Only settings are listed; state that a component
 * builds up while running stays out.
 */
#include "platform/render/RenderTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenEffects.h"

namespace Zerk {

// The strings are what content refers to, apart from the C++ names: a member can be renamed
// freely, but changing its string leaves content that uses the old one without a match.
void registerRenderTypes(TypeRegistry& r) {
    r.enumeration<CameraClear>("CameraClear", {{"Skybox", CameraClear::Skybox},
                                               {"SolidColor", CameraClear::SolidColor},
                                               {"DepthOnly", CameraClear::DepthOnly},
                                               {"Nothing", CameraClear::Nothing}});
    r.enumeration<PrimitiveMesh>("PrimitiveMesh", {{"Box", PrimitiveMesh::Box},
                                                   {"Sphere", PrimitiveMesh::Sphere},
                                                   {"Capsule", PrimitiveMesh::Capsule},
                                                   {"Cylinder", PrimitiveMesh::Cylinder},
                                                   {"Plane", PrimitiveMesh::Plane},
                                                   {"Quad", PrimitiveMesh::Quad}});
    // ShadowsOnly is the one value that makes Renderer::visibleToCameras() false on an active,
    // enabled renderer; Off leaves it visible.
    r.enumeration<ShadowMode>("ShadowMode", {{"On", ShadowMode::On},
                                             {"Off", ShadowMode::Off},
                                             {"ShadowsOnly", ShadowMode::ShadowsOnly}});
    r.enumeration<LightType>(
        "LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
    r.enumeration<FogMode>("FogMode", {{"Off", FogMode::Off},
                                       {"Linear", FogMode::Linear},
                                       {"Exponential", FogMode::Exponential}});
    r.enumeration<ParticleBlend>(
        "ParticleBlend", {{"Additive", ParticleBlend::Additive}, {"Alpha", ParticleBlend::Alpha}});

    // Material is a plain value and not a component, so it is a record. It comes before ModelPart
    // and MeshRenderer, which both hold one.
    r.record<Material>("Material")
        .field("color", &Material::color)
        .field("emissive", &Material::emissive);
    // These are the elements of ModelRenderer::parts. A part's tinted flag decides whether the
    // tint of the model holding it multiplies the part's colour; without it the material is drawn
    // as written.
    r.record<ModelPart>("ModelPart")
        .field("mesh", &ModelPart::mesh)
        .field("position", &ModelPart::position)
        .field("rotation", &ModelPart::rotation)
        .field("scale", &ModelPart::scale)
        .field("material", &ModelPart::material)
        .field("tinted", &ModelPart::tinted);

    r.component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewportRect", &Camera::viewportRect)
        .field("targetSize", &Camera::targetSize);
    // Renderer cannot be placed on an object by itself, so it is registered as abstract. Its
    // shadowMode is listed once here, and the types below that name Renderer as their base do not
    // repeat it.
    r.abstractComponent<Renderer>("Renderer").field("shadowMode", &Renderer::shadowMode);
    r.component<MeshRenderer, Renderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material);
    r.component<ModelRenderer, Renderer>("ModelRenderer")
        .field("parts", &ModelRenderer::parts)
        .field("tint", &ModelRenderer::tint);
    // Abstract as well: it holds the size and colour shared by Decal and SpriteRenderer, and
    // reaches shadowMode through its own base.
    r.abstractComponent<FlatQuad, Renderer>("FlatQuad")
        .field("size", &FlatQuad::size)
        .field("color", &FlatQuad::color);
    // Nothing is added to FlatQuad's fields, but the constructor sets other defaults: 0.1 by 0.1
    // and nearly black, where a plain FlatQuad is 1 by 1 and white.
    r.component<Decal, FlatQuad>("Decal");
    r.component<SpriteRenderer, FlatQuad>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite);
    // The meaning of positions depends on useWorldSpace. The point (0, 0, 1) lies one unit from
    // the world's origin when it is true, the default, and one unit along the object's own Z axis
    // when it is false.
    r.component<LineRenderer, Renderer>("LineRenderer")
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor);
    // The type member goes by "lightType" in content, the one field here whose string differs from
    // its member's name.
    r.component<Light>("Light")
        .field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
    r.component<RenderSettings>("RenderSettings")
        .field("ambientLight", &RenderSettings::ambientLight)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogDensity", &RenderSettings::fogDensity);
    // The living particles, the play clock, the owed fraction and the generator are private and
    // not listed; onCreate(), play() and update() set them up. With playOnAwake left on, start()
    // plays the effect without further code. ParticleSystem is not a Renderer, so it has no
    // shadowMode.
    r.component<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("blend", &ParticleSystem::blend);
    // This and BlindFlash name no base, so shadowMode does not come with them.
    r.component<ScopeOverlay>("ScopeOverlay")
        .field("color", &ScopeOverlay::color)
        .field("radius", &ScopeOverlay::radius)
        .field("crosshair", &ScopeOverlay::crosshair);
    r.component<BlindFlash>("BlindFlash").field("color", &BlindFlash::color);
}

} // namespace Zerk
