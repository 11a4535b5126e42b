// The binding's protocol against a stand-in library (padeg_stub.cpp): loading, the missing
// export, the buffer it passes, the WIN1251 texts, and the messages of the result codes.

#include "padegFIO.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace tav {
namespace {

// The path of the library built from padeg_stub.cpp, given by the build.
const QString kStubFile = QStringLiteral(PADEG_STUB_FILE);

// Returns the text of the Error that the call throws, or "no error" so that a missing throw shows
// as a mismatch. Exceptions of other types pass through.
template <typename Call>
QString errorMessage(Call call)
{
    try {
        call();
    } catch (const Error &error) {
        return error.text;
    }
    return QStringLiteral("no error");
}

// A "code N" request makes the library return N, so each code goes once through decline and once
// straight into CheckPadegResult; `request + 5` skips "code ".
TEST(PadegBinding, ResultCodesRaiseTheirMessages)
{
    PadegLibrary library({kStubFile});
    const struct {
        const char *request;
        const char *message;
    } cases[] = {
        {"code -1", "Недопустимое значение падежа"},
        {"code -2", "Недопустимое значение рода"},
        {"code -3", "Размер буфера недостаточен для размещения результата преобразования ФИО"},
        {"code 7", "Неизвестный код ошибки: 7"},
    };
    for (const auto &[request, message] : cases) {
        EXPECT_EQ(errorMessage([&] { library.decline("GetFIOPadegFSAS", request, 2); }),
                  QString::fromUtf8(message));
        EXPECT_EQ(errorMessage([&] { CheckPadegResult(std::atoi(request + 5)); }),
                  QString::fromUtf8(message));
    }
    EXPECT_NO_THROW(CheckPadegResult(0));
}

TEST(PadegBinding, ResultIsTheLengthTheLibraryReports)
{
    PadegLibrary library({kStubFile});
    // "empty" reports a length of 0, which must give an empty QString.
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "empty", 2), QString());
    // The stub fills the rest of the buffer with 'X' and writes no terminating zero.
    EXPECT_EQ(library.decline("GetAppointmentPadeg", "Ёжик «ёлка» №5", 2), "Ёжик «ёлка» №5");
}

TEST(PadegBinding, PassesWin1251TextCaseAndBufferOfTextSizePlusTen)
{
    PadegLibrary library({kStubFile});
    // The three Cyrillic signs take one byte each in WIN1251, so five bytes come back as ten hex
    // digits.
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "hex Ёё№ A", 1), "A8B8B92041");
    // "params Ёж" is 9 bytes in WIN1251.
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "params Ёж", 4), "19 4");
    // "params 1" is 8 bytes and gets a buffer of 18, so the buffer is always the text length plus
    // 10, and the case number is passed unchanged.
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "params 1", 123), "18 123");
}

TEST(PadegBinding, TextOutsideWin1251IsRefused)
{
    PadegLibrary library({kStubFile});
    const QString message = errorMessage([&] { library.decline("GetFIOPadegFSAS", "Ли 李", 2); });
    // The message quotes the character that has no WIN1251 form and names the encoding.
    EXPECT_TRUE(message.contains("«李»") && message.contains("WIN1251")) << message.toStdString();
}

TEST(PadegBinding, MissingExportIsNamed)
{
    PadegLibrary library({kStubFile});
    // The library in kStubFile has no GetOfficePadeg export, so the message names the function and
    // PADEG.DLL.
    EXPECT_EQ(errorMessage([&] { library.decline("GetOfficePadeg", "отдел", 2); }),
              "Функция 'GetOfficePadeg' в библиотеке PADEG.DLL не найдена");
}

TEST(PadegBinding, FirstFileThatLoadsIsUsed)
{
    // The first path does not exist and the second loads. The echoed text shows that the second
    // was used and the third was never tried.
    PadegLibrary library(
        {QStringLiteral("/nonexistent/libpadeg.so"), kStubFile, QStringLiteral(PADEG_LIBRARY_FILE)});
    // The stub gives the text back; the real library would decline it.
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "Иванов", 2), "Иванов");
}

TEST(PadegBinding, AFailedLoadNamesWhereTheLibraryWasLookedForAndIsRetried)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("libpadeg.so"));
    const QString broken = folder.filePath(QStringLiteral("broken.so"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly) && junk.write("not a library") > 0);
    junk.close();
    // One path is missing, one holds a file that is not a library, and one bare name is searched
    // in the system path.
    PadegLibrary library({file, broken, QStringLiteral("libpadeg-nowhere.so")});

    // Only the start and the end are fixed, because the reason the loader gives for the broken
    // file sits between them.
    const QString expected = QStringLiteral("Библиотека склонения не загружена, искали: «%1», «%2» (файл есть, но не "
                                            "загружается: ").arg(file, broken);
    // handle() and decline() report the same failure.
    for (const QString &message : {errorMessage([&] { library.handle(); }),
                                   errorMessage([&] { library.decline("GetFIOPadegFSAS", "Иванов", 2); })}) {
        EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("), «libpadeg-nowhere.so» в системном пути библиотек")))
            << message.toStdString();
    }

    // After the library appears at the first path, the next call loads it, so a failed load is not
    // remembered.
    ASSERT_TRUE(QFile::copy(kStubFile, file));
    EXPECT_EQ(library.decline("GetFIOPadegFSAS", "Иванов", 2), "Иванов");
}

TEST(PadegBinding, ProgramLibraryDeclines)
{
    EXPECT_NE(LoadPadegLibrary(), nullptr);
    EXPECT_EQ(DeclineFIO("Иванов Иван Иванович", 3), "Иванову Ивану Ивановичу");
    // Case 0 is rejected with the invalid-case message.
    EXPECT_EQ(errorMessage([] { DeclineOffice("отдел", 0); }), "Недопустимое значение падежа");
}

}  // namespace
}  // namespace tav
