#pragma once
// A cooperative whose journal holds changes by several users on known days:
// the embedded engine takes a user's name as given, so each cashier is a
// connection of its own under that name with the rights a cashier is granted.
#include "database.h"
#include "testDatabase.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace tav::test {

struct JournalFixture : ::testing::Test {
    TestDatabase t{TestDatabase::Content::Schema};
    QLocale former;

    void SetUp() override {
        former = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));   // as the program writes values
        for (const char* sql : {"insert into member (id, f, i, o) values (1, 'Иванов', 'Иван', 'Петрович')",
                                "insert into member (id, f) values (2, 'Петров')",
                                "insert into box (id, owner_id) values (12, 1)",
                                "grant select, insert, update, delete on PAY to PUBLIC",
                                "grant select on BOX to PUBLIC",
                                "grant select on MEMBER to PUBLIC",
                                "grant execute on procedure PAY_PREVIOUS_READING to PUBLIC",
                                "grant execute on procedure PAY_RELINK to PUBLIC",
                                "delete from journal"})
            t.db().execute(QString::fromUtf8(sql));
    }
    void TearDown() override { QLocale::setDefault(former); }

    // Runs the statements as `user` and dates what they left in the journal on `day`.
    void change(const QString& user, const QDate& day, const QStringList& statements) {
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        Database as;
        ConnectParams params = t.params();
        params.user = user;
        as.open(params);
        for (const QString& sql : statements) as.execute(sql);
        as.close();
        t.db().execute("update journal set changed_at = cast(:day as timestamp) + "
                       "(changed_at - cast(cast(changed_at as date) as timestamp)) where changed_at >= :start",
                       {{"day", QDateTime(day, QTime(0, 0))}, {"start", start}});
    }
};

} // namespace tav::test
