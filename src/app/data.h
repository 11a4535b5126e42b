#pragma once
// The data module: owns the program's one database connection for the whole run.
#include "database.h"
#include "report.h"

#include <QObject>

namespace tav {

class Tdm final : public QObject {
    Q_OBJECT
public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    // Resolves the database file beside the executable (else the stored
    // default) and connects; false when the program is to end.
    bool DataModuleCreate(const QString& executablePath);

    Database db;
    // The one report object: every report path loads into it. Its queries run
    // on db; the designer's saves go to frxDesigner1SaveReport.
    report::Report frxReport1;

    bool frxDesigner1SaveReport(report::Report& report, bool saveAs);
};

// The data module of the running program, reachable by every window.
extern Tdm* dm;

} // namespace tav
