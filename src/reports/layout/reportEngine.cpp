/*
 * Lays a report template out as pages of positioned drawing items. prepareReport builds a one-use
 * Engine. run opens every query through the ReportData source, compiles each band's texts and
 * group conditions, gathers the bands into sections (group headers, one master data band, group
 * footers) and numbers the aggregate calls. It then walks each section row by row: it prints group
 * footers and headers when a condition value changes, places bands at the running y, and starts a
 * new page when a band would pass the limit. Aggregates accumulate per master row, and total-page
 * marks are filled in once the page count is known.
 */
#include "reportEngine.h"

#include "expression.h"
#include "functionRegistry.h"
#include "reportData.h"
#include "reportScopes.h"
#include "scriptContext.h"
#include "scriptValue.h"
#include "textMetrics.h"
#include "valueFormat.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tav::report {

namespace {

using script::Expression;
using script::ExpressionError;
using script::Node;

// The rows of one query. current is the row that field references read; runSection moves it only
// for the master band it drives, so every other query stays on row 0.
struct DataRows {
    QString name;
    QHash<QString, int> column;   // upper-case name → index
    QList<QVariantList> rows;
    int current = 0;

    // Returns an invalid QVariant when current is outside the rows, as with an empty query;
    // QList::value does the same for a column past the row's end.
    QVariant value(int col) const {
        if (current < 0 || current >= rows.size()) return {};
        return rows[current].value(col);
    }
};

struct CompiledObject {
    const ReportObject* object = nullptr;
    std::vector<script::TextPart> parts;
};

struct CompiledBand {
    const Band* band = nullptr;
    int index = 0;
    std::vector<CompiledObject> objects;
    // The parsed group condition; it is set only for group headers.
    std::unique_ptr<Expression> condition;
    DataRows* data = nullptr;
};

// A SUM, COUNT, AVG, MIN or MAX of a band's objects: over which master band's
// rows it runs, and when it starts again.
struct Aggregate {
    QString function;
    const Node* argument = nullptr;   // COUNT has none
    int master = -1;                  // index of the master data band whose rows it counts
    enum class Reset { Never, Group, Page } reset = Reset::Never;
    int group = -1;                   // the group header whose start resets it
    double sum = 0;
    qint64 count = 0;
    QVariant min, max;
    // Stays true while every summed value was an integer, which lets SUM return an integer.
    bool integral = true;

    void clear() {
        sum = 0;
        count = 0;
        min = max = QVariant();
        integral = true;
    }
    // SUM returns a qlonglong while every value was integral (2 and 3 give 5), but 2 and 2.5 give
    // the double 4.5. AVG of no rows is 0.0, and MIN or MAX with no values is a null QVariant.
    QVariant value() const {
        if (function == QLatin1String("COUNT")) return qlonglong(count);
        if (function == QLatin1String("SUM")) return integral ? QVariant(qlonglong(sum)) : QVariant(sum);
        if (function == QLatin1String("AVG")) return count ? QVariant(sum / double(count)) : QVariant(0.0);
        return function == QLatin1String("MIN") ? min : max;
    }
};

// A data section: group headers, one master data band, group footers.
struct Section {
    std::vector<CompiledBand*> headers;   // outermost first
    CompiledBand* master = nullptr;
    std::vector<CompiledBand*> footers;   // innermost first
};

class Engine;

class RowScope final : public script::Scope {
public:
    explicit RowScope(Engine& e) : engine(e) {}
    bool findName(const QString& name, QVariant& value) override;
    bool findField(const QString& dataset, const QString& field, QVariant& value) override;
    // The data rows of the master band being run, or null outside a section; bare names resolve
    // only against its columns.
    DataRows* band = nullptr;

private:
    Engine& engine;
};

class Engine {
public:
    Engine(const ReportTemplate& t, ReportData* d, const script::FunctionRegistry& f, const QLocale& l,
           const PreparationProgress& p)
        : tpl(t), data(d), locale(l), progress(p), context(f), rows(*this), variables(context, l) {
        // The three scopes are pushed once here. aggregateValue lets an evaluated call read its
        // aggregate by the number that numberAggregates stored in the node.
        context.push(&system);
        context.push(&variables);
        context.push(&rows);
        context.aggregateValue = [this](int index) { return aggregates.at(std::size_t(index)).value(); };
    }

    std::vector<DataRows> datasets;

    PreparedReport run(const QList<RunVariable>& runVariables) {
        useReportFonts();
        // Run variables are set after the template's own, so their expressions are applied last.
        for (const Variable& v : tpl.variables) variables.set(v.name, v.expression);
        for (const RunVariable& v : runVariables) variables.set(v.name, v.expression);
        result.title = tpl.title;
        try {
            openQueries();
            compile();
            // rowsTotal is the progress total: one per master row, plus one for each section
            // without a dataset. For example, a section of 10 rows and a section with no data give
            // 11.
            for (const Section& s : sections) rowsTotal += s.master->data ? int(s.master->data->rows.size()) : 1;
            startPage(true);
            for (Section& s : sections) runSection(s);
            if (summary) placeBand(*summary);
            finishPage();
        } catch (ReportError& e) {
            fillTotalPages();
            e.partial = std::move(result);
            throw;
        }
        fillTotalPages();
        return std::move(result);
    }

private:
    // ---- preparation ----

    void openQueries() {
        for (const Query& q : tpl.queries) {
            if (!data) throw ReportError(QStringLiteral("Отчету не дан источник данных для запроса «%1»").arg(q.name));
            QueryRows r;
            try {
                // Each :parameter is looked up as a name in the script context. A failure becomes
                // a ReportError naming the query and parameter, and the catch below rethrows it as
                // is so it is not wrapped twice.
                r = data->run(q, [this, &q](const QString& name) {
                    try {
                        return context.name(name);
                    } catch (const Error& e) {
                        throw ReportError(QStringLiteral("Запрос «%1», параметр :%2: %3").arg(q.name, name, e.text));
                    }
                });
            } catch (const ReportError&) {
                throw;
            } catch (const Error& e) {
                // Any other Error from the source is wrapped with the query's name.
                throw ReportError(QStringLiteral("Запрос «%1» отчета: %2").arg(q.name, e.text));
            }
            DataRows d;
            d.name = q.name;
            // Columns are keyed by the upper-case names the source gives, which matches the
            // upper-casing done in RowScope.
            for (int i = 0; i < r.columns.size(); ++i) d.column.insert(r.columns[i], i);
            d.rows = std::move(r.rows);
            datasets.push_back(std::move(d));
        }
    }

    DataRows* dataset(const QString& name) {
        // Returns the first query whose name matches regardless of case, or null.
        for (DataRows& d : datasets)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
        return nullptr;
    }

    void compile() {
        compiled.reserve(std::size_t(tpl.bands.size()));
        for (int i = 0; i < tpl.bands.size(); ++i) {
            const Band& b = tpl.bands[i];
            // Each CompiledBand sits behind a unique_ptr, so the raw pointers held by sections and
            // RowScope stay valid. band points into tpl.bands, so the template must outlive the
            // Engine.
            auto c = std::make_unique<CompiledBand>();
            c->band = &b;
            c->index = i;
            if (!b.dataset.isEmpty()) {
                c->data = dataset(b.dataset);
                if (!c->data)
                    throw ReportError(QStringLiteral("Полоса «%1»: нет запроса «%2»").arg(b.name, b.dataset));
            }
            if (b.kind == BandKind::GroupHeader) {
                try {
                    // An empty condition becomes the constant '', so the group's value never
                    // changes: its header prints only for the section's first row.
                    c->condition = std::make_unique<Expression>(b.condition.trimmed().isEmpty() ? QStringLiteral("''") : b.condition);
                } catch (const ExpressionError& e) {
                    throw ReportError(QStringLiteral("Полоса «%1», условие группы: %2").arg(b.name, e.text));
                }
            }
            for (const ReportObject& o : b.objects) {
                CompiledObject co{&o, {}};
                if (o.kind == ReportObject::Kind::Text) {
                    try {
                        // A text is split once here into literal parts and embedded expressions,
                        // which are then evaluated on each placement.
                        co.parts = script::parseTemplateText(o.text);
                    } catch (const ExpressionError& e) {
                        throw objectError(b, o, e.text);
                    }
                }
                c->objects.push_back(std::move(co));
            }
            compiled.push_back(std::move(c));
        }
        // Sections must exist before aggregates are found, because masterFor and placeReset look
        // bands up in them.
        buildSections();
        findAggregates();
    }

    void buildSections() {
        std::vector<CompiledBand*> pendingHeaders;
        Section* last = nullptr;
        for (auto& c : compiled) {
            switch (c->band->kind) {
            // A later band of the same kind replaces an earlier one.
            case BandKind::ReportTitle: title = c.get(); break;
            case BandKind::PageHeader: pageHeader = c.get(); break;
            case BandKind::PageFooter: pageFooter = c.get(); break;
            case BandKind::ReportSummary: summary = c.get(); break;
            // Group headers wait for the next master data band and become its section's headers,
            // outermost first in template order.
            case BandKind::GroupHeader: pendingHeaders.push_back(c.get()); break;
            case BandKind::MasterData:
                // std::exchange hands the headers to the new section and leaves the pending list
                // empty for the next one.
                sections.push_back({std::exchange(pendingHeaders, {}), c.get(), {}});
                last = &sections.back();
                break;
            case BandKind::GroupFooter:
                // A footer joins the latest section only while that section has fewer footers than
                // headers, so every footer has a header to pair with. Other footers, and footers
                // before any master band, are never placed.
                if (last && last->footers.size() < last->headers.size()) last->footers.push_back(c.get());
                break;
            }
        }
    }

    // Finds the aggregate calls in the bands that show totals and numbers them.
    void findAggregates() {
        for (auto& c : compiled) {
            for (CompiledObject& o : c->objects)
                for (script::TextPart& p : o.parts)
                    if (p.expression) numberAggregates(p.expression->root(), *c, *o.object);
        }
        for (Aggregate& a : aggregates) a.clear();
    }

    void numberAggregates(Node& n, const CompiledBand& band, const ReportObject& object) {
        // Arguments are walked first, so an aggregate nested inside another gets the lower number.
        for (auto& a : n.args) numberAggregates(*a, band, object);
        if (n.kind != Node::Kind::Call) return;
        const script::FunctionInfo* f = context.functions().find(n.name);
        if (!f || !f->aggregate) return;
        Aggregate a;
        a.function = f->name.toUpper();
        const bool isCount = a.function == QLatin1String("COUNT");
        if (!isCount && !n.args.empty()) a.argument = n.args[0].get();
        // COUNT takes no value, so its optional band name is the first argument; the other
        // functions take it second. For example, SUM(x, 'Data') sums x over the master band named
        // Data.
        const std::size_t bandArg = isCount ? 0 : 1;
        a.master = masterFor(band, n.args.size() > bandArg ? n.args[bandArg].get() : nullptr, object);
        placeReset(a, band);
        n.aggregate = int(aggregates.size());
        aggregates.push_back(a);
    }

    int masterFor(const CompiledBand& band, const Node* named, const ReportObject& object) {
        if (named) {
            // The band name may be written as a literal or as a bare name.
            const QString name = named->kind == Node::Kind::Literal ? script::toText(named->value) : named->name;
            for (auto& c : compiled)
                if (c->band->kind == BandKind::MasterData && c->band->name.compare(name, Qt::CaseInsensitive) == 0)
                    return c->index;
            throw objectError(*band.band, object, QStringLiteral("нет полосы данных «%1»").arg(name));
        }
        // Without a name, a group header or footer counts over its own section's master. Any other
        // band counts over the first section with a dataset, else the first section, else -1; no
        // master matches -1, so nothing accumulates.
        for (const Section& s : sections) {
            for (CompiledBand* f : s.footers)
                if (f == &band) return s.master->index;
            for (CompiledBand* h : s.headers)
                if (h == &band) return s.master->index;
        }
        for (const Section& s : sections)
            if (s.master->data) return s.master->index;
        return sections.empty() ? -1 : sections.front().master->index;
    }

    void placeReset(Aggregate& a, const CompiledBand& band) {
        // Totals in the page header or footer restart on each page.
        if (band.band->kind == BandKind::PageFooter || band.band->kind == BandKind::PageHeader) {
            a.reset = Aggregate::Reset::Page;
            return;
        }
        for (const Section& s : sections)
            for (std::size_t i = 0; i < s.footers.size(); ++i)
                if (s.footers[i] == &band) {
                    a.reset = Aggregate::Reset::Group;
                    // Footer i pairs with header n-1-i; with two headers, footer 0 resets at the
                    // inner header 1. buildSections keeps the footers no more numerous than the
                    // headers, so the index stays in range. Any other band keeps Never and totals
                    // the whole run.
                    a.group = s.headers[s.headers.size() - 1 - i]->index;
                }
    }

    // ---- running ----

    void runSection(Section& s) {
        DataRows* d = s.master->data;
        // A section without a dataset runs its bands once.
        const int count = d ? int(d->rows.size()) : 1;
        std::vector<QVariant> last(s.headers.size());
        for (int r = 0; r < count; ++r) {
            if (d) d->current = r;
            rows.band = d;
            // from is the outermost group whose condition changed on this row; a value equal to
            // the header count means none did.
            std::size_t from = s.headers.size();
            std::vector<QVariant> now(s.headers.size());
            for (std::size_t g = 0; g < s.headers.size(); ++g) {
                now[g] = evaluateCondition(*s.headers[g]);
                // Only the first change sets from, and every inner group restarts with it; the
                // first row opens all groups. For example, conditions (A, 1) followed by (B, 1)
                // change the outer value, so from is 0 and both groups close and reopen.
                if (r == 0 || (from == s.headers.size() && now[g] != last[g])) from = std::min(from, g);
            }
            if (r > 0 && from < s.headers.size()) {
                // Footers are printed with the previous row current, so they show the closing
                // group's last row.
                if (d) d->current = r - 1;
                printFooters(s, from);
                if (d) d->current = r;
            }
            for (std::size_t g = from; g < s.headers.size(); ++g) {
                resetGroup(s.headers[g]->index);
                // system.line counts master rows within the innermost group. It is reset when a
                // header opens and incremented before the master band is placed, so the first row
                // shows 1.
                system.line = 0;
                placeBand(*s.headers[g], int(g) + 1);
            }
            last = std::move(now);
            ++system.line;
            placeBand(*s.master);
            // Aggregates take in the row only after the master band is placed, so that band's own
            // totals do not yet include it.
            accumulate(s.master->index);
            tellProgress();
        }
        if (d && count > 0) {
            // After the loop, the last row's groups are closed; a section without a dataset prints
            // no footers.
            d->current = count - 1;
            printFooters(s, 0);
        }
        rows.band = nullptr;
    }

    void tellProgress() {
        ++rowsDone;
        // An empty progress callback is never called; a callback that returns false cancels
        // preparation by throwing.
        if (progress && !progress(rowsDone, rowsTotal, int(result.pages.size()))) throw PreparationCancelled();
    }

    void printFooters(const Section& s, std::size_t from) {
        // Footers stand innermost first; the one of header g is footers[n-1-g].
        const std::size_t n = s.headers.size();
        // g counts down from the innermost group to from, so footers print innermost first: with
        // two headers and from 0, footers[0] prints and then footers[1]. A header without a footer
        // is skipped.
        for (std::size_t g = n; g-- > from;) {
            const std::size_t f = n - 1 - g;
            if (f < s.footers.size()) placeBand(*s.footers[f]);
        }
    }

    QVariant evaluateCondition(const CompiledBand& header) {
        try {
            return header.condition->evaluate(context);
        } catch (const Error& e) {
            throw ReportError(QStringLiteral("Полоса «%1», условие группы «%2»: %3")
                                  .arg(header.band->name, header.band->condition, e.text));
        }
    }

    void resetGroup(int header) {
        for (Aggregate& a : aggregates)
            if (a.reset == Aggregate::Reset::Group && a.group == header) a.clear();
    }

    void accumulate(int master) {
        for (Aggregate& a : aggregates) {
            if (a.master != master) continue;
            // count grows for every row, even when the argument below turns out empty, so COUNT
            // counts rows and AVG divides by all of them.
            ++a.count;
            if (!a.argument) continue;
            QVariant v;
            try {
                // A literal argument is used as it stands; anything else is evaluated against the
                // current row.
                v = a.argument->kind == Node::Kind::Literal ? a.argument->value : evaluateNode(*a.argument);
            } catch (const Error& e) {
                throw ReportError(QStringLiteral("Итог %1: %2").arg(a.function, e.text));
            }
            if (script::isEmpty(v)) continue;
            if (a.function == QLatin1String("SUM") || a.function == QLatin1String("AVG")) {
                a.sum += script::toDouble(v);
                a.integral = a.integral && script::isInteger(v);
            } else {
                // QVariant::compare leaves min and max unchanged for values it cannot order.
                if (a.min.isNull() || QVariant::compare(v, a.min) == QPartialOrdering::Less) a.min = v;
                if (a.max.isNull() || QVariant::compare(v, a.max) == QPartialOrdering::Greater) a.max = v;
            }
        }
    }

    // An aggregate's argument is a node of a parsed text; it is evaluated as an expression of its own.
    QVariant evaluateNode(const Node& n) {
        return script::evaluateNode(n, context);
    }

    // ---- pages ----

    void startPage(bool first) {
        PreparedPage page;
        page.size = QSizeF(tpl.page.width, tpl.page.height);
        page.landscape = tpl.page.landscape;
        result.pages.append(std::move(page));
        ++system.page;
        y = tpl.page.top;
        bodyStart = y;
        footerOnPage = pageFooter && (!first || pageFooter->band->printOnFirstPage);
        // limit is the lowest y a body band may reach: a page height of 297 with a bottom margin
        // of 10 and a 15 mm footer gives 272.
        limit = tpl.page.height - tpl.page.bottom - (footerOnPage ? pageFooter->band->height : 0);
        for (Aggregate& a : aggregates)
            if (a.reset == Aggregate::Reset::Page) a.clear();
        // The title and page header go through place, so they never break a page. bodyStart is set
        // again after them, so a later y > bodyStart means the body already holds a band.
        if (first && title) place(*title, 0);
        if (pageHeader && (!first || pageHeader->band->printOnFirstPage)) place(*pageHeader, 0);
        bodyStart = y;
    }

    void finishPage() {
        if (!footerOnPage) return;
        // The footer stands at a fixed place above the bottom margin, whatever y the body reached.
        y = tpl.page.height - tpl.page.bottom - pageFooter->band->height;
        place(*pageFooter, 0);
    }

    void newPage() {
        finishPage();
        startPage(false);
    }

    // Places a body band, on a new page when it does not fit or asks for one.
    void placeBand(CompiledBand& band, int outlineLevel = 0) {
        // A band that asks for a new page gets one only when the page body is not empty, so no
        // blank page is left behind.
        if (band.band->startNewPage && y > bodyStart) newPage();
        std::vector<QString> texts = evaluateTexts(band);
        double height = bandHeight(band, texts);
        // A band too tall even for an empty page is placed anyway instead of breaking pages
        // forever; 1e-6 absorbs rounding. After a break the texts are evaluated again, since the
        // page number and page totals have changed.
        if (y + height > limit + 1e-6 && y > bodyStart) {
            newPage();
            texts = evaluateTexts(band);
            height = bandHeight(band, texts);
        }
        output(band, texts, height, outlineLevel);
    }

    void place(CompiledBand& band, int outlineLevel) {
        const std::vector<QString> texts = evaluateTexts(band);
        output(band, texts, bandHeight(band, texts), outlineLevel);
    }

    std::vector<QString> evaluateTexts(CompiledBand& band) {
        std::vector<QString> texts;
        texts.reserve(band.objects.size());
        // values holds each object's raw value for output and is rebuilt for every band.
        values.assign(band.objects.size(), QVariant());
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const CompiledObject& o = band.objects[i];
            QString text;
            if (o.object->kind == ReportObject::Kind::Text) {
                for (const script::TextPart& p : o.parts) {
                    if (!p.expression) {
                        text += p.literal;
                        continue;
                    }
                    QVariant v;
                    try {
                        v = p.expression->evaluate(context);
                    } catch (const Error& e) {
                        throw objectError(*band.band, *o.object, e.text);
                    }
                    // Only a text that is a single expression with no literal around it keeps its
                    // raw value, which lets exports keep numbers as numbers.
                    if (o.parts.size() == 1) values[i] = v;
                    text += formatted(v, o.object->format);
                }
            }
            texts.push_back(std::move(text));
        }
        return texts;
    }

    QString formatted(const QVariant& v, const QString& format) const {
        if (format.isEmpty() || script::isEmpty(v)) return script::displayText(v, locale);
        // Numbers and dates use the object's format; other values ignore it.
        if (script::isNumber(v)) return ValueFormat(FieldKind::Number, format).text(v.toDouble(), locale);
        if (script::isDate(v)) return ValueFormat(FieldKind::DateTime, format).text(script::toDateTime(v), locale);
        return script::displayText(v, locale);
    }

    double bandHeight(const CompiledBand& band, const std::vector<QString>& texts) const {
        double height = band.band->height;
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& o = *band.objects[i].object;
            if (!o.stretch || o.kind != ReportObject::Kind::Text) continue;
            const double need = textHeight(texts[i], o.font, o.geometry.width(), o.wordWrap);
            // A stretching text can make the band taller: in an 8 mm band, an object at y 2 with
            // height 5 that needs 12 mm gives 14.
            height = std::max(height, o.geometry.y() + std::max(o.geometry.height(), need));
        }
        return height;
    }

    void output(const CompiledBand& band, const std::vector<QString>& texts, double height, int outlineLevel) {
        PreparedPage& page = result.pages.last();
        const double grown = height - band.band->height;
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& o = *band.objects[i].object;
            PageItem item;
            // Object geometry is relative to the band; items are placed at the left margin and the
            // current y.
            item.rect = o.geometry.translated(tpl.page.left, y);
            // Objects that reach the band's bottom grow with it, so the cells of a row stay even.
            if (grown > 0 && std::abs(o.geometry.bottom() - band.band->height) < 0.01) item.rect.setHeight(o.geometry.height() + grown);
            // A stretching text also reaches down to the band's full height.
            if (o.stretch && o.kind == ReportObject::Kind::Text)
                item.rect.setHeight(std::max(item.rect.height(), height - o.geometry.y()));
            item.color = o.color;
            item.fill = o.fill;
            item.frame = o.frame;
            item.lineWidth = o.lineWidth;
            switch (o.kind) {
            case ReportObject::Kind::Text:
                item.kind = PageItem::Kind::Text;
                item.text = texts[i];
                item.value = values[i];
                item.format = o.format;
                item.font = o.font;
                item.halign = o.halign;
                item.valign = o.valign;
                item.wordWrap = o.wordWrap;
                // The item's page and index are recorded so that fillTotalPages can replace the
                // mark once the page count is known.
                if (item.text.contains(totalPagesMark)) marked.append({int(result.pages.size()) - 1, int(page.items.size())});
                break;
            case ReportObject::Kind::Line: item.kind = PageItem::Kind::Line; break;
            case ReportObject::Kind::Rect: item.kind = PageItem::Kind::Rect; break;
            case ReportObject::Kind::Picture:
                item.kind = PageItem::Kind::Picture;
                item.picture = picture(o);
                break;
            }
            page.items.append(std::move(item));
        }
        if (outlineLevel > 0) {
            // The outline entry sits at the band's top. It takes the first object's text, which is
            // empty when that object is not text, or the band's name when the band has no objects.
            const QString text = texts.empty() ? band.band->name : texts.front();
            result.outline.append({text.simplified(), int(result.pages.size()) - 1, y, outlineLevel});
        }
        y += height;
    }

    QImage picture(const ReportObject& o) {
        // Each object's picture is decoded once per run and cached by object address; a null image
        // is cached too when the data cannot be decoded.
        auto found = pictures.find(&o);
        if (found != pictures.end()) return found.value();
        QImage image;
        image.loadFromData(o.picture);
        pictures.insert(&o, image);
        return image;
    }

    void fillTotalPages() {
        // Runs after the last page, when the total is known. Each marked text gets the count (for
        // example 12), and a text value is kept equal to the new text.
        const QString total = QString::number(result.pages.size());
        for (const auto& [page, item] : marked) {
            PageItem& i = result.pages[page].items[item];
            i.text.replace(totalPagesMark, total);
            if (script::isText(i.value)) i.value = i.text;
        }
    }

    static ReportError objectError(const Band& band, const ReportObject& object, const QString& what) {
        return ReportError(QStringLiteral("Объект «%1» (полоса «%2»), текст «%3»: %4")
                               .arg(object.name, band.name, object.text, what));
    }

    friend class RowScope;
    // The Engine holds references to the template, locale and progress callback. prepareReport's
    // temporary Engine ends with the call, so they outlive it.
    const ReportTemplate& tpl;
    ReportData* data;
    const QLocale& locale;
    const PreparationProgress& progress;
    int rowsDone = 0;
    int rowsTotal = 0;
    // context is declared before variables, which is built with it, so this member order must
    // stay.
    script::Context context;
    SystemScope system;
    RowScope rows;
    VariableScope variables;
    std::vector<std::unique_ptr<CompiledBand>> compiled;
    std::vector<Section> sections;
    std::vector<Aggregate> aggregates;
    CompiledBand* title = nullptr;
    CompiledBand* pageHeader = nullptr;
    CompiledBand* pageFooter = nullptr;
    CompiledBand* summary = nullptr;
    PreparedReport result;
    double y = 0;
    double bodyStart = 0;
    double limit = 0;
    bool footerOnPage = false;
    std::vector<QVariant> values;
    QList<std::pair<int, int>> marked;
    QHash<const ReportObject*, QImage> pictures;
};

bool RowScope::findName(const QString& name, QVariant& value) {
    // Bare names are upper-cased and looked up only among the running master band's columns.
    if (!band) return false;
    const auto col = band->column.constFind(name.toUpper());
    if (col == band->column.constEnd()) return false;
    value = band->value(col.value());
    return true;
}

bool RowScope::findField(const QString& dataset, const QString& field, QVariant& value) {
    // A dataset.field reference reads any query by name at its current row, which is row 0 for a
    // query that no master band has run.
    DataRows* d = engine.dataset(dataset);
    if (!d) return false;
    const auto col = d->column.constFind(field.toUpper());
    if (col == d->column.constEnd()) return false;
    value = d->value(col.value());
    return true;
}

} // namespace

PreparedReport prepareReport(const ReportTemplate& report, const QList<RunVariable>& variables, ReportData* data,
                             const script::FunctionRegistry& functions, const QLocale& locale,
                             const PreparationProgress& progress) {
    // Every call builds a fresh Engine, so no state carries over from one preparation to the next.
    return Engine(report, data, functions, locale, progress).run(variables);
}

} // namespace tav::report
