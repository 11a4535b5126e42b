// The template reader's and the report language's kept fuzzing corpus, replayed in every build.
#include "fuzzCorpus.h"
#include "fuzzProperties.h"

TEST(FuzzCorpus, TemplateReaderKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/templateXml"), tav::fuzz::templateXmlHolds);
}

TEST(FuzzCorpus, ReportLanguageKeepsItsProperties) {
    tav::test::replayCorpus(QStringLiteral(TAV_FUZZ_CORPUS "/expression"), tav::fuzz::expressionHolds);
}
