/*
 * Adds the backup and restore commands to 'Сервис' and runs both on the program's own thread
 * behind a progress dialog. A backup asks for its target: a local file, or a path on the server
 * for a server's database. A restore is refused for a server's database. Otherwise it builds a
 * restored copy, then closes the child windows and the database, swaps the copy in, reopens the
 * connection and reports every outcome in one message.
 */
#include "serviceBackup.h"

#include "backupFolder.h"
#include "mainWindow.h"
#include "programDatabase.h"
#include "programSettings.h"
#include "safeRestore.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

namespace tav {
namespace {

const QString backupTitle = QStringLiteral("Резервная копия");
const QString restoreTitle = QStringLiteral("Восстановление из копии");
const QString backupFilter = QStringLiteral("Резервные копии (*.fbk);;Все файлы (*)");

// The progress of a service run on the program's own thread: each line it
// reports moves the bar on and lets the window repaint. A service cannot be
// stopped half way, so there is no cancel button.
class ServiceProgress final {
public:
    // The range starts as 0 to steps: a restore passes 1000, a backup the number of user tables.
    ServiceProgress(QWidget* parent, const QString& title, int steps) : dialog(QString(), QString(), 0, steps, parent) {
        dialog.setWindowTitle(title);
        dialog.setCancelButton(nullptr);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(0);
        dialog.setMinimumWidth(parent->fontMetrics().averageCharWidth() * 60);
        dialog.setValue(0);
    }

    // Tables done of those the database has (a backup), or bytes of the backup read (a restore).
    backup::ProgressHandler handler() {
        return [this](const backup::BackupProgress& progress) {
            // With a byte count the bar counts per mille: 3 MB done of 12 MB gives 250 of 1000.
            if (progress.bytesTotal > 0) {
                dialog.setMaximum(1000);
                dialog.setValue(int(progress.bytesDone * 1000 / progress.bytesTotal));
            } else {
                // Without bytes the table count is clamped to the maximum, so more tables than
                // were counted beforehand cannot push the bar past its end.
                dialog.setValue(std::min(progress.tablesDone, dialog.maximum()));
            }
            dialog.setLabelText(progress.line);
            // User input is held back while the service runs, so no command can start; repaints
            // and timers are still handled.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QProgressDialog dialog;
};

// The backup folder is read from the program's settings only when they are open; otherwise null is
// passed on.
const SettingsStore* programStore() { return settingsOpen() ? &settings() : nullptr; }

// Where the backup goes: a file chosen here, or for a server's database a path on the server.
QString askBackupFile(TfrmMain& window, const ConnectParams& working) {
    const QString name = backup::backupFileName(QDateTime::currentDateTime());
    // For a server's database the server writes the file. Only a path on the server is asked for,
    // defaulting to a server folder followed by the generated name.
    if (isServerDatabase(working.database))
        return QInputDialog::getText(&window, backupTitle,
                                     QStringLiteral("Файл копии на сервере (копию записывает сервер):"),
                                     QLineEdit::Normal, QStringLiteral("/var/lib/firebird/backup/") + name);
    const QString folder = backup::readBackupFolder(programStore()).folder;
    // The local backup folder is created first, so the save dialog can open inside it.
    QDir().mkpath(folder);
    return QFileDialog::getSaveFileName(&window, backupTitle, QDir(folder).filePath(name), backupFilter);
}

void makeBackup(TfrmMain& window, Database& db) {
    const ConnectParams working = db.params();
    const QString file = askBackupFile(window, working);
    // An empty name means the user cancelled the dialog.
    if (file.isEmpty()) return;
    try {
        // The progress dialog lives only inside the try block, so it is gone before any error or
        // success box appears.
        ServiceProgress progress(&window, backupTitle, int(backup::userTables(db).size()));
        backup::backupDatabase(working, file, progress.handler());
    } catch (const Error& failure) {
        QMessageBox::critical(&window, backupTitle, failure.text);
        return;
    }
    QMessageBox::information(&window, backupTitle, QStringLiteral("Резервная копия записана в файл\n%1").arg(file));
}

// The restored copy is made and checked while the working database stays
// open; only then are the windows closed and the files swapped.
void restoreFromBackup(TfrmMain& window, Database& db) {
    const ConnectParams working = db.params();
    // A database on a server is never replaced from here; the user is pointed to the command-line
    // restore instead.
    if (isServerDatabase(working.database)) {
        QMessageBox::information(&window, restoreTitle,
                                 QStringLiteral("База данных на сервере не заменяется из программы. Восстановите копию "
                                                "в новую базу данных на сервере: tav-cli restore ФАЙЛ --into СЕРВЕР:ПУТЬ"));
        return;
    }
    const QString file = QFileDialog::getOpenFileName(&window, restoreTitle,
                                                      backup::readBackupFolder(programStore()).folder, backupFilter);
    if (file.isEmpty()) return;
    const QString question = QStringLiteral("База данных будет заменена данными копии\n%1\n\nОткрытые окна будут закрыты, "
                                            "прежняя база данных сохранится как\n%2.bak\n\nПродолжить?")
                                 .arg(file, working.database);
    if (QMessageBox::question(&window, restoreTitle, question) != QMessageBox::Yes) return;
    backup::RestoredCopy copy;
    try {
        ServiceProgress progress(&window, restoreTitle, 1000);
        copy = backup::restoreBeside(working, file, progress.handler());
    } catch (const Error& failure) {
        QMessageBox::critical(&window, restoreTitle,
                              failure.text + QStringLiteral("\nРабочая база данных не изменена."));
        return;
    }
    // closeChildWindows asks each window to finish its editing. If one refuses, the prepared copy
    // is discarded and nothing is swapped.
    if (!window.closeChildWindows()) {
        backup::discard(copy);
        QMessageBox::information(&window, restoreTitle,
                                 QStringLiteral("Восстановление отменено: окно не закрыто. Рабочая база данных не изменена."));
        return;
    }
    // The working connection is closed before swapIn replaces its file, and it is reopened
    // afterwards whatever the swap's outcome.
    db.close();
    QString result;
    try {
        // swapIn returns the name under which the previous database was kept; that name is shown
        // to the user.
        const QString kept = backup::swapIn(copy);
        result = QStringLiteral("База данных восстановлена из копии.\nПрежняя сохранена как\n%1").arg(kept);
    } catch (const Error& failure) {
        backup::discard(copy);
        result = failure.text + QStringLiteral("\nРабочая база данных не изменена.");
    }
    try {
        // The connection is reopened with the saved parameters whether or not the swap went
        // through. A reopen failure is appended on a new line to the same message.
        db.open(working);
    } catch (const Error& failure) {
        result += QChar(10) + failure.text;
    }
    QMessageBox::information(&window, restoreTitle, result);
}

} // namespace

void ConnectBackupCommands(TfrmMain& window, Database& db) {
    QMenu* service = window.toolsMenu();
    service->addSeparator();
    QAction* backupCommand = service->addAction(QStringLiteral("Резервная копия..."), &window,
                                                [&window, &db] { makeBackup(window, db); });
    backupCommand->setObjectName(QStringLiteral("aBackup"));
    backupCommand->setStatusTip(QStringLiteral("Сохранить копию базы данных в файл"));
    QAction* restoreCommand = service->addAction(QStringLiteral("Восстановить из копии..."), &window,
                                                 [&window, &db] { restoreFromBackup(window, db); });
    restoreCommand->setObjectName(QStringLiteral("aRestore"));
    restoreCommand->setStatusTip(QStringLiteral("Заменить базу данных данными резервной копии"));
}

QString backupOnExit(const ConnectParams& params, const SettingsStore* store) {
    // A server's database is backed up where the server runs, not on each desk.
    const backup::BackupFolder folder = backup::readBackupFolder(store);
    if (!folder.onExit || isServerDatabase(params.database)) return {};
    try {
        backup::backupIntoFolder(params, folder, QDateTime::currentDateTime());
    } catch (const Error& failure) {
        // Errors become the returned text, so the caller can warn the user after the event loop
        // has ended.
        return failure.text;
    }
    return {};
}

} // namespace tav
