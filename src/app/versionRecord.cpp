/*
 * Supplies the program's fixed version data as key–value pairs, with the file and product versions
 * taken from build-time macros.
 */
#include "versionRecord.h"

#include "versionInfo.h"

namespace tav {

const VersionRecord &VersionRecord::program()
{
    // A function-local static: it is built on the first call, and every later call returns the
    // same object, which lives until the program ends.
    static const VersionRecord record({
        {QStringLiteral("CompanyName"), QStringLiteral("Вельтов")},
        {QStringLiteral("FileDescription"), QStringLiteral("tav")},
        {QStringLiteral("FileVersion"), QStringLiteral(TAV_FILE_VERSION)},
        {QStringLiteral("InternalName"), QStringLiteral("tav")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("© Вельтов, 2009–2025. Все права защищены.")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("tav")},
        {QStringLiteral("ProductName"), QStringLiteral("ТАВ: учёт гаражного кооператива")},
        {QStringLiteral("ProductVersion"), QStringLiteral(TAV_PRODUCT_VERSION)},
        {QStringLiteral("ProductPage"), QStringLiteral("https://example.org/tav")},
        {QStringLiteral("CompanySite"), QStringLiteral("https://example.org/veltov")},
    });
    return record;
}

} // namespace tav
