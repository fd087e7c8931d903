#pragma once

#include <vector>

namespace Zerk {

class SceneObject;

// The live children of `object` in sibling order, in one pass. Indexing children one by one costs
// a pass each, which long lists (chat, kill feed) cannot afford every frame.
std::vector<SceneObject*> childrenOf(SceneObject& object);

} // namespace Zerk
