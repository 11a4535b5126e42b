# The accounting database's counterparties: the connection over the
# accounting system's OData interface and the export of the persons.
set(ACCOUNTING_SOURCES
  accounting/accountingConnection.h accounting/accountingConnection.cpp
  accounting/counterparties.h accounting/counterparties.cpp)
