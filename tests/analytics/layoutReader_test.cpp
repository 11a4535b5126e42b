// Layouts that the reader must give back as they were after a save: what a
// slice holds survives load, save and load again, and the second save is the
// first one byte for byte.
#include "sliceLayout.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tav::analytics;

namespace tav::analytics {
// A slice in failure messages: its layout text.
void PrintTo(const Slice& slice, std::ostream* out) { *out << saveLayout(slice).toStdString(); }
} // namespace tav::analytics

namespace {

// A collapsed member with a label long enough to move the XML reader's buffer on.
Slice longLabels() {
    Slice s;
    s.rows = {{"Адрес"}};
    s.columns = {{"Вид"}};
    s.collapsedRows = {{QString(300, u'ж')}, {"Взносы"}};
    s.collapsedColumns = {{"Свет"}};
    return s;
}

Slice measuresOnRowsAlone() {
    Slice s;
    s.rows = {{"Вид"}};
    s.measuresOnRows = true;
    return s;
}

Slice carriageReturns() {
    Slice s;
    s.rows = {{"Вид"}};
    s.excluded["Вид"] = {"строка\rвторая", "\r", "конец\r\n"};
    s.collapsedRows = {{"a\rb"}};
    return s;
}

} // namespace

TEST(LayoutReader, SlicesComeBackAsTheyWereSaved) {
    for (const Slice& slice : {longLabels(), measuresOnRowsAlone(), carriageReturns()}) {
        const QString saved = saveLayout(slice);
        const Slice loaded = readLayout(saved);
        EXPECT_EQ(loaded, slice) << saved.toStdString();
        EXPECT_EQ(saveLayout(loaded), saved);
    }
}

// Texts written by hand or by an older program: what they mean is read, and
// reading the saved text again gives the same slice.
TEST(LayoutReader, HandWrittenLayoutsReadTheSameAfterASave) {
    struct Case {
        const char* text;
        Slice expected;
    };
    Slice measuresOnRows;
    measuresOnRows.measuresOnRows = true;
    Slice dated;
    dated.rows = {{"Дата"}};
    const Case cases[] = {
        {"<crossTableLayout version=\"1\"><filter field=\"Вид\"/></crossTableLayout>", Slice()},
        {"<crossTableLayout version=\"1\"><measures on=\"rows\"/></crossTableLayout>", measuresOnRows},
        {"<crossTableLayout version=\"1\"><rows><dimension field=\"Дата\" parts=\" \"/></rows></crossTableLayout>",
         dated},
    };
    for (const Case& c : cases) {
        const Slice loaded = readLayout(QString::fromUtf8(c.text));
        EXPECT_EQ(loaded, c.expected) << c.text;
        EXPECT_EQ(readLayout(saveLayout(loaded)), loaded) << c.text;
    }
}
