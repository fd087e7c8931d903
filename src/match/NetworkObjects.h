#pragma once

#include "match/SenderRights.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/net/client/Client.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>

namespace Zerk {

class Content;
class Runtime;
class SceneObject;
class Template;

// A component that takes part in its object's state stream. The client that drives the view
// writes, every other client reads, in the order the components were added.
class NetworkObserved {
public:
    virtual ~NetworkObserved() = default;
    virtual void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) = 0;
    // The declaration of section `id` when this component writes it (see Net::ViewHandler).
    virtual const Net::FieldTable* StateFields(uint8_t id) const {
        (void)id;
        return nullptr;
    }
};

// Ties a scene object to a network view: its id, owner, instantiation data, remote calls and
// state stream. Network instantiation adds one to every copy; a view placed in a scene names
// its fixed id in `sceneViewId` (1..999, the same on every client, driven by the master client).
class NetworkView : public Cloneable<NetworkView> {
public:
    int sceneViewId = 0;

    int32_t viewId() const { return info_.id; }
    const Net::ViewInfo& info() const { return info_; }
    const Net::ValueList& instantiationData() const { return info_.data; }
    // This client drives the view: it owns it, or it is a room object and this is the master.
    bool isMine() const;
    // Receivers of remote calls on this view, by name and argument types.
    Net::RpcTable& rpcs() { return handler_.rpcs; }
    // A call the table of sender rights names cosmetic goes unreliably, every other reliably.
    bool rpc(const std::string& name, Net::RpcTarget target, Net::ValueList args,
             int32_t targetActor = 0) const;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    class Handler : public Net::ViewHandler {
    public:
        explicit Handler(NetworkView& view) : view_(&view) {}
        void onSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
        const Net::FieldTable* stateFields(uint8_t id) const override;

    private:
        NetworkView* view_;
    };

public:
    NetworkView() = default;
    // A copy (a template instance) keeps the authored scene view id and nothing of the view.
    NetworkView(const NetworkView& other) : Cloneable(other), sceneViewId(other.sceneViewId) {}

private:
    Net::Client* client() const;

    Net::ViewInfo info_;
    Handler handler_{*this};
};

// One runtime's side of network instantiation: creates the scene object of every view the room
// instantiates (from the content's template of that name), destroys it when the view goes, and
// steps the client in the runtime's frame (receive before update, send after serialization).
class NetworkObjects : public Net::ClientListener {
public:
    NetworkObjects(Runtime& runtime, Net::Client& client, const Content& content);
    ~NetworkObjects() override;
    NetworkObjects(const NetworkObjects&) = delete;
    NetworkObjects& operator=(const NetworkObjects&) = delete;

    // Sets the runtime's client and bridge up; the client stays owned by the runtime.
    static NetworkObjects& install(Runtime& runtime, std::unique_ptr<Net::Client> client,
                                   const Content& content);
    static NetworkObjects* of(Runtime& runtime);

    Net::Client& client() const { return client_; }
    // Who may send what, and the lives of the room's combatants as this client saw them.
    SenderRights& rights() { return rights_; }

    // Player-owned and room objects; the local copy exists when these return (null on failure).
    SceneObject* instantiate(const std::string& templateName, const glm::vec3& position,
                             const glm::quat& rotation, uint8_t group, Net::ValueList data);
    SceneObject* instantiateRoomObject(const std::string& templateName, const glm::vec3& position,
                                       const glm::quat& rotation, uint8_t group,
                                       Net::ValueList data);
    bool destroy(const SceneObject& object);
    // The live object of a view, or null.
    SceneObject* objectOf(int32_t viewId) const;
    // The object of a view is about to be destroyed on this client, still whole: what must
    // outlive it (a camera parented into it) can move out now.
    Event<SceneObject&> viewDestroying;

    void onInstantiate(const Net::ViewInfo& info, const Net::MessageInfo& message) override;
    void onViewDestroyed(int32_t viewId, const Net::MessageInfo& message) override;

private:
    friend class NetworkView;

    SceneObject* created(int32_t viewId) const;
    uint64_t nowMs() const;

    Runtime& runtime_;
    Net::Client& client_;
    SenderRights rights_;
    const Content& content_;
    std::map<int32_t, Ref<SceneObject>> objects_;
    // Which view component holds each view id's binding.
    std::map<int32_t, const NetworkView*> binders_;
    // The view being instantiated: its NetworkView picks the info up on creation.
    const Net::ViewInfo* creating_ = nullptr;
    SubscriptionId receiveHook_ = 0;
    SubscriptionId sendHook_ = 0;
};

Net::Vec3 toNet(const glm::vec3& v);
Net::Quat toNet(const glm::quat& q);
glm::vec3 fromNet(const Net::Vec3& v);
glm::quat fromNet(const Net::Quat& q);

} // namespace Zerk
