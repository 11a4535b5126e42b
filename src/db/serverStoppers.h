#pragma once
// How a call on a connection is stopped: the server asked to stop it, the
// connection closed, its sockets shut; and whether the server answers at all
// (private to the data layer).
#include "serverCalls.h"
#include "tcpKeepalive.h"

#include <QString>

namespace Firebird { class IAttachment; }

namespace tav {

struct ConnectParams;

// The server part of a database name ("host/port" of "host/port:/path");
// empty for a file on this computer.
QString serverOf(const QString& database);

// For the calls of an open connection; the server is asked whether it answers
// with a connect of its own that gives up after `probeSeconds`.
ServerCalls::Stoppers attachedStoppers(Firebird::IAttachment* attachment, const ConnectParams& params,
                                       const SocketSet& sockets, int probeSeconds);

// For a connect under way: it is stopped by shutting the sockets it opened to
// the server.
ServerCalls::Stoppers attachingStoppers(const ConnectParams& params, const SocketSet& before);

} // namespace tav
