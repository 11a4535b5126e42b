#pragma once
// The data module: owns the program's one database connection for the whole run
// and the update checker that runs before it connects.
#include "database.h"
#include "report.h"
#include "updater.h"

#include <QObject>

namespace tav {

class Tdm final : public QObject {
    Q_OBJECT
public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    // Runs the update check with the checker's settings; false when an update
    // installer was started and the program is to end before it connects.
    bool Loaded();

    // Resolves the database file beside the executable (else the stored
    // default) and connects; false when the program is to end.
    bool DataModuleCreate(const QString& executablePath);

    Database db;
    // The one report object: every report path loads into it. Its queries run
    // on db; the designer's saves go to frxDesigner1SaveReport.
    report::Report frxReport1;

    bool frxDesigner1SaveReport(report::Report& report, bool saveAs);
    // No update address is built in: the check runs once the settings name one.
    TUpdaterKF UpdaterKF1;
};

// The data module of the running program, reachable by every window.
extern Tdm* dm;

} // namespace tav
