/*
 * Runs one client's session with the room service: the connection, the lobby, the room with its
 * players and views, remote calls, events and view states. dispatch() polls the link, receive()
 * queues what arrived in inbox_, and apply() then handles the messages in order, changing the room
 * and calling the listeners. In the other direction the public calls encode through send() into
 * outbox_, which sendOutgoing() flushes at the send rate. state_ decides which requests are
 * allowed, and most of them only queue a message: the change itself comes with the server's
 * answer. A service spread over several servers may send the client on to another one, and a
 * create or join under way is then repeated there.
 */
#include "platform/net/client/Client.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Zerk::Net {

namespace {
// From the connect to the server's welcome: longer than a transport's own connect timeout (10 s
// over UDP), so that a connection made late in it still has time for its hello.
constexpr uint64_t kHandshakeTimeoutMs = 15000;
// The ping interval outside the master role. Pings are what keep pingMs_ and the clock offset up
// to date.
constexpr uint64_t kPingIntervalMs = 1000;
// The master client's ping doubles as a heartbeat: the server hands the role on when it has not
// heard from the master for about a second, so even a master with nothing else to send is heard
// several times within that.
constexpr uint64_t kRoomPingIntervalMs = 200;
// Calls past this number on an unbound view are dropped with a warning, so a view the game does
// not bind cannot pile them up without limit.
constexpr size_t kHeldCallsPerView = 64;
// With fewer free ids than this left, instantiate() asks for another range early, so that the
// answer has time to arrive before the ids run out.
constexpr size_t kViewIdsLow = 16;
// Send-ons for one create or join before it counts as failed (servers whose views of each other
// disagree for a moment may pass a client back and forth).
constexpr int kMostSendOns = 3;
} // namespace

// One view as this client knows it. The map owns it through a unique_ptr, so a reference to `info`
// handed to a listener stays good while other views come and go, but ends when this one is erased.
struct Client::ViewRecord {
    ViewInfo info;
    // Set by bindView and cleared by unbindView. The record does not own it, so a handler must be
    // unbound before it is destroyed.
    ViewHandler* handler = nullptr;
    struct HeldCall {
        std::string name;
        ValueList args;
        MessageInfo info;
    };
    std::vector<HeldCall> held; // calls that arrived before the game bound the view
};

// Null when no such player is in the room. The pointer leads into `players`, so do not keep it
// past the player's leaving or a change of room.
const Player* Room::findPlayer(int32_t actor) const {
    auto it = players.find(actor);
    return it == players.end() ? nullptr : &it->second;
}

std::vector<const Player*> Room::playerList() const {
    std::vector<const Player*> list;
    for (const auto& [actor, p] : players)
        list.push_back(&p);
    return list;
}

// serverLimits_ is derived from limits_, and members are initialised in the order of their
// declaration, so limits_ has to stay declared ahead of it.
Client::Client(Log& log, Connector connector, ServiceSettings settings)
    : log_(log), connector_(std::move(connector)), settings_(std::move(settings)),
      serverLimits_(serverMessageLimits(limits_)) {}

// Unlike disconnect(), this leaves whatever still waits in outbox_ unsent and tells no listener.
Client::~Client() {
    if (link_) {
        link_->disconnect();
        link_->flush();
    }
}

// Refused during a session or an attempt at one; the new connector is first used by the next
// connectToRegion.
bool Client::setConnector(Connector connector) {
    if (state_ != State::Disconnected)
        return false;
    connector_ = std::move(connector);
    return true;
}

// Also true while joining, inside a room and while leaving one, so it tells whether the server has
// welcomed this client, not whether a room can be entered now.
bool Client::isConnectedAndReady() const {
    return state_ != State::Disconnected && state_ != State::Connecting;
}

const char* Client::stateName() const {
    switch (state_) {
    case State::Disconnected:
        return "Disconnected";
    case State::Connecting:
        return "Connecting";
    case State::ConnectedToMaster:
        // The lobby is a flag on top of this state, not a state of its own: joinRoom and
        // createRoom work the same with or without it.
        return inLobby_ ? "JoinedLobby" : "ConnectedToMaster";
    case State::Joining:
        return "Joining";
    case State::Joined:
        return "Joined";
    case State::Leaving:
        return "Leaving";
    }
    return "Unknown";
}

// The division rounds down: 30 per second gives an interval of 33 ms. The clamp turns 0 and
// negative rates into 1 per second, which also keeps the divisor from being zero.
void Client::setSendRate(int perSecond) {
    sendIntervalMs_ = 1000 / std::clamp(perSecond, 1, 1000);
}

// States are written on send ticks, so this rate is rounded to them. With sends every 50 ms, a
// serialization interval of 33 ms still gives one batch per 50 ms; with sends every 33 ms, an
// interval of 100 ms gives one every 132 ms.
void Client::setSerializationRate(int perSecond) {
    serializeIntervalMs_ = 1000 / std::clamp(perSecond, 1, 1000);
}

// Zero until the clock is synced. After that the result does not run backwards: when a pong lowers
// the offset by 0.05 s, the last value is repeated until local time has made up those 50 ms.
// nowMs_ moves in dispatch and sendOutgoing, so time advances in steps, not continuously.
double Client::networkTime() const {
    if (!clockSynced_)
        return 0;
    double t = static_cast<double>(nowMs_) / 1000.0 + clockOffset_;
    lastNetworkTime_ = std::max(lastNetworkTime_, t);
    return lastNetworkTime_;
}

// The time is that of handling the message here, not of its sending.
MessageInfo Client::info(int32_t sender, int32_t viewId) const {
    return MessageInfo{sender, networkTime(), viewId};
}

// Adding a target twice has no effect, so it is called once per callback. Targets are not owned
// and must be removed before they are destroyed.
void Client::addCallbackTarget(ClientListener* target) {
    if (std::find(listeners_.begin(), listeners_.end(), target) == listeners_.end())
        listeners_.push_back(target);
}

void Client::removeCallbackTarget(ClientListener* target) {
    std::erase(listeners_, target);
}

// Targets may add or remove targets from inside a callback.
template <class F>
void Client::each(F&& f) {
    // The loop runs over a copy because a callback may change listeners_. The second lookup skips
    // a target that an earlier one removed, which may be destroyed by now; a target added
    // meanwhile first hears the next callback.
    auto targets = listeners_;
    for (ClientListener* t : targets)
        if (std::find(listeners_.begin(), listeners_.end(), t) != listeners_.end())
            f(*t);
}

// True means the message was accepted for sending, not that it arrived. A message that does not
// fit limits_ is dropped whole with a warning and the outbox stays as it was, which is why callers
// change their own state after a true result and not before.
template <class... Fields>
bool Client::send(Channel channel, ClientOp op, const Fields&... fields) {
    if (!link_)
        return false;
    scratch_.clear();
    {
        MessageWriter w(scratch_, static_cast<uint8_t>(op), limits_);
        (w.field(Value(fields)), ...);
        w.finish();
        if (!w.ok()) {
            log_.warning("[Network] message {} not sent: {}", static_cast<int>(op), w.error());
            return false;
        }
    }
    outbox_.append(channel, scratch_,
                   [&](Channel c, std::span<const uint8_t> d) { link_->send(c, d); });
    return true;
}

// ---- connection -------------------------------------------------------------------------------

bool Client::connectToRegion(const std::string& region) {
    // True means that the attempt began. Its outcome comes later through the listeners:
    // onConnectedToMaster, or onDisconnected when it fails.
    if (state_ != State::Disconnected || !connector_)
        return false;
    disconnectedHere_ = false;
    link_ = connector_(region);
    if (!link_) {
        log_.warning("[Network] could not open a connection for region '{}'", region);
        return false;
    }
    region_ = region;
    state_ = State::Connecting;
    connectStartMs_ = nowMs_;
    // The next server has a clock of its own. Without this reset, networkTime() would stand still
    // at the old session's last value whenever the new clock is behind it.
    clockSynced_ = false;
    lastNetworkTime_ = 0;
    return true;
}

// The listeners are not called from here: endSession queues the notice and dispatch delivers it.
// Messages received but not yet applied are discarded.
void Client::disconnect() {
    if (!link_)
        return;
    // What is queued has to leave before the link closes, since endSession throws the outbox away.
    outbox_.flush([&](Channel c, std::span<const uint8_t> d) { link_->send(c, d); });
    link_->disconnect();
    link_->flush();
    link_.reset();
    disconnectedHere_ = true;
    endSession(DisconnectCause::ClientDisconnect);
}

// Callers drop link_ first. Anyone who still wants the waiting messages delivered must take them
// out of inbox_ beforehand, as receive() does, because they are cleared here. A failed attempt to
// connect counts as a session too and gets its notice.
void Client::endSession(DisconnectCause cause) {
    bool wasConnected = state_ != State::Disconnected;
    state_ = State::Disconnected;
    // Hello stands for "no create or join under way".
    entering_ = ClientOp::Hello;
    sentOn_ = false;
    inLobby_ = false;
    room_ = Room{};
    // The views go without onViewDestroyed; onDisconnected is the listeners' sign that they are
    // gone.
    views_.clear();
    freeViewIds_.clear();
    localActor_ = 0;
    inbox_.clear();
    ownCopies_.clear();
    ownCopiesDue_.clear();
    outbox_ = Outbox{};
    if (wasConnected) {
        Incoming gone;
        gone.disconnected = true;
        gone.cause = cause;
        inbox_.push_back(std::move(gone));
    }
}

void Client::dispatch(uint64_t nowMs) {
    // nowMs_ does not go back even if the caller's clock does, so unsigned differences such as
    // nowMs_ - connectStartMs_ cannot wrap around.
    nowMs_ = std::max(nowMs_, nowMs);
    // Own copies wait one dispatch more than they must: a raise between two frames (not inside
    // one) is still followed by the whole next frame, whose end holds what the raise set going
    // (an entity's destruction). Then they come before anything that arrives from now on.
    std::move(ownCopiesDue_.begin(), ownCopiesDue_.end(), std::back_inserter(inbox_));
    // A copy raised after or during dispatch 5 sits in ownCopies_, moves to ownCopiesDue_ in
    // dispatch 6 and enters the inbox in dispatch 7.
    ownCopiesDue_ = std::exchange(ownCopies_, {});
    if (link_) {
        LinkEvent event;
        // link_ is tested before every poll because receive() resets it when the connection
        // closes.
        while (link_ && link_->poll(event))
            receive(event);
    }
    if (state_ == State::Connecting && nowMs_ - connectStartMs_ > kHandshakeTimeoutMs) {
        log_.warning("[Network] no answer from the server for region '{}'", region_);
        link_->disconnect();
        link_.reset();
        // The failure of a create or join that was sent on is built aside: endSession clears both
        // the inbox and the fields abandonSendOn reads. It is then put in front of the disconnect
        // notice, so the game hears of the failed join before the disconnect.
        std::deque<Incoming> failed;
        abandonSendOn(failed);
        endSession(DisconnectCause::ConnectFailed);
        failed.insert(failed.end(), inbox_.begin(), inbox_.end());
        inbox_ = std::move(failed);
    }
    // running_ is read again after each message; once it is false, the rest stays queued in order.
    while (running_ && !inbox_.empty()) {
        // The message leaves the queue before it is handled, since a callback may call
        // disconnect(), which clears inbox_ and would destroy it in the middle of its use.
        Incoming message = std::move(inbox_.front());
        inbox_.pop_front();
        apply(message);
    }
}

// Takes one link event. Ordinary messages are queued and not applied, so no listener runs while
// the link is being polled.
void Client::receive(const LinkEvent& event) {
    switch (event.kind) {
    case LinkEvent::Kind::Connected:
        // Out at once, in the datagram that acknowledges the server's answer: alone, a hello that
        // overtook (or outlived) that acknowledgement reached a server still waiting for it,
        // which drops it, and the handshake waited for a resend.
        send(Channel::Reliable, ClientOp::Hello, settings_.appVersion, region_, nickname_, userId_);
        outbox_.flush([&](Channel c, std::span<const uint8_t> d) { link_->send(c, d); });
        link_->flush();
        return;
    case LinkEvent::Kind::Disconnected: {
        DisconnectCause cause = event.cause;
        // While still connecting, a cause that names neither a refusal nor a full server says no
        // more than that the attempt failed, so it is reported as ConnectFailed.
        if (state_ == State::Connecting && cause != DisconnectCause::VersionOrRegionRefused &&
            cause != DisconnectCause::ServerFull)
            cause = DisconnectCause::ConnectFailed;
        // A refusal that preceded the close names the true cause.
        for (const Incoming& m : inbox_)
            if (m.op == static_cast<uint8_t>(ServerOp::Refused) && !m.fields.empty()) {
                MessageReader in(m.fields, serverLimits_);
                DisconnectCause refused = static_cast<DisconnectCause>(in.u8());
                // The text is read just to test the message: if it was cut off there, the reader
                // fails and its cause is not used.
                if (in.str(), in.ok())
                    cause = refused;
            }
        link_.reset();
        // The inbox is taken out because endSession clears it, and abandonSendOn must run while
        // entering_ and sentOn_ are still set. With messages A and B waiting, the listeners get A,
        // B, the failed create or join if there was one, and then the disconnect.
        std::deque<Incoming> pending = std::move(inbox_);
        abandonSendOn(pending);
        endSession(cause);
        // Whatever arrived before the close is still delivered, then the disconnect.
        pending.insert(pending.end(), inbox_.begin(), inbox_.end());
        inbox_ = std::move(pending);
        return;
    }
    case LinkEvent::Kind::Received:
        break;
    }
    FrameIterator frames(event.data);
    uint8_t op;
    std::span<const uint8_t> fields;
    while (frames.next(op, fields)) {
        // A pong is used on arrival and not queued, so the messages applied later in this dispatch
        // are already stamped with the corrected time.
        if (op == static_cast<uint8_t>(ServerOp::Pong)) {
            MessageReader in(fields, serverLimits_);
            onPong(in);
            continue;
        }
        Incoming m;
        m.op = op;
        // The span points into the event's datagram, and the next poll reuses that event, so the
        // queue needs its own copy.
        m.fields.assign(fields.begin(), fields.end());
        inbox_.push_back(std::move(m));
    }
    if (frames.broken())
        log_.warning("[Network] dropped a broken datagram from the server");
}

// Assumes the answer took half the round trip. A ping sent at 10.000 s and answered with server
// time 50.020 at 10.060 has a round trip of 0.060; the server's clock should now read 50.050, so
// the offset becomes 39.990 and pingMs_ 60.
void Client::onPong(MessageReader& in) {
    double sentAt = in.f64();
    double serverTime = in.f64();
    if (!in.ok())
        return;
    double now = static_cast<double>(nowMs_) / 1000.0;
    double rtt = std::max(0.0, now - sentAt);
    pingMs_ = static_cast<int>(rtt * 1000.0 + 0.5);
    clockOffset_ = serverTime + rtt / 2 - now;
    clockSynced_ = true;
}

void Client::apply(const Incoming& message) {
    // The notice comes from endSession and has no encoded fields, so it is handled before a reader
    // is made.
    if (message.disconnected) {
        log_.info("[Network] disconnected: {}", toString(message.cause));
        each([&](ClientListener& l) { l.onDisconnected(message.cause); });
        return;
    }
    MessageReader in(message.fields, serverLimits_);
    applyMessage(static_cast<ServerOp>(message.op), in);
}

// Each case that has fields reads them all and checks in.ok() before it changes anything, so a
// message cut short leaves the room as it was.
void Client::applyMessage(ServerOp op, MessageReader& in) {
    auto bad = [&](const char* what) {
        log_.warning("[Network] dropped a malformed {} message: {}", what, in.error());
    };
    switch (op) {
    case ServerOp::Welcome: {
        double serverTime = in.f64();
        if (!in.ok())
            return bad("welcome");
        // No round trip has been measured yet, so the time the welcome spent on its way is missing
        // from this offset until the first pong corrects it.
        clockOffset_ = serverTime - static_cast<double>(nowMs_) / 1000.0;
        clockSynced_ = true;
        state_ = State::ConnectedToMaster;
        // Zero makes sendOutgoing ping at its next send tick without waiting for the interval.
        lastPingMs_ = 0;
        if (std::exchange(sentOn_, false) && entering_ != ClientOp::Hello) {
            // Sent on for a room: the create or join goes on here, as if never interrupted.
            log_.info("[Network] connected to {}, the server for room '{}'", sentOnTo_,
                      sentOnRoom_);
            // The stored request goes out again with the room name the service gave. No
            // onConnectedToMaster is called here, since for the game the create or join is still
            // running.
            if (resendEntering_(sentOnRoom_))
                state_ = State::Joining;
            else
                apply(failure(entering_, ErrorCode::InvalidOperation, "could not send it again"));
            return;
        }
        log_.info("[Network] connected to region '{}'", region_);
        each([](ClientListener& l) { l.onConnectedToMaster(); });
        return;
    }
    // This case just logs. The session ends with the link's Disconnected event, for which
    // receive() looks through the inbox for this message to find the cause.
    case ServerOp::Refused: {
        uint8_t cause = in.u8();
        std::string why = in.str();
        if (in.ok())
            log_.warning("[Network] the server closed the connection: {} ({})",
                         toString(static_cast<DisconnectCause>(cause)), why);
        return;
    }
    case ServerOp::LobbyJoined:
        inLobby_ = true;
        // The entries that follow are merged into roomList_, so rooms from an earlier stay in the
        // lobby have to go first.
        roomList_.clear();
        each([](ClientListener& l) { l.onJoinedLobby(); });
        return;
    case ServerOp::LobbyLeft:
        inLobby_ = false;
        each([](ClientListener& l) { l.onLeftLobby(); });
        return;
    case ServerOp::RoomListEntry:
        return onRoomList(in);
    case ServerOp::OperationFailed: {
        auto failedOp = static_cast<ClientOp>(in.u8());
        auto code = static_cast<ErrorCode>(in.u8());
        std::string text = in.str();
        if (!in.ok())
            return bad("failure");
        // A join-random sent on joins its pick by name; a failure there is still the random's.
        if (failedOp == ClientOp::JoinRoom && entering_ == ClientOp::JoinRandomRoom)
            failedOp = ClientOp::JoinRandomRoom;
        entering_ = ClientOp::Hello;
        // A failure queued by abandonSendOn is applied after endSession, when the state is
        // Disconnected and must stay so.
        if (state_ == State::Joining)
            state_ = State::ConnectedToMaster;
        log_.info("[Network] {} failed: {}",
                  failedOp == ClientOp::CreateRoom ? "create room" : "join room", text);
        each([&](ClientListener& l) {
            if (failedOp == ClientOp::CreateRoom)
                l.onCreateRoomFailed(code, text);
            else if (failedOp == ClientOp::JoinRandomRoom)
                l.onJoinRandomFailed(code, text);
            else
                l.onJoinRoomFailed(code, text);
        });
        return;
    }
    case ServerOp::JoinedRoom:
        return onJoinedRoom(in);
    case ServerOp::PlayerEntered: {
        Player p;
        p.actorNumber = in.i32();
        p.nickname = in.str();
        p.userId = in.str();
        p.customProperties = in.table();
        if (!in.ok())
            return bad("player");
        if (!inRoom())
            return;
        // std::move is just a cast here: the key is read before the assignment moves the contents,
        // so actorNumber is still intact. An entry with the same number is replaced.
        const Player& added = room_.players[p.actorNumber] = std::move(p);
        each([&](ClientListener& l) { l.onPlayerEnteredRoom(added); });
        return;
    }
    case ServerOp::PlayerLeft: {
        int32_t actor = in.i32();
        if (!in.ok())
            return bad("player left");
        auto it = room_.players.find(actor);
        if (!inRoom() || it == room_.players.end())
            return;
        // Listeners get a copy, because by the time they run the player is already out of room_.
        Player gone = it->second;
        room_.players.erase(it);
        stateSync_.forget(actor);
        each([&](ClientListener& l) { l.onPlayerLeftRoom(gone); });
        return;
    }
    case ServerOp::LeftRoom: {
        auto cause = static_cast<DisconnectCause>(in.u8());
        if (!in.ok())
            return bad("left room");
        // The room is cleared before the callbacks, so a listener may create or join the next one
        // from within onLeftRoom.
        leaveRoomLocally();
        log_.info("[Network] left the room{}",
                  cause == DisconnectCause::Kicked ? ": removed by the master client" : "");
        each([&](ClientListener& l) { l.onLeftRoom(cause); });
        // The state is tested again after onLeftRoom: if a listener has already begun to enter
        // another room, onConnectedToMaster would come too late to be true.
        if (state_ == State::ConnectedToMaster)
            each([](ClientListener& l) { l.onConnectedToMaster(); });
        return;
    }
    case ServerOp::PropertiesChanged:
        return onPropertiesChanged(in);
    case ServerOp::RoomFlags: {
        bool open = in.b();
        bool visible = in.b();
        if (!in.ok())
            return bad("room flags");
        room_.isOpen = open;
        room_.isVisible = visible;
        return;
    }
    case ServerOp::MasterChanged: {
        int32_t actor = in.i32();
        if (!in.ok())
            return bad("master switch");
        const Player* p = room_.findPlayer(actor);
        if (!inRoom() || !p)
            return;
        // A master that went quiet for a moment hears that the room went on without it.
        if (room_.masterClient == localActor_ && actor != localActor_)
            log_.info("[Network] actor {} is the master client now; this client no longer is",
                      actor);
        // Set before the callbacks, so listeners already find the new master in the room.
        room_.masterClient = actor;
        each([&](ClientListener& l) { l.onMasterClientSwitched(*p); });
        return;
    }
    case ServerOp::ViewIds: {
        int32_t first = in.i32();
        int32_t count = in.i32();
        if (!in.ok() || count <= 0)
            return bad("view ids");
        // Stored as a half-open range: first 5000 with count 20 gives the ids 5000 to 5019, kept
        // as (5000, 5020).
        freeViewIds_.emplace_back(first, first + count);
        viewIdsRequested_ = false;
        return;
    }
    case ServerOp::Instantiate:
        return onInstantiateMessage(in);
    case ServerOp::Destroy:
        return onDestroyMessage(in);
    case ServerOp::Rpc:
        return onRpcMessage(in);
    case ServerOp::Event: {
        uint8_t code = in.u8();
        Value content = in.value();
        int32_t sender = in.i32();
        if (!in.ok())
            return bad("event");
        if (inRoom() && (!gate_ || gate_->admitsEvent(room_, code, content, sender)))
            each([&](ClientListener& l) { l.onEvent(code, content, sender); });
        return;
    }
    case ServerOp::States:
        return onStatesMessage(in);
    case ServerOp::State: // no server sends it any more
        return;
    case ServerOp::FriendList:
        return onFriendList(in);
    case ServerOp::RegionList:
        return onRegionList(in);
    case ServerOp::Redirect:
        return onSentOn(in);
    case ServerOp::Voice: {
        int32_t sender = in.i32();
        uint8_t group = in.u8();
        Bytes frame = in.bytes();
        if (!in.ok())
            return bad("voice");
        each([&](ClientListener& l) { l.onVoiceFrame(sender, group, frame); });
        return;
    }
    // receive() takes pongs out before the inbox; the case keeps the switch complete.
    case ServerOp::Pong:
        return;
    }
    // `op` was cast from a raw byte and may match no case. Such a message is skipped without harm
    // to the ones after it, because each was framed separately.
    log_.warning("[Network] dropped an unknown message {}", static_cast<int>(op));
}

// ---- lobby and rooms --------------------------------------------------------------------------

bool Client::joinLobby() {
    // inLobby_ changes when the server's LobbyJoined arrives, not here.
    if (state_ != State::ConnectedToMaster)
        return false;
    return send(Channel::Reliable, ClientOp::JoinLobby);
}

bool Client::leaveLobby() {
    if (!inLobby_)
        return false;
    return send(Channel::Reliable, ClientOp::LeaveLobby);
}

void Client::onRoomList(MessageReader& in) {
    ValueList entries = in.list();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed room list: {}", in.error());
    std::vector<RoomInfo> update;
    for (const Value& e : entries) {
        const ValueList* f = e.asList();
        // Each entry is a list of eight: name, open, visible, removed, player count, most players,
        // password set and properties. All the types are checked before held() reads them; an
        // entry that does not match is skipped and the others still count.
        if (!f || f->size() != 8 || !(*f)[0].asString() || !(*f)[1].asBool() || !(*f)[2].asBool() ||
            !(*f)[3].asBool() || !(*f)[4].asInt() || !(*f)[5].asByte() || !(*f)[6].asBool() ||
            !(*f)[7].asTable())
            continue;
        RoomInfo r;
        r.name = held((*f)[0].asString());
        r.isOpen = held((*f)[1].asBool());
        r.isVisible = held((*f)[2].asBool());
        r.removedFromList = held((*f)[3].asBool());
        r.playerCount = held((*f)[4].asInt());
        r.maxPlayers = held((*f)[5].asByte());
        r.hasPassword = held((*f)[6].asBool());
        r.customProperties = held((*f)[7].asTable());
        // roomList_ keeps the rooms that are open, visible and not removed. The update passed to
        // the listeners holds the others as well, so that they can take them off their own lists.
        if (r.isOpen && r.isVisible && !r.removedFromList)
            roomList_[r.name] = r;
        else
            roomList_.erase(r.name);
        update.push_back(std::move(r));
    }
    if (!update.empty())
        each([&](ClientListener& l) { l.onRoomListUpdate(update); });
}

// sentHere is false for the game's own request and true when it is repeated on the server the
// service named. The local player's pending properties go along, so they are in place from the
// moment of entry.
bool Client::sendCreate(const std::string& name, const RoomOptions& o, bool sentHere) {
    ValueList keys;
    for (const auto& k : o.customRoomPropertiesForLobby)
        keys.emplace_back(k);
    return send(Channel::Reliable, ClientOp::CreateRoom, name, o.maxPlayers, o.isOpen, o.isVisible,
                o.customRoomProperties, keys, o.password, pendingLocalProps_, o.cacheResetEventCode,
                sentHere);
}

// Call it after the request was accepted by send(). The count of send-ons starts here and not at
// each new server, so it covers the whole chain of servers for one request.
void Client::beginEntering(ClientOp op, std::function<bool(const std::string& room)> resend) {
    entering_ = op;
    resendEntering_ = std::move(resend);
    sendOns_ = 0;
    state_ = State::Joining;
}

bool Client::createRoom(const std::string& name, const RoomOptions& o) {
    if (state_ != State::ConnectedToMaster || !sendCreate(name, o, false))
        return false;
    // The options are captured by value because the repeat may come long after this call has
    // returned. The name is not captured: the service supplies it.
    beginEntering(ClientOp::CreateRoom,
                  [this, o](const std::string& room) { return sendCreate(room, o, true); });
    return true;
}

bool Client::joinRoom(const std::string& name, const std::string& password) {
    if (state_ != State::ConnectedToMaster)
        return false;
    if (!send(Channel::Reliable, ClientOp::JoinRoom, name, password, pendingLocalProps_))
        return false;
    // The password is a copy, while pendingLocalProps_ is read at the time of the repeat and so
    // includes changes made in between.
    beginEntering(ClientOp::JoinRoom, [this, password](const std::string& room) {
        return send(Channel::Reliable, ClientOp::JoinRoom, room, password, pendingLocalProps_);
    });
    return true;
}

bool Client::joinRandomRoom(const Table& expected, uint8_t maxPlayers) {
    if (state_ != State::ConnectedToMaster)
        return false;
    if (!send(Channel::Reliable, ClientOp::JoinRandomRoom, expected, maxPlayers,
              pendingLocalProps_))
        return false;
    // Sent on, it joins the room the service picked (rooms join-random picks have no password).
    beginEntering(ClientOp::JoinRandomRoom, [this](const std::string& room) {
        return send(Channel::Reliable, ClientOp::JoinRoom, room, std::string(), pendingLocalProps_);
    });
    return true;
}

// The service says the room (or the region) is on another server: the client connects there
// and carries on, leaving this server without a disconnect callback.
void Client::onSentOn(MessageReader& in) {
    auto op = static_cast<ClientOp>(in.u8());
    std::string address = in.str();
    std::string room = in.str();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed send-on: {}", in.error());
    // With Hello it is the region itself that lives elsewhere; with the other operations it is the
    // room being entered.
    bool forRegion = op == ClientOp::Hello;
    if (!forRegion && (state_ != State::Joining || entering_ == ClientOp::Hello))
        return; // a late one for an operation that has ended
    std::unique_ptr<ClientLink> next;
    std::string why = "this client cannot reach other servers";
    // The first three send-ons of a request pass and the fourth is refused. Nothing is counted
    // without a redirector, since the client then cannot follow at all.
    if (redirector_ && ++sendOns_ <= kMostSendOns)
        next = redirector_(address);
    else if (redirector_)
        why = fmt::format("sent on {} times", kMostSendOns);
    if (!next) {
        log_.warning("[Network] the service sent this client on to {}: {}", address, why);
        // For a region there is nothing to fall back on, so the session ends. For a room the
        // present connection is still good: the client stays on it and just the create or join
        // fails.
        if (forRegion) {
            link_->disconnect();
            link_->flush();
            link_.reset();
            return endSession(DisconnectCause::ConnectFailed);
        }
        state_ = State::ConnectedToMaster;
        return apply(failure(entering_, ErrorCode::ServerUnreachable, why));
    }
    log_.info("[Network] sent on to {} for {}", address,
              forRegion ? "region '" + region_ + "'" : "room '" + room + "'");
    // The old link is closed after the new one has been made; had that failed, the client would
    // still need the old one.
    link_->disconnect();
    link_->flush();
    link_ = std::move(next);
    // Whatever was still queued was meant for the server being left.
    outbox_ = Outbox{};
    inLobby_ = false;
    state_ = State::Connecting;
    connectStartMs_ = nowMs_;
    // Makes the next welcome carry on with the create or join. For a region entering_ is normally
    // Hello, and the welcome is then announced as after any connect.
    sentOn_ = true;
    sentOnTo_ = address;
    sentOnRoom_ = room;
}

// Built like the server's own OperationFailed, so a failure found on this side takes the same way
// through applyMessage and reaches the same callbacks.
Client::Incoming Client::failure(ClientOp op, ErrorCode code, const std::string& text) const {
    Incoming m;
    m.op = static_cast<uint8_t>(ServerOp::OperationFailed);
    // The op 0 is a filler that goes with the frame header erased below; m.op carries the real
    // one.
    MessageWriter w(m.fields, 0, limits_);
    w.u8(static_cast<uint8_t>(op)).u8(static_cast<uint8_t>(code)).str(text);
    w.finish();
    // The writer frames the message (length and op); the inbox holds only its fields.
    m.fields.erase(m.fields.begin(), m.fields.begin() + 3);
    return m;
}

// A connection to the server the client was sent on to ended before it answered: the create or
// join under way fails with that, before the disconnect is delivered.
void Client::abandonSendOn(std::deque<Incoming>& into) {
    // The flag is cleared in either case, but a client sent on for its region has no create or
    // join to report as failed.
    if (!std::exchange(sentOn_, false) || entering_ == ClientOp::Hello)
        return;
    log_.warning("[Network] {}, the server for room '{}', did not answer", sentOnTo_, sentOnRoom_);
    into.push_back(failure(entering_, ErrorCode::ServerUnreachable,
                           fmt::format("{} did not answer", sentOnTo_)));
}

void Client::onJoinedRoom(MessageReader& in) {
    bool created = in.b();
    Room r;
    r.name = in.str();
    r.maxPlayers = in.u8();
    r.isOpen = in.b();
    r.isVisible = in.b();
    r.customProperties = in.table();
    r.hasPassword = in.b();
    int32_t actor = in.i32();
    r.masterClient = in.i32();
    ValueList players = in.list();
    double serverTime = in.f64();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed room entry: {}", in.error());
    for (const Value& v : players) {
        // A player entry that does not have the four expected types is left out; the room is still
        // entered.
        const ValueList* f = v.asList();
        if (!f || f->size() != 4 || !(*f)[0].asInt() || !(*f)[1].asString() ||
            !(*f)[2].asString() || !(*f)[3].asTable())
            continue;
        Player p;
        p.actorNumber = held((*f)[0].asInt());
        p.nickname = held((*f)[1].asString());
        p.userId = held((*f)[2].asString());
        p.customProperties = held((*f)[3].asTable());
        p.isLocal = p.actorNumber == actor;
        r.players[p.actorNumber] = std::move(p);
    }
    (void)serverTime;
    // The room is built aside and put in place once the message has proved whole. All state is set
    // before the first callback, so listeners can use the room at once.
    room_ = std::move(r);
    localActor_ = actor;
    state_ = State::Joined;
    // Entering a room ends the stay in the lobby without a call to onLeftLobby.
    inLobby_ = false;
    entering_ = ClientOp::Hello;
    log_.info("[Network] joined room '{}' as actor {}", room_.name, actor);
    // The creator hears both callbacks, onCreatedRoom first.
    if (created)
        each([](ClientListener& l) { l.onCreatedRoom(); });
    each([](ClientListener& l) { l.onJoinedRoom(); });
}

bool Client::leaveRoom() {
    if (state_ != State::Joined)
        return false;
    if (!send(Channel::Reliable, ClientOp::LeaveRoom))
        return false;
    // A second call is refused from here on. The room's contents stay until the server's LeftRoom
    // runs leaveRoomLocally.
    state_ = State::Leaving;
    return true;
}

// The free view ids go with the room, and viewIdsRequested_ is cleared so that a request whose
// answer did not come cannot block the ones in the next room. pendingLocalProps_ is kept and goes
// along into that room.
void Client::leaveRoomLocally() {
    room_ = Room{};
    stateSync_.reset();
    views_.clear();
    freeViewIds_.clear();
    viewIdsRequested_ = false;
    localActor_ = 0;
    if (state_ == State::Joined || state_ == State::Leaving)
        state_ = State::ConnectedToMaster;
}

// The answer arrives through onFriendListUpdate.
bool Client::findFriends(const std::vector<std::string>& userIds) {
    if (!isConnectedAndReady())
        return false;
    ValueList ids;
    for (const auto& id : userIds)
        ids.emplace_back(id);
    return send(Channel::Reliable, ClientOp::FindFriends, ids);
}

bool Client::requestRegions() {
    return isConnectedAndReady() && send(Channel::Reliable, ClientOp::ListRegions);
}

void Client::onRegionList(MessageReader& in) {
    ValueList entries = in.list();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed region list: {}", in.error());
    std::vector<RegionInfo> regions;
    for (const Value& e : entries) {
        const ValueList* f = e.asList();
        if (!f || f->size() != 4 || !(*f)[0].asString() || !(*f)[1].asInt() || !(*f)[2].asInt() ||
            !(*f)[3].asString())
            continue;
        regions.push_back(RegionInfo{held((*f)[0].asString()), held((*f)[1].asInt()),
                                     held((*f)[2].asInt()), held((*f)[3].asString())});
    }
    each([&](ClientListener& l) { l.onRegionListUpdate(regions); });
}

void Client::onFriendList(MessageReader& in) {
    ValueList entries = in.list();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed friend list: {}", in.error());
    std::vector<FriendInfo> friends;
    for (const Value& e : entries) {
        const ValueList* f = e.asList();
        if (!f || f->size() != 3 || !(*f)[0].asString() || !(*f)[1].asBool() || !(*f)[2].asString())
            continue;
        FriendInfo info;
        info.userId = held((*f)[0].asString());
        info.isOnline = held((*f)[1].asBool());
        info.roomName = held((*f)[2].asString());
        // A room name sent for a friend who is offline does not count as being in a room.
        info.isInRoom = info.isOnline && !info.roomName.empty();
        friends.push_back(std::move(info));
    }
    each([&](ClientListener& l) { l.onFriendListUpdate(friends); });
}

// ---- properties and roles -------------------------------------------------------------------

const Player* Client::localPlayer() const {
    return inRoom() ? room_.findPlayer(localActor_) : nullptr;
}

bool Client::setLocalPlayerProperties(const Table& changes) {
    if (!inRoom()) {
        // Outside a room there is nobody to tell, so the changes are collected and sent with the
        // next create or join.
        pendingLocalProps_.merge(changes);
        return true;
    }
    if (!send(Channel::Reliable, ClientOp::SetProperties, localActor_, changes))
        return false;
    // Applied at once, without waiting for the server, while onPlayerPropertiesUpdate comes with
    // the echo. Merging into the pending set as well lets the next room start with the same
    // values.
    room_.players[localActor_].customProperties.merge(changes);
    pendingLocalProps_.merge(changes);
    return true;
}

bool Client::setRoomProperties(const Table& changes) {
    if (!isMasterClient())
        return false;
    // Target 0 means the room itself. Unlike the player's own properties, these change here when
    // the server's message comes back, for the master client too.
    return send(Channel::Reliable, ClientOp::SetProperties, int32_t{0}, changes);
}

void Client::onPropertiesChanged(MessageReader& in) {
    int32_t target = in.i32();
    Table changes = in.table();
    int32_t sender = in.i32();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed property change: {}", in.error());
    if (!inRoom())
        return;
    if (target == 0) {
        room_.customProperties.merge(changes);
        each([&](ClientListener& l) { l.onRoomPropertiesUpdate(changes); });
        return;
    }
    auto it = room_.players.find(target);
    if (it == room_.players.end())
        return;
    // The local player's own writes were applied when made; the echo only reports them.
    const bool own = target == localActor_ && sender == localActor_;
    // The gate judges changes made by others, including those to the local player. When it
    // refuses, the change is neither merged nor reported.
    if (!own && gate_ && !gate_->admitsPlayerProperties(room_, target, changes))
        return;
    if (!own)
        it->second.customProperties.merge(changes);
    each([&](ClientListener& l) { l.onPlayerPropertiesUpdate(it->second, changes); });
}

bool Client::setRoomFlags(bool isOpen, bool isVisible) {
    return isMasterClient() && send(Channel::Reliable, ClientOp::SetRoomFlags, isOpen, isVisible);
}

// The role moves when the server's MasterChanged arrives; until then this client goes on as
// master.
bool Client::setMasterClient(int32_t actor) {
    return isMasterClient() && room_.findPlayer(actor) &&
           send(Channel::Reliable, ClientOp::SetMaster, actor);
}

bool Client::closeConnection(int32_t actor) {
    return isMasterClient() && actor != localActor_ && room_.findPlayer(actor) &&
           send(Channel::Reliable, ClientOp::Kick, actor);
}

// ---- views --------------------------------------------------------------------------------------

const ViewInfo* Client::findView(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : &it->second->info;
}

bool Client::isMine(int32_t viewId) const {
    const ViewInfo* v = findView(viewId);
    if (!v)
        return false;
    // A room object belongs to whoever is the master client at the moment, so a master switch
    // changes the answer although the view itself stays the same. Scene views are registered as
    // room objects and follow the same rule.
    return v->roomObject ? isMasterClient() : v->owner == localActor_;
}

// Takes the id from ranges the server handed out in advance, so the view exists here as soon as
// its message is queued, with no wait for an answer. Returns 0 on failure.
int32_t Client::instantiate(const std::string& prefab, Vec3 pos, Quat rot, uint8_t group,
                            ValueList data, bool roomObject) {
    if (!inRoom() || (roomObject && !isMasterClient()))
        return 0;
    // A range is used up when its first id has reached its end: (5000, 5020) is dropped once it
    // reads (5020, 5020).
    while (!freeViewIds_.empty() && freeViewIds_.front().first >= freeViewIds_.front().second)
        freeViewIds_.pop_front();
    if (freeViewIds_.empty()) {
        log_.warning("[Network] no view id left for '{}'", prefab);
        return 0;
    }
    int32_t id = freeViewIds_.front().first;
    if (!send(Channel::Reliable, ClientOp::Instantiate, id, prefab, pos, rot, group, data,
              roomObject))
        return 0;
    // The id counts as used after the message was accepted; a failed send leaves it for the next
    // try.
    ++freeViewIds_.front().first;
    size_t left = 0;
    for (const auto& b : freeViewIds_)
        left += static_cast<size_t>(b.second - b.first);
    // At 15 ids left over all ranges another range is requested, and the flag holds back further
    // requests until the ViewIds answer comes.
    if (left < kViewIdsLow && !viewIdsRequested_)
        viewIdsRequested_ = send(Channel::Reliable, ClientOp::RequestViewIds);
    auto record = std::make_unique<ViewRecord>();
    // A room object has owner 0, as no single player owns it, but it still names its creator.
    record->info = ViewInfo{id,         prefab,          pos,        rot,
                            group,      std::move(data), roomObject, roomObject ? 0 : localActor_,
                            localActor_};
    const ViewInfo& info = record->info;
    views_[id] = std::move(record);
    // The listeners run before this call returns, so they may bind the view while the caller does
    // not know its id yet. The record is already in views_ for that.
    each([&](ClientListener& l) { l.onInstantiate(info, this->info(localActor_, id)); });
    return id;
}

int32_t Client::netInstantiate(const std::string& prefab, Vec3 pos, Quat rot, uint8_t group,
                               ValueList data) {
    return instantiate(prefab, pos, rot, group, std::move(data), false);
}

int32_t Client::netInstantiateRoomObject(const std::string& prefab, Vec3 pos, Quat rot,
                                         uint8_t group, ValueList data) {
    return instantiate(prefab, pos, rot, group, std::move(data), true);
}

void Client::onInstantiateMessage(MessageReader& in) {
    auto record = std::make_unique<ViewRecord>();
    ViewInfo& v = record->info;
    v.id = in.i32();
    v.prefab = in.str();
    v.position = in.vec3();
    v.rotation = in.quat();
    v.group = in.u8();
    v.data = in.list();
    v.roomObject = in.b();
    v.owner = in.i32();
    v.creator = in.i32();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed instantiation: {}", in.error());
    // A second instantiation with a known id is ignored; replacing the record would lose its
    // handler and its held calls.
    if (!inRoom() || views_.count(v.id))
        return;
    int32_t id = v.id;
    // The reference leads into the record on the heap, so it stays valid when the pointer moves
    // into the map on the next line.
    const ViewInfo& info = record->info;
    views_[id] = std::move(record);
    each([&](ClientListener& l) { l.onInstantiate(info, this->info(info.creator, id)); });
}

// Listeners are told while the view is still in views_, so findView works inside the callback. The
// erase goes by id and not by iterator, because a listener may have erased the view itself.
void Client::destroyLocally(int32_t viewId, int32_t sender) {
    if (!views_.count(viewId))
        return;
    MessageInfo mi = info(sender, viewId);
    each([&](ClientListener& l) { l.onViewDestroyed(viewId, mi); });
    views_.erase(viewId);
}

bool Client::netDestroy(int32_t viewId) {
    auto it = views_.find(viewId);
    // Scene views have ids below kFirstAllocatedViewId and cannot be destroyed this way.
    if (it == views_.end() || viewId < kFirstAllocatedViewId || !isMine(viewId))
        return false;
    // The last state is queued ahead of the destroy, since receivers skip states for a view they
    // no longer have.
    ViewRecord& view = *it->second;
    if (view.handler && view.handler->observed())
        sendLastState(view);
    if (!send(Channel::Reliable, ClientOp::Destroy, viewId))
        return false;
    destroyLocally(viewId, localActor_);
    return true;
}

bool Client::destroyPlayerObjects(int32_t actor) {
    if (!inRoom() || (actor != localActor_ && !isMasterClient()))
        return false;
    if (!send(Channel::Reliable, ClientOp::DestroyPlayerObjects, actor))
        return false;
    // The ids are collected first: destroyLocally erases from views_ and runs listeners, either of
    // which could invalidate a loop over the map. Room objects and scene views stay.
    std::vector<int32_t> owned;
    for (const auto& [id, v] : views_)
        if (!v->info.roomObject && v->info.owner == actor && id >= kFirstAllocatedViewId)
            owned.push_back(id);
    for (int32_t id : owned)
        destroyLocally(id, localActor_);
    return true;
}

void Client::onDestroyMessage(MessageReader& in) {
    int32_t viewId = in.i32();
    int32_t sender = in.i32();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed destroy: {}", in.error());
    destroyLocally(viewId, sender);
}

// Scene views are not instantiated over the network, so their record is made by the first
// registration. Registering again keeps the record and changes the handler.
void Client::registerSceneView(int32_t viewId, ViewHandler* handler) {
    if (viewId <= 0 || viewId >= kFirstAllocatedViewId)
        return log_.warning("[Network] scene view id {} outside 1..{}", viewId,
                            kFirstAllocatedViewId - 1);
    auto& record = views_[viewId];
    if (!record) {
        record = std::make_unique<ViewRecord>();
        record->info.id = viewId;
        record->info.roomObject = true;
    }
    bindView(viewId, handler);
}

void Client::bindView(int32_t viewId, ViewHandler* handler) {
    auto it = views_.find(viewId);
    if (it == views_.end())
        return;
    ViewRecord& view = *it->second;
    view.handler = handler;
    // The calls are moved out before they run, because a call whose handler unbinds the view makes
    // runRpc add the remaining ones to view.held again.
    auto held = std::move(view.held);
    view.held.clear();
    // They run in order of arrival, with the sender and time noted back then. The view is looked
    // up before each one, since a call may destroy it and leave `view` dangling.
    for (const auto& call : held)
        if (views_.count(viewId))
            runRpc(view, call.name, call.args, call.info);
}

// Calls that arrive from now on are held again until the next bindView.
void Client::unbindView(int32_t viewId) {
    auto it = views_.find(viewId);
    if (it != views_.end())
        it->second->handler = nullptr;
}

// Local and remote calls both end up here, so they meet the same holding, gate and dispatch. The
// gate is asked when a call runs and not when it is held, so it judges by the room as it is then.
void Client::runRpc(ViewRecord& view, const std::string& name, const ValueList& args,
                    const MessageInfo& mi) {
    if (!view.handler) {
        if (view.held.size() < kHeldCallsPerView)
            view.held.push_back({name, args, mi});
        else
            log_.warning("[Network] dropped call '{}' on unbound view {}", name, view.info.id);
        return;
    }
    if (gate_ && !gate_->admitsCall(room_, view.info, name, args, mi.sender))
        return;
    if (!view.handler->rpcs.dispatch(name, args, mi)) {
        std::string types;
        for (const Value& a : args)
            types += std::string(types.empty() ? "" : ", ") + toString(a.type());
        log_.warning("[Network] no receiver '{}({})' on view {}", name, types, view.info.id);
    }
}

bool Client::rpc(int32_t viewId, const std::string& name, RpcTarget target, ValueList args,
                 int32_t targetActor, bool reliable) {
    auto it = views_.find(viewId);
    if (!inRoom() || it == views_.end())
        return false;
    // All runs here and is sent; Others is just sent. MasterClient on the master itself, and
    // Player with the caller's own number, run here without a message; for any other client those
    // two are just sent.
    bool local = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                 (target == RpcTarget::MasterClient && isMasterClient()) ||
                 (target == RpcTarget::Player && targetActor == localActor_);
    bool remote = !(target == RpcTarget::MasterClient && isMasterClient()) &&
                  !(target == RpcTarget::Player && targetActor == localActor_);
    // A buffered call goes over the reliable channel even when the caller asked for an unreliable
    // one.
    const bool buffered = target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered;
    const Channel channel = reliable || buffered ? Channel::Reliable : Channel::Unreliable;
    if (remote && !send(channel, ClientOp::Rpc, viewId, name, static_cast<uint8_t>(target),
                        targetActor, args))
        return false;
    // The local call runs inside rpc(), and not at all if the message could not be queued, so this
    // client does not act on a call the others will miss.
    if (local)
        runRpc(*it->second, name, args, info(localActor_, viewId));
    return true;
}

void Client::onRpcMessage(MessageReader& in) {
    int32_t viewId = in.i32();
    std::string name = in.str();
    ValueList args = in.list();
    int32_t sender = in.i32();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed remote call: {}", in.error());
    auto it = views_.find(viewId);
    // A call can cross with the destruction of its view, so this is worth no more than a debug
    // line.
    if (!inRoom() || it == views_.end())
        return log_.debug("[Network] call '{}' for unknown view {}", name, viewId);
    runRpc(*it->second, name, args, info(sender, viewId));
}

bool Client::raiseEvent(uint8_t code, const Value& content, const RaiseOptions& o, bool reliable) {
    if (!inRoom())
        return false;
    // A list of target actors overrides the chosen receivers.
    Receivers receivers = o.targetActors.empty() ? o.receivers : Receivers::Actors;
    // The own copy replaces the server's echo: the message goes to the others and this client
    // queues its copy itself. With an interest group or narrower receivers it is left to the
    // server who gets the event.
    const bool ownCopy = o.ownCopyHere && receivers == Receivers::All && o.interestGroup == 0;
    if (ownCopy)
        receivers = Receivers::Others;
    Channel channel = reliable ? Channel::Reliable : Channel::Unreliable;
    // onBehalfOf is an extra last field, sent when it is not 0; otherwise the message ends with
    // the interest group.
    const bool sent =
        o.onBehalfOf != 0
            ? send(channel, ClientOp::RaiseEvent, code, content, static_cast<uint8_t>(receivers),
                   o.targetActors, static_cast<uint8_t>(o.caching), o.interestGroup, o.onBehalfOf)
            : send(channel, ClientOp::RaiseEvent, code, content, static_cast<uint8_t>(receivers),
                   o.targetActors, static_cast<uint8_t>(o.caching), o.interestGroup);
    if (sent && ownCopy)
        keepOwnCopy(code, content);
    return sent;
}

// The event as the service would echo it, so it takes the same way in (the sender gate
// included).
void Client::keepOwnCopy(uint8_t code, const Value& content) {
    Bytes frame;
    MessageWriter(frame, static_cast<uint8_t>(ServerOp::Event), serverLimits_)
        .u8(code)
        .field(content)
        .i32(localActor_);
    // Reading the frame back yields the op and the bare fields, just as receive() would get them.
    // If no whole frame comes out, no copy is kept.
    FrameIterator frames(frame);
    Incoming copy;
    std::span<const uint8_t> fields;
    if (!frames.next(copy.op, fields))
        return;
    copy.fields.assign(fields.begin(), fields.end());
    ownCopies_.push_back(std::move(copy));
}

// ---- state serialization ----------------------------------------------------------------------

bool Client::writeView(ViewRecord& view, Snapshot& into) {
    // Returns false when the sections cannot be made within limits_. A handler that writes nothing
    // gives true and adds no entry.
    Stream stream = Stream::writer();
    view.handler->onSerialize(stream, info(localActor_, view.info.id));
    std::string error;
    ViewState state = stream.sections(limits_, &error);
    if (!error.empty()) {
        log_.warning("[Network] state of view {} not sent: {}", view.info.id, error);
        return false;
    }
    if (!state.empty())
        into[view.info.id] = std::move(state);
    return true;
}

std::vector<int32_t> Client::stateReceivers() const {
    std::vector<int32_t> out;
    for (const auto& [actor, p] : room_.players)
        if (actor != localActor_)
            out.push_back(actor);
    return out;
}

void Client::sendLastState(ViewRecord& view) {
    Snapshot last;
    if (!writeView(view, last) || last.empty())
        return;
    // Sent whole and reliably, apart from the regular batches: the view is about to go, so no
    // later batch could make up for a lost one.
    Bytes body = stateSync_.writeFull(last);
    send(Channel::Reliable, ClientOp::States, body);
}

void Client::serializeViews() {
    Snapshot views;
    // Just the views that are bound, observed and driven by this client are written. The handlers
    // run even when nobody else is in the room, so onSerialize must not take a call as a sign of a
    // reader.
    for (auto& [id, view] : views_)
        if (view->handler && view->handler->observed() && isMine(id))
            writeView(*view, views);
    const std::vector<int32_t> receivers = stateReceivers();
    if (receivers.empty())
        return; // nobody to read it; a joiner starts from a full state anyway
    Bytes body = stateSync_.write(std::move(views), receivers);
    // A lost batch is not sent again by the channel. An empty body means there is nothing to tell
    // this time.
    if (!body.empty())
        send(Channel::Unreliable, ClientOp::States, body);
}

void Client::onStatesMessage(MessageReader& in) {
    Bytes message = in.bytes();
    if (!in.ok())
        return log_.warning("[Network] dropped a malformed state batch: {}", in.error());
    // The batch begins with the sender's number in groups of seven bits, lowest first, the top bit
    // meaning that another byte follows: 0xAC 0x02 gives 44 + (2 << 7) = 300. Five bytes are read
    // at most.
    ByteReader prefix(message);
    uint32_t sender = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const uint8_t b = prefix.u8();
        sender |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    if (prefix.failed() || !inRoom())
        return;
    const auto actor = static_cast<int32_t>(sender);
    std::span<const uint8_t> body(message);
    // The body starts where the prefix reader stopped. DrivenBy answers for each view whether this
    // sender may set it, and a stale batch is passed over without a log line.
    StateSync::Read read = stateSync_.read(actor, body.subspan(prefix.position()), localActor_,
                                           DrivenBy(*this, actor), limits_);
    if (!read.error.empty())
        return log_.warning("[Network] dropped the states of player {}: {}", actor, read.error);
    // A copy of the list shares the states: a handler may leave the room while they apply.
    if (!read.stale && read.held)
        applyStates(actor, *read.held);
}

// Only the views this sender drives are read (its owned views; room objects and scene views
// when it is the master client).
const SectionTables* Client::DrivenBy::resolve(int32_t viewId) const {
    auto it = client_.views_.find(viewId);
    if (it == client_.views_.end() || !it->second->handler)
        return nullptr;
    const ViewInfo& view = it->second->info;
    const bool room = view.roomObject || viewId < kFirstAllocatedViewId;
    // Player 3 gets null for a view owned by player 2, and also for a room object while player 1
    // is the master client.
    if (room ? sender_ != client_.room_.masterClient : sender_ != view.owner)
        return nullptr;
    return it->second->handler;
}

void Client::applyStates(int32_t sender, HeldStates held) {
    for (auto& [viewId, state] : held) {
        auto it = views_.find(viewId);
        // A state sent before a master switch may reach the new master after it took the view
        // over; a handler may also have unbound an earlier view of this batch.
        if (it == views_.end() || !it->second->handler || isMine(viewId))
            continue;
        // `held` was passed by value, so moving out of it leaves the list kept by stateSync_
        // alone.
        Stream stream = Stream::reader(std::move(state));
        it->second->handler->onSerialize(stream, info(sender, viewId));
    }
}

void Client::sendOutgoing(uint64_t nowMs) {
    nowMs_ = std::max(nowMs_, nowMs);
    // Between ticks nothing leaves, so a queued message may wait up to one send interval.
    if (!link_ || nowMs_ - lastSendMs_ < static_cast<uint64_t>(sendIntervalMs_))
        return;
    lastSendMs_ = nowMs_;
    // State is written on a send tick, so it leaves as soon as it is written.
    if (inRoom() && nowMs_ - lastSerializeMs_ >= static_cast<uint64_t>(serializeIntervalMs_)) {
        lastSerializeMs_ = nowMs_;
        serializeViews();
    }
    // Pings go out on send ticks as well, so a send rate below five per second also slows the
    // master's heartbeat.
    const uint64_t pingInterval =
        inRoom() && isMasterClient() ? kRoomPingIntervalMs : kPingIntervalMs;
    if (isConnectedAndReady() && (lastPingMs_ == 0 || nowMs_ - lastPingMs_ >= pingInterval)) {
        // Zero means that no ping was sent yet, so one sent at time 0 is noted as 1.
        lastPingMs_ = std::max<uint64_t>(nowMs_, 1);
        // The local time comes back in the pong, where onPong subtracts it to get the round trip.
        send(Channel::Unreliable, ClientOp::Ping, static_cast<double>(nowMs_) / 1000.0);
    }
    // This runs while connecting and leaving too, not just inside a room.
    outbox_.flush([&](Channel c, std::span<const uint8_t> d) { link_->send(c, d); });
    link_->flush();
}

// ---- interest groups and voice ----------------------------------------------------------------

bool Client::setInterestGroups(const std::vector<uint8_t>& remove,
                               const std::vector<uint8_t>& add) {
    // Both lists travel as byte strings with one byte per group, the groups to leave before the
    // ones to join.
    return isConnectedAndReady() &&
           send(Channel::Reliable, ClientOp::SetInterestGroups, Bytes(remove), Bytes(add));
}

// The frame is passed on as plain bytes over the voice channel; other clients receive it through
// onVoiceFrame.
bool Client::sendVoice(uint8_t group, const Bytes& frame) {
    return inRoom() && send(Channel::Voice, ClientOp::Voice, group, frame);
}

} // namespace Zerk::Net
