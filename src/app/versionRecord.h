#pragma once
// The program's version record: named texts (product name, version, legal notice...)
// compiled into the executable, which the about box and the title bar show.
#include <QHash>
#include <QString>

namespace tav {

// What a key that the record does not carry reads as.
inline const QString valueNotAvailable = QStringLiteral("Value Not Available");

class VersionRecord final {
public:
    explicit VersionRecord(QHash<QString, QString> values) : values_(std::move(values)) {}

    // The record of this build: CompanyName, FileDescription, FileVersion,
    // InternalName, LegalCopyright, OriginalFilename, ProductName, ProductVersion and
    // the custom keys ProductPage (the product's web page) and CompanySite.
    static const VersionRecord &program();

    // The text under a key, or valueNotAvailable when there is none.
    QString value(const QString &key) const { return values_.value(key, valueNotAvailable); }

private:
    QHash<QString, QString> values_;
};

} // namespace tav
