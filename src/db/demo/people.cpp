// Persons: names in the right gender, contacts, passports and dates.
#include "names.h"
#include "steps.h"

#include <QHash>

#include <algorithm>

namespace tav::demo {
namespace {

// Иванов - Иванова, Высоцкий - Высоцкая, Толстой - Толстая, Шевченко - Шевченко.
QString femaleSurname(const QString& male)
{
    // Endings -ий and -ой become -ая; -ов, -ев, -ин and -ын get an -а; any other ending, as in
    // Шевченко, is kept.
    if (male.endsWith(u"ий") || male.endsWith(u"ой"))
        return male.chopped(2) + QStringLiteral("ая");
    for (QStringView ending : {u"ов", u"ев", u"ин", u"ын"})
        if (male.endsWith(ending))
            return male + QStringLiteral("а");
    return male;
}

QString latin(const QString& cyrillic)
{
    // Built on first use. Each of the 33 letters maps to the word at the same position in the
    // space-separated list, so both must keep the same length and order. A "-" marks the signs
    // that vanish, and е and ё both give e.
    static const QHash<QChar, QString> letters = [] {
        const QString from = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        const QStringList to = QStringLiteral("a b v g d e e zh z i y k l m n o p r s t u f kh ts ch sh shch - y - e yu ya")
                                   .split(u' ');
        QHash<QChar, QString> map;
        for (int k = 0; k < from.size(); ++k)
            map.insert(from[k], to[k] == u"-" ? QString() : to[k]);
        return map;
    }();
    QString text;
    for (QChar c : cyrillic.toLower())
        text += letters.value(c, c.isLetterOrNumber() ? QString(c) : QString());
    return text;
}

QString phone(Random& random, const char* code)
{
    return QStringLiteral("+7 (%1) %2-%3-%4")
        .arg(QString::fromLatin1(code), digits(random, 3), digits(random, 2), digits(random, 2));
}

QString mobile(Random& random)
{
    static const std::vector<const char*> codes = {"903", "905", "909", "915", "916", "917",
                                                   "925", "926", "929", "977", "985", "999"};
    return phone(random, random.pick(codes));
}

QString address(Random& random)
{
    // Draws a street, a house from 1 to 140, a building in 30 percent of cases and a flat from 1
    // to 420.
    QString text = QStringLiteral("г. Москва, %1, д. %2").arg(QString::fromUtf8(random.pick(Names::streets))).arg(random.between(1, 140));
    if (random.percent(30))
        text += QStringLiteral(", корп. %1").arg(random.between(1, 5));
    return text + QStringLiteral(", кв. %1").arg(random.between(1, 420));
}

// A Russian passport is changed at 20 and at 45; the first is issued at 14.
QDate passportIssued(Random& random, const QDate& birth, const QDate& today)
{
    // Tries the latest age first and returns the first replacement whose 60-day grace period has
    // passed by today, issued 3 to 60 days after that birthday. A person of 30 gets the passport
    // of 20; someone not yet 14 years and 60 days old gets an invalid date.
    for (int age : {45, 20, 14}) {
        const QDate due = birth.addYears(age);
        if (due.addDays(60) <= today)
            return due.addDays(random.between(3, 60));
    }
    return {};
}

Person makePerson(Random& random, int id, const QDate& start, const QDate& today)
{
    Person p;
    p.id = id;
    p.male = random.percent(62);
    const QString surname = QString::fromUtf8(random.pick(Names::surnames));
    // The father supplies only the patronymic. A man's own first name is drawn separately and may
    // differ from the father's name.
    const MaleName& father = random.pick(Names::maleNames);
    p.f = p.male ? surname : femaleSurname(surname);
    p.i = QString::fromUtf8(p.male ? random.pick(Names::maleNames).name : random.pick(Names::femaleNames));
    p.o = QString::fromUtf8(p.male ? father.sonPatronymic : father.daughterPatronymic);

    p.birth = randomDate(random, QDate(1945, 1, 1), QDate(2003, 12, 31));
    p.current = random.percent(90);
    p.candidate = p.current && random.percent(4);
    // Members joined before the payments begin; workers come and go.
    const QDate adult = std::max(p.birth.addYears(18), QDate(1990, 1, 1));
    p.entered = randomDate(random, adult, p.candidate ? today : std::max(adult, start.addDays(-1)));

    p.address = address(random);
    if (random.percent(55))
        p.phone = phone(random, "495");
    if (random.percent(92))
        p.cellphone = mobile(random);
    if (random.percent(10))
        p.cellphone2 = mobile(random);
    if (random.percent(15))
        p.phone2 = phone(random, "499");
    // Retired means the 62nd birthday is before today. Only 75 percent have a work place at all.
    const bool retired = p.birth.addYears(62) < today;
    if (random.percent(75))
        p.workPlace = retired ? QStringLiteral("пенсионер") : QString::fromUtf8(random.pick(Names::workPlaces));
    if (random.percent(35))
        p.email = QStringLiteral("%1.%2%3@%4")
                      .arg(latin(p.f), latin(p.i.left(1)), digits(random, 2),
                           QString::fromUtf8(random.pick(Names::mailDomains)));

    p.passportDate = passportIssued(random, p.birth, today);
    // The series is 45 followed by the issue year's last two digits, zero-padded, then six random
    // digits.
    p.passportNumber = QStringLiteral("45%1 %2").arg(p.passportDate.year() % 100, 2, 10, QChar('0')).arg(digits(random, 6));
    p.passportOffice = QString::fromUtf8(random.pick(Names::passportOffices));

    // The pass date falls between entry and today, and only current persons get one.
    if (p.current && random.percent(80))
        p.passIssued = randomDate(random, p.entered, today);
    if (random.percent(5))
        p.attorney = randomDate(random, today.addYears(-3), today);
    if (random.percent(10))
        p.comment = QString::fromUtf8(random.pick(Names::personNotes));
    if (random.percent(4))
        p.privateComment = QString::fromUtf8(random.pick(Names::privateNotes));
    return p;
}

} // namespace

void addPersons(Cooperative& co, Random& random, int count)
{
    // Ids run from 1 in push order, so, with an empty list to start, person k sits at index k−1.
    // The property code relies on this when it looks up co.persons[id − 1].
    for (int id = 1; id <= count; ++id)
        co.persons.push_back(makePerson(random, id, co.start, co.end));
}

} // namespace tav::demo
