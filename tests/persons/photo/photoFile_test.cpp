/*
 * Tests the photo file helpers. decodePhoto accepts only JPEG and names a reason when it fails.
 * readPhotoFile returns a file's bytes untouched and names the path on failure. AskPhotoFile shows
 * a file dialog limited to JPEG names and returns the chosen file's bytes, or nothing when the
 * dialog is closed. writeFile prepares the files in a temporary folder.
 */
#include "photoFile.h"
#include "error.h"
#include "modalAnswer.h"
#include "samplePicture.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short or failed write only records a failure, and the path is still returned so the test
    // can carry on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

TEST(DecodePhoto, DecodesJpegAndRejectsAnythingElse)
{
    const QImage picture = decodePhoto(samplePicture({640, 480}, "JPEG"));
    EXPECT_EQ(picture.size(), QSize(640, 480));

    // An empty array, a PNG and a bare GIF header must all be refused. The message must carry text
    // after the prefix, so a bare prefix fails.
    const QByteArray notJpeg[] = {QByteArray(), samplePicture({64, 48}, "PNG"), QByteArrayLiteral("GIF89a")};
    for (const QByteArray &bytes : notJpeg) {
        try {
            decodePhoto(bytes);
            ADD_FAILURE() << "decoded " << bytes.left(8).toHex().toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.text.startsWith(QStringLiteral("Не удалось прочитать фотографию: "))) << e.what();
            EXPECT_GT(e.text.size(), QStringLiteral("Не удалось прочитать фотографию: ").size()) << "no reason given";
        }
    }
}

TEST(ReadPhotoFile, ReturnsTheFilesBytesUnchanged)
{
    QTemporaryDir dir;
    // Reading does no format check: PNG, non-image text with an embedded zero byte and an empty
    // file must all come back byte for byte.
    const QByteArray contents[] = {samplePicture({640, 480}, "JPEG"), samplePicture({10, 10}, "PNG"),
                                   QByteArrayLiteral("не картинка\0с нулём"), QByteArray()};
    int n = 0;
    for (const QByteArray &bytes : contents) {
        const QString path = writeFile(dir, QStringLiteral("фото%1.jpg").arg(++n), bytes);
        EXPECT_EQ(readPhotoFile(path), bytes) << n;
    }
}

TEST(ReadPhotoFile, AFileThatCannotBeReadThrowsNamingIt)
{
    QTemporaryDir dir;
    // Both a missing file and a folder must throw, and the message must contain the exact path.
    const QString paths[] = {dir.filePath(QStringLiteral("нет такого.jpg")), dir.path()};
    for (const QString &path : paths) {
        try {
            readPhotoFile(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.text.contains(path)) << e.what();
        }
    }
}

TEST(AskPhotoFile, OffersJpegFilesAndReadsTheChosenOneOrNothingOnCancel)
{
    QTemporaryDir dir;
    const QByteArray bytes = samplePicture({320, 240}, "JPEG");
    const QString path = writeFile(dir, QStringLiteral("снимок.jpg"), bytes);

    QStringList filters;
    QString initialName;
    // The first answer checks the dialog's filters and initial name, then picks the file and
    // accepts. The second answer just closes the dialog, which must yield no value. If the name
    // field is not found, initialName stays empty and its check fails.
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) initialName = name->text();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();   // the file dialog hides its own accept()
    });
    EXPECT_EQ(AskPhotoFile(nullptr), bytes);
    EXPECT_EQ(filters, QStringList({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")}));
    EXPECT_EQ(initialName, QStringLiteral("*.jpg"));

    answerNextModal([](QWidget *modal) { modal->close(); });
    EXPECT_EQ(AskPhotoFile(nullptr), std::nullopt);
}

} // namespace
} // namespace tav
