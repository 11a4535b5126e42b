# What the exports to outside services share: synchronous HTTP and the
# passwords, kept in the desktop keyring or for the run in memory.
set(REMOTE_SOURCES
  remote/passwordKeeper.h remote/passwordKeeper.cpp remote/desktopKeyring.cpp
  remote/httpClient.h remote/httpClient.cpp)
