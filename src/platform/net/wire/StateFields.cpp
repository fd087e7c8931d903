/*
 * Holds the declared fields of a state section and converts numbers to and from integer codes. A
 * field's position in the table is also its position in the code list, so declaring, writing and
 * reading must follow the same order. check() is the gate between received codes and the readers,
 * which index them without testing.
 */
#include "platform/net/wire/StateFields.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace Zerk::Net {

NameTable::NameTable(std::initializer_list<const char*> names) {
    // Takes id 0 first, so the first declared name gets id 1.
    names_.emplace_back();
    for (const char* n : names)
        names_.emplace_back(n);
}

// A linear search, so a duplicated name resolves to its lowest id.
uint32_t NameTable::idOf(const std::string& name) const {
    for (uint32_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return i;
    return 0;
}

const std::string& NameTable::nameOf(uint32_t id) const {
    return names_.at(id < names_.size() ? id : 0);
}

uint32_t floatBits(float v) {
    return std::bit_cast<uint32_t>(v);
}

float bitsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

void FieldTable::add(Field f) {
    // A maxCode of 100 needs 7 bits. The floor of 1 covers a maxCode of 0, as from an integer
    // field whose min equals its max.
    f.width = std::max(1, static_cast<int>(std::bit_width(f.maxCode)));
    fields_.push_back(std::move(f));
}

void FieldTable::flag(std::string name) {
    add({std::move(name), FieldKind::Flag, 0, 1, 1, nullptr, 1, 1});
}

void FieldTable::integer(std::string name, int32_t min, int32_t max) {
    if (max < min)
        throw std::logic_error("[Network] field " + name + ": empty range");
    // The subtraction is done in 64 bits because the full int32_t range would overflow 32-bit
    // arithmetic. A range of -5 to 10 gives a maxCode of 15.
    add({std::move(name), FieldKind::Integer, static_cast<double>(min), static_cast<double>(max), 1,
         nullptr, static_cast<uint32_t>(int64_t{max} - min), 1});
}

void FieldTable::number(std::string name, double min, double max, double step) {
    const double steps = std::round((max - min) / step);
    // The negated comparisons also reject NaN, which a zero step can produce above. The upper
    // bound keeps the count within uint32_t.
    if (!(step > 0) || !(steps >= 1) || steps > 4.0e9)
        throw std::logic_error("[Network] field " + name + ": range or step out of bounds");
    add({std::move(name), FieldKind::Number, min, max, step, nullptr, static_cast<uint32_t>(steps),
         1});
}

void FieldTable::real(std::string name) {
    Field f{std::move(name), FieldKind::Real, 0, 0, 0, nullptr, 0xFFFFFFFFu, 32};
    fields_.push_back(std::move(f));
}

// Stores the address of names, so that table must outlive this one.
void FieldTable::name(std::string name, const NameTable& names) {
    add({std::move(name), FieldKind::Name, 0, 0, 1, &names, names.size() - 1, 1});
}

uint32_t FieldTable::encodeNumber(size_t field, double value) const {
    const Field& f = fields_.at(field);
    // Converting NaN to an integer is undefined, so non-finite values become code 0, which decodes
    // to min.
    if (!std::isfinite(value))
        return 0;
    // With a range of 0 to 10 and step 0.5, 3.3 becomes 6.6 steps, rounds to code 7 and decodes as
    // 3.5.
    const double code = std::round((std::clamp(value, f.min, f.max) - f.min) / f.step);
    return std::min(f.maxCode, static_cast<uint32_t>(code));
}

double FieldTable::decodeNumber(size_t field, uint32_t code) const {
    const Field& f = fields_.at(field);
    if (f.kind == FieldKind::Flag || f.kind == FieldKind::Name)
        return code;
    return f.min + static_cast<double>(code) * f.step;
}

std::string FieldTable::check(const Codes& codes) const {
    // FieldReader relies on this size test, as it reads past no bound of its own.
    if (codes.size() != fields_.size())
        return fmt::format("{} holds {} fields, not {}", name_, fields_.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        const Field& f = fields_[i];
        // Each bit pattern fits a Real's maxCode, so finiteness is tested instead. For the others
        // the width can carry more than is valid: a maxCode of 20 takes 5 bits, and codes 21 to 31
        // are refused.
        if (f.kind == FieldKind::Real) {
            if (!std::isfinite(bitsFloat(codes[i])))
                return fmt::format("{}.{} is not finite", name_, f.name);
        } else if (codes[i] > f.maxCode) {
            return fmt::format("{}.{} is out of range (code {} of at most {})", name_, f.name,
                               codes[i], f.maxCode);
        }
    }
    return {};
}

} // namespace Zerk::Net
