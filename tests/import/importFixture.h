#pragma once
// A database with the program's schema and a sheet typed as CSV text, with
// the preview and the write of the import the window and tav-cli run.
#include "importPreview.h"
#include "importWrite.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tav::test {

struct ImportFixture : ::testing::Test {
    TestDatabase t{TestDatabase::Content::Schema};

    static import::Sheet csvSheet(const QString& text) { return import::readCsv(text.toUtf8()).sheets.first(); }

    import::Preview preview(import::RecordKind kind, const import::Sheet& sheet, const QString& key = {}) {
        const import::ImportKind& what = import::importKind(kind);
        return import::buildPreview(t.db(), what, sheet, import::matchColumns(what, sheet, import::findHeaderRow(what, sheet)),
                                    key);
    }

    QVariant value(const QString& sql, const QVariantMap& params = {}) { return t.db().selectValue(sql, params); }
    qint64 count(const QString& table) { return value(QStringLiteral("select count(*) from %1").arg(table)).toLongLong(); }
    // A sum of money in kopecks, as the database holds it.
    qint64 kopecks(const QString& sql, const QVariantMap& params = {}) { return qRound64(value(sql, params).toDouble() * 100); }

    void addPerson(int id, const QString& f, const QString& i, const QString& o, const QVariant& birth = {}) {
        t.db().execute(QStringLiteral("insert into member (id, f, i, o, bd) values (:ID, :F, :I, :O, :BD)"),
                       {{"ID", id}, {"F", f}, {"I", i}, {"O", o}, {"BD", birth}});
    }
};

// The fate of each data row, in order, with a word its reason must hold.
struct ExpectedFate {
    import::Fate fate;
    const char* reasonHolds = "";
};

inline void expectFates(const import::Preview& preview, const std::vector<ExpectedFate>& expected) {
    ASSERT_EQ(preview.rows.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const import::RowPlan& row = preview.rows[qsizetype(i)];
        const QString context = QStringLiteral("row %1: %2 «%3»").arg(row.sourceRow + 1).arg(import::fateLabel(row.fate), row.reason);
        EXPECT_EQ(row.fate, expected[i].fate) << context.toStdString();
        EXPECT_TRUE(row.reason.contains(QString::fromUtf8(expected[i].reasonHolds))) << context.toStdString();
        EXPECT_EQ(row.fate == import::Fate::Refused, !row.reason.isEmpty()) << context.toStdString();
    }
}

} // namespace tav::test
