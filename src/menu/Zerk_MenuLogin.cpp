/*
 * Supplies the player's name to the menu, by asking once and then reusing the answer. BeginLogin
 * either reports the recorded name at once or shows the panel with a suggested one, and
 * RequestLogin accepts what was typed. Both end in OnLoggedIn, so its owner must set that before
 * calling BeginLogin to hear of a repeat login.
 */
#include "menu/Zerk_MenuLogin.h"

#include "contracts/RuntimeRecord.h"
#include "menu/MenuWidgets.h"
#include "menu/Zerk_MainMenu.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/InputField.h"

#include <fmt/format.h>

namespace Zerk {

namespace {

// The profile's last name, offered at the next start.
constexpr const char* kNameKey = "userName";

// Kept per runtime and not in the component, so it outlives the menu scene.
struct LoginRecord {
    bool loggedIn = false;
    std::string name;
};

} // namespace

bool Zerk_LoginSimple::alreadyLoggedIn(Runtime& runtime) {
    return runtimeRecord<LoginRecord>(runtime).loggedIn;
}

const std::string& Zerk_LoginSimple::alreadyLoggedInName(Runtime& runtime) {
    return runtimeRecord<LoginRecord>(runtime).name;
}

void Zerk_LoginSimple::remapRefs(const RefRemap& remap) {
    remap(loginRoot);
    remap(userNameField);
    remap(mainMenu);
}

void Zerk_LoginSimple::BeginLogin() {
    LoginRecord& record = runtimeRecord<LoginRecord>(runtime());
    if (record.loggedIn) {
        if (userNameField)
            userNameField->setText(record.name);
        log().info("Already logged in");
        if (loginRoot)
            loginRoot->setActive(false);
        if (OnLoggedIn)
            OnLoggedIn(record.name);
        return;
    }
    if (mainMenu)
        mainMenu->ChangeMenuState(MenuState::closed);
    if (loginRoot)
        loginRoot->setActive(true);
    PrefStore* prefs = runtime().service<PrefStore>();
    std::string offered = prefs ? prefs->getString(kNameKey) : "";
    // With no stored name the suggestion looks like "Guest(37)".
    if (offered.empty())
        offered = fmt::format("Guest({})", random().range(1, 1000));
    if (userNameField) {
        userNameField->setText(offered);
        userNameField->activate();
    }
}

void Zerk_LoginSimple::RequestLogin() {
    const std::string name = userNameField ? userNameField->text() : "";
    // A blank name leaves the panel open and nothing recorded.
    if (isBlank(name))
        return;
    log().info("Successfully logged in as {}", name);
    if (loginRoot)
        loginRoot->setActive(false);
    LoginRecord& record = runtimeRecord<LoginRecord>(runtime());
    // Recorded before the callback, so code run by OnLoggedIn already finds alreadyLoggedIn true.
    record.loggedIn = true;
    record.name = name;
    // Without a store the login still succeeds; the name just isn't offered at the next start.
    if (PrefStore* prefs = runtime().service<PrefStore>())
        prefs->setString(kNameKey, name);
    if (OnLoggedIn)
        OnLoggedIn(name);
}

} // namespace Zerk
