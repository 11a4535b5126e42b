// The PDF writer read back by poppler's tools: pdftotext gives the Russian
// texts back where the page painter puts them, pdffonts shows every font
// embedded as a subset with its Unicode map, and pdftoppm's picture of the
// page has its ink where the preview's painting has it.
#include "pagePainter.h"
#include "reportExport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav::report {
namespace {

PageItem text(const QRectF& rect, const QString& s, HAlign h = HAlign::Left, bool wordWrap = false) {
    PageItem item;
    item.rect = rect;
    item.text = s;
    item.font.family = QStringLiteral("Arial");
    item.font.size = 10;
    item.halign = h;
    item.wordWrap = wordWrap;
    return item;
}

const QString wrapped = QStringLiteral("Оплата членских взносов за второе полугодие две тысячи двадцать шестого года");

// A receipt-like page: a framed and filled bold title, a name, a right-aligned
// sum over a line, a word-wrapped text, a picture, a rule and a text too long
// for its object.
PreparedReport receipt() {
    PreparedPage page;
    page.size = QSizeF(100, 70);
    PageItem title = text(QRectF(10, 5, 80, 8), QStringLiteral("Квитанция № 17"), HAlign::Center);
    title.font.bold = true;
    title.font.size = 12;
    title.valign = VAlign::Center;
    title.frame.sides = FrameAll;
    title.fill = QColor(225, 225, 225);
    PageItem amount = text(QRectF(60, 15, 30, 5), QStringLiteral("1 500,50"), HAlign::Right);
    amount.value = 1500.5;
    amount.format = QStringLiteral("#,##0.00");
    amount.frame.sides = FrameBottom;
    PageItem picture;
    picture.kind = PageItem::Kind::Picture;
    picture.rect = QRectF(65, 25, 25, 20);   // the 2:1 picture fits as 25 × 12.5 mm, 28.75 mm down
    picture.picture = QImage(40, 20, QImage::Format_RGB32);
    picture.picture.fill(QColor(220, 0, 0));
    PageItem rule;
    rule.kind = PageItem::Kind::Line;
    rule.rect = QRectF(10, 47, 80, 0);
    rule.lineWidth = 0.5;
    page.items = {title,
                  text(QRectF(10, 15, 50, 5), QStringLiteral("Иванов Пётр Сергеевич")),
                  amount,
                  text(QRectF(10, 22, 50, 20), wrapped, HAlign::Left, true),
                  picture,
                  rule,
                  text(QRectF(10, 52, 20, 5), QStringLiteral("серебристый металлик с перламутром"))};
    PreparedReport report;
    report.title = QStringLiteral("Квитанция");
    report.pages = {page};
    return report;
}

QString run(const QString& program, const QStringList& arguments) {
    EXPECT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << "poppler-utils: " << program.toStdString();
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("квитанция.pdf"));
        exportReport(receipt(), file);
    }
    QTemporaryDir dir;
    QString file;
};

struct Word {
    QString text;
    QRectF box;   // points
};

QList<Word> words(const QString& file) {
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> found;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        found.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    return found;
}

constexpr double pointsPerMm = 72 / 25.4;

TEST_F(PdfExport, TextsReadBackInOrderAndWhereThePainterPutsThem) {
    const QString plain = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    // The left column top to bottom; the sum stands in a column of its own.
    EXPECT_TRUE(plain.contains(QStringLiteral("1 500,50"))) << plain.toStdString();
    const QStringList inOrder{QStringLiteral("Квитанция № 17"), QStringLiteral("Иванов Пётр Сергеевич"), wrapped};
    qsizetype at = 0;
    for (const QString& s : inOrder) {
        const qsizetype next = plain.indexOf(s, at);
        ASSERT_GE(next, at) << s.toStdString() << " in " << plain.toStdString();
        at = next + s.size();
    }

    const QList<Word> all = words(file);
    const auto sum = std::find_if(all.begin(), all.end(), [](const Word& w) { return w.text == QStringLiteral("500,50"); });
    ASSERT_NE(sum, all.end());
    EXPECT_NEAR(sum->box.right(), (90 - 0.5) * pointsPerMm, 0.5) << "the sum ends at its object's right edge less the margin";

    QSet<int> lines;
    for (const QString& w : wrapped.split(u' ')) {
        const auto found = std::find_if(all.begin(), all.end(), [&](const Word& x) { return x.text == w; });
        ASSERT_NE(found, all.end()) << w.toStdString();
        EXPECT_LE(found->box.right(), (60 - 0.5) * pointsPerMm + 0.5) << w.toStdString() << " stays inside its box";
        EXPECT_GE(found->box.left(), 10 * pointsPerMm);
        lines.insert(qRound(found->box.top()));
    }
    EXPECT_GE(lines.size(), 3) << "the long text is broken into lines";
}

TEST_F(PdfExport, FontsAreEmbeddedSubsetsWithUnicodeMaps) {
    const QStringList rows = run(QStringLiteral("pdffonts"), {file}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QSet<QString> faces;
    for (const QString& row : rows) {
        const QStringList columns = row.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << row.toStdString();
        faces.insert(columns[0].section(u'+', 1));   // the subset's name after its tag
        // emb, sub and uni stand before the object's number and generation.
        EXPECT_EQ(columns.mid(columns.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << row.toStdString();
    }
    EXPECT_EQ(faces, QSet<QString>({"LiberationSans", "LiberationSans-Bold"})) << "Arial is laid out and written as its twin";
}

// Where the dark pixels of a region lie, in pixels of the picture.
QRect ink(const QImage& image, const QRectF& mm, double k) {
    QRect found;
    const QRect region = QRectF(mm.topLeft() * k, mm.bottomRight() * k).toRect().intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 100) found |= QRect(x, y, 1, 1);
    return found;
}

TEST_F(PdfExport, LooksLikeThePreview) {
    const int dpi = 150;
    const double k = dpi / 25.4;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
    const QImage pdf(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(pdf.isNull());
    QImage preview(pdf.size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter painter(&preview);
    paintPage(painter, receipt().pages.first(), k);
    painter.end();

    // Texts, frames and the rule: the ink of each object's region matches within half a millimetre.
    for (const QRectF& region : {QRectF(9, 4, 82, 10), QRectF(10, 15, 50, 5), QRectF(60, 15, 31, 6), QRectF(10, 22, 50, 20),
                                 QRectF(9, 46, 82, 2), QRectF(10, 52, 20, 5)}) {
        const QRect expected = ink(preview, region, k);
        const QRect got = ink(pdf, region, k);
        ASSERT_FALSE(expected.isEmpty());
        const int near = qRound(0.5 * k);
        EXPECT_LE(std::abs(got.left() - expected.left()), near) << region.x() << "," << region.y();
        EXPECT_LE(std::abs(got.right() - expected.right()), near) << region.x() << "," << region.y();
        EXPECT_LE(std::abs(got.top() - expected.top()), near) << region.x() << "," << region.y();
        EXPECT_LE(std::abs(got.bottom() - expected.bottom()), near) << region.x() << "," << region.y();
    }
    // The title's grey fill lies under its text.
    EXPECT_EQ(pdf.pixelColor((QPointF(12, 6) * k).toPoint()), QColor(225, 225, 225));
    // The picture keeps its proportions, centred in its object.
    EXPECT_EQ(pdf.pixelColor((QPointF(77.5, 35) * k).toPoint()), QColor(220, 0, 0));
    EXPECT_EQ(pdf.pixelColor((QPointF(77.5, 27.5) * k).toPoint()), QColor(Qt::white));
    // The long text is cut at its object's edge.
    EXPECT_TRUE(ink(pdf, QRectF(30.5, 52, 30, 5), k).isEmpty());
}

} // namespace
} // namespace tav::report
