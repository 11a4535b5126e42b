// The preview of a 10,000-person XLSX file against reading the file alone,
// measured in the same run in processor time (the machine may be busy with
// other work): the preview (header row, matching, every row read,
// planned against the stored persons) should take at most 1.5 times the read.
// The file is written by libxlsxwriter; the database is the demo cooperative.
#include "processorTime.h"
#include "database.h"
#include "importPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

using namespace tav;
using namespace tav::import;

namespace {

// The sheet holds this many person rows below the one title row.
constexpr int personCount = 10000;
constexpr int runs = 5;

// Every value is cycled from small tables or from the row index, so the file is the same on each
// run and its size depends only on personCount.
void writePersons(const QString& path) {
    const char* surnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Волков", "Зайцев"};
    const char* names[] = {"Иван", "Пётр", "Семён", "Алексей", "Олег", "Николай", "Сергей", "Андрей", "Павел"};
    const char* patronymics[] = {"Иванович", "Петрович", "Сергеевич", "Андреевич", "Олегович", "Павлович"};
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Члены");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    const char* titles[] = {"№ п/п", "ФИО", "Дата рождения", "Телефон", "Адрес", "Сумма взноса"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    for (int i = 0; i < personCount; ++i) {
        const auto row = lxw_row_t(i + 1);
        // The surname carries i / 8 once that is above zero, so the pair (i % 8, i / 8) makes
        // every name distinct: for i = 17 it is Петров2 Павел Павлович.
        const QString name = QStringLiteral("%1%2 %3 %4")
                                 .arg(QString::fromUtf8(surnames[i % 8]))
                                 .arg(i / 8 ? QString::number(i / 8) : QString())
                                 .arg(QString::fromUtf8(names[i % 9]), QString::fromUtf8(patronymics[i % 6]));
        worksheet_write_number(sheet, row, 0, 1000 + i, nullptr);
        worksheet_write_string(sheet, row, 1, name.toUtf8().constData(), nullptr);
        // Days stop at 28, so every generated day exists in every month; i = 17 gives year 1957,
        // month 6, day 18.
        lxw_datetime birth{1940 + i % 60, 1 + i % 12, 1 + i % 28, 0, 0, 0};
        worksheet_write_datetime(sheet, row, 2, &birth, dateFormat);
        worksheet_write_string(sheet, row, 3, QStringLiteral("8 916 %1").arg(1000000 + i).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 4, QStringLiteral("ул. Садовая, д. %1, кв. %2").arg(i % 200).arg(i % 90).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(sheet, row, 5, 1500.5 + i % 7, nullptr);
    }
    // The workbook is written out here; the reads below open the finished file.
    workbook_close(book);
}

// The sorted times' middle entry is returned: with five runs that is index 2, so up to two runs
// slowed by other load do not move the result.
double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = tav::bench::processorMs();
        work();
        times.push_back(tav::bench::processorMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[runs / 2];
}

} // namespace

// The exit code is the verdict: 0 when the preview's median is at most 1.5 times the read's, 1
// otherwise or when the demo database can't be made.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("persons.xlsx"));
    writePersons(file);
    const QString database = folder.filePath(QStringLiteral("tav.fdb"));
    // The database maker is expected beside this program.
    if (QProcess::execute(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tav-mkdb")),
                          {QStringLiteral("--demo"), database}) != 0) {
        std::fprintf(stderr, "tav-mkdb --demo failed\n");
        return 1;
    }
    Database db;
    db.open({.database = database});
    const ImportKind& persons = importKind(RecordKind::Persons);

    qsizetype planned = 0;
    // Both lambdas read the same file, so the difference is the header search, the column matching
    // and buildPreview.
    const double read = medianMs([&] { readWorkbook(file); });
    const double previewed = medianMs([&] {
        const Workbook book = readWorkbook(file);
        const Sheet& sheet = book.sheets.first();
        const Preview preview = buildPreview(db, persons, sheet, matchColumns(persons, sheet, findHeaderRow(persons, sheet)));
        // Only the last run's count survives; it feeds nothing but the printed line.
        planned = preview.count(Fate::New);
    });
    std::printf("%d persons, %lld new: read %.0f ms, previewed %.0f ms, ratio %.2f (at most 1.50)\n", personCount,
                qlonglong(planned), read, previewed, previewed / read);
    // For a read of 200 ms a preview of up to 300 ms passes.
    return previewed <= 1.5 * read ? 0 : 1;
}
