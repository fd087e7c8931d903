#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Zerk::Net {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// The wire tags. Their numbers are part of the protocol: never renumber, only append.
enum class ValueType : uint8_t {
    Null = 0,
    Int = 1,
    Bool = 2,
    Float = 3,
    Byte = 4,
    String = 5,
    IntArray = 6,
    ObjectArray = 7,
    Table = 8,
    Vec3 = 9,
    Quat = 10,
    Bytes = 11,
    Double = 12,
};

const char* toString(ValueType type);

class Value;
using ValueList = std::vector<Value>;
using IntArray = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

// A table key is a string or a byte, as the game's property and event tables use both.
struct TableKey {
    std::variant<std::string, uint8_t> key;

    TableKey(std::string s) : key(std::move(s)) {}
    TableKey(const char* s) : key(std::string(s)) {}
    TableKey(uint8_t b) : key(b) {}
    bool isString() const { return key.index() == 0; }
    const std::string& string() const { return std::get<0>(key); }
    uint8_t byte() const { return std::get<1>(key); }
    bool operator==(const TableKey&) const = default;
};

class Table;

// Holds a table inside a value. Values are immutable once built, so copies share the table.
struct TableBox {
    std::shared_ptr<const Table> table;
    bool operator==(const TableBox& other) const;
};

// One value of the network vocabulary. Typed accessors return nullptr on a type mismatch, so a
// reader of another client's data checks what it got instead of trusting it.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int32_t v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(uint8_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(IntArray v) : v_(std::move(v)) {}
    Value(ValueList v) : v_(std::move(v)) {}
    Value(Table v);
    Value(Vec3 v) : v_(v) {}
    Value(Quat v) : v_(v) {}
    Value(Bytes v) : v_(std::move(v)) {}

    ValueType type() const;
    bool isNull() const { return v_.index() == 0; }

    const int32_t* asInt() const { return std::get_if<int32_t>(&v_); }
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const float* asFloat() const { return std::get_if<float>(&v_); }
    const uint8_t* asByte() const { return std::get_if<uint8_t>(&v_); }
    const double* asDouble() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const IntArray* asIntArray() const { return std::get_if<IntArray>(&v_); }
    const ValueList* asList() const { return std::get_if<ValueList>(&v_); }
    const Table* asTable() const;
    const Vec3* asVec3() const { return std::get_if<Vec3>(&v_); }
    const Quat* asQuat() const { return std::get_if<Quat>(&v_); }
    const Bytes* asBytes() const { return std::get_if<Bytes>(&v_); }

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, int32_t, bool, float, uint8_t, double, std::string, IntArray,
                 ValueList, TableBox, Vec3, Quat, Bytes>
        v_;
};

// The payload behind an accessor whose result is already known to be there (checked before, or
// implied by type()). Throws std::logic_error if it is absent after all; unlike a bare `*`, this
// leaves optimising compilers no null path to warn about.
template <class T>
const T& held(const T* payload) {
    if (!payload)
        throw std::logic_error("[Network] a value's payload is not of the type read");
    return *payload;
}

// A key/value table in insertion order. Tables on the wire are small (properties, event
// content), so a flat vector beats a hash map and keeps the order the writer chose.
class Table {
public:
    using Entry = std::pair<TableKey, Value>;

    Table() = default;
    Table(std::initializer_list<Entry> entries);

    const Value* find(const TableKey& key) const;
    void set(TableKey key, Value value);
    bool erase(const TableKey& key);
    // Sets every key of `changes`; a null value removes that key.
    void merge(const Table& changes);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const Table& other) const;

private:
    std::vector<Entry> entries_;
};

} // namespace Zerk::Net
