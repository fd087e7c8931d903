#pragma once

#include "contracts/Zerk_LevelingBase.h"
#include "platform/core/Ref.h"

namespace Zerk {

class CanvasGroup;
class Image;
class Text;
class Zerk_IngameMain;

// "Level up!" with the level's picture, then one "New item unlocked: ..." per weapon that level
// unlocks, each for animationLength seconds. A message asked for while others are still on screen
// is not shown (nor kept for later).
class Zerk_SimpleLevelingUI : public Cloneable<Zerk_SimpleLevelingUI, Zerk_LevelingUIBase> {
public:
    Ref<Zerk_IngameMain> main;
    Ref<Text> levelUpText;
    Ref<Image> levelUpImage;
    // The message's group: shown while a message is on, its alpha fading each one in and out.
    Ref<CanvasGroup> animationFade;
    float animationLength = 3;
    bool isRoutineRunning = false;

    void DisplayLevelUp(int newLevel) override;
    void DisplayOther(const std::string& sprite, const std::string& txt) override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;

private:
    struct Message {
        std::string sprite;
        std::string text;
    };
    Routine show(std::vector<Message> messages);
    void showMessage(const Message& message);

    double messageStart_ = 0;
};

} // namespace Zerk
