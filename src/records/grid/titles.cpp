#include "titles.h"

#include <algorithm>

namespace tav {

TitleAndHint splitTitleAndHint(const QString& caption) {
    const qsizetype dash = caption.indexOf(QStringLiteral("- "));
    if (dash < 0) return {caption, {}};
    return {caption.left(std::max<qsizetype>(0, dash - 1)), caption.mid(dash + 1)};
}

QStringList titleLevels(const QString& caption) { return caption.split(u'|'); }

} // namespace tav
