#pragma once

namespace Zerk {

class TypeRegistry;

// Makes the renderer's components authorable in content under their class names ("Camera",
// "MeshRenderer", "ModelRenderer", "Light", "RenderSettings", "LineRenderer", "ParticleSystem",
// "Decal", "SpriteRenderer", "ScopeOverlay", "BlindFlash"), with the records "Material" and
// "ModelPart".
void registerRenderTypes(TypeRegistry& registry);

} // namespace Zerk
