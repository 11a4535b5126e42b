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

// The title holds a quote, an ampersand and angle brackets, and the variable's value holds a
// doubled quote, so both round trips test escaping. The memo sets every text attribute, and the
// three band kinds carry a dataset, a group condition and page flags.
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
    // The explicit length of 11 keeps the bytes after the embedded zero, which a plain C-string
    // constructor would drop.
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

// Comparing the bytes of a second save with the first shows that saving is deterministic, not only
// that loading is lossless.
TEST(TemplateXml, RoundTripGivesTheSameTemplateAndBytes) {
    const ReportTemplate t = sample();
    const QByteArray bytes = saveTemplate(t);
    const ReportTemplate loaded = loadTemplate(bytes);
    EXPECT_EQ(loaded, t);
    EXPECT_EQ(saveTemplate(loaded), bytes);
    // The same holds for an empty template.
    EXPECT_EQ(saveTemplate(ReportTemplate()), saveTemplate(loadTemplate(saveTemplate(ReportTemplate()))));
}

// Each demo file is compared after one load and save with itself after two, not with its own
// bytes, so a file may be laid out differently as long as one save makes it stable. DEMO_REPORTS
// gives the folder.
TEST(TemplateXml, DemoTemplatesLoadAndSaveUnchanged) {
    for (const char* name : {"cashReceipt", "debtors", "paymentHistory", "openLot"}) {
        QFile file(QStringLiteral(DEMO_REPORTS "/%1.xml").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(saveTemplate(loadTemplate(bytes)), saveTemplate(loadTemplate(saveTemplate(loadTemplate(bytes))))) << name;
    }
}

// Minimal templates whose contents a save lost or changed: each loads, saves
// and loads again to the same template, and its second save is its first.
TEST(TemplateXml, WhatATemplateHoldsSurvivesASave) {
    // Wraps object markup in a version 1 template with one masterData band of height 5.
    const auto withBand = [](const char* objects) {
        return QByteArray("<tav-report version=\"1\"><band kind=\"masterData\" height=\"5\">") + objects +
               "</band></tav-report>";
    };
    // The cases cover carriage returns given as character references, colors with alpha or
    // "transparent", color texts of the wrong length, attributes that do not belong to the
    // element's kind, and numbers with long fractions.
    const QByteArray cases[] = {
        withBand("<text>Итого:&#13;[Сумма]&#13;&#10;конец&#13;</text>"),
        QByteArray("<tav-report version=\"1\"><query name=\"q\">select 1&#13;from rdb$database</query></tav-report>"),
        withBand("<text fill=\"transparent\" frameColor=\"#00000000\" color=\"#80102030\">x</text>"),
        withBand("<rect fill=\"#7fff0000\" frameColor=\"transparent\"/>"),
        withBand("<text color=\"#123456789\" fill=\"#fff\">x</text>"),
        withBand("<line size=\"5\" fill=\"#ff0000\" font=\"Courier\" frame=\"lt\"/>"),
        withBand("<rect lineWidth=\"3\" color=\"#ff0000\" bold=\"1\"/>"),
        withBand("<text x=\"1.23456789012345\" width=\"0.1000000000001\" size=\"10.0000000000004\">x</text>"),
    };
    // A case passes if loading the first save gives the loaded template and a second save repeats
    // the first byte for byte.
    for (const QByteArray& bytes : cases) {
        const ReportTemplate loaded = loadTemplate(bytes);
        const QByteArray saved = saveTemplate(loaded);
        EXPECT_EQ(loadTemplate(saved), loaded) << bytes.toStdString() << "\n" << saved.toStdString();
        EXPECT_EQ(saveTemplate(loadTemplate(saved)), saved) << bytes.toStdString();
    }
    const ReportObject text = loadTemplate(cases[0]).bands[0].objects[0];
    // Each `&#13;` comes through as `\r`, whether alone or before `&#10;`.
    EXPECT_EQ(text.text, QStringLiteral("Итого:\r[Сумма]\r\nконец\r"));
    // A query's `\r` also survives one save.
    EXPECT_EQ(loadTemplate(saveTemplate(loadTemplate(cases[1]))).queries[0].sql, QStringLiteral("select 1\rfrom rdb$database"));
    // Both "transparent" and "#00000000" end with alpha 0 after a save. The expected color shows
    // that "#80102030" puts alpha first: alpha 0x80, then red 0x10, green 0x20, blue 0x30.
    const ReportObject clear = loadTemplate(saveTemplate(loadTemplate(cases[2]))).bands[0].objects[0];
    EXPECT_EQ(clear.fill.alpha(), 0);
    EXPECT_EQ(clear.frame.color.alpha(), 0);
    EXPECT_EQ(clear.color, QColor(0x10, 0x20, 0x30, 0x80));
}

TEST(TemplateXml, DamagedOrForeignTemplatesFailAndLeaveTheReport) {
    const QByteArray good = saveTemplate(sample());
    // Each entry pairs bad bytes with a fragment its message must hold. The page case has margins
    // of 10 and 10 on a width of 20, which leaves no printable width.
    const std::pair<QByteArray, const char*> bad[] = {
        {good.left(good.size() / 2), "поврежден"},
        {QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"6.2\"><TfrxReportPage/></TfrxReport>"), "не шаблон отчета этой программы"},
        {QByteArray("<tav-report version=\"9\"/>"), "более новой программой"},
        {QByteArray("<tav-report/>"), "нет номера версии"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"side\" height=\"5\"/></tav-report>"), "неизвестный вид полосы"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"masterData\" height=\"пять\"/></tav-report>"), "должен быть числом"},
        {QByteArray("<tav-report version=\"1\"><page width=\"20\" left=\"10\" right=\"10\"/></tav-report>"), "поля"},
        {QByteArray("not xml at all"), "поврежден"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"masterData\" height=\"nan\"/></tav-report>"), "вне допустимых пределов"},
        {QByteArray("<tav-report version=\"1\"><page width=\"inf\"/></tav-report>"), "вне допустимых пределов"},
        {QByteArray("<tav-report version=\"1\"><band kind=\"masterData\" height=\"5\"><text x=\"1e300\"/></band></tav-report>"),
         "вне допустимых пределов"},
        {QByteArray(), "пуст"},
    };
    // The report first holds sample() with tag 5. After every failed load, both are checked to be
    // unchanged, so loadFromBytes touches nothing when it throws.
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
