#pragma once
// The purchase invoice window for the tests of its save and of what follows it: only the
// local posting runs (the demo's interface has no NIIF accounts), and the company's
// database is at hand for reading back.

#include "factcomp_fixture.h"

namespace factcomptest {

struct GuardadoTest : FactcompTest {
    fb::Database& db = s.dm->Velmora;
    void SetUp() override {
        FactcompTest::SetUp();
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
    }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toString();
    }
};

} // namespace factcomptest
