#pragma once

#include "CommandLine.h"
#include "Session.h"
#include "platform/net/client/Client.h"

#include <optional>
#include <string>

namespace Zerk {

class Content;
class Log;
class PrefStore;

// Checks the session's options against the game's content and the profile: the room options
// against the database, the region against its regions, the server address. Fills the name and
// region from the profile when not given, and stores the given ones there, as the menu's login
// and region list do. The error is one line naming the option.
std::optional<SessionPlan> makeSessionPlan(const Options& options, const Content& content,
                                           PrefStore& prefs, std::string& error);

// Opens UDP links to the room service at `server` (HOST:PORT, already checked).
Net::Connector remoteConnector(const std::string& server, Log& log);
// A link to one server by HOST:PORT (null, with a log line, when it cannot be opened): where the
// service sends the client on to another of its servers.
std::unique_ptr<Net::ClientLink> openRemoteLink(const std::string& server, Log& log);
// A round-trip probe of one server by HOST:PORT (null when the address does not parse): how the
// menu measures a region another server serves.
std::unique_ptr<Net::RoundTripProbe> openProbe(const std::string& server);

} // namespace Zerk
