#pragma once
// The vCard 4.0 of a contact given by the address book's property names:
// name parts, organisation and unit, title, note, birthday, telephones with
// their kinds, home address, e-mail, categories, the photo (JPEG), and X- properties
// of ours for the values vCard has no property for.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace tav::contacts {

// The property names a contact takes.
bool isContactProperty(const QString& name);

// The X- properties of ours.
inline constexpr const char* TaskStartDateProperty = "X-TAV-TASK-START-DATE";
inline constexpr const char* GovernmentIdProperty = "X-TAV-GOVERNMENT-ID-NUMBER";
inline constexpr const char* CarTelephoneType = "x-car";

// The card; empty values are left out. `jpeg` is embedded as the photo when not empty.
QByteArray buildCard(const QString& uid, const QVariantMap& values, const QByteArray& jpeg);

// A stable uid for a person of the cooperative: the same person always gets the same one.
QString personUid(int personId);

} // namespace tav::contacts
