#pragma once

#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "platform/net/client/Client.h"

#include <vector>

namespace Zerk::Testing {

// Every kill event a client receives, in order: add it as a callback target of the client.
class KillLog : public Net::ClientListener {
public:
    void onEvent(uint8_t code, const Net::Value& content, int32_t) override {
        if (code == EventCodes::kill)
            if (auto e = readKillEvent(content))
                kills.push_back(*e);
    }
    std::vector<KillEvent> kills;
};

} // namespace Zerk::Testing
