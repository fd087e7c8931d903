/*
 * Bridges a network client and one runtime's scene. Each frame the ReceiveNetwork hook dispatches
 * incoming traffic and the Send hook flushes outgoing traffic. A view the client announces arrives
 * in onInstantiate, which builds the template's object while creating_ points at the view's info,
 * and NetworkView::onCreate takes that info and binds its handler. objects_ maps view ids to the
 * objects built this way, while binders_ records which component holds each id's binding. Teardown
 * comes through onViewDestroyed for the object and NetworkView::onDestroy for the binding.
 */
#include "match/NetworkObjects.h"

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"

namespace Zerk {

Net::Vec3 toNet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
Net::Quat toNet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 fromNet(const Net::Vec3& v) {
    return {v.x, v.y, v.z};
}
// The glm constructor takes w first, whereas Net::Quat lists it last, so the components are
// reordered here rather than copied in sequence.
glm::quat fromNet(const Net::Quat& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// ---- NetworkView

Net::Client* NetworkView::client() const {
    NetworkObjects* net = NetworkObjects::of(runtime());
    return net ? &net->client() : nullptr;
}

void NetworkView::onCreate() {
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net)
        return;
    // Clearing creating_ claims the info: a second NetworkView in the same template finds null and
    // does not bind the same id, and onInstantiate learns that it need not add a view itself.
    if (net->creating_) {
        info_ = *net->creating_;
        net->creating_ = nullptr;
    } else if (sceneViewId > 0) {
        net->client_.registerSceneView(sceneViewId, &handler_);
        // The id is set before the lookup, so the view knows its id even while findView returns
        // nothing for it.
        info_.id = sceneViewId;
        if (const Net::ViewInfo* v = net->client_.findView(sceneViewId))
            info_ = *v;
        // This overwrites the entry of an older copy of the same scene view, which is how that
        // copy's onDestroy finds that it no longer holds the binding.
        net->binders_[sceneViewId] = this;
        return;
    }
    // A view that was neither instantiated by the network nor given a scene id keeps id 0, stays
    // unbound, and gets false from isMine and rpc.
    if (info_.id != 0) {
        net->client_.bindView(info_.id, &handler_);
        net->binders_[info_.id] = this;
    }
}

// A scene reload binds the new copy of a scene view before the old copy is torn down, so only
// the copy that holds the binding releases it.
void NetworkView::onDestroy() {
    NetworkObjects* net = NetworkObjects::of(runtime());
    if (!net)
        return;
    auto it = net->binders_.find(info_.id);
    if (it == net->binders_.end() || it->second != this)
        return;
    net->client_.unbindView(info_.id);
    net->binders_.erase(it);
}

bool NetworkView::isMine() const {
    Net::Client* c = client();
    return c && info_.id != 0 && c->isMine(info_.id);
}

// Returns false without sending when there is no client or no view id. The reliability flag comes
// from the name alone, so overloads of one call all travel the same way.
bool NetworkView::rpc(const std::string& name, Net::RpcTarget target, Net::ValueList args,
                      int32_t targetActor) const {
    Net::Client* c = client();
    return c && info_.id != 0 &&
           c->rpc(info_.id, name, target, std::move(args), targetActor, !isCosmeticCall(name));
}

// All observed components share one stream with nothing between their parts, so writer and reader
// must have the same components in the same order, each reading exactly what it wrote.
void NetworkView::Handler::onSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    for (Component* c : view_->object().components())
        if (auto* observed = dynamic_cast<NetworkObserved*>(c))
            observed->OnNetworkSerialize(stream, info);
}

// The first component that declares the section wins, so two components on one object must not use
// the same id.
const Net::FieldTable* NetworkView::Handler::stateFields(uint8_t id) const {
    for (const Component* c : view_->object().components())
        if (const auto* observed = dynamic_cast<const NetworkObserved*>(c))
            if (const Net::FieldTable* table = observed->StateFields(id))
                return table;
    return nullptr;
}

// ---- NetworkObjects

NetworkObjects::NetworkObjects(Runtime& runtime, Net::Client& client, const Content& content)
    : runtime_(runtime), client_(client), rights_(runtime.log(), client), content_(content) {
    // The gate follows the room before anyone else hears of it.
    client_.addCallbackTarget(&rights_);
    client_.setSenderGate(&rights_);
    client_.addCallbackTarget(this);
    receiveHook_ =
        runtime_.hooks(FramePhase::ReceiveNetwork).subscribe([this] { client_.dispatch(nowMs()); });
    // Both hooks capture this, so the destructor has to unsubscribe them before the object goes.
    sendHook_ =
        runtime_.hooks(FramePhase::Send).subscribe([this] { client_.sendOutgoing(nowMs()); });
}

NetworkObjects::~NetworkObjects() {
    runtime_.hooks(FramePhase::ReceiveNetwork).unsubscribe(receiveHook_);
    runtime_.hooks(FramePhase::Send).unsubscribe(sendHook_);
    client_.removeCallbackTarget(this);
    client_.setSenderGate(nullptr);
    client_.removeCallbackTarget(&rights_);
}

NetworkObjects& NetworkObjects::install(Runtime& runtime, std::unique_ptr<Net::Client> client,
                                        const Content& content) {
    // The client becomes a service first because NetworkObjects keeps a reference to it and
    // registers with it during construction.
    Net::Client& c = runtime.setService(std::move(client));
    return runtime.setService(std::make_unique<NetworkObjects>(runtime, c, content));
}

NetworkObjects* NetworkObjects::of(Runtime& runtime) {
    return runtime.service<NetworkObjects>();
}

uint64_t NetworkObjects::nowMs() const {
    // Runtime seconds become whole milliseconds, the fraction dropped: 2.5 s gives 2500.
    return static_cast<uint64_t>(runtime_.time().realTime() * 1000.0);
}

// View id 0 stands for a failed instantiation. Any other id is looked up in objects_, which
// onInstantiate fills, so a view whose template was not found also yields null.
SceneObject* NetworkObjects::created(int32_t viewId) const {
    return viewId == 0 ? nullptr : objectOf(viewId);
}

SceneObject* NetworkObjects::instantiate(const std::string& templateName, const glm::vec3& position,
                                         const glm::quat& rotation, uint8_t group,
                                         Net::ValueList data) {
    return created(client_.netInstantiate(templateName, toNet(position), toNet(rotation), group,
                                          std::move(data)));
}

SceneObject* NetworkObjects::instantiateRoomObject(const std::string& templateName,
                                                   const glm::vec3& position,
                                                   const glm::quat& rotation, uint8_t group,
                                                   Net::ValueList data) {
    return created(client_.netInstantiateRoomObject(templateName, toNet(position), toNet(rotation),
                                                    group, std::move(data)));
}

// Only asks the client to destroy the view; the scene object itself goes in onViewDestroyed. An
// object without a bound view returns false.
bool NetworkObjects::destroy(const SceneObject& object) {
    const NetworkView* view = object.getComponent<NetworkView>();
    return view && view->viewId() != 0 && client_.netDestroy(view->viewId());
}

SceneObject* NetworkObjects::objectOf(int32_t viewId) const {
    auto it = objects_.find(viewId);
    return it == objects_.end() ? nullptr : it->second.get();
}

void NetworkObjects::onInstantiate(const Net::ViewInfo& info, const Net::MessageInfo&) {
    const Template* t = content_.findTemplate(info.prefab);
    if (!t) {
        runtime_.log().warning("[Network] no template \"{}\" for view {}", info.prefab, info.id);
        return;
    }
    // Must be set before the runtime instantiates the template, since NetworkView::onCreate reads
    // it during that call.
    creating_ = &info;
    SceneObject& object = runtime_.instantiate(*t, fromNet(info.position), fromNet(info.rotation));
    if (creating_) // the template has no view of its own
        object.addComponent<NetworkView>();
    // The pointer refers to the caller's info, so it must not remain set after this call.
    creating_ = nullptr;
    objects_[info.id] = Ref<SceneObject>(object);
}

void NetworkObjects::onViewDestroyed(int32_t viewId, const Net::MessageInfo&) {
    auto it = objects_.find(viewId);
    if (it == objects_.end())
        return;
    // The object may already be gone by other means, leaving an empty Ref; the entry is erased
    // either way.
    if (SceneObject* object = it->second.get()) {
        viewDestroying.invoke(*object);
        runtime_.destroy(*object);
    }
    objects_.erase(it);
}

} // namespace Zerk
