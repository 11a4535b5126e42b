#include "fbService.h"

#include "errorTranslator.h"
#include "fb.h"
#include "win1251.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

#include <vector>

namespace tav::backup {
namespace {

unsigned littleEndian(const unsigned char* bytes, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) value |= unsigned(bytes[i]) << (8 * i);
    return value;
}

QByteArray block(Firebird::IXpbBuilder* builder, fb::Status& st) {
    return QByteArray(reinterpret_cast<const char*>(builder->getBuffer(&st)), int(builder->getBufferLength(&st)));
}

QByteArray attachBlock(const ConnectParams& login, fb::Status& st) {
    fb::Ref<Firebird::IXpbBuilder> spb(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
    // The texts of the service's blocks (file names, user names) are UTF-8,
    // whatever language the environment has.
    spb->insertTag(&st, isc_spb_utf8_filename);
    spb->insertString(&st, isc_spb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty()) spb->insertString(&st, isc_spb_password, login.password.toUtf8().constData());
    if (!login.role.isEmpty()) spb->insertString(&st, isc_spb_sql_role_name, login.role.toUtf8().constData());
    return block(spb.get(), st);
}

QByteArray startBlock(const ServiceRequest& request, fb::Status& st) {
    fb::Ref<Firebird::IXpbBuilder> spb(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
    const bool restore = request.action == ServiceAction::Restore;
    spb->insertTag(&st, restore ? isc_action_svc_restore : isc_action_svc_backup);
    spb->insertString(&st, isc_spb_dbname, request.database.toUtf8().constData());
    const QByteArray file = request.input ? QByteArrayLiteral("stdin") : request.backupFile.toUtf8();
    spb->insertString(&st, isc_spb_bkp_file, file.constData());
    // A restore only ever makes a new database: an existing file is an error, never overwritten.
    if (restore) spb->insertInt(&st, isc_spb_options, isc_spb_res_create);
    spb->insertTag(&st, isc_spb_verbose);
    return block(spb.get(), st);
}

// What one answer of the service said.
struct Answer {
    QByteArray output;   // more of the verbose output
    unsigned wanted = 0; // bytes the service asks for on its standard input
    bool more = false;   // whether the service goes on
};

Answer readAnswer(const std::vector<unsigned char>& answer) {
    Answer read;
    const unsigned char* end = answer.data() + answer.size();
    for (const unsigned char* p = answer.data(); p < end && *p != isc_info_end;) {
        const unsigned char tag = *p++;
        if (tag == isc_info_svc_to_eof) {
            const unsigned length = littleEndian(p, 2);
            p += 2;
            read.output.append(reinterpret_cast<const char*>(p), int(length));
            read.more = read.more || length > 0;
            p += length;
        } else if (tag == isc_info_svc_stdin) {
            read.wanted = littleEndian(p, 4);
            p += 4;
        } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
            read.more = true;
        } else {
            break;
        }
    }
    return read;
}

// Hands the complete lines of `pending` to the listener, keeping a line not yet ended.
void passLines(QByteArray& pending, const ServiceListener& listener, bool all) {
    qsizetype feed;
    while ((feed = pending.indexOf('\n')) >= 0 || (all && !pending.isEmpty())) {
        const qsizetype length = feed >= 0 ? feed : pending.size();
        const QString line = QString::fromUtf8(pending.left(length)).trimmed();
        pending.remove(0, feed >= 0 ? feed + 1 : length);
        if (!line.isEmpty() && listener.line) listener.line(line);
    }
}

// The next piece of the input for the service, as a send item: at most what
// it asked for and what one item holds.
QByteArray inputItem(QIODevice* input, unsigned wanted) {
    constexpr unsigned itemBytes = 32 * 1024;
    const QByteArray data = input->read(std::min(wanted, itemBytes));
    QByteArray item;
    item.append(char(isc_info_svc_line));
    item.append(char(data.size() & 0xff));
    item.append(char((data.size() >> 8) & 0xff));
    return item + data;
}

} // namespace

ServiceTarget serviceTarget(const QString& database) {
    static const QRegularExpression server(QStringLiteral("^([^/:]{2,}(/[0-9]+)?):(.+)$"));
    if (const QRegularExpressionMatch found = server.match(database); found.hasMatch())
        return {found.captured(1) + QStringLiteral(":service_mgr"), found.captured(3), false};
    return {QStringLiteral("service_mgr"), QFileInfo(database).absoluteFilePath(), true};
}

void runService(const ServiceRequest& request, const ServiceListener& listener) {
    try {
        fb::Status st;
        const QByteArray attach = attachBlock(request.login, st);
        fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
        fb::Ref<Firebird::IService> service(provider->attachServiceManager(
            &st, request.serviceName.toUtf8().constData(), unsigned(attach.size()),
            reinterpret_cast<const unsigned char*>(attach.constData())));
        const QByteArray start = startBlock(request, st);
        service->start(&st, unsigned(start.size()), reinterpret_cast<const unsigned char*>(start.constData()));
        const unsigned char items[] = {isc_info_svc_to_eof, isc_info_svc_stdin};
        const unsigned itemCount = request.input ? 2 : 1;
        // The output item's length is two bytes: an answer buffer of 64 KB or
        // more is answered with nothing but "truncated", over and over.
        std::vector<unsigned char> answer(16 * 1024);
        QByteArray pending;
        qint64 sent = 0;
        unsigned wanted = 0;
        for (;;) {
            QByteArray send;
            if (wanted > 0) {
                send = inputItem(request.input, wanted);
                sent += send.size() - 3;
                if (listener.inputSent) listener.inputSent(sent);
            }
            std::fill(answer.begin(), answer.end(), isc_info_end);
            service->query(&st, unsigned(send.size()), reinterpret_cast<const unsigned char*>(send.constData()),
                           itemCount, items, unsigned(answer.size()), answer.data());
            const Answer read = readAnswer(answer);
            pending += read.output;
            passLines(pending, listener, false);
            wanted = read.wanted;
            if (!read.more && wanted == 0) break;
        }
        passLines(pending, listener, true);
        service->detach(&st);
        (void)service.release();
    } catch (const Firebird::FbException& failure) {
        throw translate(readStatus(failure.getStatus()), {});
    }
}

} // namespace tav::backup
