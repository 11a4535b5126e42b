/*
 * Checks readVersionFile and readVersionFileBytes, which return the texts of the version and setup
 * elements directly under a root of any name, or nothing when the text is not well-formed XML.
 */
#include "loopbackHttpServer.h"
#include "versionFile.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(ReadVersionFile, ReadsTheTwoChildrenOfAnyRoot) {
    struct Case {
        const char* text;
        std::optional<std::pair<QString, QString>> read;
    };
    // Element texts are trimmed, comments inside them are dropped and references are resolved; a
    // repeated version keeps the first, and a missing element reads as empty. An empty,
    // unbalanced, doubly rooted or undefined-entity text yields nothing, while a well-formed HTML
    // page yields two empty strings.
    const Case cases[] = {
        {"<tav><version>2025.4.21.182</version><setup>tav-setup.run</setup></tav>",
         std::pair{"2025.4.21.182", "tav-setup.run"}},
        {"<?xml version=\"1.0\"?>\n<update>\n  <setup>a.run</setup>\n  <version>\n    1.2\n  </version>\n</update>\n",
         std::pair{"1.2", "a.run"}},
        {"<tav><setup>a.run</setup></tav>", std::pair{"", "a.run"}},
        {"<tav><version>1.2</version></tav>", std::pair{"1.2", ""}},
        {"<tav/>", std::pair{"", ""}},
        {"<tav><version>1</version><version>2</version></tav>", std::pair{"1", ""}},
        {"<tav><info><version>9.9</version></info></tav>", std::pair{"", ""}},   // only the root's children count
        {"<version>9.9</version>", std::pair{"", ""}},                             // the root itself is not one
        {"<tav><version>1.<!-- build -->2</version></tav>", std::pair{"1.2", ""}},
        {"<tav><version>2&#46;0</version><setup>a&amp;b.run</setup></tav>", std::pair{"2.0", "a&b.run"}},
        {"<!DOCTYPE html><html><head><title>Not Found</title></head><body/></html>", std::pair{"", ""}},
        {"", std::nullopt},
        {"not xml", std::nullopt},
        {"<tav><version>1.2</tav>", std::nullopt},
        {"<tav><version>1.2</version></tav><tav/>", std::nullopt},
        {"<tav><version>1.2</version>", std::nullopt},
        {"<tav><version>&undefined;</version></tav>", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<VersionFile> file = readVersionFile(QString::fromUtf8(c.text));
        ASSERT_EQ(file.has_value(), c.read.has_value()) << c.text;
        // A file that could not be read has no fields to compare.
        if (!file) continue;
        EXPECT_EQ(file->version, c.read->first) << c.text;
        EXPECT_EQ(file->setup, c.read->second) << c.text;
    }
}

TEST(ReadVersionFile, AServersNotFoundPageIsNoVersionFile) {
    // The bytes the loopback server serves as its not-found page read as no version file at all.
    EXPECT_FALSE(readVersionFileBytes(test::LoopbackHttpServer::notFoundPage()));
}

TEST(ReadVersionFile, BytesAreWindows1251WhateverTheDocumentDeclares) {
    // "установка.run" in Windows-1251, in a document that claims UTF-8.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?><tav><version>1.2</version>"
                             "<setup>\xF3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0.run</setup></tav>";
    // Comparing against the Cyrillic literal shows that the declared UTF-8 was ignored.
    const std::optional<VersionFile> file = readVersionFileBytes(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->setup, QStringLiteral("установка.run"));
}
