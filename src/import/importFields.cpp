/*
 * Builds the table of importable kinds once, with their fields and the titles each field is known
 * by, and answers lookups into it. Every title is stored after normalisedTitle, including the
 * field's own label, so a spreadsheet header run through the same function can be compared by
 * plain equality. makeKinds runs on the first call to kinds(), and the list is then kept for the
 * program's lifetime. The references and pointers that importKind and kindNamed hand out therefore
 * stay valid.
 */
#include "importFields.h"

#include <QRegularExpression>

namespace tav::import {

namespace {

// Narrows the default INT_MIN..INT_MAX range of an integer field; the field is taken by value and
// returned changed, so it can wrap a field(...) call inline.
ImportField ranged(ImportField f, qint64 lowest, qint64 highest) {
    f.lowest = lowest;
    f.highest = highest;
    return f;
}

// The normalised label goes first among the titles, so a column headed exactly as the preview
// labels the field is always recognised; the extra titles follow in the order given. A size of 0
// is passed for every non-text field.
ImportField field(const char16_t* name, const char16_t* label, ValueType type, int size,
                std::initializer_list<const char16_t*> titles) {
    ImportField f{QString::fromUtf16(name), QString::fromUtf16(label), type, size, {}};
    f.titles.append(normalisedTitle(f.label));
    for (const char16_t* title : titles) f.titles.append(normalisedTitle(QString::fromUtf16(title)));
    return f;
}

// The person a box, a car or a payment belongs to: by number or by name.
QList<ImportField> personFields(const char16_t* numberName, const char16_t* label) {
    // Yields two PersonRef fields: the number field under the name the caller's table uses
    // (OWNER_ID, OWNER or MEMBER_ID below), and a name field always called PERSON. Each caller
    // appends both after its own fields.
    return {
        field(numberName, u"№ персоны", ValueType::PersonRef, 0,
              {u"номер персоны", u"код персоны", u"№ владельца", u"member_id", u"owner_id", u"id персоны"}),
        field(u"PERSON", label, ValueType::PersonRef, 0,
              {u"ФИО", u"Ф.И.О.", u"Фамилия И.О.", u"фамилия имя отчество", u"Владелец", u"Персона", u"Человек", u"Плательщик",
               u"Собственник", u"Член кооператива"}),
    };
}

// The list comes back as persons, boxes, cars, payments. That must stay the order of RecordKind,
// because importKind indexes it by the enum's integer value. Each kind's keys are tried in listed
// order by defaultKey.
QList<ImportKind> makeKinds() {
    ImportKind persons{RecordKind::Persons, QStringLiteral("persons"), QStringLiteral("Персоны"),
                     {
                         ranged(field(u"ID", u"№ п/п", ValueType::Integer, 0, {u"№", u"номер", u"id", u"код", u"номер персоны"}), 1, INT_MAX),
                         field(u"FIO", u"ФИО", ValueType::FullName, 0,
                               {u"Ф.И.О.", u"фамилия имя отчество", u"Персона", u"Член кооператива", u"Владелец"}),
                         field(u"F", u"Фамилия", ValueType::Text, 30, {u"Человек|Фамилия"}),
                         field(u"I", u"Имя", ValueType::Text, 30, {u"Человек|Имя"}),
                         field(u"O", u"Отчество", ValueType::Text, 30, {u"Человек|Отчество"}),
                         field(u"BD", u"Дата рождения", ValueType::Date, 0, {u"д.р.", u"родился", u"день рождения"}),
                         field(u"PHONE", u"Телефон", ValueType::Text, 20,
                               {u"Телефоны|домашний", u"домашний телефон", u"тел.", u"телефон домашний"}),
                         field(u"PHONE2", u"Рабочий телефон", ValueType::Text, 20, {u"Телефоны|рабочий", u"телефон рабочий"}),
                         field(u"CELLPHONE", u"Мобильный телефон", ValueType::Text, 20,
                               {u"Телефоны|мобильный", u"мобильный", u"сотовый", u"сотовый телефон", u"телефон мобильный"}),
                         field(u"CELLPHONE2", u"Второй мобильный", ValueType::Text, 20,
                               {u"Телефоны|мобильный-2", u"мобильный-2", u"мобильный 2"}),
                         field(u"ADRESS", u"Адрес", ValueType::Text, 200, {u"Контакты|Адрес", u"адрес проживания"}),
                         field(u"WORK_PLACE", u"Место работы", ValueType::Text, 100, {u"Контакты|Место работы", u"работа"}),
                         field(u"PASSPORT_NUMBER", u"Паспорт", ValueType::Text, 12,
                               {u"Паспорт|серия и номер", u"серия и номер паспорта", u"серия и номер"}),
                         field(u"PASSPORT_GRAND", u"Паспорт выдан", ValueType::Text, 300, {u"Паспорт|кем выдан", u"кем выдан"}),
                         field(u"PASSPORT_DATE", u"Дата выдачи паспорта", ValueType::Date, 0,
                               {u"Паспорт|дата выдачи", u"дата выдачи"}),
                         field(u"EMAIL", u"E-mail", ValueType::Text, 50, {u"email", u"электронная почта", u"почта"}),
                         field(u"ENTER_DATE", u"Дата вступления", ValueType::Date, 0, {u"вступил", u"дата приема"}),
                         field(u"ATTORNEY", u"Дата доверенности", ValueType::Date, 0, {u"доверенность"}),
                         field(u"CHECK_INFO", u"Актуальный", ValueType::Flag, 0, {u"актуальная", u"действующий"}),
                         field(u"COMMENT", u"Примечание", ValueType::Text, 0, {u"комментарий", u"заметки"}),
                     },
                     {{QStringLiteral("ID"), QStringLiteral("№ п/п")},
                      {QStringLiteral("FIO"), QStringLiteral("ФИО с датой рождения")}}};

    ImportKind boxes{RecordKind::Boxes, QStringLiteral("boxes"), QStringLiteral("Боксы с владельцами"),
                   {
                       field(u"ID", u"№ бокса", ValueType::Integer, 0,
                             {u"бокс", u"номер бокса", u"№ гаража", u"гараж", u"номер гаража", u"№ п/п", u"номер", u"№"}),
                       ranged(field(u"NORMATIV", u"Норматив", ValueType::Integer, 0, {u"Плата в год", u"норматив потребления"}), 0, 32767),
                       field(u"PROP_DATE", u"Дата регистрации собственности", ValueType::Date, 0,
                             {u"Собственность|дата", u"дата собственности", u"дата регистрации", u"собственность с"}),
                       field(u"PROPERTY", u"Собственность", ValueType::Flag, 0,
                             {u"в собственности", u"собственность оформлена"}),
                       field(u"COMMENT", u"Примечание", ValueType::Text, 0, {u"комментарий"}),
                   },
                   {{QStringLiteral("ID"), QStringLiteral("№ бокса")}}};
    // OWNER_ID and PERSON land after the box's own fields.
    boxes.fields += personFields(u"OWNER_ID", u"Владелец");

    ImportKind cars{RecordKind::Cars, QStringLiteral("cars"), QStringLiteral("Автомобили"),
                  {
                      field(u"GOS_NUMBER", u"Гос. номер", ValueType::Text, 20,
                            {u"Автомобиль|гос. номер", u"госномер", u"гос номер", u"номер автомобиля", u"номер машины",
                             u"регистрационный номер"}),
                      field(u"MARK", u"Марка", ValueType::Text, 50, {u"Автомобиль|марка"}),
                      field(u"MODEL", u"Модель", ValueType::Text, 50, {u"Автомобиль|модель"}),
                      ranged(field(u"MADE_YEAR", u"Год выпуска", ValueType::Integer, 0, {u"Автомобиль|год выпуска", u"год"}), 1900, 2100),
                      field(u"COLOR", u"Цвет", ValueType::Text, 20, {u"Автомобиль|цвет"}),
                      field(u"COMMENT", u"Примечание", ValueType::Text, 0, {u"комментарий"}),
                  },
                  {{QStringLiteral("GOS_NUMBER"), QStringLiteral("Гос. номер")}}};
    cars.fields += personFields(u"OWNER", u"Владелец");

    // Both payment keys name fields that only exist once personFields is appended below;
    // buildPreview's missing-column message shows those fields' labels, not the key labels given
    // here.
    ImportKind payments{RecordKind::Payments, QStringLiteral("payments"), QStringLiteral("Платежи"),
                      {
                          field(u"STAMP", u"Дата", ValueType::Stamp, 0, {u"Дата, время", u"дата платежа", u"дата оплаты", u"когда"}),
                          field(u"AMOUNT", u"Сумма", ValueType::Money, 0, {u"сумма платежа", u"оплачено", u"сумма руб"}),
                          ranged(field(u"KIND", u"Вид", ValueType::Text, 0, {u"вид платежа", u"тип платежа", u"назначение"}), -32768, 32767),
                          ranged(field(u"BOX_ID", u"Бокс", ValueType::Integer, 0, {u"№ бокса", u"номер бокса", u"гараж"}), INT_MIN, INT_MAX),
                          field(u"DOC", u"Документ", ValueType::Text, 100, {u"№ документа", u"квитанция", u"документ оплаты"}),
                          ranged(field(u"Y", u"Год", ValueType::Integer, 0, {u"за год", u"год оплаты"}), 1900, 2100),
                          ranged(field(u"COUNTER", u"Показание счётчика", ValueType::Integer, 0,
                                {u"показание", u"показания", u"счетчик", u"показания счетчика"}), 0, INT_MAX),
                          field(u"INFO", u"Примечание", ValueType::Text, 0, {u"комментарий", u"основание"}),
                      },
                      {{QStringLiteral("MEMBER_ID"), QStringLiteral("№ персоны")},
                       {QStringLiteral("PERSON"), QStringLiteral("ФИО персоны")}}};
    payments.fields += personFields(u"MEMBER_ID", u"Персона");
    return {persons, boxes, cars, payments};
}

// A function-local static, so it is built on first use with initialisation made thread-safe by
// C++, and never rebuilt.
const QList<ImportKind>& kinds() {
    static const QList<ImportKind> all = makeKinds();
    return all;
}

} // namespace

// Linear search by column name, returning the first match or nullptr. Callers that dereference the
// result, such as the key-column message in buildPreview, rely on the name being one of the kind's
// fields.
const ImportField* ImportKind::field(const QString& wanted) const {
    for (const ImportField& f : fields)
        if (f.name == wanted) return &f;
    return nullptr;
}

// No bounds check; valid because makeKinds yields one kind per RecordKind value in enum order.
const ImportKind& importKind(RecordKind kind) { return kinds()[int(kind)]; }

// Calling this does not build the field tables.
const QList<RecordKind>& allKinds() {
    static const QList<RecordKind> all{RecordKind::Persons, RecordKind::Boxes, RecordKind::Cars, RecordKind::Payments};
    return all;
}

// Exact, case-sensitive comparison with persons, boxes, cars or payments.
const ImportKind* kindNamed(const QString& name) {
    for (const ImportKind& k : kinds())
        if (k.name == name) return &k;
    return nullptr;
}

// Lower-cases and folds ё to е. Each run of characters other than letters, digits, underscore and
// № becomes one space, then underscores become spaces, and spaces are trimmed and collapsed. For
// example, "Ф.И.О." gives "ф и о", "member_id" gives "member id" and "Телефоны|мобильный-2" gives
// "телефоны мобильный 2".
QString normalisedTitle(const QString& title) {
    QString text = title.toLower();
    text.replace(u'ё', u'е');
    // Static so the pattern is compiled once; UseUnicodePropertiesOption makes \w match Cyrillic
    // letters, and since \w keeps underscores they are replaced separately afterwards.
    static const QRegularExpression other(QStringLiteral("[^\\w№]+"), QRegularExpression::UseUnicodePropertiesOption);
    text.replace(other, QStringLiteral(" "));
    text.replace(u'_', u' ');
    return text.simplified();
}

} // namespace tav::import
