/*
 * Turns a download stage number, as DownloadStatus numbers it, into the text shown for it by
 * looking it up in a fixed table of 52 entries counted from 1.
 */
#include "statusTexts.h"

#include <array>

namespace tav {
namespace {

// Entry n is the text of status n, so the order matters: inserting or removing an entry shifts
// every later number. The stages in DownloadStatus have Russian texts, and most of the others keep
// capitalised names.
const std::array<const char16_t*, 52> statusTexts = {
    u"Поиск ресурса",                 // 1
    u"Соединение",
    u"Перенаправление",
    u"Начало загрузки",
    u"Загрузка",                      // 5
    u"Завершение загрузки",
    u"Начало загрузки компонентов",
    u"INSTALLINGCOMPONENTS",
    u"ENDDOWNLOADCOMPONENTS",
    u"USINGCACHEDCOPY",               // 10
    u"Отправка запроса",
    u"CLASSIDAVAILABLE",
    u"Тип доступен",
    u"CACHEFILENAMEAVAILABLE",
    u"BEGINSYNCOPERATION",            // 15
    u"ENDSYNCOPERATION",
    u"BEGINUPLOADDATA",
    u"UPLOADINGDATA",
    u"ENDUPLOADDATA",
    u"PROTOCOLCLASSID",               // 20
    u"ENCODING",
    u"VERIFIEDMIMETYPEAVAILABLE",
    u"CLASSINSTALLLOCATION",
    u"DECODING",
    u"LOADINGMIMEHANDLER",            // 25
    u"CONTENTDISPOSITIONATTACH",
    u"FILTERREPORTMIMETYPE",
    u"CLSIDCANINSTANTIATE",
    u"IUNKNOWNAVAILABLE",
    u"DIRECTBIND",                    // 30
    u"RAWMIMETYPE",
    u"PROXYDETECTING",
    u"ACCEPTRANGES",
    u"COOKIE_SENT",
    u"COMPACT_POLICY_RECEIVED",       // 35
    u"COOKIE_SUPPRESSED",
    u"COOKIE_STATE_UNKNOWN",
    u"COOKIE_STATE_ACCEPT",
    u"COOKIE_STATE_REJECT",
    u"COOKIE_STATE_PROMPT",           // 40
    u"COOKIE_STATE_LEASH",
    u"COOKIE_STATE_DOWNGRADE",
    u"POLICY_HREF",
    u"P3P_HEADER",
    u"SESSION_COOKIE_RECEIVED",       // 45
    u"PERSISTENT_COOKIE_RECEIVED",
    u"SESSION_COOKIES_ALLOWED",
    u"CACHECONTROL",
    u"CONTENTDISPOSITIONFILENAME",
    u"MIMETEXTPLAINMISMATCH",         // 50
    u"PUBLISHERAVAILABLE",
    u"DISPLAYNAMEAVAILABLE",
};

} // namespace

QString downloadStatusText(int status) {
    // Numbers outside 1 to 52 give empty text, so 0 or an unknown status shows nothing; status 13
    // reads entry 12.
    if (status < 1 || status > int(statusTexts.size())) return {};
    // fromUtf16 reads the literal up to its terminating zero.
    return QString::fromUtf16(statusTexts[size_t(status - 1)]);
}

} // namespace tav
