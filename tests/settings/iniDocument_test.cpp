/*
 * Tests IniDocument: parsing hand-edited text, writing in a fixed layout, case-insensitive names,
 * replacing and removing sections, and round trips of awkward names and values. Each round trip
 * checks that the reparsed document matches and that writing it again gives the same bytes.
 */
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

    // Values of the unnamed section come first with no header. Each named section follows after a
    // blank line, and every line ends in a bare line feed.
    EXPECT_EQ(QString::fromUtf8(document.toUtf8()),
              QStringLiteral("Персоны=1\n"
                             "\n[Сетки]\nПлоские=0\n"
                             "\n[TfrmBoxDBGridEh6]\nDBGridEh6.ФИО=2,120,0,1,0,7,0,0,1\n"));
}

TEST(IniDocument, ReadsAHandEditedFile)
{
    // The file opens with a UTF-8 byte-order mark and uses CRLF line ends; both are expected to be
    // dropped.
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

    // Blanks around names, values and bracketed section names are trimmed. A value runs from the
    // first '=' to the end of the line, keeping later '=' signs and quotes.
    EXPECT_EQ(document.value({}, QStringLiteral("Боксы")), QStringLiteral("1"));
    EXPECT_EQ(document.value(QStringLiteral("1С"), QStringLiteral("База")),
              QStringLiteral("File=\"/srv/1c\";Usr=admin"));
    // Of two lines with the same name, the later value is kept.
    EXPECT_EQ(document.value(QStringLiteral("Окна"), QStringLiteral("Модуль")), QStringLiteral("1"));
    // [1с] names the same section as [ 1С ] because names ignore case, so Пусто joins it; an empty
    // value reads as an empty string, not as missing.
    EXPECT_EQ(document.value(QStringLiteral("1С"), QStringLiteral("Пусто")), QString());
    EXPECT_EQ(document.sectionNames(), (QStringList{QString(), QStringLiteral("1С"), QStringLiteral("Окна")}));
    // Only База and Пусто are listed: the line without '=' and the line with an empty name add
    // nothing.
    EXPECT_EQ(document.valueNames(QStringLiteral("1С")),
              (QStringList{QStringLiteral("База"), QStringLiteral("Пусто")}));
    EXPECT_FALSE(document.value({}, QStringLiteral("line without a value")));
}

// Only the first three bytes of a file can be its byte-order mark.
TEST(IniDocument, AByteOrderMarkOnlyStartsTheFile)
{
    // The second mark at the start and the one after the first line end stay part of the names,
    // and both survive a write and reparse.
    const IniDocument document = IniDocument::parse("\xEF\xBB\xBF\xEF\xBB\xBF" "a=1\n\xEF\xBB\xBF" "b=2\n");
    EXPECT_EQ(document.valueNames({}), (QStringList{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb")}));
    EXPECT_EQ(IniDocument::parse(document.toUtf8()).valueNames({}), document.valueNames({}));
}

TEST(IniDocument, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    // The second call matches the first section and name despite the different case; the value is
    // replaced but the first spelling is kept.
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

    // Replacing matches the section regardless of case, drops every old value including g.Gone,
    // and takes the new values in the order given.
    document.replaceSection(QStringLiteral("grid"), {{QStringLiteral("g.B"), QStringLiteral("b")},
                                                     {QStringLiteral("g.A"), QStringLiteral("a2")}});
    EXPECT_EQ(document.valueNames(QStringLiteral("Grid")),
              (QStringList{QStringLiteral("g.B"), QStringLiteral("g.A")}));
    EXPECT_EQ(document.value(QStringLiteral("Grid"), QStringLiteral("g.A")), QStringLiteral("a2"));

    document.removeSection(QStringLiteral("Other"));
    EXPECT_FALSE(document.sectionNames().contains(QStringLiteral("Other")));
    // The unnamed section can be removed too, leaving it with no values, while other sections
    // stay.
    document.removeSection(QString());
    EXPECT_TRUE(document.valueNames(QString()).isEmpty());
    EXPECT_EQ(document.value(QStringLiteral("Grid"), QStringLiteral("g.B")), QStringLiteral("b"));
}

// Every section name, value name and value reads back as it was written, beside an
// ordinary value of the same section that must not be disturbed.
TEST(IniDocument, AnyTextReadsBackAsItWasWritten)
{
    struct Case {
        const char *what;
        QString section, name, value;
    };
    const QString S = QStringLiteral("Сетки"), N = QStringLiteral("Плоские"), V = QStringLiteral("1");
    const Case cases[] = {
        {"line break in a value", S, N, QStringLiteral("первая\nвторая")},
        {"carriage return and line feed in a value", S, N, QStringLiteral("a\r\nb\r")},
        {"blanks around a value", S, N, QStringLiteral("  отступ и хвост  ")},
        {"a value of blanks only", S, N, QStringLiteral("   ")},
        {"a tab and a no-break space leading a value", S, N, QStringLiteral("\t\u00A0x")},
        {"a value in quotes", S, N, QStringLiteral("\"в кавычках\"")},
        {"a quoted value with a backslash", S, N, QStringLiteral("\"C:\\new\\\"")},
        {"a value that looks like a section", S, N, QStringLiteral("[Сетки]")},
        {"equals sign in a name", S, QStringLiteral("a=b"), V},
        {"a name opening with a bracket", S, QStringLiteral("[Сетки]"), V},
        {"a name opening with a bracket, the value closing one", S, QStringLiteral("[a"), QStringLiteral("b]")},
        {"a name opening with a semicolon", S, QStringLiteral(";точка с запятой"), V},
        {"a name opening with a hash", S, QStringLiteral("#решётка"), V},
        {"blanks around a name", S, QStringLiteral(" Плоские "), V},
        {"line break in a name", S, QStringLiteral("две\nстроки"), V},
        {"a name in quotes", S, QStringLiteral("\"имя\""), V},
        {"line break in a section name", QStringLiteral("раз\nдва"), N, V},
        {"blanks around a section name", QStringLiteral(" Сетки "), N, V},
        {"brackets in a section name", QStringLiteral("[x]"), N, V},
        {"equals sign in a section name", QStringLiteral("a=b"), N, V},
        {"a section name in quotes", QStringLiteral("\"S\""), N, V},
        {"an unnamed-section value with a break", QString(), N, QStringLiteral("x\ny")},
        {"a byte-order mark leading the file's first name", QString(), QStringLiteral("\uFEFFимя"), V},
        {"a byte-order mark leading a section name", QStringLiteral("\uFEFFS"), N, V},
        {"a byte-order mark as a value", S, N, QStringLiteral("\uFEFF")},
    };
    // Each case also writes an ordinary value after the tricky one, so a misread line break or
    // quote that swallowed the next line shows up as a lost or changed neighbour.
    for (const Case &c : cases) {
        IniDocument document;
        document.setValue(c.section, c.name, c.value);
        document.setValue(c.section, QStringLiteral("after"), QStringLiteral("2"));
        const QByteArray written = document.toUtf8();
        const IniDocument reread = IniDocument::parse(written);
        const std::string context = std::string(c.what) + "\n" + written.toStdString();
        EXPECT_EQ(reread.sectionNames(), document.sectionNames()) << context;
        EXPECT_EQ(reread.valueNames(c.section), (QStringList{c.name, QStringLiteral("after")})) << context;
        EXPECT_EQ(reread.value(c.section, c.name), c.value) << context;
        EXPECT_EQ(reread.value(c.section, QStringLiteral("after")), QStringLiteral("2")) << context;
        // Writing the reparsed document must give the same bytes, so any quoting the writer adds
        // must read back to the same form.
        EXPECT_EQ(reread.toUtf8(), written) << context;
    }
}

// Texts that read back as they are written keep their plain form, backslashes and
// quotes inside them included, so files written earlier and by hand read as before.
TEST(IniDocument, PlainTextsStayPlain)
{
    // Neither value needs quoting, so both are written verbatim, backslashes and quotes included.
    IniDocument document;
    document.setValue(QStringLiteral("1С"), QStringLiteral("База"), QStringLiteral("File=\"C:\\new\\base\";"));
    document.setValue(QStringLiteral("1С"), QStringLiteral("Путь"), QStringLiteral("\\\\srv\\tav \"копия\""));
    EXPECT_EQ(QString::fromUtf8(document.toUtf8()),
              QStringLiteral("[1С]\nБаза=File=\"C:\\new\\base\";\nПуть=\\\\srv\\tav \"копия\"\n"));
    // Hand-written quotes that do not form a complete quoted value are kept as literal text: an
    // unclosed quote, two quoted parts, an unknown escape, and a quote opening a name.
    const IniDocument handWritten = IniDocument::parse("[S]\n"
                                                       "a=\"unclosed\n"
                                                       "b=\"two\" \"parts\"\n"
                                                       "c=\"bad \\q escape\"\n"
                                                       "\"d=1\n");
    EXPECT_EQ(handWritten.value(QStringLiteral("S"), QStringLiteral("a")), QStringLiteral("\"unclosed"));
    EXPECT_EQ(handWritten.value(QStringLiteral("S"), QStringLiteral("b")), QStringLiteral("\"two\" \"parts\""));
    EXPECT_EQ(handWritten.value(QStringLiteral("S"), QStringLiteral("c")), QStringLiteral("\"bad \\q escape\""));
    EXPECT_EQ(handWritten.value(QStringLiteral("S"), QStringLiteral("\"d")), QStringLiteral("1"));
}

} // namespace
} // namespace tav
