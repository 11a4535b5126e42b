#pragma once
// Binding to the name declension library (libpadeg.so), loaded at run time on first use.
// The library declines a person's full name, a post or a department's name into one of
// the six cases: 1 nominative, 2 genitive, 3 dative, 4 accusative, 5 instrumental,
// 6 prepositional. Texts cross to the library in WIN1251.

#include "error.h"

#include <QString>
#include <QStringList>

namespace tav {

// A declension that failed, with its Russian message.
class PadegError final : public Error {
public:
    using Error::Error;
    const QString &message() const noexcept { return text; }
};

// One declension library. The files are tried in order until one loads, on the first call
// and again on every later call until a load succeeds; the library stays loaded until the
// object is destroyed.
class PadegLibrary final {
public:
    explicit PadegLibrary(QStringList files);
    ~PadegLibrary();
    PadegLibrary(const PadegLibrary &) = delete;
    PadegLibrary &operator=(const PadegLibrary &) = delete;

    // The library's handle; PadegError naming every file tried when none loads.
    void *handle();
    // Calls the export with the text in WIN1251 and a result buffer of the text's size + 10.
    QString decline(const char *exportName, const QString &text, int padeg);

private:
    QStringList files_;
    void *handle_ = nullptr;
};

// The program's library: libpadeg.so from the executable's folder or <prefix>/lib/tav,
// else from the system's library search path. Loaded on the first call; PadegError naming
// where it was looked for while it cannot be loaded.
void *LoadPadegLibrary();
QString DeclineFIO(const QString &fio, int padeg);
QString DeclineAppointment(const QString &post, int padeg);
QString DeclineOffice(const QString &office, int padeg);

// Raises PadegError with the message of a non-zero result code of the library.
void CheckPadegResult(int code);

}  // namespace tav
