#pragma once
// Each person's payment totals, kept by the database as payments are added,
// changed and deleted, so that reading a person's balances costs the same
// whether the person has ten payments or ten thousand.
//
// MEMBER_TOTALS holds, per person, the sum and the count of the payments of
// every kind but 2 (DUES, DUES_COUNT) and of kind 2 (ELECTRICITY,
// ELECTRICITY_COUNT). A payment without a kind or without an amount counts
// in neither, as "kind <> 2" and "kind = 2" are both unknown for a NULL kind
// and a sum passes over NULL amounts. Each amount is taken to the kopeck, so
// the sums are exact and equal the sum of the amounts as they are shown.
//
// A person's totals are the sum of the person's rows: the row with
// TRANSACTION_ID 0 and the rows that single transactions add to. A trigger on
// PAY adds each change to the row of its own transaction, which no other
// transaction writes, so two cashiers posting for one person never wait for or
// fail on each other; the same trigger then folds the rows of transactions
// that have ended into row 0 when no other transaction holds it, and leaves
// them for a later post otherwise. A person's rows thus stay a handful.
//
// A balance is NULL while its count is 0: "iif(count > 0, sum, null)" over
// the person's rows gives what a sum over no payments gives.
namespace tav {

class Database;

bool hasMemberTotals(Database& db);

// Creates the table (when missing), its procedures and the trigger on PAY,
// and fills the totals anew from the payments; the roles of roles.sql that
// the database has may read them. Safe to run again; run it while nobody
// posts payments. Needs the rights of the database owner; throws DbError.
void installMemberTotals(Database& db);

} // namespace tav
