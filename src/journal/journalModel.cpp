/*
 * Turns journal entries into a read-only table model with ten columns, whose headings and field
 * names come from listColumns. setEntries resets the model and builds every cell's text once, with
 * JournalTexts supplying the person's name. After that, data only reads those stored texts.
 * Role::Sort gives the raw timestamp and transaction number for those two columns so they order by
 * value rather than by text, and Role::Field in the header gives each column's field name.
 */
#include "journalModel.h"

#include "journalTexts.h"

namespace tav {

namespace {

// One list column: the field name reported under Role::Field and the heading shown for it.
struct ListColumn {
    const char* field;
    const char* title;
};

const ListColumn listColumns[] = {
    {"CHANGED_AT", "Дата, время"}, {"USER_NAME", "Пользователь"}, {"ROLE_NAME", "Роль"},
    {"CLIENT_ADDRESS", "Адрес"},   {"TABLE_NAME", "Таблица"},    {"RECORD_KEY", "Запись"},
    {"PERSON", "Персона"},         {"KIND", "Действие"},         {"FIELDS", "Поля"},
    {"TRANSACTION_ID", "Транзакция"},
};
// Positions in listColumns of CHANGED_AT and TRANSACTION_ID; they must follow the order of the
// array above.
constexpr int changedAtColumn = 0;
constexpr int transactionColumn = 9;

// The ten texts of one row, in listColumns order; the fields cell holds one label per change, in
// the order of e.changes, joined by commas.
QStringList textsOf(const JournalEntry& e, JournalTexts& texts) {
    QStringList fields;
    for (const FieldChange& c : e.changes) fields.append(journalColumnLabel(e.table, c.column));
    return {e.changedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
            e.user,
            e.role,
            e.clientAddress,
            journalTableTitle(e.table),
            e.key,
            texts.person(e.person),
            journalKindText(e.kind),
            fields.join(QStringLiteral(", ")),
            QString::number(e.transaction)};
}

} // namespace

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent) {}

// Texts are built inside the reset, so no view ever sees rows without texts; texts and rows keep
// the same length and order.
void JournalModel::setEntries(QList<JournalEntry> entries, JournalTexts& journalTexts) {
    beginResetModel();
    rows = std::move(entries);
    texts.clear();
    texts.reserve(rows.size());
    for (const JournalEntry& e : rows) texts.append(textsOf(e, journalTexts));
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(listColumns));
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an invalid variant; a column past the end gives an empty string
    // through QStringList::value.
    if (!index.isValid() || index.row() >= rows.size()) return {};
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) return texts[row].value(column);
    // Dates and transaction numbers sort as values; every other column sorts by its shown text.
    if (role == int(Role::Sort)) {
        if (column == changedAtColumn) return rows[row].changedAt;
        if (column == transactionColumn) return rows[row].transaction;
        return texts[row].value(column);
    }
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(listColumns[section].title);
    if (role == int(Role::Field)) return QString::fromLatin1(listColumns[section].field);
    return {};
}

} // namespace tav
