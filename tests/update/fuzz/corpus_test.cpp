// Runs the fuzzers' kept corpus (seeds and the inputs the fuzzing found worth
// keeping) through the same properties, in every build.
#include "fuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void runCorpus(const QString& name, bool (*holds)(const std::uint8_t*, std::size_t)) {
    const QDir corpus(QStringLiteral(TAV_FUZZ_CORPUS "/") + name);
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    for (const QString& file : files) {
        QFile input(corpus.filePath(file));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        EXPECT_TRUE(holds(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())))
            << file.toStdString();
    }
}

} // namespace

TEST(FuzzCorpus, ParseVersionKeepsItsProperties) {
    runCorpus(QStringLiteral("parseVersion"), tav::fuzz::parseVersionHolds);
}

TEST(FuzzCorpus, VersionFileReaderKeepsItsProperties) {
    runCorpus(QStringLiteral("versionFile"), tav::fuzz::versionFileHolds);
}
