// The stored reports of a group as menu items that run one action.
#include "pluginManager.h"

#include "database.h"

#include <QAction>
#include <QMenu>

namespace tav {
namespace {

// The reports of the group :parent that have a template and that the user may see:
// those without rights for everyone, all for SYSDBA, otherwise those whose rights
// contain the current role. The first column is the id, the third the name.
const QString reportsOfGroup = QStringLiteral(
    "select * from ibe$reports r where IBE$REPORT_SOURCE is not null and r.ibe$report_parent_id=:parent "
    "and ((ibe$report_rights is null) or (upper(current_user)='SYSDBA')or  (r.ibe$report_rights containing "
    "current_role))order by IBE$REPORT_NAME desc");

const char *const componentProperty = "actionComponent";

// Runs the action with the item as the component it runs through.
void runThrough(QAction *action, QAction *item)
{
    struct Through {
        QAction *action;
        ~Through() { action->setProperty(componentProperty, QVariant()); }
    } through{action};
    action->setProperty(componentProperty, QVariant::fromValue<QObject *>(item));
    action->trigger();
}

} // namespace

void TkfPluginManager::ReportsMenu(QAction *aAction, QMenu *parentMenuItem)
{
    if (!FFibdatabase || !aAction || !parentMenuItem)
        return;
    const QList<QVariantList> reports =
        FFibdatabase->select(reportsOfGroup, {{QStringLiteral("parent"), parentMenuItem->property("tag").toInt()}});
    // Each item goes to the top: the names, read descending, end up ascending.
    for (const QVariantList &report : reports) {
        auto *item = new QAction(parentMenuItem);
        const auto followAction = [aAction, item] {
            item->setEnabled(aAction->isEnabled());
            item->setVisible(aAction->isVisible());
        };
        followAction();
        connect(aAction, &QAction::changed, item, followAction);
        connect(item, &QAction::triggered, aAction, [aAction, item] { runThrough(aAction, item); });
        item->setStatusTip(report.value(2).toString());
        item->setProperty("tag", report.value(0).toInt());
        item->setText(item->statusTip());
        const QList<QAction *> present = parentMenuItem->actions();
        parentMenuItem->insertAction(present.isEmpty() ? nullptr : present.first(), item);
    }
}

QObject *TkfPluginManager::actionComponent(const QAction *action)
{
    return action ? action->property(componentProperty).value<QObject *>() : nullptr;
}

} // namespace tav
