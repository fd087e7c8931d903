#include "player/Zerk_ThirdPersonPlayerModel.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"

namespace Zerk {

void Zerk_ThirdPersonPlayerModel::remapRefs(const RefRemap& remap) {
    remap(enemyNameAboveHeadTrigger);
    remap(fireSoundSource);
    remap(reloadSoundSource);
    remap(otherSoundSource);
    remap(weaponsInHandsGo);
}

} // namespace Zerk
