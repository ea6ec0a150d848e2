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
        // Voucher lines name accounts of the chart: the demo interface's, which the demo chart lacks.
        for (const char* c : {"14350501", "24080501", "23654001", "23670501", "23680501", "22050501"})
            db.exec(QStringLiteral("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') "
                                   "matching (cuen_cod)"),
                    {QString::fromLatin1(c)});
    }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toString();
    }
};

} // namespace factcomptest
