set(PHOTO_TESTS
  photo/modalAnswer.h
  photo/samplePicture.h
  photo/foto_test.cpp
  photo/photoFile_test.cpp
  photo/photoMenu_test.cpp
  photo/browseMap_test.cpp)
