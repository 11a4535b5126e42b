// The settings file reader's kept fuzzing corpus, replayed in every build.
#include "fuzzCorpus.h"
#include "fuzzProperties.h"

TEST(FuzzCorpus, SettingsFileReaderKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/iniDocument"), tav::fuzz::iniDocumentHolds);
}
