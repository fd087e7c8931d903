#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace Zerk {

class Renderer;
class Zerk_PlayerBehaviour;

// What one choice of a customization slot turns on while chosen and off while another is.
class Zerk_PlayerModelCustomizationBehaviour : public Component {
public:
    virtual void Selected(Zerk_PlayerBehaviour& pb) = 0;
    virtual void Unselected(Zerk_PlayerBehaviour& pb) = 0;
};

// Shows its renderers while chosen.
class Zerk_PlayerModelCustomizationRenderer
    : public Cloneable<Zerk_PlayerModelCustomizationRenderer,
                       Zerk_PlayerModelCustomizationBehaviour> {
public:
    std::vector<Ref<Renderer>> renderers;

    void Selected(Zerk_PlayerBehaviour& pb) override;
    void Unselected(Zerk_PlayerBehaviour& pb) override;
    void remapRefs(const RefRemap& remap) override;
};

// One choice of a slot ("Cap" of "Headgear").
struct PlayerModelCustomization {
    std::string name;
    std::vector<Ref<Zerk_PlayerModelCustomizationBehaviour>> customizationBehaviours;
};

// A part of a player model the player chooses the look of, in the loadout menu at uiPosition.
struct CustomizationSlot {
    std::string name;
    Ref<SceneObject> uiPosition;
    std::vector<PlayerModelCustomization> customizations;
};

} // namespace Zerk
