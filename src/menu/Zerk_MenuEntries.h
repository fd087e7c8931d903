#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

namespace Zerk {

class Image;
class Text;
class Zerk_MainMenu;

// One line of the region list: the region's name and place, the round trip this client last
// measured to it, and whether it is the chosen one. A click chooses it.
class Zerk_RegionEntry : public Cloneable<Zerk_RegionEntry> {
public:
    Ref<Text> regionName;
    Ref<Text> regionServer;
    Ref<Text> regionPing;
    Ref<Image> selectedMark;
    Ref<Zerk_MainMenu> mm;
    int myId = 0;

    void Setup(Zerk_MainMenu& menu, int id);
    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;

private:
    std::string token_;
};

// One line of the room browser. A click joins the room, asking first for its password when it
// has one.
class Zerk_ServerBrowserEntry : public Cloneable<Zerk_ServerBrowserEntry> {
public:
    Ref<Text> serverName;
    Ref<Text> mapName;
    Ref<Text> gameModeName;
    Ref<Text> players;
    Ref<Text> ping;
    Ref<Text> password;
    Ref<Zerk_MainMenu> mm;
    Net::RoomInfo myRoom;

    void Setup(Zerk_MainMenu& menu, const Net::RoomInfo& room);
    void Join();
    // The line as it reads: "name | map | mode | players | ping | password".
    std::string describe() const;
    void remapRefs(const RefRemap& remap) override;
};

// The small panel with the player's name and level.
class Zerk_MenuPlayerStateBase : public Component {
public:
    virtual void Initialize(Zerk_MainMenu& main) = 0;
};

class Zerk_MenuDefaultPlayerState
    : public Cloneable<Zerk_MenuDefaultPlayerState, Zerk_MenuPlayerStateBase> {
public:
    Ref<Text> username;
    Ref<Image> rank;
    Ref<Image> levelUpFill;
    Ref<Text> levelUpPercentage;
    // "Level N".
    Ref<Text> levelText;

    void Initialize(Zerk_MainMenu& main) override;
    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
