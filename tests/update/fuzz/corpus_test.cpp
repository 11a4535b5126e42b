// The update parsers' kept fuzzing corpus, replayed in every build.
#include "fuzzCorpus.h"
#include "fuzzProperties.h"

TEST(FuzzCorpus, ParseVersionKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/parseVersion"), tav::fuzz::parseVersionHolds);
}

TEST(FuzzCorpus, VersionFileReaderKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/versionFile"), tav::fuzz::versionFileHolds);
}
