/*
 * Tests the help text built for a grid. fieldDescription turns a title, a picture name and the
 * columns into markdown with \r line ends. A caption is split at its first "|" into a group,
 * written once as a "+" line, and an item indented under it. documentGrid saves the grid's picture
 * into a help folder, builds the text from the grid's tooltip or name, and puts the text on the
 * clipboard. It throws Error when the folder is missing.
 */
#include "fieldDocumentation.h"

#include "error.h"
#include "personsFixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

using namespace tav;

namespace {

// The title line, a blank line, then an image link to the grid name with ".png", and another blank
// line.
const QString heading = "#Персоны\r\r![Персоны](gridPersons.png)\r\r";

struct Description {
    const char* what;
    QList<DocumentedColumn> columns;
    QString expectedItems;   // what follows the heading
};

// Required items are bold, the others italic. The hint follows " - " with its own leading space,
// so " по паспорту" gives two spaces. An ungrouped column does not close the group: in the fifth
// case "А|2" is indented again without repeating "+ *А*".
const Description descriptions[] = {
    {"no columns", {}, ""},
    {"a group, its required and plain items, then an ungrouped column",
     {{"Человек|Фамилия", " по паспорту", true}, {"Человек|Имя", "", false}, {"Примечание", " что угодно", false}},
     "+ *Человек*\r\t- **Фамилия** -  по паспорту\r\t- *Имя* - \r- *Примечание* -  что угодно\r"},
    {"a group left and taken up again gets its line again",
     {{"А|1", "", false}, {"А|2", "", false}, {"Б|3", "", false}, {"А|4", "", false}},
     "+ *А*\r\t- *1* - \r\t- *2* - \r+ *Б*\r\t- *3* - \r+ *А*\r\t- *4* - \r"},
    {"ungrouped columns are never indented, before or after a group",
     {{"Код", "", false}, {"А|1", "", false}, {"Код2", "", false}},
     "- *Код* - \r+ *А*\r\t- *1* - \r- *Код2* - \r"},
    {"an ungrouped column between columns of one group does not repeat its line",
     {{"А|1", "", false}, {"Код", "", false}, {"А|2", "", false}},
     "+ *А*\r\t- *1* - \r- *Код* - \r\t- *2* - \r"},
    {"a second bar stays in the name", {{"Паспорт|выдан|кем", "", false}}, "+ *Паспорт*\r\t- *выдан|кем* - \r"},
};

class FieldDescriptionTest : public ::testing::TestWithParam<Description> {};

TEST_P(FieldDescriptionTest, BuildsTheMarkdown) {
    const Description& d = GetParam();
    EXPECT_EQ(fieldDescription("gridPersons", "Персоны", d.columns).toStdString(), (heading + d.expectedItems).toStdString())
        << d.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldDescriptionTest, ::testing::ValuesIn(descriptions));

struct DocumentGridTest : test::PersonsFixture {
    QTemporaryDir root;
    QString help = root.filePath("help");
    std::unique_ptr<test::TableGrid> grid;

    void SetUp() override {
        PersonsFixture::SetUp();
        QDir(root.path()).mkdir("help");
        persons.field("I").label = "Человек|Имя";
        grid = std::make_unique<test::TableGrid>(persons);
        grid->add("F", "Человек|Фамилия").hint = " по паспорту";
        grid->add("I").visible = false;   // hidden columns are described too
        grid->add("PHONE", "Телефон");
    }
};

TEST_F(DocumentGridTest, WritesThePictureAndPutsTheTextOnTheClipboard) {
    const QString text = documentGrid(*grid, help);

    // A grid without a hint is described by its name, and keeps it as its hint.
    EXPECT_EQ(grid->view.toolTip(), "gridPersons");
    EXPECT_EQ(text.toStdString(), "#gridPersons\r\r![gridPersons](gridPersons.png)\r\r"
                                  "+ *Человек*\r\t- **Фамилия** -  по паспорту\r\t- *Имя* - \r- *Телефон* - \r");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    const QImage picture(QDir(help).filePath("gridPersons.png"));
    // The saved picture has the size of the view.
    EXPECT_EQ(picture.size(), grid->view.size());
}

TEST_F(DocumentGridTest, ASecondRunReplacesPictureAndText) {
    // The picture is named after the grid's object name, so the second run overwrites
    // gridPersons.png. The heading now uses the new tooltip, and the picture has the new 300×150
    // size.
    documentGrid(*grid, help);
    grid->view.setToolTip("Список персон");
    grid->view.resize(300, 150);
    const QString text = documentGrid(*grid, help);
    EXPECT_TRUE(text.startsWith("#Список персон\r"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(QImage(QDir(help).filePath("gridPersons.png")).size(), QSize(300, 150));
}

TEST_F(DocumentGridTest, AMissingFolderFailsAndLeavesTheClipboard) {
    QGuiApplication::clipboard()->setText("прежний текст");
    // The Error comes before the clipboard is touched.
    EXPECT_THROW(documentGrid(*grid, root.filePath("nowhere")), Error);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "прежний текст");
}

} // namespace
