#pragma once
// Runs a fuzzer's kept corpus (seeds and the inputs the fuzzing found worth
// keeping) through its property in every build of the tests.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace tav::test {

inline void replayCorpus(const QString& folder, bool (*holds)(const std::uint8_t*, std::size_t)) {
    const QDir corpus(folder);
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

} // namespace tav::test
