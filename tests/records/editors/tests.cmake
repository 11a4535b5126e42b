# Tests of the cell editors, the record and field editor dialogs and the field
# documentation (paths relative to tests/records).
set(EDITOR_TESTS
  editors/personsFixture.h
  editors/placeUnderEditor_test.cpp
  editors/fieldDocumentation_test.cpp
  editors/fieldEditors_test.cpp
  editors/fieldDelegate_test.cpp
  editors/lookupNamesakes_test.cpp
  editors/recordEditor_test.cpp
  editors/fieldEditor_test.cpp
  editors/dataGridAccess_test.cpp)
