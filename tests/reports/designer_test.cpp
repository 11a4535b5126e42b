// The designer: objects added, moved, resized and deleted with the mouse and
// the keyboard, undone, and saved through the report's save event.
#include "designCanvas.h"
#include "propertyPanel.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportPreview.h"
#include "questionAnswers.h"
#include "reportsFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;

// A new object is selected as band 0, object 0, and later checks compare against its starting
// geometry in millimetres.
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
    // After Right and Shift+Down the object is one millimetre further right and one millimetre
    // taller.
    EXPECT_EQ(report.design().bands[0].objects[0].geometry, QRectF(start.x() + 1, start.y(), start.width(), start.height() + 1));

    // The mouse: dragging the object moves it by whole half millimetres.
    const QRectF shown = canvas->objectRect(0, 0);
    const QPoint from = shown.center().toPoint();
    // Ten millimetres are converted with the canvas scale and cut to whole pixels. Together with
    // the keyboard step, x lands near start + 11 and is checked within half a millimetre.
    const QPoint to = from + QPoint(int(10 * canvas->pixelsPerMm()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The move is sent by hand with the left button held, so the canvas sees a drag between press
    // and release.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_NEAR(report.design().bands[0].objects[0].geometry.x(), start.x() + 11, 0.5);

    // Each undo reverses one step: first the drag, then the resize, then the keyboard move, which
    // brings back the start. Redo then repeats only the move.
    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry.x(), start.x() + 1);
    designer.undo();
    designer.undo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry, start);
    designer.redo();
    EXPECT_EQ(report.design().bands[0].objects[0].geometry.x(), start.x() + 1);

    // Delete acts on the selection, which is set again first, and undo restores the object.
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
    // The property panel's widgets are found by object name.
    auto* text = designer.findChild<QPlainTextEdit*>(QStringLiteral("objectText"));
    ASSERT_NE(text, nullptr);
    text->moveCursor(QTextCursor::End);
    // Three separate inserts change the text three times, yet one undo takes them all back.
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
    // The handler records the saveAs flag of each call and returns answer, which decides whether
    // the designer counts the save as done.
    report.onSaveReport = [&](Report& r, bool saveAs) {
        EXPECT_EQ(&r, &report);
        saves << saveAs;
        return answer;
    };
    ReportDesigner designer(report);
    auto* tree = designer.findChild<QTreeWidget*>(QStringLiteral("dataTree"));
    // MoneyToStr is searched for through the whole tree, must appear exactly once and carries its
    // description as a tool tip.
    const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("MoneyToStr"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent()->text(0), QStringLiteral("Функции Вельтова"));
    EXPECT_EQ(found[0]->toolTip(0), QStringLiteral("Форматирует денежную сумму прописью"));

    designer.addBand(BandKind::ReportTitle);
    // A refused save keeps the asterisk that marks unsaved changes in the title.
    EXPECT_FALSE(designer.save(false));
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral("*")));
    answer = true;
    // A save that succeeds clears the asterisk, names the file in the title and puts the report
    // first among the recent reports.
    EXPECT_TRUE(designer.save(true));
    EXPECT_EQ(saves, QList<bool>({false, true}));
    EXPECT_FALSE(designer.windowTitle().endsWith(QStringLiteral("*")));
    EXPECT_TRUE(designer.windowTitle().contains(QStringLiteral("Приходный кассовый ордер")));
    EXPECT_EQ(ReportDesigner::recentReports().value(0), QStringLiteral("Приходный кассовый ордер"));
}

TEST(Designer, ClosingWithUnsavedChangesAsksFirst) {
    // Each case pairs the answer to the close question and whether the save handler succeeds with
    // the expected closing and number of saves.
    struct Case {
        QMessageBox::StandardButton answer;
        bool saveSucceeds;
        bool closed;
        int saves;
    };
    const Case cases[] = {
        {QMessageBox::Cancel, true, false, 0},   // Отмена: the work stays open
        {QMessageBox::No, true, true, 0},        // Нет: dropped
        {QMessageBox::Yes, true, true, 1},       // Да: saved, then closed
        {QMessageBox::Yes, false, false, 1},     // Да, but the save did not happen: still open
    };
    for (const Case& c : cases) {
        Report report;
        int saves = 0;
        report.onSaveReport = [&](Report&, bool) {
            ++saves;
            return c.saveSucceeds;
        };
        ReportDesigner designer(report);
        designer.show();
        designer.addBand(BandKind::ReportTitle);
        ASSERT_TRUE(designer.isModified());
        // Answers the question with c.answer and records the text of what was asked while it is in
        // scope.
        const tav::test::QuestionAnswers answers(c.answer);
        // reject is the close path, which asks first only when the design is modified.
        designer.reject();
        EXPECT_EQ(answers.asked(), QStringList({"Сохранить изменения в отчете?"})) << c.answer;
        EXPECT_EQ(designer.isVisible(), !c.closed) << c.answer;
        EXPECT_EQ(saves, c.saves) << c.answer;
    }
    // Nothing changed: it closes without a question.
    Report report;
    ReportDesigner designer(report);
    designer.show();
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
}

TEST(Designer, PropertiesKeepEveryConfirmedValueAndFollowADrag) {
    Report report;
    ReportDesigner designer(report);
    designer.show();
    designer.addObject(ReportObject::Kind::Text, QStringLiteral("Текст"));
    designer.canvas()->setSelection({});
    QTest::mouseClick(designer.canvas(), Qt::LeftButton, {}, designer.canvas()->objectRect(0, 0).center().toPoint());
    auto* size = designer.findChild<QDoubleSpinBox*>(QStringLiteral("fontSize"));
    ASSERT_NE(size, nullptr);
    size->setFocus();
    size->selectAll();
    // The size is confirmed with Return, then italic and bold are clicked, and each value must
    // survive the repaints in between.
    QTest::keyClicks(size, QStringLiteral("9"));
    QTest::keyClick(size, Qt::Key_Return);
    designer.canvas()->repaint();   // the page is drawn between two edits, as on the screen
    designer.findChild<QCheckBox*>(QStringLiteral("fontItalic"))->click();
    designer.canvas()->repaint();
    designer.findChild<QCheckBox*>(QStringLiteral("fontBold"))->click();
    const FontSpec font = report.design().bands[0].objects[0].font;
    EXPECT_EQ(font.size, 9);
    EXPECT_TRUE(font.italic);
    EXPECT_TRUE(font.bold);

    // A drag on the page shows the new place at once.
    DesignCanvas* canvas = designer.canvas();
    const QPoint from = canvas->objectRect(0, 0).center().toPoint();
    // Twenty millimetres right and two down. Only x beyond 15 is checked, not an exact value,
    // because pixel rounding moves it.
    const QPoint to = from + QPoint(int(20 * canvas->pixelsPerMm()), int(2 * canvas->pixelsPerMm()));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    const QRectF placed = report.design().bands[0].objects[0].geometry;
    EXPECT_GT(placed.x(), 15);
    // The panel's left and top boxes show the dragged geometry exactly, and the drag does not
    // reset the font size.
    EXPECT_EQ(designer.findChild<QDoubleSpinBox*>(QStringLiteral("objectLeft"))->value(), placed.x());
    EXPECT_EQ(designer.findChild<QDoubleSpinBox*>(QStringLiteral("objectTop"))->value(), placed.y());
    EXPECT_EQ(report.design().bands[0].objects[0].font.size, 9);
}

TEST(Designer, FitsTheScreenWithWholeCaptions) {
    Report report;
    ReportDesigner designer(report);
    designer.show();
    designer.addObject(ReportObject::Kind::Text, QStringLiteral("Текст"));
    // processEvents lets the layout settle before sizes are read.
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(designer.frameGeometry().width(), screen.width());
    EXPECT_LE(designer.frameGeometry().height(), screen.height());
    // Every visible check box is at least as wide as its size hint, so no caption is cut.
    for (const QCheckBox* box : designer.findChildren<QCheckBox*>()) {
        if (!box->isVisible()) continue;
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
}

// The preview is made from the design in memory, so the unsaved text shows on its first page and
// the designer stays modified.
TEST(Designer, PreviewsTheDesignAsItIsNow) {
    Report report;
    ReportDesigner designer(report);
    designer.show();
    designer.addObject(ReportObject::Kind::Text, QStringLiteral("ещё не сохранено"));
    auto* preview = designer.findChild<QAction*>(QStringLiteral("aPreview"));
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    const QList<ReportPreview*> shown = designer.findChildren<ReportPreview*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(texts(shown[0]->prepared().pages.value(0)), QStringList({"ещё не сохранено"}));
    EXPECT_TRUE(designer.isModified());   // a preview saves nothing
    shown[0]->close();
}

} // namespace
} // namespace tav::report
