#pragma once

#include "platform/net/wire/BitStream.h"
#include "platform/net/wire/Codec.h"
#include "platform/net/wire/StateFields.h"
#include "platform/net/wire/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zerk::Net {

// The section of a view's stream that holds the tagged values of the modules that write
// positional values (Stream::send); every other section follows a FieldTable.
inline constexpr uint8_t kValuesSection = 1;

// One module's part of one view's state: declared codes, or the tagged positional values.
struct Section {
    uint8_t id = 0;
    const FieldTable* table = nullptr; // null for kValuesSection
    Codes codes;
    Bytes raw;        // kValuesSection: the tagged encoding of `values`
    ValueList values; // kValuesSection, decoded
    bool operator==(const Section& o) const {
        return id == o.id && codes == o.codes && raw == o.raw;
    }
};

// The sections of one view, by ascending id.
using ViewState = std::vector<Section>;
const Section* findSection(const ViewState& state, uint8_t id);
// The states of every view one writer drives, as one batch holds them.
using Snapshot = std::map<int32_t, ViewState>;

// On the wire a batch is a bit stream of view entries, each a view id step, a full-or-delta bit
// and its length-delimited sections (id step, length in bits, content). A delta entry lists the
// sections that changed against the baseline, each field as a changed bit and the new code (or
// its difference); a view that did not change at all has no entry.
void encodeEntries(BitWriter& out, const Snapshot& current, const Snapshot* baseline);

// A writer's view states as a reader holds them, by ascending view id. A view a batch left
// unchanged shares its state with the batch before, so keeping a baseline per batch copies no
// state.
using HeldStates = std::vector<std::pair<int32_t, std::shared_ptr<const ViewState>>>;

// The declared sections of one view, as its reader knows them.
class SectionTables {
public:
    virtual ~SectionTables() = default;
    // The declaration of section `id`, which the decoder checks the section against before any
    // of the message is applied; null for a section this view does not have.
    virtual const FieldTable* stateFields(uint8_t id) const {
        (void)id;
        return nullptr;
    }
};

// What the reader knows of the views of one sender's batch.
class ViewResolver {
public:
    virtual ~ViewResolver() = default;
    // The sections of a view this reader reads from the sender, or null: the entry is skipped
    // whole (a view this reader never saw, or one the sender does not drive).
    virtual const SectionTables* resolve(int32_t viewId) const = 0;
};

struct DecodedBatch {
    Snapshot states;              // the full state of every view that had an entry
    std::vector<int32_t> order;   // those views in wire order
    bool baselineMissing = false; // a delta entry of a known view had no baseline here
    std::string error;            // set: the batch is malformed and nothing of it may be applied
};

// Reads every entry against `baseline` (null: none) and checks each section against its table
// (lengths, ranges, finiteness, tagged values within `limits`) before anything is returned.
DecodedBatch decodeEntries(BitReader& in, const Snapshot* baseline, const ViewResolver& resolve,
                           const Limits& limits);
DecodedBatch decodeEntries(BitReader& in, const HeldStates* baseline, const ViewResolver& resolve,
                           const Limits& limits);
inline DecodedBatch decodeEntries(BitReader& in, std::nullptr_t, const ViewResolver& resolve,
                                  const Limits& limits) {
    return decodeEntries(in, static_cast<const Snapshot*>(nullptr), resolve, limits);
}
// The view state of `id` in `held`, or null.
const ViewState* findView(const HeldStates& held, int32_t id);

// The view ids of a batch's entries, walking the lengths only (the server's ownership check);
// empty optional when the structure is broken.
std::optional<std::vector<int32_t>> entryViews(BitReader& in);

} // namespace Zerk::Net
