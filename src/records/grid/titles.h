#pragma once
// Column captions: "Группа|Подгруппа|Заголовок" gives grouped titles, and
// "Заголовок - пояснение" splits into a title and its hint.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tav {

struct TitleAndHint {
    QString title;
    QString hint;   // empty when the caption carries no explanation
};

// The title-and-explanation rule: with "- " in the caption, the hint is the
// text from the blank after the dash to the end (the blank included) and the
// title is the caption cut before the dash, less the one character in front
// of it. Without "- " the caption is the title and the hint is empty.
TitleAndHint splitTitleAndHint(const QString& caption);

// The levels of a caption's title, top first: "А|Б|В" gives {"А", "Б", "В"}.
QStringList titleLevels(const QString& caption);

// For titles shown side by side: the width each column needs so that every
// level of its title that it does not share with a neighbour fits, given the
// width of a text. A group's title shared by neighbours is not counted.
std::vector<int> titleWidths(const QStringList& captions, const std::function<int(const QString&)>& textWidth);

} // namespace tav
