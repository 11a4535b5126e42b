#pragma once
// The text colour of a cell of the persons list, from what the person owns,
// rents and owes.
#include <QColor>
#include <QString>
#include <QVariant>

namespace tav {

struct PersonStanding {
    bool inDebt = false;          // BALANS at least a kopeck below zero
    bool ownsGarages = false;     // BOX_LIST not empty
    bool ownsBasements = false;   // UNDER_LIST not empty
    bool rentsGarages = false;    // RENT_LIST not empty
    bool rentsBasements = false;  // RENTUNDER_LIST not empty
};

// The standing of a person from the row of the persons list: its BALANS (NULL
// without payments: no debt) and the four box lists (an empty list is NULL or
// an empty text).
PersonStanding personStanding(const QVariant& balance, const QVariant& garages, const QVariant& basements,
                              const QVariant& rentedGarages, const QVariant& rentedBasements);

// Ownership colours win over renting colours; the red of a debt shows only in
// the BALANS cell of a person who neither owns nor rents. Birth dates keep
// the colour they had. Returns `common` when no rule applies.
QColor personTextColor(const PersonStanding& person, const QString& fieldName, const QColor& common);

} // namespace tav
