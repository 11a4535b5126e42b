// The designer: objects added, moved, resized and deleted with the mouse and
// the keyboard, undone, and saved through the report's save event.
#include "designCanvas.h"
#include "propertyPanel.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportsFixture.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

TEST(Designer, AddsMovesResizesDeletesAndUndoes) {
    Report report;
    ReportDesigner designer(report);
    designer.addBand(BandKind::MasterData);
    designer.addObject(ReportObject::Kind::Text, QStringLiteral("Текст"));
    DesignCanvas* canvas = designer.canvas();
    ASSERT_EQ(report.design().bands.size(), 1);
    ASSERT_EQ(report.design().bands[0].objects.size(), 1);
    EXPECT_EQ(canvas->selection(), (Selection{0, 0}));
    const QRectF start = report.design().bands[0].objects[0].geometry;

    // The keyboard: an arrow moves by a millimetre, with Shift it resizes.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(report.design().bands[0].objects[0].geometry, QRectF(start.x() + 1, start.y(), start.width(), start.height() + 1));

    // The mouse: dragging the object moves it by whole half millimetres.
    const QRectF shown = canvas->objectRect(0, 0);
    const QPoint from = shown.center().toPoint();
    const QPoint to = from + QPoint(int(10 * canvas->pixelsPerMm()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_NEAR(report.design().bands[0].objects[0].geometry.x(), start.x() + 11, 0.5);

    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry.x(), start.x() + 1);
    designer.undo();
    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry, start);
    designer.redo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry.x(), start.x() + 1);

    canvas->setSelection({0, 0});
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(report.design().bands[0].objects.isEmpty());
    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects.size(), 1);
}

TEST(Designer, TypingInThePropertiesChangesTheTextAsOneStep) {
    Report report;
    ReportDesigner designer(report);
    designer.addObject(ReportObject::Kind::Text, QStringLiteral("Сумма: "));
    auto* text = designer.findChild<QPlainTextEdit*>(QStringLiteral("objectText"));
    ASSERT_NE(text, nullptr);
    text->moveCursor(QTextCursor::End);
    for (const QString& typed : {QStringLiteral("[Сум"), QStringLiteral("ма"), QStringLiteral("]")}) text->insertPlainText(typed);
    EXPECT_EQ(report.design().bands[0].objects[0].text, QStringLiteral("Сумма: [Сумма]"));
    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects[0].text, QStringLiteral("Сумма: "));
}

TEST(Designer, ListsTheFunctionsWithTheirDescriptionsAndSavesThroughTheEvent) {
    Report report;
    report.fileName = QStringLiteral("Приходный кассовый ордер");
    QList<bool> saves;
    bool answer = false;
    report.onSaveReport = [&](Report& r, bool saveAs) {
        EXPECT_EQ(&r, &report);
        saves << saveAs;
        return answer;
    };
    ReportDesigner designer(report);
    auto* tree = designer.findChild<QTreeWidget*>(QStringLiteral("dataTree"));
    const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("MoneyToStr"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent()->text(0), QStringLiteral("Функции Вельтова"));
    EXPECT_EQ(found[0]->toolTip(0), QStringLiteral("Форматирует денежную сумму прописью"));

    designer.addBand(BandKind::ReportTitle);
    EXPECT_FALSE(designer.save(false));
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral("*")));
    answer = true;
    EXPECT_TRUE(designer.save(true));
    EXPECT_EQ(saves, QList<bool>({false, true}));
    EXPECT_FALSE(designer.windowTitle().endsWith(QStringLiteral("*")));
    EXPECT_TRUE(designer.windowTitle().contains(QStringLiteral("Приходный кассовый ордер")));
    EXPECT_EQ(ReportDesigner::recentReports().value(0), QStringLiteral("Приходный кассовый ордер"));
}

} // namespace
} // namespace tav::report
