# The data grid widget and what it is made of (paths relative to src/records).
set(GRID_SOURCES
  grid/titles.h grid/titles.cpp
  grid/sortProxy.h grid/sortProxy.cpp
  grid/titleHeader.h grid/titleHeader.cpp
  grid/groupedHeader.h grid/groupedHeader.cpp
  grid/indicatorHeader.h grid/indicatorHeader.cpp
  grid/gridDelegate.h grid/gridDelegate.cpp
  grid/gridView.h grid/gridView.cpp
  grid/footerValues.h grid/footerValues.cpp
  grid/footerBar.h grid/footerBar.cpp
  grid/rowDetail.h grid/rowDetail.cpp
  grid/gridSearch.h grid/gridSearch.cpp
  grid/searchPanel.h grid/searchPanel.cpp
  grid/findDialog.h grid/findDialog.cpp
  grid/columnChooser.h grid/columnChooser.cpp
  grid/dataGrid.h grid/dataGrid.cpp grid/dataGridSearch.cpp grid/dataGridDetail.cpp
  grid/dataGridEditing.cpp)
