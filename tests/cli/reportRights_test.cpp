// tav-cli report on the loopback server, as a user with and without a role: the
// report's rights (IBE$REPORT_RIGHTS) decide as they decide for the menus.
#include "reportTemplate.h"
#include "templateXml.h"
#include "testDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;
using test::uniqueName;

namespace {

// Builds a template with one report-title band holding a single text object that shows `title`,
// and returns its saved bytes for IBE$REPORT_SOURCE; every row gets the same template, so only the
// rights differ between reports.
QByteArray titled(const QString& title) {
    report::ReportTemplate t;
    report::Band title_;
    title_.kind = report::BandKind::ReportTitle;
    title_.name = QStringLiteral("ReportTitle1");
    report::ReportObject text;
    text.name = QStringLiteral("Memo1");
    text.geometry = QRectF(0, 0, 100, 8);
    text.text = title;
    title_.objects.append(text);
    t.bands.append(title_);
    return report::saveTemplate(t);
}

// Each test gets a fresh database with the reports table, a role and a login that both have unique
// names, and a temporary directory for the PDFs the runs write.
struct ServerCliReportRights : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    QString kassir = uniqueName("KASSIR_");
    QString role = uniqueName("R_");
    QTemporaryDir dir;

    void SetUp() override {
        // Without a server address in the environment, the test is skipped rather than failed.
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(
            server, QStringList{"create table IBE$REPORTS (IBE$REPORT_ID integer not null primary key, "
                                "IBE$REPORT_PARENT_ID integer default 0, IBE$REPORT_NAME varchar(100), "
                                "IBE$REPORT_SOURCE blob sub_type binary, IBE$REPORT_RIGHTS varchar(250))",
                                "create role " + role, "grant select on IBE$REPORTS to public"});
        // Everybody, the role (named in lower case among others), another role only.
        const QVariant rights[] = {QVariant(), "buhgalter, " + role.toLower(), QString("DIRECTOR")};
        // Row id takes rights[id - 1]: report 1 has null rights, report 2 names the role in lower
        // case after another name, and report 3 names only DIRECTOR. Report 2 can only run for the
        // role if the names are compared without regard to case.
        for (int id = 1; id <= 3; ++id)
            t->db().execute("insert into ibe$reports (ibe$report_id, ibe$report_name, ibe$report_source, "
                            "ibe$report_rights) values (:id, :name, :source, :rights)",
                            {{"id", id}, {"name", QString("Отчет %1").arg(id)}, {"source", titled("Отчет")},
                             {"rights", rights[id - 1]}});
        // The password "kassa" must match what report() puts into ISC_PASSWORD for any user other
        // than SYSDBA.
        t->createLogin(kassir, "kassa");
        // The grant is what lets the login, connecting with --role, open report 2.
        t->executeAlone(QString("grant %1 to %2").arg(role, kassir));
    }

    // Runs tav-cli report as the user (with the role when one is given); the exit code.
    int report(const QString& user, const QString& withRole, int id, const QString& out, QString* error) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password reaches the tool through the environment, not its arguments. Only SYSDBA
        // uses the server's password.
        env.insert("ISC_PASSWORD", user == "SYSDBA" ? server.password : "kassa");
        tool.setProcessEnvironment(env);
        QStringList arguments{"--database", t->params().database, "--user", user};
        // An empty role passes no --role, so the user connects without one.
        if (!withRole.isEmpty()) arguments << "--role" << withRole;
        tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("tav-cli"),
                   arguments + QStringList{"report", QString::number(id), "--out", out});
        tool.waitForFinished(60000);
        *error = QString::fromUtf8(tool.readAllStandardError());
        // A crashed tool gives -1, which no case expects, so a crash always fails the test.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
};

} // namespace

TEST_F(ServerCliReportRights, AReportRunsOnlyForTheRolesItsRightsNameAndForSysdba) {
    struct Case {
        QString user, role;
        QList<int> runs;
    };
    // Expected runs per user: SYSDBA opens all three whatever the rights say; the login with the
    // role opens 1 (no rights) and 2 (names the role); without the role it opens only 1.
    const QList<Case> cases{
        {"SYSDBA", "", {1, 2, 3}},
        {kassir, role, {1, 2}},
        {kassir, "", {1}},
    };
    for (const Case& c : cases) {
        for (int id = 1; id <= 3; ++id) {
            SCOPED_TRACE((c.user + "/" + c.role + " report " + QString::number(id)).toStdString());
            // The file name joins user, role and id so every run writes its own file. For example,
            // SYSDBA with no role and report 3 gives "SYSDBA--3.pdf".
            const QString out = dir.filePath(QString("%1-%2-%3.pdf").arg(c.user, c.role).arg(id));
            QString error;
            const int code = report(c.user, c.role, id, out, &error);
            if (c.runs.contains(id)) {
                EXPECT_EQ(code, 0) << error.toStdString();
                EXPECT_TRUE(QFile::exists(out));
                continue;
            }
            // A refused run exits with code 1 and an exact message. For example, the login without
            // a role asking for report 2 gets "Отчет 2 недоступен пользователю <login> без роли:
            // …".
            EXPECT_EQ(code, 1);
            EXPECT_EQ(error.trimmed().toStdString(),
                      QString("Отчет %1 недоступен пользователю %2 %3: его права (IBE$REPORT_RIGHTS) "
                              "не называют эту роль")
                          .arg(id)
                          .arg(c.user, c.role.isEmpty() ? "без роли" : "с ролью " + c.role)
                          .toStdString());
            // The message must be a single line ending in one newline, and no PDF may be left
            // behind.
            EXPECT_EQ(error.count('\n'), 1);
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}
