#pragma once

#include "platform/content/Content.h"

namespace Zerk::Testing {

// The game's own content/ folder with every type the game registers, loaded once per test
// binary and shared (content is read-only once loaded).
const Content& repositoryContent();

} // namespace Zerk::Testing
