/*
 * Tests how the program puts Russian in place: programLocale picks the program's locale from the
 * system's, that locale set as default then shapes money and dates written through ValueFormat,
 * and installQtRussian loads Qt's own Russian texts for standard boxes and menus or returns null
 * when no given folder has them. Fixtures that change global state undo it, the locale one by
 * restoring the former default in TearDown.
 */
#include "russianLanguage.h"
#include "valueFormat.h"
#include "qtPrinting.h"

#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ProgramLocale, IsRussianUnlessTheSystemsIsRussianAlready)
{
    struct Case {
        QLocale system;
        QString expected;
    };
    const Case cases[] = {
        {QLocale::c(), "ru_RU"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "ru_RU"},
        {QLocale(QLocale::German, QLocale::Germany), "ru_RU"},
        {QLocale(QLocale::Russian, QLocale::Russia), "ru_RU"},
        {QLocale(QLocale::Russian, QLocale::Ukraine), "ru_UA"},   // the system's Russian is kept as it is
    };
    // The system locale's name is streamed on failure, so a failing case can be told from the
    // others.
    for (const Case &c : cases) EXPECT_EQ(programLocale(c.system).name(), c.expected) << c.system.name().toStdString();
}

// Sets the program's locale for one test as the program does at start-up, and
// puts the former default back afterwards.
class DefaultLocale : public testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(former); }
    // Default-constructed, so it holds the default locale as it was before the test sets its own.
    QLocale former;
};

TEST_F(DefaultLocale, OnASystemWithTheCLocaleMoneyDatesAndMonthsAreWrittenTheRussianWay)
{
    QLocale::setDefault(programLocale(QLocale::c()));
    // Grouping is expected as a no-break space and the decimal separator as a comma: 2869.0 gives
    // "2", no-break space, "869,00".
    const QString group(QChar(0x00A0));
    EXPECT_EQ(ValueFormat(FieldKind::Number, "#,##0.00").text(2869.0), "2" + group + "869,00");
    EXPECT_EQ(ValueFormat(FieldKind::Date, "d mmmm yyyy").text(QDate(2026, 12, 14)), "14 декабря 2026");
    // The AMPM part of the format adds no suffix here, and the hour stays in 24-hour form.
    EXPECT_EQ(ValueFormat(FieldKind::DateTime, "dd.mm.yyyy hh:mm AMPM").text(QDateTime(QDate(2026, 12, 14), QTime(12, 19))),
              "14.12.2026 12:19");
}

// The Russian texts of Qt itself, for one test; they are gone with the translator.
class QtRussian : public testing::Test {
protected:
    void SetUp() override
    {
        texts = installQtRussian();
        // Skipped rather than failed where the translation files are absent.
        if (!texts) GTEST_SKIP() << "Qt's Russian translations are not installed (qt6-translations-l10n)";
    }
    std::unique_ptr<QTranslator> texts;
};

TEST_F(QtRussian, QuestionBoxesAndEditMenusSpeakRussian)
{
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Удалить фотографию?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Нет");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Отмена");

    QLineEdit edit(QStringLiteral("текст"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0);
    EXPECT_TRUE(items.contains("&Копировать")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("Выделить всё")) << items.join(", ").toStdString();
}

TEST(QtRussianMissing, LeavesQtsOwnTextsWhenNoFolderHasThem)
{
    QTemporaryDir empty;
    // An empty folder has no translations, so null comes back, nothing is installed and the box
    // keeps Qt's English texts.
    EXPECT_EQ(installQtRussian({empty.path()}), nullptr);
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Yes");
}

} // namespace
} // namespace tav
