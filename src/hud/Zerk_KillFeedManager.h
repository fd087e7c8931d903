#pragma once

#include "contracts/Zerk_KillFeedBase.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"

#include <string>

namespace Zerk {

class CanvasGroup;
class RectTransform;
class Text;
class Zerk_GameInformation;
class Zerk_IngameMain;

// One line of the kill feed: fully visible for lifeTime seconds, then it fades out over
// fadeOutTime and its object is destroyed.
class Zerk_KillFeedEntry : public Cloneable<Zerk_KillFeedEntry> {
public:
    float lifeTime = 4;
    float fadeOutTime = 1;
    // Game time at which the line appeared.
    double timeOfAppearance = 0;
    Ref<Text> txt;
    Ref<CanvasGroup> cg;

    // Starts the line now with its composed (already escaped) markup and shows it.
    void SetUp(const std::string& line);

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;
};

// The kill feed: one line per death on every client, "killer [cause] victim" with each name in
// its team's colour.
class Zerk_KillFeedManager : public Cloneable<Zerk_KillFeedManager, Zerk_KillFeedBase> {
public:
    // Left empty, the scene's match controller.
    Ref<Zerk_IngameMain> main;
    // Parent of the lines; left empty, this object.
    Ref<RectTransform> killFeedGo;
    // One line, carrying a Zerk_KillFeedEntry.
    TemplateRef killFeedTemplate;
    // Team 0; every other team value, and an unknown combatant, takes team2Color.
    Color team1Color{0.25f, 0.6f, 1.0f, 1};
    Color team2Color{1.0f, 0.3f, 0.25f, 1};

    void Append(bool killerBot, int killer, bool victimBot, int victim, int cause) override;
    void Append(bool killerBot, int killer, bool victimBot, int victim,
                const std::string& cause) override;

    // The bracketed text of a numeric cause: the weapon's name for a weapon id of the database,
    // "Environment", "Fall Damage" or "Suicide" for -1, -2, -3, and "" for anything else.
    static std::string causeText(const Zerk_GameInformation* game, int cause);

    void remapRefs(const RefRemap& remap) override;

private:
    struct Combatant {
        std::string name;
        int team = -1;
    };
    Combatant lookUp(Zerk_IngameMain* match, bool bot, int id) const;
    void addLine(bool killerBot, int killer, bool victimBot, int victim, const std::string& cause);
    // The killer's voice line, on the client that simulates the killer.
    void announceKill(Zerk_IngameMain& match, bool killerBot, int killer, bool victimBot,
                      int victim) const;
};

} // namespace Zerk
