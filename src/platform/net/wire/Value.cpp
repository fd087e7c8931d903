/*
 * Implements the tagged value and the small key/value table that can nest inside it. A value holds
 * a table through a shared pointer to const, so copying the value shares the table, while
 * comparison goes by content. Tables are flat lists searched from the front, and their methods
 * rely on each key occurring once, which `set` maintains.
 */
#include "platform/net/wire/Value.h"

#include <algorithm>

namespace Zerk::Net {

const char* toString(ValueType type) {
    switch (type) {
    case ValueType::Null:
        return "null";
    case ValueType::Int:
        return "int";
    case ValueType::Bool:
        return "bool";
    case ValueType::Float:
        return "float";
    case ValueType::Byte:
        return "byte";
    case ValueType::String:
        return "string";
    case ValueType::IntArray:
        return "int array";
    case ValueType::ObjectArray:
        return "object array";
    case ValueType::Table:
        return "table";
    case ValueType::Vec3:
        return "3-vector";
    case ValueType::Quat:
        return "quaternion";
    case ValueType::Bytes:
        return "byte array";
    case ValueType::Double:
        return "double";
    }
    // Reached by a number outside the enum, such as a tag cast from a raw byte.
    return "unknown";
}

bool TableBox::operator==(const TableBox& other) const {
    return *table == *other.table;
}

Value::Value(Table v) : v_(TableBox{std::make_shared<const Table>(std::move(v))}) {}

const Table* Value::asTable() const {
    const auto* t = std::get_if<TableBox>(&v_);
    return t ? t->table.get() : nullptr;
}

ValueType Value::type() const {
    // Follows the order of the variant's alternatives, not the tag numbers: double is alternative
    // 5 but tag 12. A new alternative needs its entry at the same position.
    static constexpr ValueType byIndex[] = {
        ValueType::Null,        ValueType::Int,    ValueType::Bool,   ValueType::Float,
        ValueType::Byte,        ValueType::Double, ValueType::String, ValueType::IntArray,
        ValueType::ObjectArray, ValueType::Table,  ValueType::Vec3,   ValueType::Quat,
        ValueType::Bytes};
    return byIndex[v_.index()];
}

bool Value::operator==(const Value& other) const {
    return v_ == other.v_;
}

Table::Table(std::initializer_list<Entry> entries) {
    // Going through `set` makes a repeated key keep its first position and its last value.
    for (const auto& e : entries)
        set(e.first, e.second);
}

const Value* Table::find(const TableKey& key) const {
    for (const auto& e : entries_)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

void Table::set(TableKey key, Value value) {
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Table::erase(const TableKey& key) {
    return std::erase_if(entries_, [&](const Entry& e) { return e.first == key; }) > 0;
}

// Removal is particular to merging: `set` with a null value stores that null as an entry.
void Table::merge(const Table& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNull())
            erase(key);
        else
            set(key, value);
    }
}

// Order does not count. Since keys are unique, equal sizes and finding every entry of one table in
// the other are enough, without a second pass the other way.
bool Table::operator==(const Table& other) const {
    if (size() != other.size())
        return false;
    return std::all_of(begin(), end(), [&](const Entry& e) {
        const Value* v = other.find(e.first);
        return v && *v == e.second;
    });
}

} // namespace Zerk::Net
