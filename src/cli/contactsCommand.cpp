// tav-cli contacts --out DIR: refreshes a folder of vCards from the persons
// list as the persons window opens it (current persons), the same way the
// window's contacts export writes its folder: the program's former cards are
// removed, one card per person is written, each file whole or not at all.
#include "contactsCommand.h"

#include "cliSession.h"
#include "dataset.h"
#include "memberData.h"
#include "personContacts.h"
#include "vcardFolderStore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace tav::cli {

namespace {

int writeContacts(Session& session, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("dir"));
    parser.addOption(out);
    if (!parser.parse(QStringList{QStringLiteral("contacts")} + arguments)) throw UsageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Лишние параметры: %1").arg(parser.positionalArguments().join(u' ')));
    if (parser.value(out).isEmpty()) throw UsageError(QStringLiteral("Укажите папку: tav-cli contacts --out ПАПКА"));

    const std::unique_ptr<Dataset> persons(createMemberList(session.database(), nullptr));
    persons->open();
    contacts::VCardFolderStore store(parser.value(out));
    contacts::clearContacts(store);
    const int written = contacts::exportContacts(store, *persons);
    QTextStream(stdout) << QStringLiteral("Контактов записано: %1 в папку %2\n")
                               .arg(written)
                               .arg(QDir::toNativeSeparators(QDir(store.folder()).absolutePath()));
    return 0;
}

} // namespace

Command contactsCommand() {
    return {.name = QStringLiteral("contacts"),
            .synopsis = QStringLiteral("--out ПАПКА"),
            .description = QStringLiteral("карточки vCard персон из списка окна «Персоны» (актуальные) в папку"),
            .run = writeContacts};
}

} // namespace tav::cli
