// The persons window's reports: the cash receipt order of the current
// payment and the personal reports of the current person.
#include "member.h"

#include "cashReceipt.h"
#include "dataset.h"
#include "payments.h"
#include "report.h"
#include "reportPreview.h"
#include "reportStorage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tav {

namespace {

// The values of the order: the person from the persons list, the rest from the current payment.
report::ReceiptPayment currentPayment(const Dataset& persons, const Dataset& payments) {
    return {payments.value(QStringLiteral("AMOUNT")),
            payments.value(QStringLiteral("N")),
            payments.value(QStringLiteral("STAMP")).toDateTime(),
            persons.value(QStringLiteral("F")).toString(),
            persons.value(QStringLiteral("I")).toString(),
            persons.value(QStringLiteral("O")).toString(),
            payments.value(QStringLiteral("PAYNAME")).toString(),
            payments.value(QStringLiteral("DOC")).toString(),
            payments.value(QStringLiteral("BOX_ID"))};
}

} // namespace

void TfrmMember::createReportCommands() {
    aPKO = new QAction(QStringLiteral("Приходный кассовый ордер"), this);
    aPKO->setObjectName(QStringLiteral("aPKO"));
    aPKO->setStatusTip(aPKO->text());
    aPKO->setToolTip(aPKO->text());
    report::setTag(aPKO, report::cashReceiptReportId);
    connect(aPKO, &QAction::triggered, this, &TfrmMember::aPKOExecute);
}

void TfrmMember::createReportMenus() {
    miPayment->addAction(aPKO);
    miPersonReport = menuBar()->addMenu(QStringLiteral("Персональные"));
    miPersonReport->setObjectName(QStringLiteral("miPersonReport"));
    miPersonReport->setProperty("groupIndex", 3);
    report::setTag(miPersonReport, 5);
    guarded([this] {
        report::BuildReportsMenu(miPersonReport, database(), [this](QAction* item) { PersonReportClick(item); });
    });
}

// The order prints the payment as typed: the cell editor's text goes in
// first (guarded does that), then the payment is posted and numbered; a
// payment that cannot be posted is not printed, and the reason is shown.
void TfrmMember::aPKOExecute() {
    guarded([this] {
        fdsPaym->followMasterNow();   // the payments of the person the row stands on
        PreparePaymentForReceipt(*fdsPaym);
        report::Report& order = report::applicationReport();
        report::LoadReport(aPKO, database(), order, false);
        report::SetReceiptVariables(order, currentPayment(*fdsMember, *fdsPaym));
        report::ShowReport(order, this);
    });
}

void TfrmMember::PersonReportClick(QAction* item) {
    guarded([this, item] {
        report::Report& personal = report::applicationReport();
        report::LoadReport(item, database(), personal, false);
        personal.setVariable(QStringLiteral("id"), QString::number(fdsMember->value(QStringLiteral("ID")).toLongLong()));
        report::ShowReport(personal, this);
    });
}

} // namespace tav
