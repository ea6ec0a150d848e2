#pragma once
// The demo company's own documents, for tests that read every document of a range (a
// search, a query, a report of this month) and count on theirs alone.

namespace fb {
class Database;
}

namespace testsupport {

// Takes away the demo's purchase, payables and treasury documents of its series "DEMO"
// (their stock and payables rows go with them; their vouchers stay). Its inventory
// documents stay.
void quite_compras_demo(fb::Database& db);

} // namespace testsupport
