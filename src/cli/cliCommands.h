#pragma once
// The sub-commands of tav-cli: each is a short function over the libraries
// that the program's windows use, so the tool never repeats a window's logic.
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace tav::cli {

class Session;

struct Command {
    QString name;          // as typed: "report", "receipt", ...
    QString synopsis;      // its arguments, for --help
    QString description;   // one line, Russian
    // Runs the command with the arguments after its name; returns the exit
    // code. Failures are thrown as tav::Error (exit 1) or UsageError (exit 2).
    std::function<int(Session&, const QStringList& arguments)> run;
};

std::span<const Command> commands();

} // namespace tav::cli
