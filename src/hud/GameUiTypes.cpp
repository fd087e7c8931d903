/*
 * Describes the chat and voting components to the type registry, so that content can refer to them
 * and their settings by name. A component call ties a type name to a C++ class, and the chained
 * field calls tie each field name to a member pointer. The chat and voting parts are separate
 * helpers, run one after the other by the single public function.
 */
#include "hud/GameUiTypes.h"

#include "hud/Zerk_SimpleChat.h"
#include "hud/Zerk_VotingUIDefault.h"
#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

namespace {

// The compiler checks the member pointers but not the strings, so a misspelt field name still
// builds. Renaming a member leaves content alone as long as its string stays the same.
void registerChat(TypeRegistry& r) {
    r.component<Zerk_SimpleChatEntry>("Zerk_SimpleChatEntry")
        .field("txt", &Zerk_SimpleChatEntry::txt);
    using C = Zerk_SimpleChat;
    // The second template argument records Zerk_ChatBase as the base type, so the chat is known as
    // one of that kind and not only under its own name.
    r.component<C, Zerk_ChatBase>("Zerk_SimpleChat")
        .field("main", &C::main)
        .field("chatAlpha", &C::chatAlpha)
        .field("chatScrollAlpha", &C::chatScrollAlpha)
        .field("messageAlpha", &C::messageAlpha)
        .field("chatPlaceholder", &C::chatPlaceholder)
        .field("chatInput", &C::chatInput)
        .field("chatEntryTemplate", &C::chatEntryTemplate)
        .field("chatEntryGo", &C::chatEntryGo)
        .field("chatScroll", &C::chatScroll)
        .field("fadeOutTimeNormal", &C::fadeOutTimeNormal)
        .field("fadeOutTimeMessages", &C::fadeOutTimeMessages)
        .field("maxNumberOfActiveChatEntries", &C::maxNumberOfActiveChatEntries)
        .field("serverMessageColor", &C::serverMessageColor)
        .field("teamOneColor", &C::teamOneColor)
        .field("teamTwoColor", &C::teamTwoColor)
        .field("teamOnlyColor", &C::teamOnlyColor);
}

void registerVoting(TypeRegistry& r) {
    r.component<Zerk_VotingSelectionEntry>("Zerk_VotingSelectionEntry")
        .field("text", &Zerk_VotingSelectionEntry::text)
        .field("btn", &Zerk_VotingSelectionEntry::btn);
    using V = Zerk_VotingUIDefault;
    r.component<V, Zerk_VotingUIBase>("Zerk_VotingUIDefault")
        .field("main", &V::main)
        .field("voteMenuRoot", &V::voteMenuRoot)
        .field("voteMenuCategorySelection", &V::voteMenuCategorySelection)
        .field("voteMenuSelection", &V::voteMenuSelection)
        .field("voteMenuSelectionTemplate", &V::voteMenuSelectionTemplate)
        .field("voteMenuSelectionGO", &V::voteMenuSelectionGO)
        .field("voteMenuSelectionBack", &V::voteMenuSelectionBack)
        .field("voteMenuGameMode", &V::voteMenuGameMode)
        .field("votingCooldown", &V::votingCooldown)
        .field("mrvRoot", &V::mrvRoot)
        .field("voteStartedBy", &V::voteStartedBy)
        .field("voteDescription", &V::voteDescription)
        .field("voteOwn", &V::voteOwn)
        .field("yesVotes", &V::yesVotes)
        .field("noVotes", &V::noVotes);
    using B = Zerk_VotingUIButton;
    // Actions are matched by name, so reordering the enumerators does not disturb content, but a
    // new action needs an entry here before content can name it. The names are registered ahead of
    // the button, whose action field uses them.
    r.enumeration<B::Action>("VotingUIButtonAction",
                             {{"KickPlayer", B::Action::KickPlayer},
                              {"ChangeMap", B::Action::ChangeMap},
                              {"ChangeGameMode", B::Action::ChangeGameMode},
                              {"BackToCategory", B::Action::BackToCategory},
                              {"BackToPauseMenu", B::Action::BackToPauseMenu},
                              {"CloseVotingMenu", B::Action::CloseVotingMenu}});
    r.component<B>("Zerk_VotingUIButton").field("menu", &B::menu).field("action", &B::action);
}

} // namespace

void registerGameUiTypes(TypeRegistry& registry) {
    registerChat(registry);
    registerVoting(registry);
}

} // namespace Zerk
