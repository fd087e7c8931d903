#include "platform/net/client/View.h"

#include <algorithm>

namespace Zerk::Net {

void RpcTable::add(std::string name, std::vector<ValueType> signature, Receiver receiver) {
    entries_.push_back(Entry{std::move(name), std::move(signature), std::move(receiver)});
}

bool RpcTable::dispatch(const std::string& name, const ValueList& args,
                        const MessageInfo& info) const {
    for (const Entry& e : entries_) {
        if (e.name != name || e.signature.size() != args.size())
            continue;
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
