// The preview window: pages, navigation, find, export and a prepared report
// saved and opened again.
#include "pageView.h"
#include "report.h"
#include "reportPreview.h"
#include "reportsFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;

// A report of `rows` numbered lines, 5 mm each.
void fill(Report& report, int rows) {
    ReportTemplate t;
    for (int i = 1; i <= rows; ++i)
        t.bands.append(band(BandKind::MasterData, QStringLiteral("MasterData%1").arg(i), 5,
                            {textObject(QStringLiteral("Memo%1").arg(i), QRectF(0, 0, 80, 5), QStringLiteral("строка %1").arg(i))}));
    report.setDesign(t);
}

TEST(Preview, ShowsPagesFindsTextAndSavesWhatItShows) {
    Report report;
    fill(report, 120);   // 55 lines a page: three pages
    report.copies = 2;
    ReportPreview* preview = ShowReport(report);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->prepared().pages.size(), 3);
    EXPECT_EQ(preview->copies(), 2);
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_TRUE(preview->find(QStringLiteral("строка 100")));
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_FALSE(preview->find(QStringLiteral("нет такого текста")));
    preview->goToPage(3);
    EXPECT_EQ(preview->currentPage(), 3);
    EXPECT_EQ(preview->findChild<QSpinBox*>(QStringLiteral("pageNumber"))->value(), 3);

    QTemporaryDir dir;
    preview->exportTo(dir.filePath(QStringLiteral("r.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r.pdf"))));
    preview->savePreparedTo(dir.filePath(QStringLiteral("r.tpr")));
    const PreparedReport shown = preview->prepared();
    preview->openPrepared(dir.filePath(QStringLiteral("r.tpr")));
    EXPECT_EQ(preview->prepared(), shown);
    for (const char* name : {"aPrint", "aOpen", "aSave", "aQuickExport", "aFind", "aOutline", "aPageSetup", "aEdit", "aFirst", "aLast"})
        EXPECT_NE(preview->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    preview->close();
}

TEST(Preview, AFaultOfThePreparationStillOpensWhatWasMade) {
    Report report;
    fill(report, 3);
    ReportTemplate t = report.design();
    t.bands[2].objects[0].text = QStringLiteral("[нет такой переменной]");
    report.setDesign(t);
    // The error box is shown first; the test answers it by closing it.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QMessageBox")) w->close();
    });
    ReportPreview* preview = ShowReport(report);
    ASSERT_EQ(preview->prepared().pages.size(), 1);
    EXPECT_EQ(texts(preview->prepared().pages[0]), QStringList({"строка 1", "строка 2"}));
    preview->close();
}

// Accepts the page setup dialog as soon as it shows.
void acceptPageSetup() {
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->windowTitle() == "Параметры страницы")
                dialog->accept();
    });
}

TEST(Preview, EachPreviewKeepsItsOwnReportWhileTheProgramLoadsAnother) {
    // The program's one report object, loaded with a list and then with an order
    // of two payers in turn, each shown in a preview of its own.
    Report program;
    struct Shown {
        QString title;
        QString payer;
        ReportPreview* preview = nullptr;
    };
    Shown shown[] = {{"Список должников", ""}, {"Приходный кассовый ордер", "'Иванов И. И.'"},
                     {"Приходный кассовый ордер", "'Петров П. П.'"}};
    for (Shown& s : shown) {
        ReportTemplate t;
        t.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 10,
                            {textObject(QStringLiteral("Memo1"), QRectF(0, 0, 150, 5),
                                        s.payer.isEmpty() ? s.title : QStringLiteral("Принято от [Клиент]"))}));
        program.setDesign(t);
        program.fileName = s.title;
        if (!s.payer.isEmpty()) program.setVariable(QStringLiteral("Клиент"), s.payer);
        s.preview = ShowReport(program);
    }
    const auto firstText = [](const ReportPreview* p) { return texts(p->prepared().pages.value(0)).value(0); };
    // Page setup and a new layout in each preview: each keeps its own title, text and payer.
    for (const Shown& s : shown) {
        acceptPageSetup();
        s.preview->findChild<QAction*>(QStringLiteral("aPageSetup"))->trigger();
        EXPECT_EQ(s.preview->windowTitle(), s.title + " — просмотр");
        EXPECT_EQ(firstText(s.preview),
                  s.payer.isEmpty() ? s.title : "Принято от " + QString(s.payer).remove(u'\''));
        EXPECT_EQ(s.preview->report()->fileName, s.title);
    }
    // A change in one preview's report stays there.
    shown[1].preview->report()->copies = 3;
    EXPECT_EQ(shown[2].preview->report()->copies, 1);
    EXPECT_EQ(program.copies, 1);
    for (const Shown& s : shown) s.preview->close();
}

} // namespace
} // namespace tav::report
