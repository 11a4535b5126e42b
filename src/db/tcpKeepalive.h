#pragma once
// Noticing a dead database server: the client library keeps TCP keepalive on
// for its connections, but the system's default waits two hours before the
// first probe. The connections that an attach opened get probes after half a
// minute of silence instead, so a server that is gone is noticed within about
// a minute (private to the data layer).
#include <QSet>

namespace tav {

using SocketSet = QSet<int>;   // descriptors of the process's TCP sockets

SocketSet openTcpSockets();
SocketSet newTcpSockets(const SocketSet& before);
void watchForDeadPeer(const SocketSet& sockets);

// Those of the sockets that lead to the given port of their peer.
SocketSet socketsToPort(const SocketSet& sockets, int port);
// Ends both directions of the sockets: a call blocked reading one of them
// returns at once with an error.
void shutDown(const SocketSet& sockets);

// The keepalive settings of one socket, for tests: idle seconds before the
// first probe, or -1 when keepalive is off.
int keepaliveIdleSeconds(int socket);

} // namespace tav
