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

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolBar>

namespace tav {

namespace {

class WaitCursor final {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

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

void TfrmMember::createExportCommands() {
    aOutlookClear = serviceCommand(this, "aOutlookClear", QStringLiteral("Очистить контакты"));
    aOutlookExport = serviceCommand(this, "aOutlookExport", QStringLiteral("Экспорт контактов в Outlook"));
    aAccountingExport = serviceCommand(this, "aAccountingExport", QStringLiteral("Экспортировать в 1С"));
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

// Removes the program's contacts; true when that went through.
bool TfrmMember::aOutlookClearExecute() {
    bool done = false;
    guarded([&] {
        {
            const WaitCursor wait;
            const auto store = contacts::openContactsStore(settings(), PasswordKeeper::session(), passwordQuestion());
            contacts::clearContacts(*store);
        }
        QMessageBox::information(this, QString(), QStringLiteral("Контакты удалены"));
        done = true;
    });
    return done;
}

// Removes the program's contacts and makes them afresh from the persons list
// as it is filtered now; a failure stops at that person, and the grid shows him.
void TfrmMember::aOutlookExportExecute() {
    if (!aOutlookClearExecute()) return;
    int reached = -1;
    guarded([&] {
        try {
            fdsMember->fetchRest();
            const UpdatesSuspended suspended(*personsGrid);
            const ProgressShown progress(*toolBar, *progressBar, fdsMember->rowCount());
            const auto store = contacts::openContactsStore(settings(), PasswordKeeper::session(), passwordQuestion());
            contacts::exportContacts(*store, *fdsMember,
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
        QMessageBox::information(this, QString(), QStringLiteral("Контакты экспортированы"));
    });
}

// Copies the persons list into the accounting database's counterparties; the
// grid follows the walk and stands on the last person (or the one that failed).
void TfrmMember::aAccountingExportExecute() {
    guarded([this] {
        const QString base = settings().readText(QStringLiteral("1С"), QStringLiteral("База"));
        const auto connection = accounting::Connection::connect(base, PasswordKeeper::session(), passwordQuestion());
        accounting::exportCounterparties(*connection, *fdsMember, [this](int row) { fdsMember->setCurrentRow(row); });
    });
}

} // namespace tav
