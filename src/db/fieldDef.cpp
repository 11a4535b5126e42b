#include "fieldDef.h"

#include <QStringList>

namespace tav {

QString FieldDef::displayName() const {
    QString text = title();
    // "Заголовок - пояснение": the title ends one character before the dash.
    const qsizetype dash = text.indexOf(QStringLiteral("- "));
    if (dash > 0) text = text.left(dash - 1);
    QStringList levels = text.split(u'|');
    for (QString& level : levels) level = level.trimmed();
    levels.removeAll(QString());
    return levels.join(QStringLiteral(" — "));
}

} // namespace tav
