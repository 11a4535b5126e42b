# The address book the persons go to: the contacts store with its vCard folder
# and CardDAV back-ends, and the making of a person's contact.
set(CONTACTS_SOURCES
  contacts/vcard.h contacts/vcard.cpp
  contacts/contactCard.h contacts/contactCard.cpp
  contacts/writtenCards.h contacts/writtenCards.cpp
  contacts/contactsStore.h contacts/contactsStore.cpp
  contacts/vcardFolderStore.h contacts/vcardFolderStore.cpp
  contacts/cardDavStore.h contacts/cardDavStore.cpp
  contacts/contactsSettings.h contacts/contactsSettings.cpp
  contacts/personContacts.h contacts/personContacts.cpp)
