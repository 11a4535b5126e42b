#pragma once
// The vCard of a contact given by the address book's property names: name
// parts, organisation and unit, title, note, birthday, telephones with their
// kinds (the car's as TYPE=car), home address, e-mail, categories, the photo
// (JPEG), and X- properties of ours for the values vCard has no property for.
//
// The cards are vCard 3.0 (RFC 2426): CardDAV servers must take that version
// (RFC 6352, 5.1) while 4.0 is their choice, the address books of the common
// desktops and phones read it, and the servers built on the common Python
// vCard reader keep a 3.0 photo while they cut a 4.0 data: URI at its comma.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace tav::contacts {

// The property names a contact takes.
bool isContactProperty(const QString& name);

// The X- properties of ours.
inline constexpr const char* TaskStartDateProperty = "X-TAV-TASK-START-DATE";
inline constexpr const char* GovernmentIdProperty = "X-TAV-GOVERNMENT-ID-NUMBER";
inline constexpr const char* CarTelephoneType = "car";

// The card; empty values are left out. `jpeg` is embedded as the photo when
// not empty. A contact without any name part is named `nameless`.
QByteArray buildCard(const QString& uid, const QVariantMap& values, const QByteArray& jpeg, const QString& nameless);

// A stable uid for a person of the cooperative: the same person always gets the same one.
QString personUid(int personId);

} // namespace tav::contacts
