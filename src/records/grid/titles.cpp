/*
 * Parses column captions into a title and hint or into title levels, and works out how wide each
 * column's title needs to be.
 */
#include "titles.h"

#include <algorithm>

namespace tav {

TitleAndHint splitTitleAndHint(const QString& caption) {
    const qsizetype dash = caption.indexOf(QStringLiteral("- "));
    if (dash < 0) return {caption, {}};
    // "Total - in euros" has the dash at 6: the title is left(5) = "Total" and the hint is " in
    // euros"; a dash at 0 gives an empty title.
    return {caption.left(std::max<qsizetype>(0, dash - 1)), caption.mid(dash + 1)};
}

QStringList titleLevels(const QString& caption) { return caption.split(u'|'); }

std::vector<int> titleWidths(const QStringList& captions, const std::function<int(const QString&)>& textWidth) {
    std::vector<QStringList> levels;
    for (const QString& caption : captions) levels.push_back(titleLevels(caption));
    // Whether the neighbour's title starts with the same levels up to this one.
    auto shares = [&](size_t column, qsizetype neighbour, qsizetype level) {
        // The last level, the column's own title, is never shared, so it always counts towards the
        // width.
        if (neighbour < 0 || size_t(neighbour) >= levels.size() || level + 1 >= levels[column].size()) return false;
        const QStringList& other = levels[size_t(neighbour)];
        return other.size() > level + 1 && other.mid(0, level + 1) == levels[column].mid(0, level + 1);
    };
    std::vector<int> widths(levels.size(), 0);
    for (size_t c = 0; c < levels.size(); ++c)
        for (qsizetype level = 0; level < levels[c].size(); ++level)
            if (!shares(c, qsizetype(c) - 1, level) && !shares(c, qsizetype(c) + 1, level))
                widths[c] = std::max(widths[c], textWidth(levels[c][level]));
    return widths;
}

} // namespace tav
