#include "terminationSignals.h"

#include "error.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tav {

namespace {

// The pair of connected sockets: the handler writes a byte into the first,
// the event loop hears of it on the second. A signal handler may do no more
// than such a write.
int wakeUp[2] = {-1, -1};

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled) ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QWidget& closed) : QObject(&closed), window(closed) {
    if (wakeUp[0] >= 0) throw Error(QStringLiteral("Сигналы завершения уже перехвачены."));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0)
        throw Error(QStringLiteral("Не удалось перехватить сигналы завершения: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::received);
    setHandler(onTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
    setHandler(SIG_DFL);
    delete notifier;
    for (int& end : wakeUp) {
        ::close(end);
        end = -1;
    }
}

// Several signals may come at once, and another while the window asks the
// user whether to close: one close at a time.
void TerminationSignals::received() {
    char bytes[16];
    while (::read(wakeUp[1], bytes, sizeof bytes) > 0) {
    }
    if (closing) return;
    closing = true;
    window.close();   // the program ends with its main window
    closing = false;
}

} // namespace tav
