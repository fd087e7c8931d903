#pragma once

#include "platform/net/client/View.h"
#include "platform/net/wire/StateSections.h"

#include <initializer_list>

namespace Zerk::Testing {

// What another client's reader gets of a written stream: its sections through the wire codec,
// checked against `tables` as the client checks them. A stream that does not decode reads empty.
inline Net::Stream throughTheWire(const Net::Stream& written,
                                  std::initializer_list<const Net::FieldTable*> tables) {
    // A reader that knows the one view, with these sections.
    struct Known final : Net::ViewResolver, Net::SectionTables {
        std::vector<const Net::FieldTable*> tables;
        const Net::SectionTables* resolve(int32_t) const override { return this; }
        const Net::FieldTable* stateFields(uint8_t id) const override {
            for (const Net::FieldTable* t : tables)
                if (t && t->id() == id)
                    return t;
            return nullptr;
        }
    } known;
    known.tables = tables;
    std::string error;
    Net::Snapshot sent{{1000, written.sections(Net::Limits{}, &error)}};
    Net::Bytes body;
    Net::BitWriter w(body);
    Net::encodeEntries(w, sent, nullptr);
    Net::BitReader r(body);
    Net::DecodedBatch got = Net::decodeEntries(r, nullptr, known, Net::Limits{});
    if (!got.error.empty() || !got.states.count(1000))
        return Net::Stream::reader(Net::ValueList{});
    return Net::Stream::reader(got.states.at(1000));
}

} // namespace Zerk::Testing
