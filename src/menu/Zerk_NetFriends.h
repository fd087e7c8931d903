#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <string>
#include <vector>

namespace Zerk {

class Button;
class Image;
class InputField;
class SceneObject;
class Text;
class Zerk_MainMenu;

// The friends list's logic: which names the player keeps, and asking the service about them.
// Friends are named by the name they log in with: the service's user id is the login name.
class Zerk_NetFriendsBase : public ModuleAsset {
public:
    virtual void LoggedIn(Zerk_MainMenu& mainMenu) const = 0;
    virtual void RefreshFriendsList(Zerk_MainMenu& mainMenu) const = 0;
    virtual void OnUpdatedFriendList(Zerk_MainMenu& mainMenu) const = 0;
    // False (with the reason in `why`) when the name was not added.
    virtual bool AddFriend(Zerk_MainMenu& mainMenu, const std::string& friendToAdd,
                           std::string* why = nullptr) const = 0;
    virtual void RemoveFriend(Zerk_MainMenu& mainMenu, const std::string& friendToRemove) const = 0;
};

// The list in the preference store under "netFriends" (a string array), in the order added.
class Zerk_NetFriendsPrefs : public Zerk_NetFriendsBase {
public:
    void LoggedIn(Zerk_MainMenu& mainMenu) const override;
    void RefreshFriendsList(Zerk_MainMenu& mainMenu) const override;
    void OnUpdatedFriendList(Zerk_MainMenu& mainMenu) const override;
    bool AddFriend(Zerk_MainMenu& mainMenu, const std::string& friendToAdd,
                   std::string* why = nullptr) const override;
    void RemoveFriend(Zerk_MainMenu& mainMenu, const std::string& friendToRemove) const override;

    // The client's list as it stands.
    static const std::vector<std::string>& myFriends(Runtime& runtime);

private:
    void save(Zerk_MainMenu& mainMenu) const;
};

// The friends panel.
class Zerk_NetFriendsUIBase : public Component {
public:
    Ref<Zerk_MainMenu> mainMenu;

    virtual void Redraw() = 0;
    virtual bool AddFriend(const std::string& friendToAdd, std::string* why = nullptr);
    virtual void RemoveFriend(const std::string& friendToRemove);
};

class Zerk_NetFriendsUIEntry;

class Zerk_NetFriendsUIOwnMenu : public Cloneable<Zerk_NetFriendsUIOwnMenu, Zerk_NetFriendsUIBase> {
public:
    Ref<SceneObject> root;
    std::vector<Ref<Zerk_NetFriendsUIEntry>> activeFriendEntries;
    TemplateRef friendEntryTemplate;
    Ref<SceneObject> friendEntryGo;
    Ref<InputField> addFriendInputField;
    Ref<Text> messageText; // why a name was not added

    void OpenMenu();
    void CloseMenu();
    void AddFriendButtonPress();
    void Refresh();
    void Redraw() override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
};

// One friend: name, state colour (red offline, blue online, green in a room), the room, and the
// join and remove buttons.
class Zerk_NetFriendsUIEntry : public Cloneable<Zerk_NetFriendsUIEntry> {
public:
    Ref<Text> friendName;
    Ref<Text> friendRoom;
    Ref<Button> friendJoin;
    Ref<Button> friendDelete;
    Ref<Image> friendStateImage;
    Net::FriendInfo myInfo;
    Ref<Zerk_MainMenu> mainMenu;

    void Setup(Zerk_MainMenu& menu, const Net::FriendInfo& info);
    void Join();
    void Remove();

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
