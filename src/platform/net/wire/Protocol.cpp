/*
 * Builds and splits framed messages, and turns error and disconnect codes into text. MessageWriter
 * reserves a length slot, appends the op and encoded fields, and fills the slot in when finished.
 * On the receiving side FrameIterator cuts a datagram into an op and a span of field bytes, which
 * a MessageReader can then decode field by field. Writer and reader both keep their first failure
 * and turn later field calls into no-ops, so callers can chain calls and check once.
 */
#include "platform/net/wire/Protocol.h"

#include <fmt/format.h>

namespace Zerk::Net {

// A value that matches no enumerator, such as one cast from a raw byte, falls past the switch to
// the text at the end.
const char* toString(ErrorCode code) {
    switch (code) {
    case ErrorCode::Ok:
        return "ok";
    case ErrorCode::GameFull:
        return "room full";
    case ErrorCode::GameClosed:
        return "room closed";
    case ErrorCode::GameDoesNotExist:
        return "room not found";
    case ErrorCode::NameTaken:
        return "room name taken";
    case ErrorCode::WrongPassword:
        return "wrong password";
    case ErrorCode::NoMatchFound:
        return "no matching room";
    case ErrorCode::ServerFull:
        return "server full";
    case ErrorCode::InvalidOperation:
        return "invalid operation";
    case ErrorCode::ServerUnreachable:
        return "the room's server did not answer";
    }
    return "unknown error";
}

const char* toString(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None:
        return "none";
    case DisconnectCause::ClientDisconnect:
        return "client disconnected";
    case DisconnectCause::ServerShutdown:
        return "server shut down";
    case DisconnectCause::Timeout:
        return "timed out";
    case DisconnectCause::ConnectFailed:
        return "could not connect";
    case DisconnectCause::VersionOrRegionRefused:
        return "version or region refused";
    case DisconnectCause::ServerFull:
        return "server full";
    case DisconnectCause::ProtocolViolation:
        return "protocol violation";
    case DisconnectCause::Kicked:
        return "kicked";
    }
    return "unknown cause";
}

// start_ records the old size before the buffer grows, so several messages can share one buffer.
// It is an offset because appending may reallocate. The two bytes added here hold the length that
// finish() fills in.
MessageWriter::MessageWriter(Bytes& out, uint8_t op, const Limits& limits)
    : out_(out), limits_(limits), start_(out.size()) {
    out_.resize(out_.size() + 2);
    out_.push_back(op);
}

// A failed field may leave partial bytes behind; they stay until finish() cuts the message off.
MessageWriter& MessageWriter::field(const Value& v) {
    if (!ok_)
        return *this;
    ByteWriter w(out_);
    if (!encodeValue(w, v, limits_, &error_))
        ok_ = false;
    return *this;
}

void MessageWriter::finish() {
    // Runs once, whether called directly or by the destructor. Without this guard a second call
    // would count messages appended since as part of this one. The total size is checked only
    // here, so ok() is final only after finish().
    if (finished_)
        return;
    finished_ = true;
    // Counts the op and the fields but not the two length bytes: one Int field takes 5 bytes, so
    // with the op the length is 6, stored as 06 00.
    size_t length = out_.size() - start_ - 2;
    if (ok_ && length > limits_.maxBytes) {
        ok_ = false;
        error_ =
            fmt::format("message of {} bytes exceeds the limit of {}", length, limits_.maxBytes);
    }
    if (!ok_) {
        // Cutting back to start_ leaves earlier messages in the buffer untouched.
        out_.resize(start_);
        return;
    }
    out_[start_] = static_cast<uint8_t>(length);
    out_[start_ + 1] = static_cast<uint8_t>(length >> 8);
}

Value MessageReader::value() {
    Value v;
    if (!ok_)
        return v;
    if (in_.atEnd()) {
        ok_ = false;
        error_ = "missing field";
        return v;
    }
    if (!decodeValue(in_, v, limits_, &error_))
        ok_ = false;
    return v;
}

// Backs the typed readers below. A null from the getter counts as a type mismatch, with no
// conversion: an Int field read through u8() fails. The result is a copy, since v is local, and is
// a default T after a failure.
template <class T>
T MessageReader::take(const T* (Value::*get)() const, ValueType expected) {
    Value v = value();
    if (!ok_)
        return T{};
    if (const T* p = (v.*get)())
        return *p;
    ok_ = false;
    error_ = fmt::format("expected {}, got {}", toString(expected), toString(v.type()));
    return T{};
}

int32_t MessageReader::i32() {
    return take(&Value::asInt, ValueType::Int);
}
uint8_t MessageReader::u8() {
    return take(&Value::asByte, ValueType::Byte);
}
bool MessageReader::b() {
    return take(&Value::asBool, ValueType::Bool);
}
double MessageReader::f64() {
    return take(&Value::asDouble, ValueType::Double);
}
std::string MessageReader::str() {
    return take(&Value::asString, ValueType::String);
}
Table MessageReader::table() {
    return take(&Value::asTable, ValueType::Table);
}
ValueList MessageReader::list() {
    return take(&Value::asList, ValueType::ObjectArray);
}
IntArray MessageReader::intArray() {
    return take(&Value::asIntArray, ValueType::IntArray);
}
Bytes MessageReader::bytes() {
    return take(&Value::asBytes, ValueType::Bytes);
}
Vec3 MessageReader::vec3() {
    return take(&Value::asVec3, ValueType::Vec3);
}
Quat MessageReader::quat() {
    return take(&Value::asQuat, ValueType::Quat);
}

// False means either the end or a broken frame; broken() tells them apart. fields is a view into
// the datagram and may be empty.
bool FrameIterator::next(uint8_t& op, std::span<const uint8_t>& fields) {
    if (broken_ || in_.atEnd())
        return false;
    uint16_t length = in_.u16();
    auto body = in_.take(length);
    // A zero length is refused because a frame needs at least its op, and body[0] would otherwise
    // read an empty span.
    if (in_.failed() || length == 0) {
        broken_ = true;
        return false;
    }
    op = body[0];
    fields = body.subspan(1);
    return true;
}

} // namespace Zerk::Net
