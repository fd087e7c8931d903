/*
 * Clones a tree of scene objects depth first, a parent before its children. References inside the
 * clones are left alone here, since one may point at an object that is copied later.
 */
#include "platform/content/ObjectCopy.h"

namespace Zerk {

void copyObject(const SceneObject& source, SceneObject& copy, RefRemap& remap,
                CopiedComponents& copied) {
    remap.add(source, copy);
    copy.setActive(source.activeSelf());
    copy.setLayer(source.layer());
    copy.setTag(source.tag());
    Transform& t = copy.transform();
    t.setLocalPosition(source.transform().localPosition());
    t.setLocalRotation(source.transform().localRotation());
    t.setLocalScale(source.transform().localScale());
    for (Component* c : source.components()) {
        Component& added = copy.addComponent(c->clone());
        remap.add(*c, added);
        copied.emplace_back(c, &added);
    }
    // The name travels through createChild, so the body copies none: naming the outermost `copy`
    // is up to the caller.
    for (const SceneObject* child : source.children())
        copyObject(*child, copy.createChild(child->name()), remap, copied);
}

} // namespace Zerk
