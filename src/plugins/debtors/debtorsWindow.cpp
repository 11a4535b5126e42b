/*
 * Shows the debtors list in a read-only table, with the totals below it. The constructor builds
 * the table and a refresh button, marks the plug-in's command as checked, subscribes to the host's
 * connection notices when the host is version 2 or later, and reads the list once. refresh gets
 * the rows from readDebtors through currentAttachment, which prefers the host's attachment of the
 * moment over the one given at creation. It then either fills the table and totals, or empties the
 * table and shows the failure.
 */
#include "debtorsWindow.h"

#include "debtorsData.h"

#include <tavPlugin.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debtors {
namespace {

// Display columns; Number shows the person's id, not a running count.
enum Column { Number, Name, Boxes, Phone, Dues, Electricity };

const QLocale russian(QLocale::Russian, QLocale::Russia);

// Russian separators with two decimals: 1234.5 is shown with a space as the group separator and a
// comma before "50".
QString money(double amount)
{
    return russian.toString(amount, 'f', 2);
}

QTableWidgetItem *numberItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A missing balance, meaning no payments of that kind, leaves the cell empty; a negative balance
// is shown in red.
QTableWidgetItem *balanceItem(const std::optional<double> &balance)
{
    QTableWidgetItem *item = numberItem(balance ? money(*balance) : QString());
    if (balance && *balance < 0)
        item->setForeground(Qt::red);
    return item;
}

// Only the owed part counts toward the totals: -150.5 adds 150.5, while a positive or missing
// balance adds 0.
double debt(const std::optional<double> &balance)
{
    return balance && *balance < 0 ? -*balance : 0;
}

} // namespace

// A host below version 2 does not offer attachment and followConnection, so it is stored as null
// and the given attachment is used for every read.
DebtorsWindow::DebtorsWindow(Firebird::IAttachment *attachment, const TavPluginHost *host, QAction *command,
                             QWidget *parent)
    : QWidget(parent)
    , given(attachment)
    , host(host && host->version >= 2 ? host : nullptr)
    , command(command)
    , list(new QTableWidget(this))
    , summary(new QLabel(this))
{
    setObjectName(QStringLiteral("frmDebtors"));
    list->setObjectName(QStringLiteral("debtorsList"));
    summary->setObjectName(QStringLiteral("totals"));
    list->setColumnCount(6);
    list->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Фамилия И.О."), QStringLiteral("Боксы"),
                                     QStringLiteral("Телефон"), QStringLiteral("Взносы"),
                                     QStringLiteral("Электричество")});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAlternatingRowColors(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 8);
    list->setWordWrap(false);
    list->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);

    auto *refreshButton = new QPushButton(QStringLiteral("Обновить"), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton, &QPushButton::clicked, this, &DebtorsWindow::refresh);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(summary, 1);
    bottom->addWidget(refreshButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(bottom);

    // The destructor unchecks the command again; command is a QPointer, so an action deleted in
    // the meantime is skipped there.
    if (command) {
        command->setCheckable(true);
        command->setChecked(true);
    }
    // The callback is a plain function pointer, so the window comes back as the receiver and is
    // cast. The host uses the window as the connection context, so the link ends when the window
    // is destroyed.
    if (this->host)
        this->host->followConnection(this->host->host, this, [](QObject *window, Firebird::IAttachment *renewed) {
            static_cast<DebtorsWindow *>(window)->connectionChanged(renewed);
        });
    refresh();
}

Firebird::IAttachment *DebtorsWindow::currentAttachment() const
{
    // The host gives null when the database is closed or the connection is lost, and refresh then
    // reports a read failure.
    return host ? host->attachment(host->host) : given;
}

void DebtorsWindow::connectionChanged(Firebird::IAttachment *renewed)
{
    // A null attachment means the connection was lost: the rows already shown stay, and only the
    // summary warns.
    if (renewed)
        refresh();
    else
        summary->setText(QStringLiteral("Соединение с базой данных потеряно: список не обновляется."));
}

DebtorsWindow::~DebtorsWindow()
{
    if (command)
        command->setChecked(false);
}

QSize DebtorsWindow::sizeHint() const
{
    return {760, 480};
}

void DebtorsWindow::refresh()
{
    std::vector<Debtor> debtors;
    try {
        debtors = readDebtors(currentAttachment());
    } catch (const ReadError &failure) {
        // The table is cleared on failure, so old rows are not shown next to the error.
        list->setRowCount(0);
        summary->setText(QStringLiteral("Список не прочитан: ") + failure.text);
        return;
    }
    list->setRowCount(int(debtors.size()));
    double dues = 0;
    double electricity = 0;
    for (int row = 0; row < int(debtors.size()); ++row) {
        const Debtor &person = debtors[std::size_t(row)];
        list->setItem(row, Number, numberItem(QString::number(person.id)));
        list->setItem(row, Name, new QTableWidgetItem(person.name));
        list->setItem(row, Boxes, new QTableWidgetItem(person.boxes));
        list->setItem(row, Phone, new QTableWidgetItem(person.phone));
        list->setItem(row, Dues, balanceItem(person.dues));
        list->setItem(row, Electricity, balanceItem(person.electricity));
        dues += debt(person.dues);
        electricity += debt(person.electricity);
    }
    // The totals add the owed part of every listed person: dues balances of -100 and -50.25 give a
    // dues debt of 150,25.
    list->resizeColumnsToContents();
    summary->setText(QStringLiteral("Должников: %1. Долг по взносам: %2, за электричество: %3")
                         .arg(debtors.size())
                         .arg(money(dues), money(electricity)));
}

} // namespace debtors
