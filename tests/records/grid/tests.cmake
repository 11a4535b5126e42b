# Tests of the data grid (paths relative to tests/records).
set(GRID_TESTS
  grid/gridFixture.h
  grid/titles_test.cpp
  grid/groupedTitles_test.cpp
  grid/sorting_test.cpp
  grid/footer_test.cpp
  grid/currentRow_test.cpp
  grid/columns_test.cpp
  grid/rowDetail_test.cpp
  grid/cellParams_test.cpp)
