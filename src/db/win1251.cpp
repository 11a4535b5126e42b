#include "win1251.h"

#include <QList>
#include <array>
#include <iconv.h>
#include <cerrno>

namespace tav {
namespace {

// One iconv descriptor per direction, opened once: the program converts on one
// thread, and opening a descriptor costs far more than a short conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() { if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; returns false at the first character that cannot be
    // converted, leaving its input offset in failedAt.
    bool run(const char* input, size_t length, QByteArray& output, size_t& failedAt) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        output.resize(qsizetype(length * 4 + 4));
        char* in = const_cast<char*>(input);
        size_t inLeft = length;
        char* out = output.data();
        size_t outLeft = size_t(output.size());
        while (inLeft > 0) {
            if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
                if (errno == E2BIG) {
                    const qsizetype used = out - output.data();
                    output.resize(output.size() * 2);
                    out = output.data() + used;
                    outLeft = size_t(output.size() - used);
                    continue;
                }
                failedAt = length - inLeft;
                return false;
            }
        }
        output.resize(out - output.data());
        return true;
    }

private:
    iconv_t cd;
};

Converter& encoder() { static Converter c("WINDOWS-1251", "UTF-8"); return c; }
Converter& decoder() { static Converter c("UTF-8", "WINDOWS-1251"); return c; }

// The characters of the bytes 0x80 to 0xFF, as iconv decodes each alone
// (WIN1251 is one byte a character); 0 for the byte it does not assign.
// Decoding by the table costs no call per text.
const std::array<char16_t, 128>& upperHalf() {
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            QByteArray utf8;
            size_t failedAt = 0;
            if (!decoder().run(&byte, 1, utf8, failedAt)) continue;
            const QString decoded = QString::fromUtf8(utf8);
            if (decoded.size() == 1) t[size_t(b - 0x80)] = decoded.at(0).unicode();
        }
        return t;
    }();
    return table;
}

bool isAscii(const char* bytes, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

} // namespace

QByteArray toWin1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8.constData(), utf8.size())) return utf8;
    QByteArray result;
    size_t failedAt = 0;
    if (!encoder().run(utf8.constData(), size_t(utf8.size()), result, failedAt)) {
        const QString rest = QString::fromUtf8(utf8.constData() + failedAt, utf8.size() - qsizetype(failedAt));
        const QString bad = rest.isEmpty() ? QString() : QString(rest.at(0).isHighSurrogate() ? rest.left(2) : rest.left(1));
        throw EncodingError(QStringLiteral("Символ «%1» (U+%2) нельзя сохранить в базе данных: "
                                           "кодировка WIN1251 его не содержит.")
                                .arg(bad)
                                .arg(bad.isEmpty() ? 0u : bad.toUcs4().value(0), 4, 16, QLatin1Char('0')));
    }
    return result;
}

QString fromWin1251(const char* bytes, qsizetype length) {
    if (isAscii(bytes, length)) return QString::fromLatin1(bytes, length);
    const std::array<char16_t, 128>& upper = upperHalf();
    QString text(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : upper[byte - 0x80];
        if (out[i] == 0 && byte != 0)
            throw EncodingError(QStringLiteral("Байт 0x%1 не является символом кодировки WIN1251.")
                                    .arg(byte, 2, 16, QLatin1Char('0')));
    }
    return text;
}

} // namespace tav
