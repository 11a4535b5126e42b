#pragma once
// "Документировать": a picture of a grid for the help pages and a Markdown
// description of its fields on the clipboard, ready to be pasted beside it.
#include <QList>
#include <QString>

namespace tav {

class RecordGrid;

struct DocumentedColumn {
    QString caption;   // "Группа|Заголовок"
    QString hint;      // the title's explanation
    bool required = false;
};

// The Markdown text: a heading and the picture, then one item per column,
// grouped under "+ *Группа*" lines. Lines end with a lone carriage return.
QString fieldDescription(const QString& gridName, const QString& gridHint, const QList<DocumentedColumn>& columns);

// The grid's columns (all of them, in order) as the description lists them.
QList<DocumentedColumn> documentedColumns(RecordGrid& grid);

// Gives a grid without a hint its name as the hint, writes the grid's picture
// as `helpFolder`/<grid name>.png and puts the description on the clipboard.
// Throws Error when the picture cannot be written (the clipboard is then left alone).
QString documentGrid(RecordGrid& grid, const QString& helpFolder);

// The command: documents the grid into "../help" of the working folder and
// tells the user that the text is on the clipboard.
void DocumentGridFields(RecordGrid& grid);

} // namespace tav
