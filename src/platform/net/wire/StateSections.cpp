/*
 * Turns a snapshot of view states into a bit stream of entries and back, sending differences where
 * a baseline allows it. Encoding picks for each view no entry, a delta or a full entry, then
 * writes each listed section behind its length in bits. Decoding walks the same lengths, rebuilds
 * full states from the baseline and the listed sections, and checks each section it decodes.
 * Writer and reader must work from the same baseline, since a delta carries neither the unchanged
 * fields nor the unchanged sections. Ids travel as steps from the one before, so both sides go
 * through views and sections in ascending order.
 */
#include "platform/net/wire/StateSections.h"

#include <algorithm>

#include <fmt/format.h>

namespace Zerk::Net {

namespace {

// Indexed by the two-bit class that precedes a changed field. Class 3 is taken by the whole code,
// so a fourth width would not fit, and both directions read the widths from here.
constexpr int kClassBits[3] = {4, 8, 12};

// A changed field of a delta: small fields as their code, larger ones as the difference from
// the baseline in the smallest of three widths that holds it, or the code when none does.
void writeChange(BitWriter& w, const Field& f, uint32_t base, uint32_t code) {
    // Up to 6 bits a difference gains nothing: the class and the smallest width already cost 2 + 4
    // bits.
    if (f.width <= 6) {
        w.bits(code, f.width);
        return;
    }
    // Zigzag folds the sign into the lowest bit, so small steps either way stay small. From base
    // 100 to code 103 the difference 3 becomes 6, which is below 16 and goes out in class 0: 6
    // bits in all.
    const uint64_t z = zigzag(static_cast<int64_t>(code) - static_cast<int64_t>(base));
    for (uint32_t c = 0; c < 3; ++c)
        if (kClassBits[c] < f.width && z < (uint64_t{1} << kClassBits[c])) {
            w.bits(c, 2);
            w.bits(static_cast<uint32_t>(z), kClassBits[c]);
            return;
        }
    w.bits(3, 2);
    w.bits(code, f.width);
}

uint32_t readChange(BitReader& r, const Field& f, uint32_t base) {
    if (f.width <= 6)
        return r.bits(f.width);
    const uint32_t c = r.bits(2);
    if (c == 3)
        return r.bits(f.width);
    const int64_t code = static_cast<int64_t>(base) + unzigzag(r.bits(kClassBits[c]));
    // The sum is taken in 64 bits so that a difference leading below zero or past 32 bits shows up
    // here instead of wrapping. The failed reader is noticed by readContent after its loop.
    if (code < 0 || code > 0xFFFFFFFFll) {
        r.fail();
        return 0;
    }
    return static_cast<uint32_t>(code);
}

void writeContent(BitWriter& w, const Section& s, const Section* base) {
    // Tagged values have no fields to compare, so they go out whole even in a delta entry and the
    // baseline is ignored.
    if (!s.table) {
        w.gamma(static_cast<uint32_t>(s.raw.size()) + 1);
        w.bytes(s.raw);
        return;
    }
    const std::vector<Field>& fields = s.table->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!base) {
            w.bits(s.codes[i], fields[i].width);
            continue;
        }
        // Codes are paired by index, so the baseline section must follow the same table and hold
        // as many codes.
        const bool changed = s.codes[i] != base->codes[i];
        w.bit(changed);
        if (changed)
            writeChange(w, fields[i], base->codes[i], s.codes[i]);
    }
}

// A delta can neither remove a section nor add one: the decoder copies unlisted sections from the
// baseline and rejects a listed one the baseline lacks. Views whose id lists differ are therefore
// sent full.
bool sameIds(const ViewState& a, const ViewState& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id)
            return false;
    return true;
}

void writeEntry(BitWriter& w, int32_t step, const ViewState& state, const ViewState* base) {
    std::vector<const Section*> listed;
    for (const Section& s : state) {
        const Section* b = base ? findSection(*base, s.id) : nullptr;
        if (!base || !b || !(s == *b))
            listed.push_back(&s);
    }
    // The step must be positive, as the reader refuses a view id that does not rise. Counts and
    // lengths, which may be zero, travel plus one and are reduced again on reading.
    w.gamma(static_cast<uint32_t>(step));
    w.bit(base == nullptr);
    w.gamma(static_cast<uint32_t>(listed.size()) + 1);
    uint8_t previous = 0;
    Bytes content;
    for (const Section* s : listed) {
        // The length in bits precedes the content, so each section is first written to a scratch
        // buffer and then appended bit by exact bit.
        content.clear();
        BitWriter c(content);
        writeContent(c, *s, base ? findSection(*base, s->id) : nullptr);
        // Ids 1 and 4 go out as steps 1 and 3. A state not sorted by id would give a negative
        // step, which wraps in the cast.
        w.gamma(static_cast<uint32_t>(s->id - previous));
        w.gamma(static_cast<uint32_t>(c.bitCount()) + 1);
        w.append(content, c.bitCount());
        previous = s->id;
    }
}

// Reads one section's content from exactly its bits; the error names what was wrong.
std::string readContent(BitReader r, Section& s, const Section* base, const Limits& limits) {
    if (!s.table) {
        const uint32_t n = r.gamma() - 1;
        // Tested before the resize, so that a length read from the message is held against
        // maxBytes before it sets the size of a buffer.
        if (r.failed() || n > limits.maxBytes || n * 8 > r.remaining())
            return "values section truncated";
        s.raw.resize(n);
        r.bytes(s.raw);
        // The raw bytes stay beside the decoded values because section equality and re-encoding
        // both use them.
        ByteReader values(s.raw);
        std::string error;
        while (!values.atEnd()) {
            Value v;
            if (!decodeValue(values, v, limits, &error))
                return "values section: " + error;
            s.values.push_back(std::move(v));
        }
    } else {
        const std::vector<Field>& fields = s.table->fields();
        s.codes.resize(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!base)
                s.codes[i] = r.bits(fields[i].width);
            else
                s.codes[i] = r.bit() ? readChange(r, fields[i], base->codes[i]) : base->codes[i];
        }
        // One test after the loop covers every field, and it comes before the table's check so
        // that codes from a failed read are not judged as data.
        if (r.failed())
            return fmt::format("section {} truncated", s.table->name());
        if (std::string bad = s.table->check(s.codes); !bad.empty())
            return bad;
    }
    if (!r.atEnd())
        return fmt::format("section {} is {} bits longer than its fields", s.id, r.remaining());
    return {};
}

struct EntryHead {
    int32_t viewId = 0;
    bool full = false;
    uint32_t sections = 0;
};

bool readHead(BitReader& r, int32_t previousView, EntryHead& h) {
    // Added in 64 bits because the step can be any 32-bit number; the range test below then
    // rejects a sum that the cast would have altered.
    const int64_t view = int64_t{previousView} + r.gamma();
    h.viewId = static_cast<int32_t>(view);
    h.full = r.bit();
    h.sections = r.gamma() - 1;
    return !r.failed() && view <= 0x7FFFFFFF && h.sections <= 255;
}

// The id and bits of the next section header; false when broken.
bool readSectionHead(BitReader& r, uint8_t& previous, size_t& bits) {
    const uint32_t id = previous + r.gamma();
    bits = r.gamma() - 1;
    if (r.failed() || id > 255 || bits > r.remaining())
        return false;
    previous = static_cast<uint8_t>(id);
    return true;
}

} // namespace

const Section* findSection(const ViewState& state, uint8_t id) {
    for (const Section& s : state)
        if (s.id == id)
            return &s;
    return nullptr;
}

// A view equal to its baseline is skipped, one with the same section ids becomes a delta, and any
// other is sent full. Entries are gathered first because their count leads the stream. The map
// yields ids in ascending order, so views 3 and 10 are written as steps 3 and 7.
void encodeEntries(BitWriter& out, const Snapshot& current, const Snapshot* baseline) {
    std::vector<std::pair<int32_t, const ViewState*>> entries;
    std::vector<const ViewState*> bases;
    for (const auto& [id, state] : current) {
        const ViewState* base = nullptr;
        if (baseline) {
            auto it = baseline->find(id);
            if (it != baseline->end() && sameIds(it->second, state)) {
                if (it->second == state)
                    continue;
                base = &it->second;
            }
        }
        entries.emplace_back(id, &state);
        bases.push_back(base);
    }
    out.gamma(static_cast<uint32_t>(entries.size()) + 1);
    int32_t previous = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        writeEntry(out, entries[i].first - previous, *entries[i].second, bases[i]);
        previous = entries[i].first;
    }
}

namespace {

// The two overloads let decodeAgainst take its baseline from a map or from a sorted list of shared
// states.
const ViewState* baseOf(const Snapshot& baseline, int32_t id) {
    auto it = baseline.find(id);
    return it == baseline.end() ? nullptr : &it->second;
}

const ViewState* baseOf(const HeldStates& baseline, int32_t id) {
    return findView(baseline, id);
}

// Walks every entry, decoding those it can and stepping over the rest. On an error the result may
// already hold earlier entries, so the caller must look at `error` before using `states`.
template <class Baseline>
DecodedBatch decodeAgainst(BitReader& in, const Baseline* baseline, const ViewResolver& resolve,
                           const Limits& limits) {
    DecodedBatch out;
    const uint32_t count = in.gamma() - 1;
    if (in.failed() || count > limits.maxElements) {
        out.error = "broken entry count";
        return out;
    }
    int32_t previousView = 0;
    for (uint32_t e = 0; e < count; ++e) {
        EntryHead head;
        if (!readHead(in, previousView, head) || head.viewId <= previousView) {
            out.error = "entry header truncated";
            return out;
        }
        previousView = head.viewId;
        const SectionTables* view = resolve.resolve(head.viewId);
        const ViewState* base = nullptr;
        if (!head.full && view) {
            // A known view without a baseline sets the flag but is no error: its sections are
            // skipped by length and later entries are still read.
            base = baseline ? baseOf(*baseline, head.viewId) : nullptr;
            if (!base)
                out.baselineMissing = true;
        }
        const bool decode = view && (head.full || base);
        ViewState state; // the listed sections, by ascending id
        uint8_t previousId = 0;
        for (uint32_t s = 0; s < head.sections; ++s) {
            size_t bits = 0;
            if (!readSectionHead(in, previousId, bits)) {
                out.error = fmt::format("section header of view {} truncated", head.viewId);
                return out;
            }
            // Taken before the skip below, because this call is also what moves `in` past the
            // content.
            BitReader content = in.sub(bits);
            if (!decode)
                continue;
            Section section;
            section.id = previousId;
            if (section.id != kValuesSection) {
                section.table = view->stateFields(section.id);
                if (!section.table || section.table->id() != section.id) {
                    out.error = fmt::format("view {} has no section {}", head.viewId, section.id);
                    return out;
                }
            }
            const Section* was = base ? findSection(*base, section.id) : nullptr;
            if (base && !was) {
                out.error = fmt::format("view {}: delta of section {} it never had", head.viewId,
                                        section.id);
                return out;
            }
            if (std::string error = readContent(content, section, was, limits); !error.empty()) {
                out.error = fmt::format("view {}: {}", head.viewId, error);
                return out;
            }
            state.push_back(std::move(section));
        }
        if (decode && base) {
            // A delta lists only the sections that changed: the others are the baseline's.
            const auto listed = static_cast<std::ptrdiff_t>(state.size());
            for (const Section& was : *base)
                if (!findSection(state, was.id))
                    state.push_back(was);
            // Both halves are already ascending, as the merge requires. With baseline sections 1,
            // 3, 5 and only 3 listed, the state is 3, 1, 5 before the merge and 1, 3, 5 after it.
            std::inplace_merge(state.begin(), state.begin() + listed, state.end(),
                               [](const Section& a, const Section& b) { return a.id < b.id; });
        }
        if (decode) {
            out.states[head.viewId] = std::move(state);
            out.order.push_back(head.viewId);
        }
    }
    // Fewer than 8 bits left over are accepted as the padding of the last byte.
    if (!in.atEnd() && in.remaining() >= 8)
        out.error = "bytes after the last entry";
    return out;
}

} // namespace

// A binary search, so `held` must be sorted by view id. The pointer is borrowed and lasts as long
// as something still shares that state.
const ViewState* findView(const HeldStates& held, int32_t id) {
    auto it = std::lower_bound(held.begin(), held.end(), id,
                               [](const auto& v, int32_t want) { return v.first < want; });
    return it != held.end() && it->first == id ? it->second.get() : nullptr;
}

DecodedBatch decodeEntries(BitReader& in, const Snapshot* baseline, const ViewResolver& resolve,
                           const Limits& limits) {
    return decodeAgainst(in, baseline, resolve, limits);
}

DecodedBatch decodeEntries(BitReader& in, const HeldStates* baseline, const ViewResolver& resolve,
                           const Limits& limits) {
    return decodeAgainst(in, baseline, resolve, limits);
}

// Applies the same header checks as decodeAgainst but needs no resolver or tables, and caps the
// count itself because it is given no limits. It consumes `in`, so decoding the batch afterwards
// takes a reader set to its start.
std::optional<std::vector<int32_t>> entryViews(BitReader& in) {
    const uint32_t count = in.gamma() - 1;
    if (in.failed() || count > 4096)
        return std::nullopt;
    std::vector<int32_t> views;
    int32_t previousView = 0;
    for (uint32_t e = 0; e < count; ++e) {
        EntryHead head;
        if (!readHead(in, previousView, head) || head.viewId <= previousView)
            return std::nullopt;
        previousView = head.viewId;
        views.push_back(head.viewId);
        uint8_t previousId = 0;
        for (uint32_t s = 0; s < head.sections; ++s) {
            size_t bits = 0;
            if (!readSectionHead(in, previousId, bits))
                return std::nullopt;
            in.sub(bits);
        }
    }
    return views;
}

} // namespace Zerk::Net
