#pragma once

#include "platform/net/wire/StateSections.h"
#include "platform/net/wire/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Zerk::Net {

// Who sent a message and when (network time, seconds). Handed to every receiver: the sender is
// stamped by the server, so it is the true sender, whatever the content claims.
struct MessageInfo {
    int32_t sender = 0; // actor number; 0 for the server itself
    double timestamp = 0;
    int32_t viewId = 0;
};

// A networked object as the room knows it. The game binds its scene object to the id.
struct ViewInfo {
    int32_t id = 0;
    std::string prefab; // template name
    Vec3 position;
    Quat rotation;
    uint8_t group = 0;
    ValueList data; // instantiation data
    bool roomObject = false;
    int32_t owner = 0; // actor number; 0 for room objects and scene views (the master drives them)
    int32_t creator = 0; // actor that instantiated it
};

// One view's state for one serialization tick, in sections: a module with a declared FieldTable
// writes and reads its own section (writeState / readState); the others write positional values
// in a fixed order that every other client reads in the same order, and those travel together in
// one section of tagged values. A read of the wrong type or past the end yields the fallback and
// marks the stream failed, so a reader never misreads the rest into the wrong place.
class Stream {
public:
    static Stream writer() { return Stream(true, {}); }
    static Stream reader(ValueList values) { return Stream(false, std::move(values)); }
    // A reader of a decoded view state: its sections were checked against their tables. The
    // reader shares the state rather than copying it.
    static Stream reader(std::shared_ptr<const ViewState> state);
    static Stream reader(ViewState state) {
        return reader(std::make_shared<const ViewState>(std::move(state)));
    }

    bool isWriting() const { return writing_; }
    void send(Value v) { values_.push_back(std::move(v)); }

    template <class T>
    T receive(T fallback = T{});

    bool failed() const { return failed_; }
    size_t remaining() const { return values().size() - next_; }
    const ValueList& values() const { return read_ ? *read_ : values_; }

    // The section of `table`, written from `state` by the table's description.
    template <class S>
    void writeState(const FieldTable& table, const S& state) {
        writeCodes(table, writeFields(table, state));
    }
    // The state of `table`'s section, or nothing when the writer sent no such section.
    template <class S>
    std::optional<S> readState(const FieldTable& table, S start = S{}) const {
        const Codes* codes = codesOf(table);
        if (!codes)
            return std::nullopt;
        return readFields(table, *codes, std::move(start));
    }
    void writeCodes(const FieldTable& table, Codes codes);
    const Codes* codesOf(const FieldTable& table) const;

    // The written state as sections by id (the positional values last, in their own section).
    ViewState sections(const Limits& limits, std::string* error) const;

private:
    Stream(bool writing, ValueList values) : writing_(writing), values_(std::move(values)) {}

    bool writing_;
    ValueList values_;
    ViewState sections_;
    // A reader of a decoded state reads its values and sections from the state itself.
    std::shared_ptr<const ViewState> state_;
    const ValueList* read_ = nullptr;
    size_t next_ = 0;
    bool failed_ = false;
};

template <class T>
T Stream::receive(T fallback) {
    if (writing_ || next_ >= values().size()) {
        failed_ = true;
        return fallback;
    }
    const Value& v = values()[next_++];
    const T* p = nullptr;
    if constexpr (std::is_same_v<T, int32_t>)
        p = v.asInt();
    else if constexpr (std::is_same_v<T, float>)
        p = v.asFloat();
    else if constexpr (std::is_same_v<T, bool>)
        p = v.asBool();
    else if constexpr (std::is_same_v<T, uint8_t>)
        p = v.asByte();
    else if constexpr (std::is_same_v<T, double>)
        p = v.asDouble();
    else if constexpr (std::is_same_v<T, std::string>)
        p = v.asString();
    else if constexpr (std::is_same_v<T, Vec3>)
        p = v.asVec3();
    else if constexpr (std::is_same_v<T, Quat>)
        p = v.asQuat();
    else if constexpr (std::is_same_v<T, IntArray>)
        p = v.asIntArray();
    else if constexpr (std::is_same_v<T, ValueList>)
        p = v.asList();
    else if constexpr (std::is_same_v<T, Table>)
        p = v.asTable();
    else if constexpr (std::is_same_v<T, Bytes>)
        p = v.asBytes();
    else
        static_assert(sizeof(T) == 0, "not a wire type");
    if (!p) {
        failed_ = true;
        return fallback;
    }
    return *p;
}

// Remote-call receivers of one view, chosen by name and argument types: two receivers may share
// a name and differ in their signature ("ApplyDamageNetwork" with an int or a string cause).
class RpcTable {
public:
    using Receiver = std::function<void(const ValueList& args, const MessageInfo& info)>;

    void add(std::string name, std::vector<ValueType> signature, Receiver receiver);
    // Runs the matching receiver; false when no receiver has this name and signature.
    bool dispatch(const std::string& name, const ValueList& args, const MessageInfo& info) const;

private:
    struct Entry {
        std::string name;
        std::vector<ValueType> signature;
        Receiver receiver;
    };
    std::vector<Entry> entries_;
};

// What the game binds to a view id: its state stream and its remote calls.
class ViewHandler : public SectionTables {
public:
    // Writing on the client that drives the view, reading everywhere else.
    virtual void onSerialize(Stream& stream, const MessageInfo& info) {
        (void)stream;
        (void)info;
    }
    // Observed views are serialized at the serialization rate; others only carry calls.
    virtual bool observed() const { return true; }
    RpcTable rpcs;
};

} // namespace Zerk::Net
