#pragma once
// The parts of a column caption "Группа|Заголовок": a group heading shared by
// neighbouring columns before the first "|", the column's own title after it.
#include <QString>

namespace tav {

struct FieldDef;
struct GridColumn;

// The caption the column shows: its own, else its field's label, else the field's name.
QString columnCaption(const GridColumn& column, const FieldDef* field);

// The text before the first "|"; empty when there is none.
QString captionGroup(const QString& caption);
// The text after the first "|" (further "|" kept); the whole caption when there is none.
QString captionTitle(const QString& caption);
// The record editor's label: the title followed by ":", and of a title that
// still holds a "|", only what follows that second "|".
QString editorLabel(const QString& caption);

} // namespace tav
