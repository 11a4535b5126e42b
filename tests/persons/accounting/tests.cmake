set(ACCOUNTING_TESTS
  accounting/odataService.h accounting/odataService.cpp
  accounting/counterparties_test.cpp)
