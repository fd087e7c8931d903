#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>

namespace Zerk {

class InputField;
class SceneObject;
class Zerk_MainMenu;

// How the menu learns the player's name. A name only: nothing here proves who anyone is.
class Zerk_MenuLogin : public Component {
public:
    std::function<void(const std::string&)> OnLoggedIn;

    virtual void BeginLogin() = 0;
};

// The name field and its button. The first login of a client asks for the name (offering the
// one this profile used last, else "Guest(N)"); every later visit of the menu logs in at once
// with the same name.
class Zerk_LoginSimple : public Cloneable<Zerk_LoginSimple, Zerk_MenuLogin> {
public:
    Ref<SceneObject> loginRoot;
    Ref<InputField> userNameField;
    Ref<Zerk_MainMenu> mainMenu;

    void BeginLogin() override;
    // The login button: nothing for an empty or blank name.
    void RequestLogin();

    // Whether this client has logged in, and as whom (kept across scene changes).
    static bool alreadyLoggedIn(Runtime& runtime);
    static const std::string& alreadyLoggedInName(Runtime& runtime);

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
