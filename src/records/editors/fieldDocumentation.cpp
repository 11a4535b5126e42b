/*
 * Builds a grid's help material: it gathers each column's caption, hint and required flag, turns
 * them into Markdown with a heading, a picture link and a list, saves a grab of the grid as PNG,
 * and puts the text on the clipboard only once the picture is saved.
 */
#include "fieldDocumentation.h"

#include "captionParts.h"
#include "dataset.h"
#include "error.h"
#include "gridColumn.h"
#include "recordGrid.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

namespace tav {

namespace {

const QString lineEnd(u'\r');
const QString indent(u'\t');

QString starred(const QString& text) { return u'*' + text + u'*'; }

} // namespace

QString fieldDescription(const QString& gridName, const QString& gridHint, const QList<DocumentedColumn>& columns) {
    // For grid "orders" with hint "Заказы" the text starts "#Заказы", a blank line,
    // "![Заказы](orders.png)" and another blank line.
    QString text = u'#' + gridHint + lineEnd + lineEnd + QStringLiteral("![%1](%2.png)").arg(gridHint, gridName) +
                   lineEnd + lineEnd;
    const QString noGroup = starred({});
    QString previousGroup;
    for (const DocumentedColumn& column : columns) {
        const QString group = starred(captionGroup(column.caption));
        QString name = starred(captionTitle(column.caption));
        // A required column is starred twice, so its title ends up inside two pairs of asterisks.
        if (column.required) name = starred(name);
        QString item = QStringLiteral("- ") + name + QStringLiteral(" - ") + column.hint + lineEnd;
        // A column of the last heading's group is indented under it; a column opening a new group
        // gets its "+ *Group*" line first, then the tab.
        if (group == previousGroup) item.prepend(indent);
        if (group != noGroup && group != previousGroup) {
            item.prepend(QStringLiteral("+ ") + group + lineEnd + indent);
            previousGroup = group;
        }
        text += item;
    }
    return text;
}

QList<DocumentedColumn> documentedColumns(RecordGrid& grid) {
    QList<DocumentedColumn> columns;
    const Dataset* data = grid.dataset();
    for (int i = 0; i < grid.columnCount(); ++i) {
        const GridColumn& column = grid.columnAt(i);
        const int at = data ? data->fieldIndex(column.fieldName) : -1;
        const FieldDef* field = at < 0 ? nullptr : &data->fields().at(at);
        columns.append({columnCaption(column, field), column.hint, field && field->required});
    }
    return columns;
}

QString documentGrid(RecordGrid& grid, const QString& helpFolder) {
    QWidget& widget = grid.widget();
    // The hint serves as heading and as picture text, so a grid without one gets its object name
    // first.
    if (widget.toolTip().isEmpty()) widget.setToolTip(widget.objectName());
    const QString text = fieldDescription(widget.objectName(), widget.toolTip(), documentedColumns(grid));
    const QString path = QDir(helpFolder).filePath(widget.objectName() + QStringLiteral(".png"));
    if (!widget.grab().save(path, "PNG"))
        throw Error(QStringLiteral("Не удалось записать рисунок «%1».").arg(QDir::toNativeSeparators(path)));
    QGuiApplication::clipboard()->setText(text);
    return text;
}

void DocumentGridFields(RecordGrid& grid) {
    documentGrid(grid, QDir::current().filePath(QStringLiteral("../help")));
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Описания полей скопированы в буфер обмена"),
                    QMessageBox::Ok, &grid.widget());
    box.exec();
}

} // namespace tav
