/*
 * Loads the declension library with dlopen on first use, looks up an export by name with dlsym on
 * each call, and passes it the text as WIN1251 bytes together with a buffer for the result. One
 * function-local PadegLibrary serves LoadPadegLibrary and the three Decline functions, so they
 * share one handle. A failed load leaves the handle null, so the next call tries every file again.
 * Every failure, a non-zero library code included, surfaces as PadegError with a Russian message.
 */
#include "padegFIO.h"

#include "programFiles.h"
#include "win1251.h"

#include <QFile>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tav {
namespace {

using PadegFunction = std::int32_t (*)(const char *text, std::int32_t padeg, char *result,
                                       std::int32_t *length);

constexpr char kLibraryFile[] = "libpadeg.so";
// Room the result gets beyond the input's own length.
constexpr int kResultReserve = 10;

// The program's library: libpadeg.so from the program's library folders, else from the
// system's library search path.
PadegLibrary &programLibrary()
{
    // A function-local static is initialised once, on first call, and the language makes that
    // initialisation thread-safe.
    static PadegLibrary library = [] {
        QStringList files;
        for (const QString &folder : programLibraryFolders(executableFolder()))
            files.append(folder + QLatin1Char('/') + QLatin1String(kLibraryFile));
        // The bare name comes last, so the system search path is used only after the program's own
        // folders.
        files.append(QLatin1String(kLibraryFile));
        return PadegLibrary(files);
    }();
    return library;
}

}  // namespace

PadegLibrary::PadegLibrary(QStringList files) : files_(std::move(files)) {}

PadegLibrary::~PadegLibrary()
{
    // dlclose runs only when a load succeeded.
    if (handle_)
        dlclose(handle_);
}

void *PadegLibrary::handle()
{
    QStringList tried;
    // Once a handle is set the loop body does not run, so later calls return the cached handle.
    for (auto file = files_.cbegin(); !handle_ && file != files_.cend(); ++file) {
        // RTLD_NOW resolves all symbols at load time, so a missing dependency fails here rather
        // than on a call; RTLD_LOCAL keeps the library's symbols from other libraries loaded
        // later.
        handle_ = dlopen(QFile::encodeName(*file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            break;
        // A bare name is looked for along the system's library path; a file that is
        // there but does not load gets the loader's reason.
        const bool bare = !file->contains(QLatin1Char('/'));
        QString place = bare ? QStringLiteral("«%1» в системном пути библиотек").arg(*file)
                             : QStringLiteral("«%1»").arg(*file);
        if (!bare && QFile::exists(*file))
            place += QStringLiteral(" (файл есть, но не загружается: %1)").arg(QString::fromLocal8Bit(dlerror()));
        tried.append(place);
    }
    if (!handle_)
        throw PadegError(QStringLiteral("Библиотека склонения не загружена, искали: %1").arg(tried.join(QStringLiteral(", "))));
    return handle_;
}

QString PadegLibrary::decline(const char *exportName, const QString &text, int padeg)
{
    void *library = handle();
    // The export is looked up again on every call; only the library handle is kept.
    const auto function = reinterpret_cast<PadegFunction>(dlsym(library, exportName));
    if (!function)
        throw PadegError(QStringLiteral("Функция '%1' в библиотеке PADEG.DLL не найдена")
                             .arg(QLatin1String(exportName)));
    const QByteArray input = toWin1251(text);
    // length goes in as the buffer size and is read back as the count of bytes produced: a 20-byte
    // input gets a 30-byte buffer.
    std::int32_t length = input.size() + kResultReserve;
    std::vector<char> buffer(length);
    const std::int32_t code = function(input.constData(), padeg, buffer.data(), &length);
    // The result code is checked before the buffer is read.
    CheckPadegResult(code);
    // Keeps the reported length within 0 and the buffer size, so a reported length outside that
    // range cannot read past the buffer.
    const auto used = std::clamp<std::int32_t>(length, 0, buffer.size());
    return fromWin1251(QByteArray(buffer.data(), used));
}

void *LoadPadegLibrary()
{
    return programLibrary().handle();
}

QString DeclineFIO(const QString &fio, int padeg)
{
    return programLibrary().decline("GetFIOPadegFSAS", fio, padeg);
}

QString DeclineAppointment(const QString &post, int padeg)
{
    return programLibrary().decline("GetAppointmentPadeg", post, padeg);
}

QString DeclineOffice(const QString &office, int padeg)
{
    return programLibrary().decline("GetOfficePadeg", office, padeg);
}

void CheckPadegResult(int code)
{
    // 0 is success; -1, -2 and -3 have their own messages, and any other code is reported with its
    // number.
    switch (code) {
    case 0:
        return;
    case -1:
        throw PadegError(QStringLiteral("Недопустимое значение падежа"));
    case -2:
        throw PadegError(QStringLiteral("Недопустимое значение рода"));
    case -3:
        throw PadegError(QStringLiteral(
            "Размер буфера недостаточен для размещения результата преобразования ФИО"));
    default:
        throw PadegError(QStringLiteral("Неизвестный код ошибки: %1").arg(code));
    }
}

}  // namespace tav
