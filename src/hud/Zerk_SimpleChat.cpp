/*
 * Turns chat messages and room events into coloured lines, and key presses into outgoing messages.
 * Incoming text ends in addLine, which creates the line object and stamps the time that fade works
 * from. Typing runs from readKeys through open, sendTyped and close, all of which set isChatOpen;
 * RedrawChat then applies that flag to the input field and the cursor. The flag has to change
 * before RedrawChat is called, because RedrawChat reads it and takes no argument. Each frame
 * handles keys first and fading second.
 */
#include "hud/Zerk_SimpleChat.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_GameModeBase.h"
#include "match/ChatSending.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiInput.h"

#include <algorithm>

namespace Zerk {

namespace {

// An empty string counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of non-ASCII text can
// be where char is signed.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

void setAlpha(const Ref<CanvasGroup>& group, float alpha) {
    if (group)
        group->setAlpha(alpha);
}

} // namespace

void Zerk_SimpleChatEntry::Setup(const std::string& content) {
    if (txt)
        txt->setText(content);
}

void Zerk_SimpleChatEntry::remapRefs(const RefRemap& remap) {
    remap(txt);
}

void Zerk_SimpleChat::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(chatAlpha);
    remap(chatScrollAlpha);
    remap(messageAlpha);
    remap(chatPlaceholder);
    remap(chatInput);
    remap(chatEntryGo);
    remap(chatScroll);
}

// ---- lines

void Zerk_SimpleChat::addLine(const std::string& text) {
    // Stamped before the early return below, so the message layer lights up even when no line
    // object can be made.
    lastMessageReceived = time().now();
    // A limit below 1 turns trimming off. The test also keeps a negative limit from becoming a
    // huge number in the cast to size_t.
    if (maxNumberOfActiveChatEntries >= 1 &&
        activeChatEntries.size() > static_cast<size_t>(maxNumberOfActiveChatEntries)) {
        if (SceneObject* oldest = activeChatEntries.front().get())
            runtime().destroy(*oldest);
        activeChatEntries.erase(activeChatEntries.begin());
    }
    if (!chatEntryTemplate || !chatEntryGo)
        return;
    SceneObject& line = runtime().instantiate(*chatEntryTemplate, &chatEntryGo->object());
    line.transform().setLocalScale(glm::vec3(1));
    if (auto* entry = line.getComponent<Zerk_SimpleChatEntry>())
        entry->Setup(text);
    activeChatEntries.emplace_back(line);
    // The layout is rebuilt before the scroll position is set, so that the position applies to a
    // content height that already includes the new line.
    forceRebuildLayout(*chatEntryGo);
    if (chatScroll)
        chatScroll->setVerticalScrollbarValue(0);
}

// The order of the tests decides the colour. Without a team mode or a team property the name is
// white, which also guards the reads of *team below. A team message (type 1) then takes
// teamOnlyColor ahead of the sender's own team colour, and a team number other than 0 or 1 falls
// back to white.
Color Zerk_SimpleChat::nameColor(const Net::Player& sender, int type) const {
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
    auto team = Zerk_NetPlayerExtensions::intProperty(sender, PlayerKeys::team);
    if (!mode || !mode->isTeamGameMode || !team)
        return Colors::white;
    if (type == 1)
        return teamOnlyColor;
    if (*team == 0)
        return teamOneColor;
    if (*team == 1)
        return teamTwoColor;
    return Colors::white;
}

// The text is clamped before it is escaped, so the limit applies to what was typed and the cut
// cannot fall inside an escape sequence.
void Zerk_SimpleChat::DisplayChatMessage(const Net::Player& sender, const std::string& message,
                                         int type) {
    addLine(colorTagged(nameColor(sender, type), sender.nickname) + ": " +
            escapeRichText(clampChatText(message)));
}

// The name is escaped but what is appended as it stands, so callers pass fixed wording that starts
// with its own space, as in " joined".
void Zerk_SimpleChat::serverLine(const std::string& name, const char* what) {
    addLine(colorTagged(serverMessageColor, "Server: ") + escapeRichText(name) + what);
}

void Zerk_SimpleChat::PlayerJoined(const Net::Player& player) {
    serverLine(player.nickname, " joined");
}

void Zerk_SimpleChat::PlayerLeft(const Net::Player& player) {
    serverLine(player.nickname, " left");
}

void Zerk_SimpleChat::BotJoined(const std::string& botName) {
    serverLine(botName, " joined");
}

void Zerk_SimpleChat::BotLeft(const std::string& botName) {
    serverLine(botName, " left");
}

void Zerk_SimpleChat::MasterClientSwitched(const Net::Player& player) {
    serverLine(player.nickname, " is the new master client");
}

// ---- input

void Zerk_SimpleChat::start() {
    if (!main)
        main = Ref<Zerk_IngameMain>(runtime().findObjectOfType<Zerk_IngameMain>());
}

// An open pause menu stops the chat keys but not the fading, so lines still disappear on time
// behind it.
void Zerk_SimpleChat::update() {
    if (!Zerk_IngameMain::isPauseMenuOpen(runtime()))
        readKeys();
    fade();
}

void Zerk_SimpleChat::readKeys() {
    const Input* input = runtime().service<Input>();
    if (!input)
        return;
    const bool enter = input->keyDown(Key::Return) || input->keyDown(Key::KeypadEnter);
    // Returning here keeps one press of Enter from doing two things: the press that opens the chat
    // does not go on to the sending branch in the same frame.
    if (!isChatOpen) {
        if (enter)
            open(0);
        else if (input->keyDown(Key::Y))
            open(1);
        return;
    }
    if (enter) {
        sendTyped();
        if (UiInput* ui = findUiInput(*this))
            ui->clearSelection();
        RedrawChat();
    } else if (input->keyDown(Key::Escape)) {
        close();
        RedrawChat();
    }
}

void Zerk_SimpleChat::open(int type) {
    messageType = type;
    // Asking for a team message outside a team mode still stores type 1; just the placeholder
    // falls back to "Say to all".
    const bool team = type == 1 && main && main->currentGameModeBehaviour &&
                      main->currentGameModeBehaviour->isTeamGameMode;
    if (chatPlaceholder)
        chatPlaceholder->setText(team ? "Say to team" : "Say to all");
    if (chatInput)
        chatInput->setText("");
    isChatOpen = true;
    RedrawChat();
    if (main && main->autoSpawnSystem)
        main->autoSpawnSystem->Interruption();
}

// Sends what is typed (unless it is blank), clears the field and closes the input.
void Zerk_SimpleChat::sendTyped() {
    if (chatInput && !isBlank(chatInput->text())) {
        // Sending needs the match's client. Without a match controller the text is dropped, yet
        // the field is still cleared and the chat still closes.
        if (main)
            SendChatMessage(main->client(), chatInput->text(), messageType);
        chatInput->setText("");
    }
    close();
}

// Both times restart here, so the frame and the lines begin their fade from the moment of closing,
// even if the last message is long past.
void Zerk_SimpleChat::close() {
    lastChatOpen = lastMessageReceived = time().now();
    isChatOpen = false;
}

// The early return matters: closing an already closed chat would restart both fade times and bring
// the faded window back.
void Zerk_SimpleChat::closeFromOutside() {
    if (!isChatOpen)
        return;
    close();
    RedrawChat();
}

void Zerk_SimpleChat::SendMessageButton() {
    sendTyped();
    RedrawChat();
}

void Zerk_SimpleChat::RedrawChat() {
    // The input row is there only while the chat is open: once a message is sent the window's
    // frame and lines fade out, but nothing looks as if it still waited for typing.
    if (chatInput)
        chatInput->object().setActive(isChatOpen);
    if (isChatOpen) {
        if (chatInput) {
            chatInput->select();
            chatInput->activate();
        }
        ZerkScreen::setLockCursor(runtime(), false);
        return;
    }
    if (chatInput)
        chatInput->deactivate();
    // The cursor is locked again just when there is a player to control and no pause menu that
    // needs the pointer.
    ZerkScreen::setLockCursor(runtime(), main && main->myPlayer &&
                                             !Zerk_IngameMain::isPauseMenuOpen(runtime()));
}

// Alpha is the number of seconds left, clamped to 0..1, so a layer stays solid until its last
// second. With fadeOutTimeNormal 4 and the chat closed at time 10, the window has alpha 1 at 12,
// 0.5 at 13.5 and 0 from 14. The starting times of -100 keep everything hidden until something
// happens.
void Zerk_SimpleChat::fade() {
    if (isChatOpen) {
        setAlpha(chatAlpha, 1);
        setAlpha(chatScrollAlpha, 1);
        setAlpha(messageAlpha, 1);
        return;
    }
    const double now = time().now();
    const auto window =
        static_cast<float>(std::clamp(lastChatOpen + fadeOutTimeNormal - now, 0.0, 1.0));
    setAlpha(chatAlpha, window);
    setAlpha(chatScrollAlpha, window);
    setAlpha(messageAlpha, static_cast<float>(std::clamp(
                               lastMessageReceived + fadeOutTimeMessages - now, 0.0, 1.0)));
}

} // namespace Zerk
