set(PHOTO_TESTS
  photo/placeholder_test.cpp)
