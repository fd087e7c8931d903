#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Zerk::Net {

// Strings that repeat in a state stream (surface materials) travel as their index in a table
// both sides build from the same declaration. Index 0 is the empty string.
class NameTable {
public:
    NameTable(std::initializer_list<const char*> names);
    uint32_t idOf(const std::string& name) const; // 0 for a name the table does not hold
    const std::string& nameOf(uint32_t id) const;
    uint32_t size() const { return static_cast<uint32_t>(names_.size()); }

private:
    std::vector<std::string> names_;
};

enum class FieldKind : uint8_t {
    Flag,    // one bit
    Integer, // whole numbers in [min, max]
    Number,  // reals in [min, max] in steps of `step`
    Real,    // a 32-bit float as it stands, refused when not finite
    Name,    // a string of a NameTable
};

// One field of a section: what it holds and, for numbers, the range and step. The width on the
// wire follows from them, so writer and reader cannot disagree about it.
struct Field {
    std::string name;
    FieldKind kind = FieldKind::Flag;
    double min = 0;
    double max = 0;
    double step = 1;
    const NameTable* names = nullptr;
    uint32_t maxCode = 1; // largest code a valid value has
    int width = 1;        // bits of a code
};

using Codes = std::vector<uint32_t>;

// The declaration of one module's section of a state stream: an id unique in the game and the
// fields in their order. Values travel as codes: quantized numbers, indices, raw float bits.
class FieldTable {
public:
    FieldTable(uint8_t id, std::string name) : id_(id), name_(std::move(name)) {}

    void flag(std::string name);
    void integer(std::string name, int32_t min, int32_t max);
    void number(std::string name, double min, double max, double step);
    void real(std::string name);
    void name(std::string name, const NameTable& names);

    uint8_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::vector<Field>& fields() const { return fields_; }

    // Clamped into the range: the owner's value is what the field can carry.
    uint32_t encodeNumber(size_t field, double value) const;
    double decodeNumber(size_t field, uint32_t code) const;
    // Empty when every code is one a writer can produce; else why not (out of range, not
    // finite), naming the field.
    std::string check(const Codes& codes) const;

private:
    void add(Field f);

    uint8_t id_;
    std::string name_;
    std::vector<Field> fields_;
};

uint32_t floatBits(float v);
float bitsFloat(uint32_t bits);

// A module describes its state once as a function template over a visitor,
//     template <class V> void stateFields(V& v, MovementState& s) { v.number("speed", s.speed,
//     ...); }
// and the same description declares the table, writes the codes and reads them back.
class FieldDeclarer {
public:
    explicit FieldDeclarer(FieldTable& table) : t_(table) {}
    template <class T>
    void flag(const char* name, T&) {
        t_.flag(name);
    }
    template <class T>
    void integer(const char* name, T&, int32_t min, int32_t max) {
        t_.integer(name, min, max);
    }
    template <class T>
    void number(const char* name, T&, double min, double max, double step) {
        t_.number(name, min, max, step);
    }
    template <class T>
    void real(const char* name, T&) {
        t_.real(name);
    }
    template <class T>
    void name(const char* name, T&, const NameTable& names) {
        t_.name(name, names);
    }
    template <class V3>
    void vec3(const char* name, V3& v, double min, double max, double step) {
        for (const char* axis : {".x", ".y", ".z"})
            t_.number(std::string(name) + axis, min, max, step);
        (void)v;
    }
    // A unit quaternion as its three smallest components (the largest follows from them).
    template <class Q>
    void rotation(const char* name, Q&) {
        t_.integer(std::string(name) + ".largest", 0, 3);
        for (const char* c : {".a", ".b", ".c"})
            t_.number(std::string(name) + c, -kSmallest, kSmallest, kRotationStep);
    }

    static constexpr double kSmallest = 0.70711;
    static constexpr double kRotationStep = 1.0 / 32768.0;

private:
    FieldTable& t_;
};

class FieldWriter {
public:
    FieldWriter(const FieldTable& table, Codes& out) : t_(table), out_(out) {}
    template <class T>
    void flag(const char*, const T& v) {
        out_.push_back(v ? 1u : 0u);
    }
    template <class T>
    void integer(const char*, const T& v, int32_t, int32_t) {
        push(static_cast<double>(v));
    }
    template <class T>
    void number(const char*, const T& v, double, double, double) {
        push(static_cast<double>(v));
    }
    template <class T>
    void real(const char*, const T& v) {
        out_.push_back(floatBits(static_cast<float>(v)));
    }
    template <class T>
    void name(const char*, const T& v, const NameTable& names) {
        out_.push_back(names.idOf(v));
    }
    template <class V3>
    void vec3(const char*, const V3& v, double, double, double) {
        push(v.x);
        push(v.y);
        push(v.z);
    }
    template <class Q>
    void rotation(const char*, const Q& q) {
        const float c[4] = {q.x, q.y, q.z, q.w};
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::abs(c[i]) > std::abs(c[largest]))
                largest = i;
        const float sign = c[largest] < 0 ? -1.0f : 1.0f;
        out_.push_back(static_cast<uint32_t>(largest));
        for (int i = 0; i < 4; ++i)
            if (i != largest)
                push(sign * c[i]);
    }

private:
    void push(double v) { out_.push_back(t_.encodeNumber(out_.size(), v)); }

    const FieldTable& t_;
    Codes& out_;
};

class FieldReader {
public:
    FieldReader(const FieldTable& table, const Codes& in) : t_(table), in_(in) {}
    template <class T>
    void flag(const char*, T& v) {
        v = next() != 0;
    }
    template <class T>
    void integer(const char*, T& v, int32_t, int32_t) {
        v = static_cast<T>(number());
    }
    template <class T>
    void number(const char*, T& v, double, double, double) {
        v = static_cast<T>(number());
    }
    template <class T>
    void real(const char*, T& v) {
        v = bitsFloat(next());
    }
    template <class T>
    void name(const char*, T& v, const NameTable& names) {
        v = names.nameOf(next());
    }
    template <class V3>
    void vec3(const char*, V3& v, double, double, double) {
        v.x = static_cast<float>(number());
        v.y = static_cast<float>(number());
        v.z = static_cast<float>(number());
    }
    template <class Q>
    void rotation(const char*, Q& q) {
        const auto largest = static_cast<int>(number());
        float c[4];
        float sum = 0;
        for (int i = 0; i < 4; ++i)
            if (i != largest) {
                c[i] = static_cast<float>(number());
                sum += c[i] * c[i];
            }
        c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        q.x = c[0];
        q.y = c[1];
        q.z = c[2];
        q.w = c[3];
    }

private:
    uint32_t next() { return in_[i_++]; }
    double number() {
        const size_t i = i_;
        return t_.decodeNumber(i, next());
    }

    const FieldTable& t_;
    const Codes& in_;
    size_t i_ = 0;
};

// The table of a state type, built from its description.
template <class S>
FieldTable declareFields(uint8_t id, std::string name) {
    FieldTable table(id, std::move(name));
    FieldDeclarer d(table);
    S s{};
    stateFields(d, s);
    return table;
}

template <class S>
Codes writeFields(const FieldTable& table, const S& s) {
    Codes codes;
    FieldWriter w(table, codes);
    stateFields(w, const_cast<S&>(s));
    return codes;
}

// Codes the decoder has already checked against the table.
template <class S>
S readFields(const FieldTable& table, const Codes& codes, S s = S{}) {
    FieldReader r(table, codes);
    stateFields(r, s);
    return s;
}

} // namespace Zerk::Net
