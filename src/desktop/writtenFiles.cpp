/*
 * Builds and shows the message after files were written, with buttons that hand the first file or
 * its folder to openOrTell. writtenFilesText composes the text that tellWritten shows, and both
 * take the folder from folderOf, which falls back to the first file's folder when no folder was
 * given.
 */
#include "writtenFiles.h"

#include "desktopOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tav {

namespace {

QString folderOf(const WrittenFiles& written) {
    if (!written.folder.isEmpty()) return written.folder;
    // With no folder and no files the result is an empty string.
    return written.files.isEmpty() ? QString() : QFileInfo(written.files.front()).absolutePath();
}

} // namespace

QString writtenFilesText(const WrittenFiles& written) {
    QString text = written.message;
    if (written.files.size() == 1)
        text += QStringLiteral("\n\nФайл: %1").arg(QDir::toNativeSeparators(written.files.front()));
    else
        text += QStringLiteral("\n\nПапка: %1").arg(QDir::toNativeSeparators(folderOf(written)));
    // The count is added only for two or more files; a single file is named by its path instead.
    if (written.files.size() > 1) text += QStringLiteral("\nФайлов: %1").arg(written.files.size());
    return text;
}

void tellWritten(QWidget* parent, const WrittenFiles& written) {
    QMessageBox box(QMessageBox::Information, QString(), writtenFilesText(written), QMessageBox::NoButton, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The file button exists only when there is a file, so openFile may be null and is checked
    // before it is compared with the clicked button.
    QPushButton* openFile = written.files.isEmpty()
                                ? nullptr
                                : box.addButton(QStringLiteral("Открыть файл"), QMessageBox::ActionRole);
    QPushButton* openFolder = box.addButton(QStringLiteral("Открыть папку"), QMessageBox::ActionRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Закрыть"), QMessageBox::RejectRole));
    box.exec();
    if (openFile && box.clickedButton() == openFile)
        openOrTell(parent, QUrl::fromLocalFile(written.files.front()), QStringLiteral("файл"));
    else if (box.clickedButton() == openFolder)
        openOrTell(parent, QUrl::fromLocalFile(folderOf(written)), QStringLiteral("папку"));
}

} // namespace tav
