#include "serverStoppers.h"

#include "database.h"
#include "fb.h"
#include "serverMessages.h"

#include <ibase.h>

namespace tav {

namespace {

constexpr int defaultServerPort = 3050;

int serverPort(const QString& server) {
    bool ok = false;
    const int port = server.section(u'/', 1).toInt(&ok);
    return ok ? port : defaultServerPort;
}

// The stoppers and their helper threads hold a reference of their own: the
// attachment outlives them, whenever the connection lets it go.
using HeldAttachment = std::shared_ptr<Firebird::IAttachment>;

HeldAttachment hold(Firebird::IAttachment* attachment) {
    attachment->addRef();
    return HeldAttachment(attachment, [](Firebird::IAttachment* held) { held->release(); });
}

// The stop runs on a helper thread: even a stop that waits for the network
// does not hold up the program.
std::function<void()> cancelling(const HeldAttachment& attachment, int kind) {
    return [attachment, kind] {
        std::thread([attachment, kind] {
            try {
                fb::Status st;
                attachment->cancelOperation(&st, kind);
            } catch (const Firebird::FbException&) {
                // nothing to stop, or the connection is gone already
            }
        }).detach();
    };
}

// Asks the server's service manager for a connection: any answer, even a
// refused login, shows that the server works; only silence or a network
// failure says it does not.
void askWhetherServerAnswers(const ConnectParams& params, int seconds, const std::function<void(bool)>& answered) {
    const QByteArray service = (serverOf(params.database) + QStringLiteral(":service_mgr")).toUtf8();
    const QByteArray user = params.user.toUtf8(), password = params.password.toUtf8();
    std::thread([service, user, password, seconds, answered] {
        bool answers = true;
        try {
            fb::Status st;
            fb::Ref<Firebird::IXpbBuilder> spb(
                fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
            spb->insertTag(&st, isc_spb_utf8_filename);   // names in UTF-8, as the connection gives them
            spb->insertString(&st, isc_spb_user_name, user.constData());
            if (!password.isEmpty()) spb->insertString(&st, isc_spb_password, password.constData());
            spb->insertInt(&st, isc_spb_connect_timeout, seconds);
            fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
            fb::Ref<Firebird::IService> manager(provider->attachServiceManager(
                &st, service.constData(), spb->getBufferLength(&st), spb->getBuffer(&st)));
            manager->detach(&st);
            (void)manager.release();
        } catch (const Firebird::FbException& failure) {
            const ServerStatus status = readStatus(failure.getStatus());
            answers = std::none_of(status.entries.begin(), status.entries.end(),
                                   [](const ServerStatus::Entry& e) { return meansLostConnection(e.code); });
        }
        answered(answers);
    }).detach();
}

} // namespace

QString serverOf(const QString& database) {
    const qsizetype colon = database.indexOf(u':');
    // No colon, a path from the root, or a drive letter: a file on this computer.
    if (colon < 0 || database.startsWith(u'/') || colon == 1) return {};
    return database.left(colon);
}

ServerCalls::Stoppers attachedStoppers(Firebird::IAttachment* attachment, const ConnectParams& params,
                                       const SocketSet& sockets, int probeSeconds) {
    ServerCalls::Stoppers stoppers;
    const HeldAttachment held = hold(attachment);
    stoppers.cancel = cancelling(held, fb_cancel_raise);
    stoppers.abort = cancelling(held, fb_cancel_abort);
    stoppers.closeSockets = [sockets] { shutDown(sockets); };
    if (!serverOf(params.database).isEmpty())
        stoppers.probe = [params, probeSeconds](std::function<void(bool)> answered) {
            askWhetherServerAnswers(params, probeSeconds, answered);
        };
    return stoppers;
}

ServerCalls::Stoppers attachingStoppers(const ConnectParams& params, const SocketSet& before) {
    const int port = serverPort(serverOf(params.database));
    const auto shutOpened = [before, port] { shutDown(socketsToPort(newTcpSockets(before), port)); };
    return {shutOpened, shutOpened, shutOpened, {}};
}

} // namespace tav
