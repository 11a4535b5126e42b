/*
 * Lists, checks, loads and saves report templates kept in the ibe$reports table. Menus and actions
 * carry a group or report id in a dynamic 'tag' property. BuildReportsMenu reads the group from
 * its menu's tag and gives each action the id of its report. LoadReport takes that action back,
 * and SaveReport writes to the report whose tag it holds. rightsCondition is shared by the menu
 * query and reportAccess, and SaveReport asks for a file or a confirmation only through the
 * SaveReportUi callbacks that desktopSaveReportUi builds from Qt dialogs.
 */
#include "reportStorage.h"

#include "database.h"
#include "dataset.h"
#include "report.h"
#include "reportPreview.h"
#include "statement.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

namespace tav::report {

// A missing tag property reads as 0.
int tagOf(const QObject* component) { return component->property("tag").toInt(); }
void setTag(QObject* component, int tag) { component->setProperty("tag", tag); }

namespace {
// Who may see a report: everybody when it names no rights, SYSDBA always, else the roles it names.
const QString rightsCondition = QStringLiteral(
    "((ibe$report_rights is null) or (current_user='SYSDBA')or  (r.ibe$report_rights containing current_role))");
} // namespace

// Reports with a null source are left out, and the group id is inserted into the SQL as text.
QString reportsMenuSql(int group) {
    return QStringLiteral("select * from ibe$reports r where IBE$REPORT_SOURCE is not null and "
                          "r.ibe$report_parent_id=%1and %2order by IBE$REPORT_NAME desc")
        .arg(group)
        .arg(rightsCondition);
}

// One row gives two values: 1 or 0 for the rights test, and the template's length in bytes. No row
// means Missing, failed rights Hidden, and a null or zero-length source Empty.
ReportAccess reportAccess(Database& db, int id) {
    const QVariantList row =
        db.select(QStringLiteral("select iif(%1, 1, 0), iif(r.ibe$report_source is null, 0, "
                                 "octet_length(r.ibe$report_source)) from ibe$reports r where r.ibe$report_id = :id")
                      .arg(rightsCondition),
                  {{QStringLiteral("id"), id}})
            .value(0);
    if (row.isEmpty()) return ReportAccess::Missing;
    if (row[0].toInt() == 0) return ReportAccess::Hidden;
    return row[1].toLongLong() > 0 ? ReportAccess::Allowed : ReportAccess::Empty;
}

// Each action goes before the current first one, and the rows arrive in descending name order, so
// the menu ends up ascending: C, B, A is inserted as [C], [B, C], [A, B, C]. Columns 0 and 2 of
// select * are taken as id and name.
void BuildReportsMenu(QMenu* parentItem, Database& db, const std::function<void(QAction*)>& onClick) {
    auto statement = db.prepare(reportsMenuSql(tagOf(parentItem)));
    const QList<QVariantList> rows = statement->fetchAll();
    for (const QVariantList& row : rows) {
        auto* item = new QAction(parentItem);
        const QString name = row.value(2).toString();
        item->setStatusTip(name);
        item->setToolTip(name);
        setTag(item, row.value(0).toInt());
        item->setText(name);
        // The action is the connection's context, so the connection ends when the action is
        // destroyed; onClick is copied into the lambda.
        QObject::connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
        const QList<QAction*> existing = parentItem->actions();
        parentItem->insertAction(existing.isEmpty() ? nullptr : existing.first(), item);
    }
}

void LoadReport(int id, Database& db, Report& report, bool show, QWidget* previewParent) {
    auto statement = db.prepare(QStringLiteral("select * from ibe$reports r where r.ibe$report_id=") + QString::number(id));
    const QList<QVariantList> rows = statement->fetchAll();
    // An unknown id gives an empty row, so the template is cleared and fileName becomes empty
    // while tag is still set to id.
    const QVariantList row = rows.value(0);
    int source = -1, copies = -1;
    const QList<ColumnInfo>& columns = statement->columns();
    // Columns are found by name in any letter case, whatever their position in select *. Without a
    // COPIES column, report.copies stays as it was.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(QStringLiteral("IBE$REPORT_SOURCE"), Qt::CaseInsensitive) == 0) source = i;
        if (columns[i].name.compare(QStringLiteral("COPIES"), Qt::CaseInsensitive) == 0) copies = i;
    }
    QByteArray bytes;
    const QVariant stored = source >= 0 ? row.value(source) : QVariant();
    // The source may arrive as a blob handle that is read separately, as raw bytes, or as text
    // stored as UTF-8.
    if (stored.userType() == qMetaTypeId<BlobId>()) bytes = db.readBlob(stored.value<BlobId>());
    else if (stored.typeId() == QMetaType::QByteArray) bytes = stored.toByteArray();
    else if (!stored.isNull()) bytes = stored.toString().toUtf8();
    if (bytes.size() > 0) report.loadFromBytes(bytes);
    else report.clear();
    report.fileName = row.value(2).toString();
    report.tag = id;
    // A copies value below 1, null included, becomes 1.
    if (copies >= 0) report.copies = std::max(1, row.value(copies).toInt());
    if (show) ShowReport(report, previewParent);
}

void LoadReport(const QObject* source, Database& db, Report& report, bool show, QWidget* previewParent) {
    LoadReport(tagOf(source), db, report, show, previewParent);
}

QString reportFileFilter() { return QStringLiteral("Файлы отчетов (*.fr3)|*.fr3"); }

// Turns title|pattern pairs into Qt's title (pattern);;... form: Reports|*.fr3 becomes Reports
// (*.fr3). A title that already contains (pattern) is kept as it is, and an unpaired trailing part
// is dropped.
QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString title = parts[i], pattern = parts[i + 1];
        out << (title.contains(u'(' + pattern + u')') ? title : QStringLiteral("%1 (%2)").arg(title, pattern));
    }
    return out.join(QStringLiteral(";;"));
}

SaveReportUi desktopSaveReportUi() {
    return {[](QWidget* parent) {
                QFileDialog dialog(parent, QStringLiteral("Сохранить отчет"));
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setNameFilter(qtFileFilter(reportFileFilter()));
                dialog.setDefaultSuffix(QStringLiteral("fr3"));
                return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
            },
            [](QWidget* parent, const QString& question) {
                return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
                       QMessageBox::Yes;
            }};
}

// Returns true only after a write to the database. With saveAs, or for a report with no database
// row (tag 0), it saves to the chosen file and returns false, and a cancelled dialog saves
// nothing.
bool SaveReport(Database& db, Report& report, bool saveAs, const SaveReportUi& ui, QWidget* parent) {
    if (saveAs || report.tag == 0) {
        const QString file = ui.askFile(parent);
        if (!file.isEmpty()) report.saveToFile(file);
        return false;
    }
    const QString id = QString::number(report.tag);
    const QString name =
        db.selectValue(QStringLiteral("select IBE$REPORT_NAME from ibe$reports r where r.ibe$report_id=") + id).toString();
    if (!ui.confirm(parent, QStringLiteral("Сохранить отчет в базе c номером %1 и именем \"%2\"?").arg(report.tag).arg(name))) {
        // Declining marks the report as modified, so its changes still count as unsaved.
        report.modified = true;
        return false;
    }
    // The dataset writes the template and commits the change at once.
    Dataset record(db, QStringLiteral("frxReportSource"));
    record.setStatements({.select = QStringLiteral("select * from ibe$reports r where r.ibe$report_id=") + id,
                          .update = QStringLiteral("UPDATE IBE$REPORTS SET  IBE$REPORT_SOURCE = :IBE$REPORT_SOURCE "
                                                   "WHERE IBE$REPORT_ID = :OLD_IBE$REPORT_ID")});
    record.setKeyFields({QStringLiteral("IBE$REPORT_ID")});
    record.open();
    // The row may have been deleted since loading; with no row this throws before anything is
    // written.
    if (record.rowCount() == 0)
        throw Error(QStringLiteral("Отчета с номером %1 в базе нет: он удален").arg(report.tag));
    record.setValue(QStringLiteral("IBE$REPORT_SOURCE"), report.saveToBytes());
    record.post();
    // modified is cleared only after post returns, so an exception from post leaves it unchanged.
    report.modified = false;
    return true;
}

} // namespace tav::report
