// The stored form of templates: a round trip gives the same bytes, and a
// damaged or foreign template fails clearly and leaves the report as it was.
#include "report.h"
#include "reportsFixture.h"
#include "templateXml.h"

#include <QFile>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;

ReportTemplate sample() {
    ReportTemplate t;
    t.title = QStringLiteral("Список \"должников\" & <прочих>");
    t.page.landscape = true;
    t.page.width = 297;
    t.page.height = 210;
    t.page.left = 15.5;
    t.variables.append({QStringLiteral("Клиент"), QStringLiteral("'О''Нил'")});
    t.queries.append({QStringLiteral("fdsPay"), QStringLiteral("select * from pay where member_id = :id and amount < 0")});
    ReportObject memo = textObject(QStringLiteral("Memo1"), QRectF(1.5, 2, 40, 6), QStringLiteral("Сумма: [fdsPay.\"AMOUNT\"]\nвторая строка"));
    memo.font = {QStringLiteral("Times New Roman"), 12.5, true, true, true};
    memo.halign = HAlign::Right;
    memo.valign = VAlign::Center;
    memo.wordWrap = false;
    memo.stretch = true;
    memo.format = QStringLiteral("#,##0.00");
    memo.color = QColor(10, 20, 30);
    memo.fill = QColor(250, 240, 230);
    memo.frame = {FrameLeft | FrameBottom, 0.5, QColor(200, 0, 0)};
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.name = QStringLiteral("Line1");
    line.geometry = QRectF(0, 7, 100, 0);
    line.lineWidth = 0.7;
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.geometry = QRectF(50, 0, 10, 10);
    picture.picture = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
    Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 8, {memo, line, picture});
    data.dataset = QStringLiteral("fdsPay");
    Band group = band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 6);
    group.condition = QStringLiteral("[fdsPay.\"KIND\"]");
    group.startNewPage = true;
    Band footer = band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 5);
    footer.printOnFirstPage = false;
    t.bands = {group, data, footer};
    return t;
}

TEST(TemplateXml, RoundTripGivesTheSameTemplateAndBytes) {
    const ReportTemplate t = sample();
    const QByteArray bytes = saveTemplate(t);
    const ReportTemplate loaded = loadTemplate(bytes);
    EXPECT_EQ(loaded, t);
    EXPECT_EQ(saveTemplate(loaded), bytes);
    EXPECT_EQ(saveTemplate(ReportTemplate()), saveTemplate(loadTemplate(saveTemplate(ReportTemplate()))));
}

TEST(TemplateXml, DemoTemplatesLoadAndSaveUnchanged) {
    for (const char* name : {"cashReceipt", "debtors", "paymentHistory", "openLot"}) {
        QFile file(QStringLiteral(DEMO_REPORTS "/%1.xml").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(saveTemplate(loadTemplate(bytes)), saveTemplate(loadTemplate(saveTemplate(loadTemplate(bytes))))) << name;
    }
}

TEST(TemplateXml, DamagedOrForeignTemplatesFailAndLeaveTheReport) {
    const QByteArray good = saveTemplate(sample());
    const std::pair<QByteArray, const char*> bad[] = {
        {good.left(good.size() / 2), "поврежден"},
        {QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"6.2\"><TfrxReportPage/></TfrxReport>"), "не шаблон отчета этой программы"},
        {QByteArray("<tav-report version=\"9\"/>"), "более новой программой"},
        {QByteArray("<tav-report/>"), "нет номера версии"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"side\" height=\"5\"/></tav-report>"), "неизвестный вид полосы"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"masterData\" height=\"пять\"/></tav-report>"), "должен быть числом"},
        {QByteArray("<tav-report version=\"1\"><page width=\"20\" left=\"10\" right=\"10\"/></tav-report>"), "поля"},
        {QByteArray("not xml at all"), "поврежден"},
        {QByteArray(), "пуст"},
    };
    Report report;
    report.loadFromBytes(good);
    report.tag = 5;
    for (const auto& [bytes, what] : bad) {
        try {
            report.loadFromBytes(bytes);
            ADD_FAILURE() << bytes.toStdString();
        } catch (const TemplateError& e) {
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(what))) << e.text.toStdString();
        }
        EXPECT_EQ(report.design(), sample());
        EXPECT_EQ(report.tag, 5);
    }
}

} // namespace
} // namespace tav::report
