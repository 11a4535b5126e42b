// The journal window: its filters pick the changes by period, user, table and
// record as a user sets them; a change shows its fields by their labels with
// the old and new values side by side; the changes shown go to a file.
#include "journalWindow.h"

#include "dataGrid.h"
#include "journalFixture.h"
#include "journalView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tav;

namespace {

const QString thePayment = " where member_id = 1 and stamp = '2026-03-05 10:15:00'";

struct JournalWindowTest : test::JournalFixture {
    QStringList errors;

    void SetUp() override {
        JournalFixture::SetUp();
        change("SYSDBA", {2026, 1, 10}, {"update member set phone = '+7 900 000-00-00' where id = 1"});
        change("KASSIR1", {2026, 3, 5},
               {"insert into pay (member_id, stamp, amount, doc, kind, box_id) "
                "values (1, '2026-03-05 10:15:00', 1500, 'Взнос за 2026', 1, 12)"});
        change("KASSIR2", {2026, 3, 6}, {"update pay set amount = 500" + thePayment});
        change("SYSDBA", {2026, 3, 7}, {"insert into box (id, owner_id) values (13, 2)"});
        change("kassir2", {2026, 3, 8}, {"delete from pay" + thePayment});
    }

    std::unique_ptr<TfrmJournal> openWindow() {
        auto window = std::make_unique<TfrmJournal>(t.db());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
        return window;
    }

    // What the list shows: "table kind user" per change, in order.
    static QStringList shown(const TfrmJournal& window) {
        QStringList rows;
        for (const JournalEntry& e : window.view->entries()) rows.append(e.table + ' ' + e.kind + ' ' + e.user);
        return rows;
    }

    // The filter takes effect once the user stops typing.
    static void settle() { QTest::qWait(TfrmJournal::filterDelayMs + 200); }
};

} // namespace

TEST_F(JournalWindowTest, FiltersPickTheChangesByPeriodUserTableAndRecord) {
    auto window = openWindow();
    window->show();
    EXPECT_TRUE(window->periodCheck->isChecked());   // opens on the last days, which hold none of these
    EXPECT_TRUE(shown(*window).isEmpty());
    window->periodCheck->setChecked(false);
    settle();
    const QStringList all{"MEMBER U SYSDBA", "PAY I KASSIR1", "PAY U KASSIR2", "BOX I SYSDBA", "PAY D KASSIR2"};
    ASSERT_EQ(shown(*window), all);

    struct Case {
        const char* name;
        QDate from, to;       // invalid: period off
        QString user, table, record;
        QStringList expected;
    };
    const Case cases[] = {
        {"a period, both days included", {2026, 3, 5}, {2026, 3, 6}, "", "", "", {"PAY I KASSIR1", "PAY U KASSIR2"}},
        {"a user, in any case", {}, {}, "kassir2", "", "", {"PAY U KASSIR2", "PAY D KASSIR2"}},
        {"a table", {}, {}, "", "BOX", "", {"BOX I SYSDBA"}},
        {"a person's number picks his payments", {}, {}, "", "PAY", "1", {"PAY I KASSIR1", "PAY U KASSIR2", "PAY D KASSIR2"}},
        {"the same number in the persons", {}, {}, "", "MEMBER", "1", {"MEMBER U SYSDBA"}},
        {"a number in every table", {}, {}, "", "", "1", {"MEMBER U SYSDBA", "PAY I KASSIR1", "PAY U KASSIR2", "PAY D KASSIR2"}},
        {"a whole key", {}, {}, "", "", "1/2026-03-05 10:15:00.0000", {"PAY I KASSIR1", "PAY U KASSIR2", "PAY D KASSIR2"}},
        {"all together", {2026, 3, 1}, {2026, 3, 31}, "KASSIR2", "PAY", "1", {"PAY U KASSIR2", "PAY D KASSIR2"}},
        {"a user who changed nothing", {}, {}, "KASSIR9", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->periodCheck->setChecked(c.from.isValid());
        if (c.from.isValid()) {
            window->fromEdit->setDate(c.from);
            window->toEdit->setDate(c.to);
        }
        window->userBox->setCurrentText(c.user);
        window->tableBox->setCurrentIndex(window->tableBox->findData(c.table));
        window->recordEdit->clear();
        QTest::keyClicks(window->recordEdit, c.record);
        settle();
        EXPECT_EQ(shown(*window), c.expected);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_GE(window->userBox->findText("KASSIR1"), 0);   // the users offered
    EXPECT_GE(window->userBox->findText("KASSIR2"), 0);
}

TEST_F(JournalWindowTest, AChangeShowsItsFieldsByLabelWithTheOldAndNewValuesSideBySide) {
    auto window = openWindow();
    window->setFilter({.table = "PAY"});
    ASSERT_EQ(window->view->entries().size(), 3);

    auto fields = [&window](int row) {
        window->view->list->setCurrentRow(row);
        QList<QStringList> lines;
        const QTableWidget& table = *window->view->fields;
        for (int r = 0; r < table.rowCount(); ++r)
            lines.append({table.item(r, 0)->text(), table.item(r, 1)->text(), table.item(r, 2)->text()});
        return lines;
    };
    EXPECT_EQ(fields(1), (QList<QStringList>{{"Сумма", "1\u00A0500,00", "500,00"}}));
    EXPECT_EQ(fields(0), (QList<QStringList>{{"Плательщик", "", "1 — Иванов И.П."},
                                              {"Дата, время", "", "05.03.2026 10:15:00"},
                                              {"Сумма", "", "1\u00A0500,00"},
                                              {"Документ", "", "Взнос за 2026"},
                                              {"Платеж", "", "1 — Членские взносы"},
                                              {"Бокс", "", "12"}}));
    EXPECT_EQ(fields(2).value(2), (QStringList{"Сумма", "500,00", ""}));   // the deletion lists what was there

    // The list itself: who, which record, whose, what kind of change and which fields.
    const QAbstractItemModel& list = *window->view->list->sourceModel();
    auto cell = [&list](int row, const char* field) {
        for (int c = 0; c < list.columnCount(); ++c)
            if (list.headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString() == field)
                return list.index(row, c).data().toString();
        return QString();
    };
    EXPECT_EQ(cell(1, "CHANGED_AT").left(10), "06.03.2026");
    EXPECT_EQ(cell(1, "USER_NAME"), "KASSIR2");
    EXPECT_EQ(cell(1, "TABLE_NAME"), "Платежи");
    EXPECT_EQ(cell(1, "RECORD_KEY"), "1/2026-03-05 10:15:00.0000");
    EXPECT_EQ(cell(1, "PERSON"), "1 — Иванов И.П.");
    EXPECT_EQ(cell(1, "KIND"), "Изменение");
    EXPECT_EQ(cell(1, "FIELDS"), "Сумма");
    EXPECT_EQ(cell(2, "KIND"), "Удаление");
}

TEST_F(JournalWindowTest, SavesTheChangesShownAsTheCommandLineToolWritesThem) {
    auto window = openWindow();
    window->setFilter({.table = "PAY", .key = "1"});
    QTemporaryDir dir;
    window->chooseFile = [&dir](const QString& filter) {
        return dir.filePath(filter.contains("xlsx") ? "окно" : "окно.csv");   // the extension is added when missing
    };
    window->aExportCsv->trigger();
    window->aExportXlsx->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(dir.filePath("окно.xlsx")));

    // The tool has the database to itself (the embedded engine lets one process have a file).
    window.reset();
    t.db().close();
    QProcess tool;
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("tav-cli"),
               {"--database", t.params().database, "journal", "--table", "Платежи", "--key", "1", "--out",
                dir.filePath("tool.csv")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile fromWindow(dir.filePath("окно.csv")), fromTool(dir.filePath("tool.csv"));
    ASSERT_TRUE(fromWindow.open(QIODevice::ReadOnly) && fromTool.open(QIODevice::ReadOnly));
    const QByteArray csv = fromWindow.readAll();
    EXPECT_EQ(csv, fromTool.readAll());
    EXPECT_EQ(csv.count('\n'), 1 + 6 + 1 + 6);   // headings, the insert's fields, the update's, the deletion's
}

TEST_F(JournalWindowTest, SaysWhyWhenTheJournalCannotBeRead) {
    EXPECT_TRUE(openWindow()->failureLabel->isHidden());   // the owner reads it
    {
        // A cashier who was not given the right to read it.
        Database cashier;
        ConnectParams params = t.params();
        params.user = "KASSIR1";
        cashier.open(params);
        TfrmJournal window(cashier);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(window.view->entries().isEmpty());
        const QString why = window.failureLabel->text();
        EXPECT_TRUE(why.contains("KASSIR1") && why.contains("право читать журнал")) << why.toStdString();
        EXPECT_FALSE(window.failureLabel->isHidden());
    }

    // A database the journal was never added to (dropped from a fresh
    // connection: statements read before keep the table in use).
    t.db().close();
    t.db().open(t.params());
    t.db().execute("drop trigger JOURNAL_GUARD");
    for (const char* table : {"MEMBER", "BOX", "RENTER", "CAR", "DRIVER", "PAY"})
        t.db().execute(QString("drop trigger %1_JOURNAL").arg(table));
    t.db().execute("drop table JOURNAL");
    auto window = openWindow();
    const QString why = window->failureLabel->text();
    EXPECT_TRUE(why.contains("нет журнала изменений")) << why.toStdString();
}
