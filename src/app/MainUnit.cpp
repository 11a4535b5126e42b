/*
 * Builds the main window around a multiple-document area that becomes its central widget and
 * scrolls when child windows reach past its edges.
 */
#include "MainUnit.h"

#include <QMdiArea>

namespace tav {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), mdi(new QMdiArea(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Вельтов ТАВ"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);
}

} // namespace tav
