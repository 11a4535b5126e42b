# The photo window, the photo column's commands and the map command.
set(PHOTO_SOURCES
  photo/photoView.cpp
  photo/photoFile.cpp
  photo/foto.cpp
  photo/photoMenu.cpp
  photo/browseMap.cpp)
