// The persons window's exports: the persons as contacts of the address book
// and as counterparties of the accounting database ("Члены" > "Контакты").
#include "member.h"

#include "accountingConnection.h"
#include "contactsSettings.h"
#include "contactsStore.h"
#include "counterparties.h"
#include "dataGrid.h"
#include "dataset.h"
#include "error.h"
#include "personContacts.h"
#include "programSettings.h"
#include "vcardFolderStore.h"
#include "waitCursor.h"
#include "writtenFiles.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolBar>
#include <QUrl>

namespace tav {

namespace {

// The grid paints nothing while the export walks the list; it paints again however the walk ends.
class UpdatesSuspended final {
public:
    explicit UpdatesSuspended(QWidget& widget) : widget(widget) { widget.setUpdatesEnabled(false); }
    ~UpdatesSuspended() { widget.setUpdatesEnabled(true); }
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

private:
    QWidget& widget;
};

// The progress bar in the window's tool bar, shown while this lives. Its
// visibility belongs to the tool bar's action that holds it.
class ProgressShown final {
public:
    ProgressShown(QToolBar& toolBar, QProgressBar& bar, int maximum) {
        for (QAction* action : toolBar.actions())
            if (toolBar.widgetForAction(action) == &bar) holder = action;
        bar.setRange(0, maximum);
        bar.setValue(0);
        if (holder) holder->setVisible(true);
    }
    ~ProgressShown() {
        if (holder) holder->setVisible(false);
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    QAction* holder = nullptr;
};

QAction* serviceCommand(QObject* parent, const char* name, const QString& caption) {
    auto* command = new QAction(caption, parent);
    command->setObjectName(QString::fromLatin1(name));
    command->setProperty("category", QStringLiteral("Сервис"));
    return command;
}

} // namespace

// The commands keep their names; their captions say what they do now: the
// contacts go to the address book the settings name.
void TfrmMember::createExportCommands() {
    aOutlookClear = serviceCommand(this, "aOutlookClear", QStringLiteral("Удалить контакты из адресной книги..."));
    aOutlookClear->setStatusTip(QStringLiteral("Удалить из адресной книги контакты, выгруженные программой"));
    aOutlookExport = serviceCommand(this, "aOutlookExport", QStringLiteral("Выгрузить контакты в адресную книгу"));
    aOutlookExport->setStatusTip(QStringLiteral("Заменить контакты программы в адресной книге персонами списка"));
    aAccountingExport = serviceCommand(this, "aAccountingExport", QStringLiteral("Экспортировать в 1С"));
    aAccountingExport->setStatusTip(QStringLiteral("Выгрузить персоны списка в справочник контрагентов 1С"));
    connect(aOutlookClear, &QAction::triggered, this, [this] { aOutlookClearExecute(); });
    connect(aOutlookExport, &QAction::triggered, this, &TfrmMember::aOutlookExportExecute);
    connect(aAccountingExport, &QAction::triggered, this, &TfrmMember::aAccountingExportExecute);
}

// Asks for a service's password; the wait cursor gives way to the arrow meanwhile.
AskPassword TfrmMember::passwordQuestion() {
    return [this](const CredentialKey& key, bool again) -> std::optional<QString> {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        QString prompt = QStringLiteral("Пароль пользователя «%1» для %2:").arg(key.user, key.address);
        if (again) prompt.prepend(QStringLiteral("Пароль не подошел.\n"));
        bool ok = false;
        const QString password = QInputDialog::getText(this, QStringLiteral("Пароль"), prompt, QLineEdit::Password, {}, &ok);
        QApplication::restoreOverrideCursor();
        if (!ok) return std::nullopt;
        return password;
    };
}

std::unique_ptr<contacts::ContactsStore> TfrmMember::openContacts() {
    return contacts::openContactsStore(settings(), PasswordKeeper::session(), passwordQuestion());
}

// Removes the program's contacts once the user agrees, and says how many went from where.
void TfrmMember::aOutlookClearExecute() {
    guarded([&] {
        const auto store = openContacts();
        const QString question = QStringLiteral("Удалить из адресной книги все контакты, выгруженные программой "
                                                "(категория «%1»)?\n\n%2")
                                     .arg(contacts::programCategory, store->description());
        if (QMessageBox::question(this, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes)
            return;
        int removed = 0;
        {
            const WaitCursor wait;
            removed = contacts::clearContacts(*store);
        }
        QMessageBox::information(this, QString(),
                                 QStringLiteral("Удалено контактов: %1.\n\n%2").arg(removed).arg(store->description()));
    });
}

// Replaces the program's contacts by the persons list as it is filtered now;
// a failure stops at that person, and the grid shows him. The user learns
// where the contacts went and how many, and may open their folder.
void TfrmMember::aOutlookExportExecute() {
    int reached = -1;
    int made = 0;
    std::unique_ptr<contacts::ContactsStore> store;
    guarded([&] {
        try {
            fdsMember->fetchRest();
            const WaitCursor wait;
            const UpdatesSuspended suspended(*personsGrid);
            const ProgressShown progress(*toolBar, *progressBar, fdsMember->rowCount());
            store = openContacts();
            contacts::clearContacts(*store);
            made = contacts::exportContacts(*store, *fdsMember,
                                            {.starting = [&](int row) { reached = row; },
                                             .saved = [this](int done) {
                                                 progressBar->setValue(done);
                                                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                             }});
        } catch (const Error&) {
            if (reached >= 0) fdsMember->setCurrentRow(reached);
            throw;
        }
        if (fdsMember->rowCount() > 0) fdsMember->setCurrentRow(0);
        const QString message = QStringLiteral("Контакты выгружены: %1.").arg(made);
        if (const auto* folder = dynamic_cast<const contacts::VCardFolderStore*>(store.get()))
            tellWritten(this, {.message = message, .folder = folder->folder()});
        else
            QMessageBox::information(this, QString(), QStringLiteral("%1\n\nАдресная книга: %2").arg(message, store->description()));
    });
}

// Copies the persons list into the accounting database's counterparties; the
// grid follows the walk and stands on the last person (or the one that failed),
// and the user learns how many went where.
void TfrmMember::aAccountingExportExecute() {
    guarded([this] {
        const QString base = settings().readText(QStringLiteral("1С"), QStringLiteral("База"));
        fdsMember->fetchRest();
        const WaitCursor wait;
        const ProgressShown progress(*toolBar, *progressBar, fdsMember->rowCount());
        const auto connection = accounting::Connection::connect(base, PasswordKeeper::session(), passwordQuestion());
        const int exported = accounting::exportCounterparties(*connection, *fdsMember, [this](int row) {
            fdsMember->setCurrentRow(row);
            progressBar->setValue(row);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        QMessageBox::information(this, QString(),
                                 QStringLiteral("Персоны выгружены в справочник контрагентов 1С: %1.\n\n%2")
                                     .arg(exported)
                                     .arg(QUrl(base.trimmed()).toDisplayString(QUrl::RemoveUserInfo)));
    });
}

} // namespace tav
