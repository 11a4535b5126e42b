/*
 * Turns a person's property map into vCard text through vcard::Writer. Every card gets PRODID,
 * UID, FN and N. The other properties are added only when their values are filled, or for dates,
 * valid. The uid comes from the person's number, so repeated exports write the same identity.
 */
#include "contactCard.h"

#include "vcard.h"

#include <QDate>
#include <QUuid>

namespace tav::contacts {

namespace {

// The keys of the map that buildCard reads; isContactProperty answers from this list.
const QStringList contactProperties{
    QStringLiteral("Body"),
    QStringLiteral("CompanyName"),
    QStringLiteral("JobTitle"),
    QStringLiteral("Department"),
    QStringLiteral("LastName"),
    QStringLiteral("FirstName"),
    QStringLiteral("MiddleName"),
    QStringLiteral("Birthday"),
    QStringLiteral("MobileTelephoneNumber"),
    QStringLiteral("HomeAddress"),
    QStringLiteral("Email1Address"),
    QStringLiteral("TaskStartDate"),
    QStringLiteral("HomeTelephoneNumber"),
    QStringLiteral("OtherTelephoneNumber"),
    QStringLiteral("Business2TelephoneNumber"),
    QStringLiteral("Categories"),
    QStringLiteral("GovernmentIDNumber"),
    QStringLiteral("CarTelephoneNumber"),
};

// The namespace of the persons' uids (a fixed, random uuid of ours).
const QUuid personNamespace(QStringLiteral("{6f1c2a3e-52d4-4b8e-9a43-7d0b3c9e1f25}"));

// A missing key gives an empty string, which callers treat as absent.
QString text(const QVariantMap& values, const char* name) { return values.value(QString::fromLatin1(name)).toString(); }

QString dateText(const QVariant& value) { return value.toDate().toString(Qt::ISODate); }

// "Иванов Иван Петрович", surname first as the cooperative writes its names,
// without the spaces of missing parts.
QString formattedName(const QVariantMap& values) {
    QStringList parts;
    for (const char* name : {"LastName", "FirstName", "MiddleName"})
        if (const QString part = text(values, name).trimmed(); !part.isEmpty()) parts.append(part);
    return parts.join(u' ');
}

} // namespace

bool isContactProperty(const QString& name) { return contactProperties.contains(name); }

QString personUid(int personId) {
    // Version 5 uuids are name-based, so person 57 always hashes "member-57" to the same uid.
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(personNamespace, QStringLiteral("member-%1").arg(personId)).toString(QUuid::WithoutBraces);
}

QByteArray buildCard(const QString& uid, const QVariantMap& values, const QByteArray& jpeg, const QString& nameless) {
    using namespace vcard;
    Writer card;
    auto addText = [&](const QString& property, const QString& value, const QStringList& params = {}) {
        if (!value.isEmpty()) card.add(property, escapeText(value), params);
    };
    card.add(QStringLiteral("PRODID"), escapeText(QStringLiteral("-//Вельтов//ТАВ//RU")));
    card.add(QStringLiteral("UID"), uid);
    const QString name = formattedName(values);
    // FN is always written; `nameless` is used when all three name parts are blank.
    card.add(QStringLiteral("FN"), escapeText(name.isEmpty() ? nameless : name));
    // N keeps the untrimmed parts and leaves its last two components empty. It is written even
    // when every part is empty.
    card.add(QStringLiteral("N"), structured({text(values, "LastName"), text(values, "FirstName"),
                                              text(values, "MiddleName"), QString(), QString()}));
    const QString company = text(values, "CompanyName");
    const QString department = text(values, "Department");
    if (!company.isEmpty() || !department.isEmpty())
        card.add(QStringLiteral("ORG"), department.isEmpty() ? structured({company}) : structured({company, department}));
    addText(QStringLiteral("TITLE"), text(values, "JobTitle"));
    addText(QStringLiteral("NOTE"), text(values, "Body"));
    if (const QVariant birthday = values.value(QStringLiteral("Birthday")); birthday.toDate().isValid())
        card.add(QStringLiteral("BDAY"), dateText(birthday), {QStringLiteral("VALUE=date")});
    const std::pair<const char*, const char*> telephones[] = {
        {"MobileTelephoneNumber", "cell"},
        {"HomeTelephoneNumber", "home"},
        {"OtherTelephoneNumber", "voice"},
        {"Business2TelephoneNumber", "work"},
        {"CarTelephoneNumber", CarTelephoneType},
    };
    for (const auto& [property, type] : telephones)
        addText(QStringLiteral("TEL"), text(values, property), {QStringLiteral("TYPE=") + QString::fromLatin1(type)});
    if (const QString address = text(values, "HomeAddress"); !address.isEmpty())
        card.add(QStringLiteral("ADR"), structured({QString(), QString(), address, QString(), QString(), QString(), QString()}),
                 {QStringLiteral("TYPE=home")});
    addText(QStringLiteral("EMAIL"), text(values, "Email1Address"));
    if (const QString categories = text(values, "Categories"); !categories.isEmpty()) {
        QStringList list;
        // Categories are split at commas, trimmed and escaped one by one, then joined with bare
        // commas: "a, b,,c" gives "a,b,c".
        for (const QString& category : categories.split(u','))
            if (const QString c = category.trimmed(); !c.isEmpty()) list.append(escapeText(c));
        card.add(QStringLiteral("CATEGORIES"), list.join(u','));
    }
    if (const QVariant start = values.value(QStringLiteral("TaskStartDate")); start.toDate().isValid())
        card.add(QString::fromLatin1(TaskStartDateProperty), dateText(start), {QStringLiteral("VALUE=date")});
    addText(QString::fromLatin1(GovernmentIdProperty), text(values, "GovernmentIDNumber"));
    // The photo inline as vCard 3.0 has it: base64 with ENCODING=b.
    if (!jpeg.isEmpty())
        card.add(QStringLiteral("PHOTO"), QString::fromLatin1(jpeg.toBase64()),
                 {QStringLiteral("ENCODING=b"), QStringLiteral("TYPE=JPEG")});
    return card.finish();
}

} // namespace tav::contacts
