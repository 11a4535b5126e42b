#include "testDatabase.h"

#include <QUuid>

namespace tav::test {

ServerAddress ServerAddress::fromEnvironment() {
    return {qEnvironmentVariable("TAV_FB_HOST"), qEnvironmentVariable("TAV_FB_PASSWORD"),
            qEnvironmentVariable("TAV_FB_DATA")};
}

TestDatabase::TestDatabase(const QStringList& ddl) {
    connectParams.database = dir.filePath(QStringLiteral("test.fdb"));
    build(ddl);
}

TestDatabase::TestDatabase(const ServerAddress& server, const QStringList& ddl) {
    connectParams.database = server.host + u':' + server.dataDir + u'/' +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    connectParams.password = server.password;
    build(ddl);
}

void TestDatabase::build(const QStringList& ddl) {
    database.create(connectParams);
    for (const QString& statement : ddl) {
        database.execute(statement);
        database.commitRetaining();
    }
}

std::unique_ptr<Database> TestDatabase::connectAgain() const {
    auto other = std::make_unique<Database>();
    other->open(connectParams);
    return other;
}

} // namespace tav::test
