#pragma once
// Dates in the program's own format notation, where the short month name is the
// genitive full name, so that "d mmm yyyy" prints «14 декабря 2026».

#include <QDate>
#include <QString>

namespace tav {

// «января» … «декабря» for months 1 to 12; the empty text for any other number.
QString genitiveMonthName(int month);

// Letters of the pattern, in either case:
//   d, dd      day of the month, without and with a leading zero
//   ddd, dddd  short and full day name («пн», «понедельник»)
//   m, mm      month number, without and with a leading zero
//   mmm        genitive month name («декабря»)
//   mmmm       month name («декабрь»)
//   yy, yyyy   year in two and four digits
// A longer run of a letter counts as its longest form ("yyy" as "yyyy").
// Text in double or single quotes is copied without the quotes; any other character
// is copied as it is. An invalid date gives the empty text.
QString formatDate(const QDate &date, QStringView pattern);

} // namespace tav
