/*
 * Checks that initialising the process settings opens the store named after the given executable
 * under the user's configuration folder and creates its file, and that a second initialisation
 * with another executable keeps the store already open.
 */
#include "programSettings.h"
#include "qtPrinting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tav {
namespace {

// The test program points XDG_CONFIG_HOME at a temporary folder.
TEST(ProgramSettings, InitialisationOpensTheStoreOfThisExecutableOnce)
{
    const QString expected = QDir(userConfigFolder()).filePath(QStringLiteral("Veltov/tav-copy.ini"));
    ASSERT_FALSE(QFile::exists(expected));

    initialiseProcessSettings(QStringLiteral("/opt/tav/bin/tav-copy"));
    ASSERT_TRUE(settingsOpen());
    EXPECT_EQ(settings().filePath(), expected);
    EXPECT_TRUE(QFile::exists(expected));

    initialiseProcessSettings(QStringLiteral("/opt/tav/bin/tav"));
    EXPECT_EQ(settings().filePath(), expected) << "an open store is kept";
}

} // namespace
} // namespace tav
