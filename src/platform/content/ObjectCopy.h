#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <utility>
#include <vector>

namespace Zerk {

// The components a copy made, each with the original it was cloned from.
using CopiedComponents = std::vector<std::pair<const Component*, Component*>>;

// Copies `source` (flags, pose, cloned components, children) onto the empty object `copy`,
// recording every object and component in `remap`. Once a whole tree is copied, each copied
// component's remapRefs(remap) points its references at the copies.
void copyObject(const SceneObject& source, SceneObject& copy, RefRemap& remap,
                CopiedComponents& copied);

} // namespace Zerk
