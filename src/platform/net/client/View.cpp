/*
 * Gathers one view's state for sending, gives a received state back to its readers, and picks the
 * receiver of a remote call. On the writing side writeCodes keeps the table sections sorted by id,
 * and sections() encodes the loose positional values into one more section. A reader holds no
 * copy: it points into a shared ViewState.
 */
#include "platform/net/client/View.h"

#include "platform/net/wire/Codec.h"

#include <algorithm>
#include <stdexcept>

namespace Zerk::Net {

Stream Stream::reader(std::shared_ptr<const ViewState> state) {
    Stream s(false, {});
    if (const Section* values = findSection(*state, kValuesSection))
        s.read_ = &values->values;
    // Moving the shared_ptr leaves the state itself where it is, so read_ stays valid for as long
    // as this stream or a copy of it holds state_.
    s.state_ = std::move(state);
    return s;
}

void Stream::writeCodes(const FieldTable& table, Codes codes) {
    if (table.id() == kValuesSection)
        throw std::logic_error("[Network] section id 1 holds the positional values");
    // Finds the first id that is not smaller: with sections 2 and 5 present, id 3 goes in before
    // 5, while a second 5 throws.
    auto at = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& x) { return x.id >= table.id(); });
    if (at != sections_.end() && at->id == table.id())
        throw std::logic_error("[Network] section " + table.name() + " written twice");
    Section s;
    s.id = table.id();
    s.table = &table;
    s.codes = std::move(codes);
    sections_.insert(at, std::move(s));
}

const Codes* Stream::codesOf(const FieldTable& table) const {
    // A section whose table has another number of fields is passed over, so readState yields
    // nothing instead of pairing codes with the wrong fields.
    for (const Section& s : state_ ? *state_ : sections_)
        if (s.id == table.id() && s.table && s.table->fields().size() == table.fields().size())
            return &s.codes;
    return nullptr;
}

ViewState Stream::sections(const Limits& limits, std::string* error) const {
    ViewState out = sections_;
    if (values_.empty())
        return out;
    Section v;
    v.id = kValuesSection;
    ByteWriter w(v.raw);
    // One value that cannot be encoded discards the whole state, table sections included.
    for (const Value& value : values_)
        if (!encodeValue(w, value, limits, error))
            return {};
    out.insert(out.begin(), std::move(v));
    return out;
}

void RpcTable::add(std::string name, std::vector<ValueType> signature, Receiver receiver) {
    entries_.push_back(Entry{std::move(name), std::move(signature), std::move(receiver)});
}

bool RpcTable::dispatch(const std::string& name, const ValueList& args,
                        const MessageInfo& info) const {
    for (const Entry& e : entries_) {
        if (e.name != name || e.signature.size() != args.size())
            continue;
        // The sizes were compared above, so this walk cannot run past the end of args.
        bool same = std::equal(e.signature.begin(), e.signature.end(), args.begin(),
                               [](ValueType t, const Value& v) { return v.type() == t; });
        if (same) {
            e.receiver(args, info);
            return true;
        }
    }
    return false;
}

} // namespace Zerk::Net
