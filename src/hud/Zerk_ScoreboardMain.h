#pragma once

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_ScoreboardBase.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace Zerk {

class Image;
class RectTransform;
class SceneObject;
class Text;
class Zerk_IngameMain;

// One collected row of the board: a room player or a bot.
struct Zerk_ScoreboardHelper {
    std::string name;
    int actor = 0; // 0 for a bot
    int team = kNoTeam;
    int kills = 0;
    int deaths = 0;
    int ping = 0;
    // The player of this client: the row that is marked.
    bool isLocal = false;
    // Filled in by the current redraw; rows of players and bots that are gone are not.
    bool used = false;
};

// One displayed row.
class Zerk_ScoreboardUIEntry : public Cloneable<Zerk_ScoreboardUIEntry> {
public:
    Ref<Text> nameText;
    Ref<Text> kills;
    Ref<Text> score;
    Ref<Text> deaths;
    Ref<Text> ping;
    // Shown on the row of the player of this client only (optional).
    Ref<Image> ownRowMark;
    // The voice column (optional): "talking" while the player's voice is heard, "muted" for a
    // player this client muted; a click on it mutes or unmutes that player.
    Ref<Text> voice;
    // Whose voice the row shows; 0 for a bot.
    int actor = 0;
    // Holds a row in the current redraw.
    bool used = false;

    // Shows the row with its numbers; the score is kills times the points of a kill.
    void Fill(const Zerk_ScoreboardHelper& row, int pointsPerKill);
    void ToggleMute();

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;

private:
    void showVoice();
    void hookMuteButton();
    bool muteHooked_ = false;
};

// The table of every player and bot, shown while the Tab key (or the touch button) is held: one
// list in free-for-all modes, one list per team in team modes, most kills first. It reads the
// room's player properties and the bot manager's records and sends nothing.
class Zerk_ScoreboardMain : public Cloneable<Zerk_ScoreboardMain, Zerk_ScoreboardBase> {
public:
    // Left empty, the scene's match controller.
    Ref<Zerk_IngameMain> main;
    // Shown exactly while the board is open; must not be this object, which keeps watching the key.
    Ref<SceneObject> scoreboardRoot;
    Ref<SceneObject> teamGameModeRoot;
    Ref<RectTransform> teamOneEntriesGo;
    Ref<RectTransform> teamTwoEntriesGo;
    TemplateRef teamRowTemplate;
    std::vector<Ref<Zerk_ScoreboardUIEntry>> activeEntriesTeamOne;
    std::vector<Ref<Zerk_ScoreboardUIEntry>> activeEntriesTeamTwo;
    Ref<SceneObject> nonTeamGameModeRoot;
    Ref<RectTransform> entriesGo;
    TemplateRef entryTemplate;
    std::vector<Ref<Zerk_ScoreboardUIEntry>> activeEntries;
    // Seconds between refreshes while open.
    float redrawFrequency = 1;
    // Game time at which the next refresh is due.
    double lastRedraw = 0;
    bool canUseScoreboard = false;
    std::vector<Zerk_ScoreboardHelper> rt_ScoreboardEntries;
    // An on-screen button of the binding table that holds the board open like Tab, for touch
    // devices; empty for none.
    std::string touchButton;

    void Enable() override;
    void Disable() override;
    // Collects the rows afresh and shows or hides the board as isOpen says.
    void Redraw();

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void update() override;

private:
    void collect(Zerk_IngameMain& match);
    // The next free row of a list, created from the template under the parent when none is.
    Zerk_ScoreboardUIEntry* nextRow(std::vector<Ref<Zerk_ScoreboardUIEntry>>& rows, size_t& used,
                                    const TemplateRef& tpl, const Ref<RectTransform>& parent);
};

} // namespace Zerk
