/*
 * Builds dormant object trees and fills them from other trees in two passes: cloning first, then
 * pointing references at the clones.
 */
#include "platform/core/Template.h"

#include "platform/core/Error.h"

namespace Zerk {

Template::Template(std::string name) : root_(new SceneObject(std::move(name), nullptr, nullptr)) {}

Template::~Template() = default;

CopiedComponents Template::copyTrees(const std::vector<TreeCopy>& trees) {
    for (const TreeCopy& tree : trees)
        if (!tree.copy->isTemplateObject())
            throw Error("[Runtime] '" + tree.copy->name() +
                        "' is a live object; copy into it with instantiate");
    RefRemap remap;
    CopiedComponents copies;
    for (const TreeCopy& tree : trees)
        tree.copy->copyFrom(*tree.original, remap, copies);
    // Waits until all trees are copied, since a clone may refer to an object in a later tree.
    for (auto& [original, copy] : copies)
        copy->remapRefs(remap);
    return copies;
}

} // namespace Zerk
