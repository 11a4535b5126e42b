// The layout reader's kept fuzzing corpus, replayed in every build.
#include "fuzzCorpus.h"
#include "fuzzProperties.h"

TEST(FuzzCorpus, LayoutReaderKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/sliceLayout"), tav::fuzz::sliceLayoutHolds);
}
