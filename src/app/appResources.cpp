#include "appResources.h"

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace tav {

void loadAppResources()
{
    initAppResources();
}

QIcon appIcon(const QString &name)
{
    loadAppResources();
    QIcon icon;
    for (const int size : {32, 64})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace tav
