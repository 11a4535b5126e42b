/*
 * Derives the texts a column caption feeds: the shown caption with its fallbacks, the group before
 * the first bar, the title after it, and the record editor's label.
 */
#include "captionParts.h"

#include "fieldDef.h"
#include "gridColumn.h"

namespace tav {

QString columnCaption(const GridColumn& column, const FieldDef* field) {
    if (!column.caption.isEmpty()) return column.caption;
    return field ? field->title() : column.fieldName;
}

QString captionGroup(const QString& caption) {
    const qsizetype bar = caption.indexOf(u'|');
    return bar < 0 ? QString() : caption.left(bar);
}

QString captionTitle(const QString& caption) {
    const qsizetype bar = caption.indexOf(u'|');
    return bar < 0 ? caption : caption.mid(bar + 1);
}

QString editorLabel(const QString& caption) {
    const QString title = captionTitle(caption);
    const qsizetype bar = title.indexOf(u'|');
    // For "A|B|C" the title is "B|C" and the label "C:".
    return (bar < 0 ? title : title.mid(bar + 1)) + u':';
}

} // namespace tav
