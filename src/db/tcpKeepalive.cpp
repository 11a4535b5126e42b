/*
 * Lists the process's open descriptors from /proc/self/fd and keeps the IPv4 and IPv6 stream
 * sockets, so that a caller can take one listing before an attach and one after and treat the
 * difference as the attach's connections. Those sockets then get keepalive probes after 30 seconds
 * of silence, every 10 seconds after that, and are counted dead after three unanswered probes.
 * Sockets can also be narrowed to those whose peer uses a given port, or shut down in both
 * directions.
 */
#include "tcpKeepalive.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace tav {

namespace {

constexpr int idleSeconds = 30;      // silence before the first probe
constexpr int probeInterval = 10;    // between unanswered probes
constexpr int probesBeforeDead = 3;

// Three checks in turn: a socket, of stream type, bound to an internet family. A descriptor closed
// after the listing fails fstat and is left out.
bool isTcpSocket(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
    sockaddr_storage address {};
    length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

} // namespace

SocketSet openTcpSockets() {
    SocketSet sockets;
    // The entries are links to "socket:[…]" targets that do not resolve as paths, so only
    // QDir::System lists them; names that are not numbers are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        if (ok && isTcpSocket(fd)) sockets.insert(fd);
    }
    return sockets;
}

// A socket counts as new when its descriptor number was not in the earlier listing.
SocketSet newTcpSockets(const SocketSet& before) {
    SocketSet now = openTcpSockets();
    now.subtract(before);
    return now;
}

// The setsockopt results are not checked, so a socket that refuses an option keeps its earlier
// value. With these numbers a silent dead peer is noticed about 30 + 3 × 10 = 60 seconds after the
// last traffic.
void watchForDeadPeer(const SocketSet& sockets) {
    const int on = 1, idle = idleSeconds, interval = probeInterval, count = probesBeforeDead;
    for (const int fd : sockets) {
        setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    }
}

SocketSet socketsToPort(const SocketSet& sockets, int port) {
    SocketSet leading;
    for (const int fd : sockets) {
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        // The port sits in a different field for each family and is in network byte order, hence
        // ntohs. A socket without a connected peer fails getpeername and is skipped.
        const in_port_t peerPort = peer.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port
                                                              : reinterpret_cast<sockaddr_in*>(&peer)->sin_port;
        if (ntohs(peerPort) == port) leading.insert(fd);
    }
    return leading;
}

void shutDown(const SocketSet& sockets) {
    for (const int fd : sockets) shutdown(fd, SHUT_RDWR);
}

// Returns -1 also when either query fails.
int keepaliveIdleSeconds(int socket) {
    int on = 0, idle = 0;
    socklen_t length = sizeof on;
    if (getsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, &length) != 0 || !on) return -1;
    length = sizeof idle;
    return getsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length) == 0 ? idle : -1;
}

} // namespace tav
