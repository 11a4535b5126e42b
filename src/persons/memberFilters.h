#pragma once
// The filter commands of the persons window: check commands of the category
// "Фильтр", each switching the list's condition named like its caption.
#include <QList>

class QAction;
class QObject;

namespace tav {

class Dataset;

// The nine commands, checkable and unchecked, in their order.
QList<QAction*> createFilterCommands(QObject* parent);

// Sets the condition named like the command's caption (letter case aside),
// or the one the command is bound to ("Владельцы": "Члены кооператива",
// "Только гаражи" and "Только подвалы": the owners of those alone), to the
// command's check state, and re-reads the list from
// its first row under all enabled conditions. When the re-read fails (it
// throws), the command and its condition are set back as they were.
void aCandidateExecute(Dataset& members, QAction& command);

} // namespace tav
