/*
 * Turns the server's status, read into ServerStatus entries that each hold a code and its
 * arguments, into Russian texts. Small helpers find an entry by code from a given position on and
 * fetch arguments; an absent argument gives an empty string. Codes that surely mean a lost
 * connection are kept apart from codes whose meaning depends on the connection's state.
 * lostConnectionReason takes the first entry that fits either set. russianMessage and
 * violationMessage each work on one entry, look at later entries for detail, and return an empty
 * string where they have no text.
 */
#include "serverMessages.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace tav {
namespace {

// The search starts at `from`, so a detail is looked for only at or after the entry it belongs to;
// nullptr when no entry has the code.
const ServerStatus::Entry* entryWith(const ServerStatus& status, qint64 code, qsizetype from = 0) {
    for (qsizetype i = from; i < status.entries.size(); ++i)
        if (status.entries[i].code == code) return &status.entries[i];
    return nullptr;
}

// value() gives an empty string for an index past the arguments, so a text with more placeholders
// than the server sent still formats.
QString argument(const ServerStatus::Entry& entry, qsizetype index) { return entry.args.value(index); }

// The server's words for a note or photo whose row version it has collected.
bool isBlobGone(const ServerStatus::Entry& entry) {
    // The dedicated code matches, and so does the generic isc_random code when its first argument
    // is that text, compared case-insensitively.
    return entry.code == isc_bad_segstr_id ||
           (entry.code == isc_random && argument(entry, 0).compare(QStringLiteral("BLOB not found"),
                                                                   Qt::CaseInsensitive) == 0);
}

// The value is taken from the first isc_idx_key_value entry anywhere in the status, not only after
// the violation; the result is empty when the server sent none.
QString keyValue(const ServerStatus& status) {
    const ServerStatus::Entry* key = entryWith(status, isc_idx_key_value);
    return key ? argument(*key, 0) : QString();
}

QString withKey(QString text, const ServerStatus& status) {
    const QString key = keyValue(status);
    // The value is appended only when known, for example the text followed by " Значение: 42.".
    if (!key.isEmpty()) text += QStringLiteral(" Значение: %1.").arg(key);
    return text;
}

} // namespace

bool meansLostConnection(qint64 code) {
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_net_init_error:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_connect_reject:
    case isc_bad_db_handle:
    case isc_unavailable:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_shutinprog:
    case isc_net_server_shutdown:
        return true;
    default:
        return false;
    }
}

bool mayMeanLostConnection(qint64 code) {
    switch (code) {
    case isc_req_sync:
    case isc_trareqmis:
    case isc_bad_req_handle:
    case isc_bad_stmt_handle:
    case isc_bad_trans_handle:
    case isc_req_no_trans:
        return true;
    default:
        return false;
    }
}

// Entries are scanned in order and the first one with a reason wins. For [isc_network_error,
// isc_connect_reject], the first entry hits the default branch and gives the general no-connection
// text, so the rejection text is never reached.
QString lostConnectionReason(const ServerStatus& status) {
    for (const ServerStatus::Entry& e : status.entries) {
        switch (e.code) {
        case isc_connect_reject:
            return QStringLiteral("Сервер базы данных не ответил вовремя или отклонил соединение.");
        case isc_shutdown:
        case isc_shutinprog:
            return QStringLiteral("База данных закрыта на обслуживание.");
        case isc_att_shutdown:
        case isc_net_server_shutdown:
            return QStringLiteral("Сервер базы данных остановлен или закрыл соединение.");
        case isc_unavailable:
            return QStringLiteral("База данных недоступна: сервер базы данных не запущен.");
        default:
            if (meansLostConnection(e.code))
                return QStringLiteral("Нет связи с сервером базы данных: сервер не запущен или недоступен по сети.");
            // These codes still give a text here; whether the connection is really gone is decided
            // by the caller.
            if (mayMeanLostConnection(e.code)) return QStringLiteral("Связь с сервером базы данных прервалась.");
        }
    }
    // The result is empty when no entry concerns the connection.
    return {};
}

// `at` must index an existing entry; it is not checked.
QString russianMessage(const ServerStatus& status, qsizetype at) {
    const ServerStatus::Entry& e = status.entries[at];
    // This check comes before the switch because the gone note or photo may arrive under the
    // generic isc_random code.
    if (isBlobGone(e))
        return QStringLiteral("Примечание или фото записи изменил другой пользователь, пока оно читалось. "
                              "Прочитайте запись заново.");
    switch (e.code) {
    // The first later entry that has a text of its own is taken. [isc_arith_except,
    // isc_string_truncation] gives the truncation text; with no such entry the general arithmetic
    // text is used.
    case isc_arith_except:
        // The entries after it say which: a long text, a large number, a division by zero.
        for (qsizetype next = at + 1; next < status.entries.size(); ++next)
            if (const QString specific = russianMessage(status, next); !specific.isEmpty()) return specific;
        return QStringLiteral("Ошибка вычисления на сервере: деление на ноль, переполнение числа или слишком длинная строка.");
    case isc_string_truncation: return QStringLiteral("Текст длиннее, чем вмещает поле.");
    case isc_numeric_out_of_range: return QStringLiteral("Число вне допустимого диапазона.");
    case isc_exception_integer_divide_by_zero:
    case isc_exception_float_divide_by_zero: return QStringLiteral("Деление на ноль.");
    case isc_date_range_exceeded:
        return QStringLiteral("Дата вне допустимого диапазона (с 01.01.0001 по 31.12.9999).");
    case isc_datetime_range_exceeded:
        return QStringLiteral("Дата и время вне допустимого диапазона (с 01.01.0001 по 31.12.9999).");
    case isc_time_range_exceeded: return QStringLiteral("Время вне допустимого диапазона.");
    case isc_convert_error: return QStringLiteral("Значение «%1» не подходит по типу.").arg(argument(e, 0));
    case isc_read_only_trans: return QStringLiteral("Данные открыты только для чтения: изменять их здесь нельзя.");
    case isc_cancelled: return QStringLiteral("Операция прервана.");
    case isc_req_sync:
    case isc_trareqmis: return QStringLiteral("Сбой обмена с сервером базы данных. Повторите действие.");
    case isc_login: return QStringLiteral("Неверное имя пользователя или пароль.");
    case isc_io_error:
        // The open failure is looked for from this entry on; in both texts, argument 1 of the
        // isc_io_error entry is put in as the file name.
        if (entryWith(status, isc_io_open_err, at))
            return QStringLiteral("Не удалось открыть файл базы данных «%1».").arg(argument(e, 1));
        return QStringLiteral("Ошибка чтения или записи файла базы данных «%1» на сервере.").arg(argument(e, 1));
    case isc_bad_db_format: return QStringLiteral("Файл «%1» не является базой данных.").arg(argument(e, 0));
    case isc_wrong_ods:
        return QStringLiteral("Файл базы данных «%1» создан другой версией сервера.").arg(argument(e, 0));
    case isc_already_opened: return QStringLiteral("Файл базы данных уже открыт другой программой.");
    case isc_no_priv:
        // The three arguments are put in as the server sends them, in order.
        return QStringLiteral("Нет прав на %1 (%2 %3).").arg(argument(e, 0), argument(e, 1), argument(e, 2));
    case isc_sing_select_err: return QStringLiteral("Запрос вернул несколько строк там, где ожидалась одна.");
    case isc_integ_fail:
        return QStringLiteral("Действие отменено триггером %1, чтобы сохранить целостность данных.").arg(argument(e, 0));
    case isc_no_delete: return QStringLiteral("Эту запись нельзя удалить.");
    case isc_no_update:
    case isc_read_only_field: return QStringLiteral("Эти данные нельзя изменить.");
    case isc_virmemexh: return QStringLiteral("Серверу базы данных не хватает памяти.");
    case isc_max_att_exceeded: return QStringLiteral("К серверу базы данных подключено наибольшее допустимое число пользователей.");
    // The server's whole text is appended, not the arguments of this entry.
    case isc_dsql_error: return QStringLiteral("Ошибка в тексте запроса: %1").arg(status.text);
    default: return {};
    }
}

// Arguments 0 and 1 are read for every code; isc_no_dup uses only the first.
QString violationMessage(const ServerStatus& status, qsizetype at) {
    const ServerStatus::Entry& e = status.entries[at];
    const QString constraint = argument(e, 0), table = argument(e, 1);
    switch (e.code) {
    case isc_unique_key_violation:
        return withKey(QStringLiteral("Такая запись уже есть (ограничение %1 таблицы %2).").arg(constraint, table),
                       status);
    case isc_no_dup:
        return withKey(QStringLiteral("Такое значение уже есть (уникальный индекс %1).").arg(constraint), status);
    case isc_foreign_key:
        // When the server adds that references are present, the record being deleted or changed is
        // referred to elsewhere; this text names no value.
        if (entryWith(status, isc_foreign_key_references_present, at))
            return QStringLiteral("На запись ссылаются другие записи, поэтому ее нельзя удалить или изменить "
                                  "(ограничение %1 таблицы %2).")
                .arg(constraint, table);
        return withKey(QStringLiteral("Нет записи, на которую ссылается значение (ограничение %1 таблицы %2).")
                           .arg(constraint, table),
                       status);
    case isc_check_constraint:
        // A failed check names its constraint and table but no value.
        return QStringLiteral("Значение не прошло проверку %1 таблицы %2.").arg(constraint, table);
    default:
        return {};
    }
}

} // namespace tav
