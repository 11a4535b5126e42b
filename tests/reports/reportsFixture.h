#pragma once
// Small helpers of the report tests: templates built in code, a data source
// of fixed rows, and the texts of a prepared page.
#include "preparedReport.h"
#include "reportData.h"
#include "reportTemplate.h"

#include <QString>

#include <map>

namespace tav::report::test {

inline ReportObject textObject(const QString& name, const QRectF& geometry, const QString& text) {
    ReportObject o;
    o.name = name;
    o.geometry = geometry;
    o.text = text;
    return o;
}

inline Band band(BandKind kind, const QString& name, double height, QList<ReportObject> objects = {}) {
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// Rows by query name; the parameters each query was run with are kept.
class FixedRows final : public ReportData {
public:
    std::map<QString, QueryRows> tables;
    std::map<QString, QVariantMap> parameters;
    QueryRows run(const Query& query, const std::function<QVariant(const QString&)>& parameter) override {
        QVariantMap& used = parameters[query.name];
        for (const QString& name : {QStringLiteral("id"), QStringLiteral("kind")})
            if (query.sql.contains(u':' + name)) used[name] = parameter(name);
        return tables.at(query.name);
    }
};

// The texts of a page in the order they were placed.
inline QStringList texts(const PreparedPage& page) {
    QStringList out;
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

inline const PageItem* findText(const PreparedPage& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

} // namespace tav::report::test
