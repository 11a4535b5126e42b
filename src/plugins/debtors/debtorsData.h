#pragma once
// The persons who owe the cooperative money, read through the program's own database
// connection.
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace Firebird { class IAttachment; }

namespace debtors {

struct Debtor {
    int id = 0;
    QString name;                       // "Петрова А.С."
    QString boxes;                      // "5, 17"
    QString phone;                      // the mobile number, else the other one
    std::optional<double> dues;         // the membership balance, when there are payments
    std::optional<double> electricity;  // the electricity balance, when there are payments
};

// A failure of the database, with the server's text.
class ReadError final : public std::runtime_error {
public:
    explicit ReadError(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// The persons with a membership or an electricity balance below zero, the largest debt
// first. Reads in a read-only transaction of its own on the attachment.
std::vector<Debtor> readDebtors(Firebird::IAttachment *attachment);

} // namespace debtors
