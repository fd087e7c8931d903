/*
 * Looks up maps and game modes by index, with null for an index outside the list, and supplies the
 * custom spawn that raises an error.
 */
#include "match/Zerk_GameModeBase.h"

#include "match/Zerk_GameInformation.h"
#include "platform/core/Error.h"

namespace Zerk {

const Zerk_MapInformation* Zerk_GameModeBase::mapAt(int index, ZerkNetworkingMode mode) const {
    const auto& list = maps(mode);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    // The pointer is borrowed: the list's element keeps holding the map.
    return list[static_cast<size_t>(index)].get();
}

SceneObject* Zerk_GameModeBase::DoCustomSpawn(Zerk_IngameMain&) const {
    // Reaching this means a mode asked for custom spawning without supplying its own.
    raiseError("Game mode " + id() +
               " uses custom spawn, but it has not been implemented [players]!");
}

const Zerk_GameModeBase* gameModeAt(const Zerk_GameInformation& game, int index) {
    if (index < 0 || static_cast<size_t>(index) >= game.allGameModes.size())
        return nullptr;
    return game.allGameModes[static_cast<size_t>(index)].get();
}

} // namespace Zerk
