/*
 * Keeps the player's friend names, asks the server about them and draws the friends panel. The
 * names live in a per-runtime record, loaded from the preference store at login and written back
 * after each add or remove. What the panel draws is something else: the menu's cachedFriendList,
 * which holds the states of the friends. A refresh therefore only sends a request, and the lines
 * change when OnUpdatedFriendList calls Redraw. Panel and entries never touch the record directly;
 * they go through the menu's friends module.
 */
#include "menu/Zerk_NetFriends.h"

#include "contracts/RuntimeRecord.h"
#include "match/NetworkObjects.h"
#include "menu/MenuWidgets.h"
#include "menu/Zerk_MainMenu.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsExtended.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace Zerk {

namespace {

constexpr const char* kFriendsKey = "netFriends";
// What one stored string may hold, in UTF-16 units.
constexpr size_t kMaxStoredUnits = 255;

// The friends module's methods are const and keep no state in the module, so the list belongs to
// the runtime instead.
struct FriendsRecord {
    std::vector<std::string> names;
};

// UTF-16 units of UTF-8 text: two for a character beyond the basic plane, one otherwise.
size_t utf16Units(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character that its lead byte has already counted.
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        // A lead byte of 0xF0 or above starts a four-byte character, which needs a surrogate pair.
        // A text of "a", "é" and one emoji is 1 + 2 + 4 = 7 bytes but counts 1 + 1 + 2 = 4 units.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

const std::vector<std::string>& Zerk_NetFriendsPrefs::myFriends(Runtime& runtime) {
    return runtimeRecord<FriendsRecord>(runtime).names;
}

void Zerk_NetFriendsPrefs::LoggedIn(Zerk_MainMenu& menu) const {
    auto& names = runtimeRecord<FriendsRecord>(menu.runtime()).names;
    PrefStore* prefs = menu.runtime().service<PrefStore>();
    // Replaces the whole list in memory, so names from an earlier login don't linger; without a
    // store the list starts empty.
    names = prefs ? PrefsExtended(*prefs).GetStringArray(kFriendsKey) : std::vector<std::string>{};
}

void Zerk_NetFriendsPrefs::RefreshFriendsList(Zerk_MainMenu& menu) const {
    const auto& names = myFriends(menu.runtime());
    NetworkObjects* net = NetworkObjects::of(menu.runtime());
    // No request is sent for an empty list or while there are no network objects.
    if (!names.empty() && net)
        net->client().findFriends(names);
}

void Zerk_NetFriendsPrefs::OnUpdatedFriendList(Zerk_MainMenu& menu) const {
    if (menu.friendsUI)
        menu.friendsUI->Redraw();
}

bool Zerk_NetFriendsPrefs::AddFriend(Zerk_MainMenu& menu, const std::string& name,
                                     std::string* why) const {
    // A name the store cannot hold would make every later save of the list fail.
    if (utf16Units(name) > kMaxStoredUnits) {
        menu.log().warning("[Friends] Not adding a friend name of {} characters (at most {})",
                           utf16Units(name), kMaxStoredUnits);
        // The reason is optional, so callers that only need the result may pass null.
        if (why)
            *why = "That name is too long.";
        return false;
    }
    // The name is appended before the refresh and the save because both read the list back from
    // the record.
    runtimeRecord<FriendsRecord>(menu.runtime()).names.push_back(name);
    RefreshFriendsList(menu);
    save(menu);
    return true;
}

void Zerk_NetFriendsPrefs::RemoveFriend(Zerk_MainMenu& menu, const std::string& name) const {
    auto& names = runtimeRecord<FriendsRecord>(menu.runtime()).names;
    // Only the first match is erased, so a name present twice remains once. An unknown name is
    // logged, and the refresh and save still run.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        menu.log().warning("Could not remove friend {}", name);
    else
        names.erase(found);
    RefreshFriendsList(menu);
    save(menu);
}

void Zerk_NetFriendsPrefs::save(Zerk_MainMenu& menu) const {
    PrefStore* prefs = menu.runtime().service<PrefStore>();
    // Without a store the list lasts only as long as the runtime's record.
    if (!prefs)
        return;
    if (!PrefsExtended(*prefs).SetStringArray(kFriendsKey, myFriends(menu.runtime())))
        menu.log().error("[Friends] Could not save the friends list");
}

bool Zerk_NetFriendsUIBase::AddFriend(const std::string& name, std::string* why) {
    // With no menu or no friends module this returns false and leaves the reason untouched.
    return mainMenu && mainMenu->friends && mainMenu->friends->AddFriend(*mainMenu, name, why);
}

void Zerk_NetFriendsUIBase::RemoveFriend(const std::string& name) {
    if (mainMenu && mainMenu->friends)
        mainMenu->friends->RemoveFriend(*mainMenu, name);
}

void Zerk_NetFriendsUIOwnMenu::remapRefs(const RefRemap& remap) {
    remap(mainMenu);
    remap(root);
    remap(friendEntryGo);
    remap(addFriendInputField);
    remap(messageText);
}

void Zerk_NetFriendsUIOwnMenu::start() {
    // The panel starts hidden until OpenMenu shows it.
    if (root)
        root->setActive(false);
}

void Zerk_NetFriendsUIOwnMenu::OpenMenu() {
    // Only requests fresh states. The Redraw further down shows the list cached so far, so the
    // panel has content before the answer comes.
    Refresh();
    if (mainMenu)
        mainMenu->ChangeMenuState(MenuState::main);
    if (messageText)
        messageText->setText("");
    Redraw();
    if (root)
        root->setActive(true);
    if (addFriendInputField)
        addFriendInputField->activate();
}

void Zerk_NetFriendsUIOwnMenu::CloseMenu() {
    if (root)
        root->setActive(false);
    if (mainMenu)
        mainMenu->ChangeMenuState(MenuState::main);
}

void Zerk_NetFriendsUIOwnMenu::Refresh() {
    if (mainMenu && mainMenu->friends)
        mainMenu->friends->RefreshFriendsList(*mainMenu);
}

void Zerk_NetFriendsUIOwnMenu::AddFriendButtonPress() {
    if (!addFriendInputField || isBlank(addFriendInputField->text()))
        return;
    std::string why;
    const bool added = AddFriend(addFriendInputField->text(), &why);
    // Success also writes here, which clears the message left by an earlier refusal.
    if (messageText)
        messageText->setText(added ? "" : why);
    // A refused name stays in the field so the player can correct it.
    if (added)
        addFriendInputField->setText("");
}

void Zerk_NetFriendsUIOwnMenu::Redraw() {
    // An entry whose Remove already destroyed its object tests false here and is skipped.
    for (const Ref<Zerk_NetFriendsUIEntry>& e : activeFriendEntries)
        if (e)
            runtime().destroy(e->object());
    // Cleared before the early return below, so no references to destroyed lines remain even when
    // nothing can be drawn.
    activeFriendEntries.clear();
    if (!mainMenu || !friendEntryTemplate || !friendEntryGo)
        return;
    for (const Net::FriendInfo& info : mainMenu->cachedFriendList) {
        SceneObject& o = runtime().instantiate(*friendEntryTemplate, friendEntryGo.get());
        o.transform().setLocalScale(glm::vec3(1));
        if (auto* entry = o.getComponent<Zerk_NetFriendsUIEntry>()) {
            entry->Setup(*mainMenu, info);
            activeFriendEntries.emplace_back(entry);
        }
    }
}

void Zerk_NetFriendsUIEntry::remapRefs(const RefRemap& remap) {
    remap(friendName);
    remap(friendRoom);
    remap(friendJoin);
    remap(friendDelete);
    remap(friendStateImage);
    remap(mainMenu);
}

void Zerk_NetFriendsUIEntry::Setup(Zerk_MainMenu& menu, const Net::FriendInfo& info) {
    mainMenu = Ref<Zerk_MainMenu>(&menu);
    myInfo = info;
    // All three must hold before a room is shown or can be joined; an online friend with an empty
    // room name counts as merely online.
    const bool inRoom = info.isOnline && info.isInRoom && !info.roomName.empty();
    if (friendName)
        friendName->setText(info.userId);
    if (friendRoom)
        friendRoom->setText(inRoom ? info.roomName : info.isOnline ? "Online" : "Offline");
    // Switches the button's whole object, so the join button disappears unless there is a room to
    // join.
    if (friendJoin)
        friendJoin->object().setActive(inRoom);
    if (friendStateImage)
        friendStateImage->color = !info.isOnline ? Color{0.8f, 0.2f, 0.2f, 1}
                                  : inRoom       ? Color{0.2f, 0.75f, 0.3f, 1}
                                                 : Color{0.25f, 0.45f, 0.9f, 1};
    Ref<Zerk_NetFriendsUIEntry> self(this);
    if (friendJoin)
        friendJoin->onClick.subscribe([self] {
            if (self)
                self->Join();
        });
    if (friendDelete)
        friendDelete->onClick.subscribe([self] {
            if (self)
                self->Remove();
        });
}

void Zerk_NetFriendsUIEntry::Join() {
    // Repeats the test made in Setup, so a direct call is refused as well.
    if (!mainMenu || !myInfo.isOnline || !myInfo.isInRoom || myInfo.roomName.empty())
        return;
    // A listed room with a password asks for it first, as from the room browser.
    const auto listed = mainMenu->cachedRoomList.find(myInfo.roomName);
    // A room missing from the cached list has no RoomInfo to pass on, so it is joined by name with
    // the default empty password.
    if (listed != mainMenu->cachedRoomList.end())
        mainMenu->JoinRoom(listed->second);
    else
        mainMenu->JoinRoom(myInfo.roomName);
}

void Zerk_NetFriendsUIEntry::Remove() {
    if (mainMenu && mainMenu->friendsUI)
        mainMenu->friendsUI->RemoveFriend(myInfo.userId);
    // Destroying the object comes last because the removal above still reads myInfo. The line goes
    // at once, without waiting for a Redraw.
    runtime().destroy(object());
}

} // namespace Zerk
