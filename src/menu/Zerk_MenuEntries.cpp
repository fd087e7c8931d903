/*
 * Fills the menu's repeated lines and its player panel from the game's data, and sends clicks on
 * the lines back to the main menu. Setup gives a region or room line its menu, writes its labels
 * and hooks its button. A region line then keeps polling the menu and the settings for its ping
 * and selected mark, whereas a room line shows what was true when it was set up. The player panel
 * is filled once per Initialize call from the settings and the optional leveling module.
 */
#include "menu/Zerk_MenuEntries.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/NetworkObjects.h"
#include "menu/MenuWidgets.h"
#include "menu/Zerk_MainMenu.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Binds the object's button, when it has one, to `action` on this component while it lives.
template <class C, class F>
void onClick(C& component, F action) {
    // The template keyword is required because C is a dependent type; without it the < would parse
    // as a comparison.
    Button* button = component.template getComponent<Button>();
    if (!button)
        return;
    Ref<C> self(&component);
    button->onClick.subscribe([self, action] {
        if (self)
            action(*self);
    });
}

} // namespace

void Zerk_RegionEntry::remapRefs(const RefRemap& remap) {
    remap(regionName);
    remap(regionServer);
    remap(regionPing);
    remap(selectedMark);
    remap(mm);
}

void Zerk_RegionEntry::Setup(Zerk_MainMenu& menu, int id) {
    mm = Ref<Zerk_MainMenu>(&menu);
    // The id is an index into the menu's allRegions. One out of range, or an empty slot, stops
    // Setup before any label or click handler is set: with 3 regions, id 2 is used and id 3 is
    // not. The menu must already have its gameInformation, which is read without a test.
    myId = id;
    const auto& regions = menu.gameInformation->allRegions;
    const Zerk_RegionInformation* region = id >= 0 && id < static_cast<int>(regions.size())
                                               ? regions[static_cast<size_t>(id)].get()
                                               : nullptr;
    if (!region)
        return;
    // The token, not the index, is the key that update uses for both the measured pings and the
    // selected region.
    token_ = region->token;
    setText(regionName, region->regionName);
    setText(regionServer, region->serverLocation);
    transform().setLocalScale(glm::vec3(1));
    onClick(*this, [](Zerk_RegionEntry& e) {
        if (e.mm)
            e.mm->ChangeRegion(e.myId);
    });
    // Fills in the ping and the mark at once, so the line doesn't show the template's content
    // until its next update.
    update();
}

void Zerk_RegionEntry::update() {
    if (!mm)
        return;
    const auto& pings = mm->regionPings();
    // A region not yet measured has no key in the map and shows "-"; a measured value of 42 shows
    // "42 ms".
    const auto measured = pings.find(token_);
    setText(regionPing, measured == pings.end() ? "-" : fmt::format("{} ms", measured->second));
    // Compared with the settings on every update, so when the choice changes each line corrects
    // its own mark and nobody has to tell the old line.
    if (selectedMark)
        selectedMark->setEnabled(Zerk_GameSettings::of(runtime()).selectedRegion == token_);
}

void Zerk_ServerBrowserEntry::remapRefs(const RefRemap& remap) {
    // The list holds addresses so that remap changes the fields themselves; a list of Ref values
    // would hand it const copies.
    for (Ref<Text>* t : {&serverName, &mapName, &gameModeName, &players, &ping, &password})
        remap(*t);
    remap(mm);
}

void Zerk_ServerBrowserEntry::Setup(Zerk_MainMenu& menu, const Net::RoomInfo& room) {
    mm = Ref<Zerk_MainMenu>(&menu);
    myRoom = room;
    const RoomListing listing = describeRoom(*menu.gameInformation, room);
    setText(serverName, listing.name);
    setText(gameModeName, listing.gameMode);
    setText(mapName, listing.map);
    setText(players, listing.players);
    const NetworkObjects* net = NetworkObjects::of(runtime());
    // This is the client's own current round trip, not one measured per room, and it stays as
    // written because this line has no update.
    setText(ping, net ? fmt::format("{} ms", net->client().ping()) : "");
    setText(password, listing.locked ? "Yes" : "No");
    onClick(*this, [](Zerk_ServerBrowserEntry& e) { e.Join(); });
}

std::string Zerk_ServerBrowserEntry::describe() const {
    std::string line;
    for (const Ref<Text>* t : {&serverName, &mapName, &gameModeName, &players, &ping, &password})
        line += (line.empty() ? "" : " | ") + (*t ? (*t)->text() : std::string());
    return line;
}

void Zerk_ServerBrowserEntry::Join() {
    if (mm)
        mm->JoinRoom(myRoom);
}

void Zerk_MenuDefaultPlayerState::remapRefs(const RefRemap& remap) {
    remap(username);
    remap(rank);
    remap(levelUpFill);
    remap(levelUpPercentage);
    remap(levelText);
}

void Zerk_MenuDefaultPlayerState::Initialize(Zerk_MainMenu& main) {
    setText(username, Zerk_GameSettings::of(runtime()).userName);
    const Zerk_LevelingBase* leveling =
        main.gameInformation ? main.gameInformation->leveling.get() : nullptr;
    // Without a leveling module there are no levels to show.
    for (Component* c : std::initializer_list<Component*>{rank.get(), levelUpFill.get(),
                                                          levelUpPercentage.get(), levelText.get()})
        if (c)
            c->setEnabled(leveling != nullptr);
    if (!leveling)
        return;
    // The module is initialized before its level and progress are read.
    leveling->Initialize(runtime());
    const int level = leveling->GetLevel(runtime());
    const float progress = leveling->GetPercentageToNextLevel(runtime());
    if (rank) {
        rank->sprite = leveling->levelIcon(level);
        // Narrows the enabling done by the loop above: a level without an icon hides the image.
        rank->setEnabled(!rank->sprite.empty());
    }
    if (levelUpFill)
        levelUpFill->setFillAmount(progress);
    // Progress is a fraction, rounded to the nearest whole percent: 0.256 shows as "26%".
    setText(levelUpPercentage, fmt::format("{}%", static_cast<int>(std::lround(progress * 100))));
    setText(levelText, fmt::format("Level {}", level));
}

} // namespace Zerk
