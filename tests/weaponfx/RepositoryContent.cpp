/*
 * Loads the game's content folder on the first call and keeps it until exit.
 */
#include "RepositoryContent.h"

#include "shell/GameContent.h"
#include "support/TempDir.h"

namespace Zerk::Testing {

const Content& repositoryContent() {
    static const GameContent game(sourceDir() / "content");
    return *game.content;
}

} // namespace Zerk::Testing
