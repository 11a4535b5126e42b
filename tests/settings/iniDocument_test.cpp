#include "iniDocument.h"
#include "qtPrinting.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(IniDocument, WritesNamesAndValuesReadably)
{
    IniDocument document;
    document.setValue(QString(), QStringLiteral("Персоны"), QStringLiteral("1"));
    document.setValue(QStringLiteral("Сетки"), QStringLiteral("Плоские"), QStringLiteral("0"));
    document.setValue(QStringLiteral("TfrmBoxDBGridEh6"), QStringLiteral("DBGridEh6.ФИО"),
                      QStringLiteral("2,120,0,1,0,7,0,0,1"));

    EXPECT_EQ(QString::fromUtf8(document.toUtf8()),
              QStringLiteral("Персоны=1\n"
                             "\n[Сетки]\nПлоские=0\n"
                             "\n[TfrmBoxDBGridEh6]\nDBGridEh6.ФИО=2,120,0,1,0,7,0,0,1\n"));
}

TEST(IniDocument, ReadsAHandEditedFile)
{
    const IniDocument document = IniDocument::parse(
        "\xEF\xBB\xBF"
        "Боксы = 1\r\n"
        "; a comment\r\n"
        "# another = comment\r\n"
        "  [ 1С ]  \r\n"
        "База=File=\"/srv/1c\";Usr=admin\r\n"
        "line without a value\r\n"
        "=orphan value\r\n"
        "[Окна]\r\n"
        "Модуль=0\r\n"
        "Модуль=1\r\n"
        "[1с]\r\n"
        "Пусто=\r\n");

    EXPECT_EQ(document.value({}, QStringLiteral("Боксы")), QStringLiteral("1"));
    EXPECT_EQ(document.value(QStringLiteral("1С"), QStringLiteral("База")),
              QStringLiteral("File=\"/srv/1c\";Usr=admin"));
    EXPECT_EQ(document.value(QStringLiteral("Окна"), QStringLiteral("Модуль")), QStringLiteral("1"));
    EXPECT_EQ(document.value(QStringLiteral("1С"), QStringLiteral("Пусто")), QString());
    EXPECT_EQ(document.sectionNames(), (QStringList{QString(), QStringLiteral("1С"), QStringLiteral("Окна")}));
    EXPECT_EQ(document.valueNames(QStringLiteral("1С")),
              (QStringList{QStringLiteral("База"), QStringLiteral("Пусто")}));
    EXPECT_FALSE(document.value({}, QStringLiteral("line without a value")));
}

TEST(IniDocument, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    IniDocument document;
    document.setValue(QStringLiteral("Сетки"), QStringLiteral("Плоские"), QStringLiteral("1"));
    document.setValue(QStringLiteral("СЕТКИ"), QStringLiteral("плоские"), QStringLiteral("0"));

    EXPECT_EQ(document.value(QStringLiteral("сетки"), QStringLiteral("ПЛОСКИЕ")), QStringLiteral("0"));
    EXPECT_EQ(QString::fromUtf8(document.toUtf8()), QStringLiteral("[Сетки]\nПлоские=0\n"));
}

TEST(IniDocument, RemovingAndReplacingSections)
{
    IniDocument document;
    document.setValue({}, QStringLiteral("Персоны"), QStringLiteral("1"));
    document.setValue(QStringLiteral("Grid"), QStringLiteral("g.A"), QStringLiteral("a"));
    document.setValue(QStringLiteral("Grid"), QStringLiteral("g.Gone"), QStringLiteral("x"));
    document.setValue(QStringLiteral("Other"), QStringLiteral("v"), QStringLiteral("1"));

    document.replaceSection(QStringLiteral("grid"), {{QStringLiteral("g.B"), QStringLiteral("b")},
                                                     {QStringLiteral("g.A"), QStringLiteral("a2")}});
    EXPECT_EQ(document.valueNames(QStringLiteral("Grid")),
              (QStringList{QStringLiteral("g.B"), QStringLiteral("g.A")}));
    EXPECT_EQ(document.value(QStringLiteral("Grid"), QStringLiteral("g.A")), QStringLiteral("a2"));

    document.removeSection(QStringLiteral("Other"));
    EXPECT_FALSE(document.sectionNames().contains(QStringLiteral("Other")));
    document.removeSection(QString());
    EXPECT_TRUE(document.valueNames(QString()).isEmpty());
    EXPECT_EQ(document.value(QStringLiteral("Grid"), QStringLiteral("g.B")), QStringLiteral("b"));
}

TEST(IniDocument, TextThatCannotBeWrittenAsItIsReadsBackOnOneLine)
{
    IniDocument document;
    document.setValue(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("first\nsecond"));

    const IniDocument reread = IniDocument::parse(document.toUtf8());
    EXPECT_EQ(reread.valueNames(QStringLiteral("S")), QStringList{QStringLiteral("a b")});
    EXPECT_EQ(reread.value(QStringLiteral("S"), QStringLiteral("a b")), QStringLiteral("first second"));
}

} // namespace
} // namespace tav
