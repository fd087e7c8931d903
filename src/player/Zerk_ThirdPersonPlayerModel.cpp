/*
 * Applies a player's chosen looks to the body and passes the model's references to the remapper.
 * Entry i of the list picks a choice in slot i; the chosen behaviours get Selected and the others
 * in that slot Unselected. Bad entries are logged and skipped, so the remaining slots are still
 * handled.
 */
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"

namespace Zerk {

void Zerk_ThirdPersonPlayerModel::SetCustomizations(const std::vector<int>& enabled,
                                                    Zerk_PlayerBehaviour& pb) {
    // A list of 1, 0 selects choice 1 in slot 0 and choice 0 in slot 1. Slots past the end of the
    // list are left untouched.
    for (size_t i = 0; i < enabled.size(); ++i) {
        if (i >= customizationSlots.size()) {
            log().warning("Something must have gone wrong with the customizations. Enabled "
                          "customizations is longer than all slots.");
            continue;
        }
        const auto& choices = customizationSlots[i].customizations;
        if (enabled[i] < 0 || static_cast<size_t>(enabled[i]) >= choices.size()) {
            log().warning("[Player Model] Customization {} of slot {} is not one of its {}; the "
                          "slot stays as it is.",
                          enabled[i], customizationSlots[i].name, choices.size());
            continue;
        }
        // Calls go in choice order, so choices after the selected one get Unselected after its
        // Selected.
        for (size_t c = 0; c < choices.size(); ++c)
            for (const auto& behaviour : choices[c].customizationBehaviours)
                if (behaviour) {
                    if (c == static_cast<size_t>(enabled[i]))
                        behaviour->Selected(pb);
                    else
                        behaviour->Unselected(pb);
                }
    }
}

void Zerk_ThirdPersonPlayerModel::remapRefs(const RefRemap& remap) {
    for (CustomizationSlot& slot : customizationSlots) {
        remap(slot.uiPosition);
        for (PlayerModelCustomization& choice : slot.customizations)
            for (auto& behaviour : choice.customizationBehaviours)
                remap(behaviour);
    }
    remap(enemyNameAboveHeadTrigger);
    remap(fireSoundSource);
    remap(reloadSoundSource);
    remap(otherSoundSource);
    remap(voiceSoundSource);
    remap(weaponsInHandsGo);
}

} // namespace Zerk
