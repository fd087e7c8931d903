#pragma once

#include "platform/net/wire/StateSections.h"
#include "platform/net/client/View.h"

#include <initializer_list>

namespace Zerk::Testing {

// What another client's reader gets of a written stream: its sections through the wire codec,
// checked against `tables` as the client checks them. A stream that does not decode reads empty.
inline Net::Stream throughTheWire(const Net::Stream& written,
                                  std::initializer_list<const Net::FieldTable*> tables) {
    std::vector<const Net::FieldTable*> known(tables);
    std::string error;
    Net::Snapshot sent{{1000, written.sections(Net::Limits{}, &error)}};
    Net::Bytes body;
    Net::BitWriter w(body);
    Net::encodeEntries(w, sent, nullptr);
    Net::BitReader r(body);
    Net::DecodedBatch got = Net::decodeEntries(
        r, nullptr,
        [&](int32_t) {
            Net::ViewLookup v;
            v.known = true;
            v.table = [&](uint8_t id) -> const Net::FieldTable* {
                for (const Net::FieldTable* t : known)
                    if (t && t->id() == id)
                        return t;
                return nullptr;
            };
            return v;
        },
        Net::Limits{});
    if (!got.error.empty() || !got.states.count(1000))
        return Net::Stream::reader(Net::ValueList{});
    return Net::Stream::reader(got.states.at(1000));
}

} // namespace Zerk::Testing
