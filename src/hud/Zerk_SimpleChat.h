#pragma once

#include "contracts/Zerk_ChatBase.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"

#include <string>
#include <vector>

namespace Zerk {

class CanvasGroup;
class InputField;
class RectTransform;
class ScrollRect;
class SceneObject;
class Text;
class Zerk_IngameMain;

// One line of the chat window.
class Zerk_SimpleChatEntry : public Cloneable<Zerk_SimpleChatEntry> {
public:
    Ref<Text> txt;

    void Setup(const std::string& content);
    void remapRefs(const RefRemap& remap) override;
};

// The chat window: a scrolling list of lines, an input field opened with Enter (to everyone) or
// Y (to the team) and closed with Enter (sends) or Escape, and three layers that fade out after
// the last line and after the input closed. Names and texts of other players are escaped before
// they go inside the window's colour tags.
class Zerk_SimpleChat : public Cloneable<Zerk_SimpleChat, Zerk_ChatBase> {
public:
    // The match controller; found in the scene when left empty (a window placed from a template).
    Ref<Zerk_IngameMain> main;
    // Target of the message being typed: 0 everyone, 1 own team.
    int messageType = 0;
    bool isChatOpen = false;
    double lastMessageReceived = -100;
    double lastChatOpen = -100;
    std::vector<Ref<SceneObject>> activeChatEntries;
    Ref<CanvasGroup> chatAlpha;
    Ref<CanvasGroup> chatScrollAlpha;
    Ref<CanvasGroup> messageAlpha;
    Ref<Text> chatPlaceholder;
    Ref<InputField> chatInput;
    TemplateRef chatEntryTemplate;
    Ref<RectTransform> chatEntryGo;
    Ref<ScrollRect> chatScroll;
    float fadeOutTimeNormal = 4;
    float fadeOutTimeMessages = 8;
    int maxNumberOfActiveChatEntries = 32;
    Color serverMessageColor = Colors::white;
    Color teamOneColor{0, 0, 1, 1};
    Color teamTwoColor{1, 0, 0, 1};
    Color teamOnlyColor{1, 0.92156863f, 0.015686275f, 1};

    void DisplayChatMessage(const Net::Player& sender, const std::string& message,
                            int type) override;
    void PlayerLeft(const Net::Player& player) override;
    void PlayerJoined(const Net::Player& player) override;
    void BotLeft(const std::string& botName) override;
    void BotJoined(const std::string& botName) override;
    void MasterClientSwitched(const Net::Player& player) override;
    void PauseMenuOpened() override { closeFromOutside(); }
    void PauseMenuClosed() override { closeFromOutside(); }

    // For an on-screen send button.
    void SendMessageButton();
    // Applies the open or closed state to the input focus and the cursor lock.
    void RedrawChat();

    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
    void update() override;

private:
    void readKeys();
    void open(int type);
    void sendTyped();
    void close();
    void closeFromOutside();
    void fade();
    void addLine(const std::string& text);
    void serverLine(const std::string& name, const char* what);
    Color nameColor(const Net::Player& sender, int type) const;
};

} // namespace Zerk
