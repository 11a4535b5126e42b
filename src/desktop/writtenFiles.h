#pragma once
// Tells the user where an export wrote its files and offers to open the file
// or the folder that holds it.
#include <QString>
#include <QStringList>

class QWidget;

namespace tav {

struct WrittenFiles {
    QString message;      // what was written: "Отчет сохранен в PDF."
    QStringList files;    // the files written, the one to open first
    QString folder;       // where they are; empty: the first file's folder
};

// The text the user reads: the message, then the file (or the folder when
// several files went there).
QString writtenFilesText(const WrittenFiles& written);

// Shows that text with "Открыть файл" (when there is a file), "Открыть папку"
// and "Закрыть"; a file or folder that cannot be opened is said so.
void tellWritten(QWidget* parent, const WrittenFiles& written);

} // namespace tav
