/*
 * Builds the persons window's filter commands from a fixed table and runs one of them.
 * createFilterCommands stores in each checkable command, under the "condition" property, the
 * condition it is bound to. aCandidateExecute reads that property back, chooses between the
 * caption and the binding, switches that condition to the check state and re-applies all
 * conditions. If re-applying throws, it undoes both changes.
 */
#include "memberFilters.h"

#include "dataset.h"

#include <QAction>
#include <QSignalBlocker>

namespace tav {

namespace {

// One row of the table: the object name, the visible caption, the tool and status tip (empty
// strings set none) and the bound condition.
struct FilterCommand {
    const char* objectName;
    const char16_t* caption;
    const char16_t* hint;
    const char16_t* condition = u"";   // the condition it switches when its caption names none
};

// The owners' commands switch the conditions of the persons they name: any
// owner, owners of garages only, owners of basements only.
const FilterCommand filterCommands[] = {
    {"aCandidate", u"Работники", u"Только кандидаты"},
    {"Action1", u"Владельцы", u"Только владельцы", u"Члены кооператива"},
    {"Action2", u"Владельцы гаражей", u""},
    {"Action3", u"Владельцы подвалов", u""},
    {"Action4", u"Арендаторы", u""},
    {"Action5", u"На площадке", u""},
    {"Action6", u"Постоянные", u""},
    {"aOnlyGarage", u"Только гаражи", u"Только владельцы гаражей", u"Только владельцы гаражей"},
    {"Action7", u"Только подвалы", u"Только владельцы подвалов", u"Только владельцы подвалов"},
};

// Written by createFilterCommands and read by aCandidateExecute, so both must use this same key.
const char* const conditionProperty = "condition";

} // namespace

void aCandidateExecute(Dataset& members, QAction& command) {
    const QString bound = command.property(conditionProperty).toString();
    // A caption that names a condition wins. For example, when the list has no condition called
    // "Владельцы", the bound "Члены кооператива" is used. "Работники" has an empty binding, so its
    // caption is kept even when nothing matches; then switches is false and only the re-apply
    // runs.
    const QString name = members.hasCondition(command.text()) || bound.isEmpty() ? command.text() : bound;
    const bool switches = members.hasCondition(name);
    if (switches) members.setConditionEnabled(name, command.isChecked());
    try {
        members.applyConditions();
    } catch (...) {
        // Blocking keeps the restored check state from emitting toggled or changed signals.
        const QSignalBlocker quiet(&command);
        command.setChecked(!command.isChecked());
        // The condition follows the restored check state, so command and list agree again.
        if (switches) members.setConditionEnabled(name, command.isChecked());
        throw;
    }
}

QList<QAction*> createFilterCommands(QObject* parent) {
    QList<QAction*> commands;
    for (const FilterCommand& c : filterCommands) {
        auto* action = new QAction(QString::fromUtf16(c.caption), parent);
        action->setObjectName(QString::fromLatin1(c.objectName));
        action->setCheckable(true);
        action->setProperty("category", QStringLiteral("Фильтр"));
        action->setProperty(conditionProperty, QString::fromUtf16(c.condition));
        const QString hint = QString::fromUtf16(c.hint);
        if (!hint.isEmpty()) {
            action->setToolTip(hint);
            action->setStatusTip(hint);
        }
        commands.append(action);
    }
    return commands;
}

} // namespace tav
