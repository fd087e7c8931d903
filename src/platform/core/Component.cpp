/*
 * Answers a component's requests by forwarding them to the object it is attached to, and through
 * that object to the runtime. Time, log, random and the routine calls all pass through runtime(),
 * so they throw on a component that has no object or runtime, while setEnabled and scene accept
 * one.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace Zerk {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

const std::string& Component::name() const {
    return object_->name();
}

Runtime& Component::runtime() const {
    if (!object_ || !object_->runtime())
        throw Error("[Runtime] " + typeName() + " belongs to a template and has no runtime");
    return *object_->runtime();
}

Scene* Component::scene() const {
    return object_ ? object_->scene() : nullptr;
}
Time& Component::time() const {
    return runtime().time();
}
Log& Component::log() const {
    return runtime().log();
}
Random& Component::random() const {
    return runtime().random();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag is stored before the early return below, so a change made in a template or on an
    // inactive object is kept even though no runtime call follows.
    enabled_ = enabled;
    if (!object_ || !object_->runtime() || !created_ || !alive() || !object_->activeInHierarchy())
        return;
    if (enabled)
        object_->runtime()->createAndEnable(*this);
    else
        object_->runtime()->disableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return created_ && enabled_ && alive() && object_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    // Passing this names the component as the routine's host, which stopAllRoutines later uses to
    // select what to stop.
    return runtime().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle handle) {
    runtime().routines().stop(handle);
}

void Component::stopAllRoutines() {
    runtime().routines().stopAll(*this);
}

bool Component::isRoutineRunning(RoutineHandle handle) const {
    return runtime().routines().isRunning(handle);
}

void Component::remapRefs(const RefRemap&) {}

std::string Component::typeName() const {
    // typeid on a polymorphic object gives its dynamic type, so a call through a Component
    // reference still yields the derived class.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    constexpr std::string_view ns = "Zerk::";
    if (name.starts_with(ns))
        name.erase(0, ns.size());
    return name;
}

} // namespace Zerk
