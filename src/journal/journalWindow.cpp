/*
 * Builds the change journal window: a filter bar, a hidden error label and a JournalView, plus a
 * menu with refresh and export actions. Every filter edit restarts one single-shot timer; when it
 * fires, refresh reads the journal with the current filter. The result goes to the view together
 * with a new JournalTexts. That JournalTexts then replaces the previous one, and export uses it so
 * values are formatted as the view shows them. The constructor fills the user list before the
 * first refresh reads anything.
 */
#include "journalWindow.h"

#include "error.h"
#include "journalExport.h"
#include "journalSchema.h"
#include "journalTexts.h"
#include "journalView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace tav {

TfrmJournal::TfrmJournal(Database& db, QWidget* parent)
    : TkfChildForm(db, parent), texts(std::make_unique<JournalTexts>(db)) {
    setObjectName(QStringLiteral("frmJournal"));
    setWindowTitle(QStringLiteral("Журнал изменений"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(createFilterBar());
    failureLabel = new QLabel(central);
    failureLabel->setObjectName(QStringLiteral("FailureLabel"));
    failureLabel->setWordWrap(true);
    failureLabel->setStyleSheet(QStringLiteral("color: #b00000; padding: 4px;"));
    failureLabel->hide();
    layout->addWidget(failureLabel);
    view = new JournalView(central);
    view->setObjectName(QStringLiteral("JournalView"));
    layout->addWidget(view, 1);
    setCentralWidget(central);
    createMenu();
    setUpWindow();
    fillUsers();
    refresh();
}

TfrmJournal::~TfrmJournal() = default;

QWidget* TfrmJournal::createFilterBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("FilterBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);

    periodCheck = new QCheckBox(QStringLiteral("Период с"), bar);
    periodCheck->setChecked(true);
    // The window opens on the last openingDays days up to today, with the period switched on.
    fromEdit = new QDateEdit(QDate::currentDate().addDays(-openingDays), bar);
    toEdit = new QDateEdit(QDate::currentDate(), bar);
    for (QDateEdit* edit : {fromEdit, toEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    userBox = new QComboBox(bar);
    userBox->setEditable(true);
    userBox->setMinimumWidth(140);
    // An empty user text means no user filter.
    userBox->lineEdit()->setPlaceholderText(QStringLiteral("все"));
    tableBox = new QComboBox(bar);
    // The first item carries an empty string, which filter passes on as no table; every other item
    // carries a table's name and shows its title.
    tableBox->addItem(QStringLiteral("Все таблицы"), QString());
    for (const JournaledTable& t : journaledTables()) tableBox->addItem(journalTableTitle(t.name), t.name);
    recordEdit = new QLineEdit(bar);
    recordEdit->setPlaceholderText(QStringLiteral("ключ: 17 или 17/2026-03-05 10:15:00.0000"));
    recordEdit->setToolTip(QStringLiteral("Ключ записи, как его показывает столбец «Запись», или его начало: "
                                          "номер человека в таблице «Платежи» отбирает все его платежи"));
    recordEdit->setMinimumWidth(220);
    auto* refreshButton = new QPushButton(QStringLiteral("Обновить"), bar);

    row->addWidget(periodCheck);
    row->addWidget(fromEdit);
    row->addWidget(new QLabel(QStringLiteral("по"), bar));
    row->addWidget(toEdit);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Пользователь"), bar));
    row->addWidget(userBox);
    row->addWidget(new QLabel(QStringLiteral("Таблица"), bar));
    row->addWidget(tableBox);
    row->addWidget(new QLabel(QStringLiteral("Запись"), bar));
    row->addWidget(recordEdit, 1);
    row->addWidget(refreshButton);

    // A filter takes effect once the user stops changing it.
    filterTimer = new QTimer(this);
    filterTimer->setSingleShot(true);
    filterTimer->setInterval(filterDelayMs);
    connect(filterTimer, &QTimer::timeout, this, &TfrmJournal::refresh);
    // All edits share one timer, and each start restarts it, so a burst of typing causes a single
    // refresh after the last change.
    auto later = [this] { filterTimer->start(); };
    // Unchecking the period disables both date edits; filter then leaves from and to unset.
    connect(periodCheck, &QCheckBox::toggled, this, [this, later](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
        later();
    });
    connect(fromEdit, &QDateEdit::dateChanged, this, later);
    connect(toEdit, &QDateEdit::dateChanged, this, later);
    connect(userBox, &QComboBox::currentTextChanged, this, later);
    connect(tableBox, &QComboBox::currentIndexChanged, this, later);
    connect(recordEdit, &QLineEdit::textChanged, this, later);
    // The button refreshes at once, without waiting for the timer.
    connect(refreshButton, &QPushButton::clicked, this, &TfrmJournal::refresh);
    return bar;
}

void TfrmJournal::createMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Журнал"));
    menu->setObjectName(QStringLiteral("miJournal"));
    menu->setProperty("groupIndex", 3);
    aRefresh = menu->addAction(QStringLiteral("Обновить"), this, &TfrmJournal::refresh);
    aRefresh->setShortcut(Qt::Key_F5);
    menu->addSeparator();
    aExportXlsx = menu->addAction(QStringLiteral("Сохранить в XLSX..."), this, [this] {
        exportAs(QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"));
    });
    aExportXlsx->setStatusTip(QStringLiteral("Записать показанные изменения в книгу Excel"));
    aExportCsv = menu->addAction(QStringLiteral("Сохранить в CSV..."), this, [this] {
        exportAs(QStringLiteral("Текст CSV (*.csv)"), QStringLiteral("csv"));
    });
    aExportCsv->setStatusTip(QStringLiteral("Записать показанные изменения в файл CSV"));
    // WidgetWithChildrenShortcut confines F5 and the export actions to this window while focus is
    // anywhere inside it.
    for (QAction* a : {aRefresh, aExportXlsx, aExportCsv}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void TfrmJournal::fillUsers() {
    // The text already typed is kept and put back after the reload; signals are blocked so
    // clearing and refilling do not start the filter timer.
    const QString typed = userBox->currentText();
    const QSignalBlocker quiet(userBox);
    userBox->clear();
    userBox->addItem(QString());
    userBox->addItems(journalUsers(database()));
    userBox->setCurrentText(typed);
}

JournalFilter TfrmJournal::filter() const {
    JournalFilter f;
    // With the period unchecked, from and to stay invalid.
    if (periodCheck->isChecked()) {
        f.from = fromEdit->date();
        f.to = toEdit->date();
    }
    // User and key are trimmed, so text that is only spaces counts as no filter.
    f.user = userBox->currentText().trimmed();
    f.table = tableBox->currentData().toString();
    f.key = recordEdit->text().trimmed();
    return f;
}

void TfrmJournal::setFilter(const JournalFilter& f) {
    {
        // Signals are blocked so setting six widgets does not start the timer; the block ends with
        // this scope, before refresh reads the new filter once.
        const QSignalBlocker quiet[] = {QSignalBlocker(periodCheck), QSignalBlocker(fromEdit), QSignalBlocker(toEdit),
                                        QSignalBlocker(userBox),     QSignalBlocker(tableBox), QSignalBlocker(recordEdit)};
        // The period check follows whether either date is given; an invalid date leaves its edit
        // showing what it had.
        const bool period = f.from.isValid() || f.to.isValid();
        periodCheck->setChecked(period);
        fromEdit->setEnabled(period);
        toEdit->setEnabled(period);
        if (f.from.isValid()) fromEdit->setDate(f.from);
        if (f.to.isValid()) toEdit->setDate(f.to);
        userBox->setCurrentText(f.user);
        // Matched upper-cased; an unknown table gives -1 from findData, which falls back to the
        // first item, all tables.
        tableBox->setCurrentIndex(std::max(0, tableBox->findData(f.table.toUpper())));
        recordEdit->setText(f.key);
    }
    refresh();
}

void TfrmJournal::refresh() {
    // Stopped so a pending timeout does not read the same filter a second time.
    filterTimer->stop();
    // A new JournalTexts each time, so names changed since the last read are fetched again. It
    // goes to the view before it replaces texts, so the view never keeps a pointer to the object
    // being destroyed.
    auto fresh = std::make_unique<JournalTexts>(database());
    QList<JournalEntry> entries;
    QString failure;
    try {
        entries = readJournal(database(), filter());
    } catch (const Error& e) {
        failure = e.text;
    }
    view->setEntries(std::move(entries), *fresh);
    texts = std::move(fresh);
    failureLabel->setText(failure);
    failureLabel->setVisible(!failure.isEmpty());
}

void TfrmJournal::exportTo(const QString& path) const {
    // The bytes are built before the file is opened, so a format Error leaves no file. QSaveFile
    // replaces the target only on commit, so a failed or short write leaves any existing file
    // unchanged.
    const QByteArray bytes = journalFile(view->entries(), *texts, path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
}

void TfrmJournal::exportAs(const QString& filter, const QString& suffix) {
    // chooseFile, when set, replaces the dialog; an empty path means the choice was cancelled.
    QString path = chooseFile ? chooseFile(filter)
                              : QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить журнал изменений"),
                                                             QStringLiteral("Журнал изменений.") + suffix, filter);
    if (path.isEmpty()) return;
    // Adds the suffix when the name lacks it, so "март" becomes "март.xlsx"; the check ignores
    // case, so "Март.XLSX" is kept as it is.
    if (!path.endsWith(u'.' + suffix, Qt::CaseInsensitive)) path += u'.' + suffix;
    guarded([this, &path] { exportTo(path); });
}

} // namespace tav
