/*
 * Lookups and naming helpers for a report template: bands and queries are found by
 * case-insensitive name (first match, else null), fresh names are generated for the designer, and
 * band kinds get display labels.
 */
#include "reportTemplate.h"

namespace tav::report {

Band* ReportTemplate::band(const QString& name) {
    for (Band& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

const Query* ReportTemplate::query(const QString& name) const {
    for (const Query& q : queries)
        if (q.name.compare(name, Qt::CaseInsensitive) == 0) return &q;
    return nullptr;
}

QString ReportTemplate::freeName(const QString& prefix) const {
    // A candidate clashes with any band name or any object name in any band, ignoring case; query
    // names are not checked.
    auto used = [this](const QString& name) {
        for (const Band& b : bands) {
            if (b.name.compare(name, Qt::CaseInsensitive) == 0) return true;
            for (const ReportObject& o : b.objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    // Counts up from 1. For example, with prefix "Text" and Text1 and text2 taken, it returns
    // Text3. The loop ends because only finitely many names are in use.
    for (int n = 1;; ++n)
        if (const QString name = prefix + QString::number(n); !used(name)) return name;
}

QString bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Заголовок отчета");
    case BandKind::PageHeader: return QStringLiteral("Верхний колонтитул");
    case BandKind::GroupHeader: return QStringLiteral("Заголовок группы");
    case BandKind::MasterData: return QStringLiteral("Данные");
    case BandKind::GroupFooter: return QStringLiteral("Итоги группы");
    case BandKind::PageFooter: return QStringLiteral("Нижний колонтитул");
    case BandKind::ReportSummary: return QStringLiteral("Итоги отчета");
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

double bandTitleHeight() { return 5; }

} // namespace tav::report
