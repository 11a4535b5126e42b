set(CONTACTS_TESTS
  contacts/otherParser.h
  contacts/radicaleServer.h
  contacts/vcard_test.cpp
  contacts/contactsExport_test.cpp
  contacts/cardDav_test.cpp)
