set(PHOTO_SOURCES
  photo/placeholder.cpp)
