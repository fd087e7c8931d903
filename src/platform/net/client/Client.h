#pragma once

#include "platform/core/Log.h"
#include "platform/net/client/StateSync.h"
#include "platform/net/client/View.h"
#include "platform/net/link/Link.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zerk::Net {

// Opens a link to the server that serves a region token (UDP for online play, the in-memory
// link to the embedded server offline). Returns null when no link can be opened.
using Connector = std::function<std::unique_ptr<ClientLink>(const std::string& region)>;
// Opens a link to another server of the same service by its HOST:PORT, where the service sends
// the client on to the server that holds (or will hold) its room.
using Redirector = std::function<std::unique_ptr<ClientLink>(const std::string& address)>;

struct ServiceSettings {
    std::string appId;
    std::string appVersion = "1";
    std::string fixedRegion; // used by connectUsingSettings()
};

struct RoomOptions {
    uint8_t maxPlayers = 0; // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    Table customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby; // keys shown in the room list, in order
    // Checked by the server on every join and never sent to anyone; the room list shows only
    // whether there is one (RoomInfo::hasPassword), and a property holding it reads "*".
    std::string password;
    // When an event with this code is added to the room cache, objects and buffered calls cached
    // before it are no longer replayed to joiners (a new scene starts). -1: none.
    int32_t cacheResetEventCode = -1;
};

struct RoomInfo {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    int32_t playerCount = 0;
    uint8_t maxPlayers = 0;
    bool hasPassword = false;
    Table customProperties; // only the lobby-listed keys
};

// A region of the service: how many servers serve it, their clients, and where its least loaded
// server is (empty: the server this client is connected to).
struct RegionInfo {
    std::string token;
    int32_t servers = 0;
    int32_t clients = 0;
    std::string address;
};

struct FriendInfo {
    std::string userId;
    bool isOnline = false;
    bool isInRoom = false;
    std::string roomName;
};

struct Player {
    int32_t actorNumber = 0;
    std::string nickname;
    std::string userId;
    Table customProperties;
    bool isLocal = false;
    bool isInactive = false;
};

struct Room {
    std::string name;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool hasPassword = false;
    Table customProperties;
    int32_t masterClient = 0;
    std::map<int32_t, Player> players; // by actor number: the same order on every client

    int playerCount() const { return static_cast<int>(players.size()); }
    const Player* findPlayer(int32_t actor) const;
    std::vector<const Player*> playerList() const;
};

struct RaiseOptions {
    Receivers receivers = Receivers::Others;
    IntArray targetActors; // non-empty: deliver to these actors only
    EventCaching caching = EventCaching::DoNotCache;
    uint8_t interestGroup = 0; // 0: everyone
    // The master passing on another member's request (a chat line): the service charges the
    // relay to that member's budget. 0: the sender's own.
    int32_t onBehalfOf = 0;
    // With Receivers::All and no target or group: this client's own copy does not go round the
    // service; it waits here and is delivered first at the second dispatch after the raise (so
    // after the frame the raise came in has ended, as the echo would be, also when the raise came
    // between two frames), the others get it through the service. For
    // a client whose own order of events is the order everyone gets them in: the master, whose
    // results (a victory) must not come before a kill it raised a round trip earlier.
    bool ownCopyHere = false;
};

// The callbacks of the service. Register with Client::addCallbackTarget; every method has an
// empty default, so a target overrides only what it needs. They run inside Client::dispatch()
// (the runtime's "deliver network messages" step), in the order the server sent them, except
// for the effects of the client's own calls (instantiate, destroy, calls to itself), which run
// at once inside that call.
class ClientListener {
public:
    virtual ~ClientListener() = default;

    virtual void onConnectedToMaster() {}
    virtual void onDisconnected(DisconnectCause) {}
    virtual void onJoinedLobby() {}
    virtual void onLeftLobby() {}
    virtual void onRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void onCreatedRoom() {}
    virtual void onCreateRoomFailed(ErrorCode, const std::string&) {}
    virtual void onJoinedRoom() {}
    virtual void onJoinRoomFailed(ErrorCode, const std::string&) {}
    virtual void onJoinRandomFailed(ErrorCode, const std::string&) {}
    virtual void onLeftRoom(DisconnectCause) {}
    virtual void onPlayerEnteredRoom(const Player&) {}
    virtual void onPlayerLeftRoom(const Player&) {}
    virtual void onMasterClientSwitched(const Player&) {}
    virtual void onPlayerPropertiesUpdate(const Player&, const Table&) {}
    virtual void onRoomPropertiesUpdate(const Table&) {}
    virtual void onEvent(uint8_t, const Value&, int32_t) {}
    virtual void onInstantiate(const ViewInfo&, const MessageInfo&) {}
    virtual void onViewDestroyed(int32_t, const MessageInfo&) {}
    virtual void onFriendListUpdate(const std::vector<FriendInfo>&) {}
    virtual void onRegionListUpdate(const std::vector<RegionInfo>&) {}
    virtual void onVoiceFrame(int32_t, uint8_t, const Bytes&) {}
};

// What the game lets each sender do. The client asks it about every raised event and every remote
// call (the true sender stamped by the server) before any listener or receiver sees it; what it
// refuses is dropped, and the gate says why in the log. A call on a view that is not bound yet
// is asked about when it runs, so the view's owner is known by then.
class SenderGate {
public:
    virtual ~SenderGate() = default;
    virtual bool admitsEvent(const Room& room, uint8_t code, const Value& content,
                             int32_t sender) = 0;
    virtual bool admitsCall(const Room& room, const ViewInfo& view, const std::string& name,
                            const ValueList& args, int32_t sender) = 0;
    // A write of a player's properties (by that player; the server checks that), before it is
    // applied. The local player's own writes are applied when made and not asked about.
    virtual bool admitsPlayerProperties(const Room& room, int32_t player, const Table& changes) = 0;
};

// The room service as the game sees it. One per runtime; everything runs on the runtime's
// thread. Each frame the runtime calls dispatch(now) first (reads the link and delivers the
// callbacks) and sendOutgoing(now) last (state serialization at its rate, then the batched send).
class Client {
public:
    Client(Log& log, Connector connector, ServiceSettings settings = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Switches between servers (the embedded one offline, a remote one online). Only while
    // disconnected.
    bool setConnector(Connector connector);
    // Without one, a create or join the service sends on to another server fails.
    void setRedirector(Redirector redirector) { redirector_ = std::move(redirector); }
    void setSettings(ServiceSettings settings) { settings_ = std::move(settings); }
    const ServiceSettings& settings() const { return settings_; }

    // ---- connection
    bool connectToRegion(const std::string& region); // false when already connected
    bool connectUsingSettings() { return connectToRegion(settings_.fixedRegion); }
    void disconnect();
    // The last connection was ended by disconnect() here, not by the service or the network.
    bool disconnectedHere() const { return disconnectedHere_; }
    bool isConnected() const { return state_ != State::Disconnected; }
    bool isConnectedAndReady() const;
    bool inLobby() const { return inLobby_; }
    bool inRoom() const { return state_ == State::Joined; }
    const char* stateName() const;
    const std::string& region() const { return region_; }

    void setLocalNickname(std::string nickname) { nickname_ = std::move(nickname); }
    const std::string& localNickname() const { return nickname_; }
    // The id friends look players up by; the nickname when left empty.
    void setUserId(std::string userId) { userId_ = std::move(userId); }

    // Send ticks a second (default 40): sendOutgoing() sends only on a tick, everything queued
    // since the last one in as few datagrams as fit.
    void setSendRate(int perSecond);
    // How often views this client drives write their state (default 40); state is written on a
    // send tick, so a rate above the send rate acts as the send rate.
    void setSerializationRate(int perSecond);
    // Pausing takes effect at once, also in the middle of a dispatch: nothing more is delivered
    // (calls, state, instantiation, properties, room changes) until it is resumed, then
    // everything follows in arrival order. Outgoing traffic continues.
    void setMessageQueueRunning(bool running) { running_ = running; }
    bool isMessageQueueRunning() const { return running_; }

    int ping() const { return pingMs_; }
    // Seconds on the server's clock, the same on every client within the ping; never goes back.
    double networkTime() const;

    // ---- frame
    void dispatch(uint64_t nowMs);
    void sendOutgoing(uint64_t nowMs);
    void service(uint64_t nowMs) {
        dispatch(nowMs);
        sendOutgoing(nowMs);
    }

    void addCallbackTarget(ClientListener* target);
    void removeCallbackTarget(ClientListener* target);
    // Null: every event and call is delivered. The gate must outlive its use.
    void setSenderGate(SenderGate* gate) { gate_ = gate; }

    // ---- lobby, rooms, friends
    bool joinLobby();
    bool leaveLobby();
    const std::map<std::string, RoomInfo>& roomList() const { return roomList_; }
    bool createRoom(const std::string& name, const RoomOptions& options);
    bool joinRoom(const std::string& name, const std::string& password = "");
    bool joinRandomRoom(const Table& expectedProperties = {}, uint8_t maxPlayers = 0);
    bool leaveRoom();
    bool findFriends(const std::vector<std::string>& userIds);
    // The service's regions; the answer comes as onRegionListUpdate.
    bool requestRegions();

    // ---- room, players, roles
    const Room* room() const { return inRoom() ? &room_ : nullptr; }
    const Player* localPlayer() const;
    int32_t localActorNumber() const { return localActor_; }
    bool isMasterClient() const { return inRoom() && room_.masterClient == localActor_; }
    // The local player's properties: applied locally at once (two quick writes both count),
    // then echoed by the server to every client, this one included. Before joining, they are
    // kept and sent with the join.
    bool setLocalPlayerProperties(const Table& changes);
    // Master client only; applied when the server's echo arrives.
    bool setRoomProperties(const Table& changes);
    bool setRoomFlags(bool isOpen, bool isVisible);
    bool setMasterClient(int32_t actor);
    // Master client only: removes that player from the room (it gets onLeftRoom(Kicked)).
    bool closeConnection(int32_t actor);

    // ---- views
    // Player-owned object; returns its view id (0 on failure). onInstantiate runs here at once.
    int32_t netInstantiate(const std::string& prefab, Vec3 pos, Quat rot, uint8_t group,
                           ValueList data);
    // Room object (driven by whoever is master); only the master client may create one, on any
    // other client this returns 0 and does nothing.
    int32_t netInstantiateRoomObject(const std::string& prefab, Vec3 pos, Quat rot, uint8_t group,
                                     ValueList data);
    // Sends the view's last state (reliably), then destroys it everywhere; onViewDestroyed runs
    // here at once. Only the owner, or the master for room objects.
    bool netDestroy(int32_t viewId);
    // Every object of a player; the player itself or the master client.
    bool destroyPlayerObjects(int32_t actor);
    // A view placed in the scene: the same id (below 1000) on every client, driven by the master.
    void registerSceneView(int32_t viewId, ViewHandler* handler);
    // Binds the game's handler; calls that arrived before are delivered now, in order.
    void bindView(int32_t viewId, ViewHandler* handler);
    void unbindView(int32_t viewId);
    const ViewInfo* findView(int32_t viewId) const;
    bool isMine(int32_t viewId) const;

    // Calls are reliable and ordered per sender; `reliable` false sends one that may be lost (or
    // overtake the sender's reliable messages) for an effect whose loss changes nothing. A
    // buffered call is always reliable.
    bool rpc(int32_t viewId, const std::string& name, RpcTarget target, ValueList args,
             int32_t targetActor = 0, bool reliable = true);
    bool raiseEvent(uint8_t code, const Value& content, const RaiseOptions& options,
                    bool reliable = true);

    // ---- interest groups and voice
    // Removal before addition; group 0 is always received.
    bool setInterestGroups(const std::vector<uint8_t>& remove, const std::vector<uint8_t>& add);
    bool sendVoice(uint8_t group, const Bytes& frame);

private:
    enum class State { Disconnected, Connecting, ConnectedToMaster, Joining, Joined, Leaving };
    struct ViewRecord;
    struct Incoming {
        uint8_t op = 0;
        Bytes fields;
        bool disconnected = false;
        DisconnectCause cause = DisconnectCause::None;
    };

    template <class F>
    void each(F&& f);
    template <class... Fields>
    bool send(Channel channel, ClientOp op, const Fields&... fields);
    void receive(const LinkEvent& event);
    void apply(const Incoming& message);
    void keepOwnCopy(uint8_t code, const Value& content);
    void applyMessage(ServerOp op, MessageReader& in);
    void onJoinedRoom(MessageReader& in);
    void onRoomList(MessageReader& in);
    void onPropertiesChanged(MessageReader& in);
    void onInstantiateMessage(MessageReader& in);
    void onDestroyMessage(MessageReader& in);
    void onRpcMessage(MessageReader& in);
    void onStatesMessage(MessageReader& in);
    // The views a sender's batch may hold: its own, and the room's when it is the master.
    class DrivenBy final : public ViewResolver {
    public:
        DrivenBy(const Client& client, int32_t sender) : client_(client), sender_(sender) {}
        const SectionTables* resolve(int32_t viewId) const override;

    private:
        const Client& client_;
        int32_t sender_;
    };
    void applyStates(int32_t sender, HeldStates held);
    void onFriendList(MessageReader& in);
    void onRegionList(MessageReader& in);
    void onSentOn(MessageReader& in);
    bool sendCreate(const std::string& name, const RoomOptions& options, bool sentHere);
    void beginEntering(ClientOp op, std::function<bool(const std::string& room)> resend);
    Incoming failure(ClientOp op, ErrorCode code, const std::string& text) const;
    void abandonSendOn(std::deque<Incoming>& into);
    void onPong(MessageReader& in);
    void endSession(DisconnectCause cause);
    void leaveRoomLocally();
    int32_t instantiate(const std::string& prefab, Vec3 pos, Quat rot, uint8_t group,
                        ValueList data, bool roomObject);
    void destroyLocally(int32_t viewId, int32_t sender);
    void runRpc(ViewRecord& view, const std::string& name, const ValueList& args,
                const MessageInfo& info);
    bool writeView(ViewRecord& view, Snapshot& into);
    void sendLastState(ViewRecord& view);
    std::vector<int32_t> stateReceivers() const;
    void serializeViews();
    MessageInfo info(int32_t sender, int32_t viewId = 0) const;

    Log& log_;
    Connector connector_;
    ServiceSettings settings_;
    Limits limits_;
    Limits serverLimits_;
    std::unique_ptr<ClientLink> link_;
    State state_ = State::Disconnected;
    std::string region_;
    std::string nickname_;
    std::string userId_;
    bool inLobby_ = false;
    bool disconnectedHere_ = false;
    bool running_ = true;
    std::vector<ClientListener*> listeners_;
    SenderGate* gate_ = nullptr;
    std::deque<Incoming> inbox_;
    // RaiseOptions::ownCopyHere: raised since the last dispatch, and due at the next.
    std::deque<Incoming> ownCopies_;
    std::deque<Incoming> ownCopiesDue_;
    Outbox outbox_;
    Bytes scratch_;
    StateSync stateSync_;

    uint64_t nowMs_ = 0;
    uint64_t connectStartMs_ = 0;
    uint64_t lastSendMs_ = 0;
    uint64_t lastSerializeMs_ = 0;
    uint64_t lastPingMs_ = 0;
    int sendIntervalMs_ = 25;
    int serializeIntervalMs_ = 25;
    int pingMs_ = 0;
    double clockOffset_ = 0; // server time minus local time, seconds
    mutable double lastNetworkTime_ = 0;
    bool clockSynced_ = false;

    std::map<std::string, RoomInfo> roomList_;
    Room room_;
    Table pendingLocalProps_;
    int32_t localActor_ = 0;
    std::map<int32_t, std::unique_ptr<ViewRecord>> views_;
    std::deque<std::pair<int32_t, int32_t>> freeViewIds_; // [first, end) blocks from the server
    bool viewIdsRequested_ = false;

    // The create or join last asked for: sent again to the server the service sends it on to.
    Redirector redirector_;
    ClientOp entering_ = ClientOp::Hello; // Hello: none under way
    std::function<bool(const std::string& room)> resendEntering_;
    bool sentOn_ = false; // connecting to that server
    std::string sentOnTo_;
    std::string sentOnRoom_;
    int sendOns_ = 0;
};

} // namespace Zerk::Net
