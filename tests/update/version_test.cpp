/*
 * Checks ParseVersion, which reads up to four parts split at "." or else "," into 16-bit values,
 * and isNewerVersion, which compares two parsed versions.
 */
#include "version.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(ParseVersion, ReadsFourPartsRepeatingTheLastOfAShorterVersion) {
    struct Case {
        const char* text;
        std::optional<VersionParts> parts;
    };
    // A shorter version repeats its last part, and an empty one is all zeros. Empty parts are 0,
    // spaces and signs are allowed, and each part keeps its low 16 bits: -1 becomes 65535, 70000 −
    // 65536 = 4464, and 2147483647 ends in 0xFFFF, while 2147483648 no longer fits in 32 bits and
    // fails.
    const Case cases[] = {
        {"2025.4.21.181", VersionParts{2025, 4, 21, 181}},
        {"2025,4,21,181", VersionParts{2025, 4, 21, 181}},
        {"2025.04.21.181", VersionParts{2025, 4, 21, 181}},
        {"2025.5", VersionParts{2025, 5, 5, 5}},
        {"1.2", VersionParts{1, 2, 2, 2}},
        {".3", VersionParts{0, 3, 3, 3}},
        {"7", VersionParts{7, 7, 7, 7}},
        {"", VersionParts{0, 0, 0, 0}},
        {"1..3.4", VersionParts{1, 0, 3, 4}},
        {"1.2.3.4.5", VersionParts{1, 2, 3, 4}},
        {" 7 . 8 ", VersionParts{7, 8, 8, 8}},
        {"+5.-1", VersionParts{5, 65535, 65535, 65535}},
        {"70000.1.1.1", VersionParts{4464, 1, 1, 1}},        // the low 16 bits of 70000
        {"2147483647.0.0.0", VersionParts{65535, 0, 0, 0}},
        {"-2147483648.0.0.0", VersionParts{0, 0, 0, 0}},
        {"2147483648.0.0.0", std::nullopt},                  // beyond 32 bits
        {"2025.4.21.181b", std::nullopt},
        {"1,2.3", std::nullopt},                              // a "." is looked for first: "1,2" is one part
        {"v2025.4", std::nullopt},
        {"1.0x10", std::nullopt},
        {"-", std::nullopt},
        {"١.٢", std::nullopt},                                // digits of another script are no decimal digits
    };
    for (const Case& c : cases) EXPECT_EQ(ParseVersion(QString::fromUtf8(c.text)), c.parts) << c.text;
}

TEST(IsNewerVersion, ComparesTwoPackedSigned32BitHalves) {
    struct Case {
        const char* offered;
        const char* own;
        bool newer;
    };
    // As the cases show, year and month form one signed 32-bit half and decide first, with day and
    // build in the other half. 40000 × 65536 passes 2^31 − 1, so that year reads as negative and
    // is never newer, while a build up to 65535 stays inside the low bits of its half.
    const Case cases[] = {
        {"2025.4.21.182", "2025.4.21.181", true},
        {"2025.5", "2025.4.21.181", true},
        {"2025.4.21.181", "2025.4.21.181", false},
        {"2025.04.21.181", "2025.4.21.181", false},
        {"2025.4.21.180", "2025.4.21.181", false},
        {"2024.12.31.999", "2025.4.21.181", false},
        {"2025.4.22.1", "2025.4.21.181", true},
        {"2025.4.21.1", "2024.12.31.999", true},
        {"", "2025.4.21.181", false},                         // no version: 0.0.0.0
        {"40000.1.1.1", "2025.4.21.181", false},              // a year above 32767 packs negative
        {"2025.4.40000.1", "2025.4.21.181", false},           // and so does a day above 32767
        {"2025.4.21.65535", "2025.4.21.181", true},           // the build alone never turns the sign
    };
    for (const Case& c : cases) {
        const auto offered = ParseVersion(QString::fromUtf8(c.offered));
        const auto own = ParseVersion(QString::fromUtf8(c.own));
        // Every text here must parse, so a false result comes from the comparison alone.
        ASSERT_TRUE(offered && own) << c.offered << " / " << c.own;
        EXPECT_EQ(isNewerVersion(*offered, *own), c.newer) << c.offered << " against " << c.own;
    }
}
