// A purchase invoice or supplier delivery stored by the window is never left without its
// posting and without a record that the posting is owed: a child process saving through the
// window is killed (SIGKILL) right after a save's commit and at random moments; after each
// kill every stored document has its voucher or its owed mark (with the provisional
// posting it names stored). A save whose posting needs no review has its voucher at its
// commit; one whose interface asks for a review keeps its mark until after the review. A new session's start-up then posts every
// owed document (one voucher each, balanced) and none is left.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <random>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kOrdenes = 200;

// Purchase orders "B001" 000001.. of supplier 900123456, 10 lines each of 1001 and 1002.
void prepare(fb::Database& db) {
    db.exec(QStringLiteral("update compromisos_prov set copr_cumplido = 'S'"));
    db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                           "values (23, 'B001', 'S', 'N', '000001') matching (tido_cod, pref_pre)"));
    fb::Transaction tr(db);
    for (int i = 1; i <= kOrdenes; ++i) {
        db.exec(tr, QStringLiteral("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                                   "ordc_numero, ordc_fecha, ordc_validez, ordc_aprobado, ordc_anulado) values (?, "
                                   "'900123456', 23, 'B001', '01', ?, current_date, 30, 'S', 'N')"),
                {400000 + i, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= 10; ++l)
            db.exec(tr, QStringLiteral("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, "
                                       "ocde_cant, ocde_unidad, ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) "
                                       "values (?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, ?)"),
                    {400000 + i, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l,
                     l % 2 ? QStringLiteral("1001") : QStringLiteral("1002")});
    }
    tr.commit();
}

std::unique_ptr<QProcess> hijo(const QString& ruta, const QStringList& argumentos) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral(VELMORA_POSTING_CHILD), QStringList{ruta} + argumentos);
    return p;
}

// Waits for a line starting with `inicio`; false when the child ended or stayed silent.
bool espere(QProcess& p, const QByteArray& inicio, QString& salida) {
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray l = p.readLine().trimmed();
            salida += QString::fromLatin1(l) + QLatin1Char(' ');
            if (l.startsWith(inicio)) return true;
        }
        if (!p.waitForReadyRead(60000)) return false;
    }
}

// A kind of document, and the highest id stored before the test (the template's own
// documents are not the test's).
struct Documento {
    int tipo;
    const char* tabla;
    const char* id;
    int desde = 0;
    QString sql(const char* texto) const {
        return QString::fromLatin1(texto).replace(QLatin1String("$T"), QLatin1String(tabla)).replace(QLatin1String("$I"),
                                                                                                    QLatin1String(id));
    }
    int cuente(fb::Database& db, const char* texto) const {
        return int(db.scalar(sql(texto), {tipo, desde}).toInt());
    }
};

Documento documento(fb::Database& db, int tipo, const char* tabla, const char* id) {
    Documento d{tipo, tabla, id};
    d.desde = int(db.scalar(d.sql("select coalesce(max($I), 0) from $T")).toInt());
    return d;
}

// The test's documents with neither their voucher nor an owed mark, or whose owed mark
// names a provisional posting that is not stored (a posting made into the voucher by its
// save is not stored; one left for after the commit is).
int sin_contabilizar_ni_debida(fb::Database& db, const Documento& d) {
    return d.cuente(db, "select count(*) from $T h, (select cast(? as integer) t, cast(? as integer) desde from "
                        "rdb$database) p where h.$I > p.desde and ((not exists (select 1 from comprobante_encabezado "
                        "e where e.enco_tiporef = p.t and e.enco_idref = h.$I) and not exists (select 1 from "
                        "contabilizacion_debida o where o.codb_tipodoc = p.t and o.codb_iddoc = h.$I)) or exists "
                        "(select 1 from contabilizacion_debida o where o.codb_tipodoc = p.t and o.codb_iddoc = h.$I "
                        "and o.codb_idc > 0 and not exists (select 1 from contabilizacion c where c.cntb_id = "
                        "o.codb_idc and c.cntb_tiporef = p.t and c.cntb_idref = h.$I)))");
}

int debidas(fb::Database& db, const Documento& d) {
    return d.cuente(db, "select count(*) from contabilizacion_debida where codb_tipodoc = ? and codb_iddoc > ?");
}

// The interfaces of d's kind ask for a review of each posting, or not.
void revise(fb::Database& db, const Documento& d, bool revisar) {
    db.exec(QStringLiteral("update interfaz_compras set inco_confirmar = ? where tido_cod = ?"),
            {revisar ? QStringLiteral("S") : QStringLiteral("N"), d.tipo});
}

// Kills children saving documents of d's kind `muertes` times: every third kill right after a
// save's commit (the child paused there), the others at a random moment. `revisar`: the
// postings ask for a review. Returns the documents stored.
int mate(const TestDb& copia, const Documento& d, const char* modo, int muertes, bool revisar) {
    testsupport::requireWholePageWrites(copia.path());
    {
        auto db = copia.attach();
        revise(*db, d, revisar);
    }
    std::mt19937 azar(20261214 + d.tipo);
    std::uniform_int_distribution<int> espera(0, 300);
    int pausadas = 0;
    for (int i = 0; i < muertes; ++i) {
        const bool pausa = i % 3 == 0;
        const int ms = espera(azar);
        SCOPED_TRACE(QStringLiteral("%1 kill %2, %3").arg(QLatin1String(modo)).arg(i)
                         .arg(pausa ? QStringLiteral("after a commit") : QStringLiteral("%1 ms after a save").arg(ms))
                         .toStdString());
        QStringList argumentos{QString::fromLatin1(modo), QStringLiteral("1000")};
        if (pausa) argumentos << QStringLiteral("pausa");
        auto p = hijo(copia.path(), argumentos);
        EXPECT_TRUE(p->waitForStarted(10000));
        QString salida;
        const bool visto = espere(*p, pausa ? QByteArray("grabada") : QByteArray("guardado 1"), salida);
        EXPECT_TRUE(visto) << salida.toStdString() << p->readAllStandardError().toStdString();
        if (!pausa) QThread::msleep(ms);
        p->kill();
        p->waitForFinished(10000);
        if (pausa && visto) ++pausadas;
        auto db = copia.attach();
        EXPECT_EQ(sin_contabilizar_ni_debida(*db, d), 0);
        if (pausa && visto) {
            // The paused save's document: with a review to come, its mark; without, its
            // voucher already and no mark.
            const int id = salida.section(QStringLiteral("grabada "), 1).section(u' ', 0, 0).toInt();
            const fb::Value marca = db->scalar(QStringLiteral("select count(*) from contabilizacion_debida where "
                                                              "codb_tipodoc = ? and codb_iddoc = ?"),
                                               {d.tipo, id});
            const fb::Value comprobantes = db->scalar(QStringLiteral("select count(*) from comprobante_encabezado "
                                                                     "where enco_tiporef = ? and enco_idref = ?"),
                                                      {d.tipo, id});
            EXPECT_GT(id, d.desde);
            EXPECT_EQ(marca.toInt(), revisar ? 1 : 0);
            EXPECT_EQ(comprobantes.toInt(), revisar ? 0 : 1);
        }
    }
    EXPECT_GT(pausadas, 0);
    auto db = copia.attach();
    return d.cuente(*db, "select count(*) from $T where tido_cod = ? and $I > ?");
}

// A new session's start-up posts every owed document: no mark left, one voucher per
// document, every voucher balanced, and the child reports none left.
void compruebe_inicio(const TestDb& copia, const Documento& d, int documentos) {
    auto p = hijo(copia.path(), {QStringLiteral("inicio")});
    ASSERT_TRUE(p->waitForFinished(120000));
    const QString salida = QString::fromLatin1(p->readAllStandardOutput());
    EXPECT_EQ(p->exitCode(), 0) << salida.toStdString() << p->readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains(QLatin1String("quedan 0"))) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QLatin1String("Se contabilizaron los documentos"))) << salida.toStdString();
    auto db = copia.attach();
    EXPECT_EQ(debidas(*db, d), 0);
    EXPECT_EQ(d.cuente(*db, "select count(*) from $T h where h.tido_cod = ? and h.$I > ? and (select count(*) from "
                            "comprobante_encabezado e where e.enco_tiporef = h.tido_cod and e.enco_idref = h.$I) <> 1"),
              0);
    EXPECT_EQ(d.cuente(*db, "select count(*) from comprobante_encabezado e where e.enco_tiporef = ? and e.enco_idref > ? "
                            "and (select coalesce(sum(c.code_debito), 0) - coalesce(sum(c.code_credito), 0) from "
                            "comprobante_detalle c where c.enco_consec = e.enco_consec) <> 0"),
              0);
    EXPECT_EQ(d.cuente(*db, "select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref > ?"),
              documentos);
}

TEST(OwedPosting, KilledInvoiceSavesLeaveEveryInvoicePostedOrOwedAndTheNextStartPostsThem) {
    TestDb copia;
    Documento d;
    {
        auto db = copia.attach();
        prepare(*db);
        d = documento(*db, 21, "facturas_compra", "faco_id");
    }
    mate(copia, d, "factura", 9, false);
    const int facturas = mate(copia, d, "factura", 6, true);
    EXPECT_GT(facturas, 0);
    {
        auto db = copia.attach();
        EXPECT_GE(debidas(*db, d), 1);
    }
    compruebe_inicio(copia, d, facturas);
}

TEST(OwedPosting, KilledDeliverySavesLeaveEveryDeliveryPostedOrOwedAndTheNextStartPostsThem) {
    TestDb copia;
    Documento d;
    {
        auto db = copia.attach();
        prepare(*db);
        d = documento(*db, 22, "remision_proveedor", "repr_id");
    }
    const int remisiones = mate(copia, d, "remision", 5, true);
    EXPECT_GT(remisiones, 0);
    compruebe_inicio(copia, d, remisiones);
}

// An owed document's voucher step and the deletion of its mark commit together. A session
// stopped inside that step (after the review or the message) leaves the mark and neither
// voucher nor processed posting; the next start posts the document once (one whose NIIF step
// still fails: its local part, the mark kept for the NIIF part and told). A mark left beside
// the voucher already made (as an earlier version could leave one) is deleted at the start
// without posting again; a mark naming no posting (the save's own posting failed) is posted.
TEST(OwedPosting, ASessionStoppedInsideTheVoucherStepIsPostedOnceAtTheNextStart) {
    TestDb copia;
    testsupport::requireWholePageWrites(copia.path());
    {
        auto db = copia.attach();
        prepare(*db);
    }
    struct Caso {
        const char* modo;
        int tipo;
        bool revisar;   // else the NIIF step fails: a message comes before the voucher
    };
    const Caso casos[] = {{"factura", 21, true}, {"remision", 22, true}, {"devolucion", 24, true}, {"factura", 21, false}};
    const auto cuente = [&](fb::Database& db, const char* sql, int tipo, int id) {
        return int(db.scalar(QString::fromLatin1(sql), {tipo, id}).toInt());
    };
    const auto procesadas = [&](fb::Database& db, int tipo, int id) {
        return cuente(db, "select count(*) from contabilizacion where cntb_tiporef = ? and cntb_idref = ? and "
                          "cntb_procesado = 'S'", tipo, id);
    };
    const auto comprobantes = [&](fb::Database& db, int tipo, int id) {
        return cuente(db, "select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?",
                      tipo, id);
    };
    const auto marcas = [&](fb::Database& db, int tipo, int id) {
        return cuente(db, "select count(*) from contabilizacion_debida where codb_tipodoc = ? and codb_iddoc = ?",
                      tipo, id);
    };
    const auto inicie = [&](int quedan = 0) {
        auto p = hijo(copia.path(), {QStringLiteral("inicio")});
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromLatin1(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("quedan %1").arg(quedan))) << salida.toStdString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + (c.revisar ? " with a review" : " with a message"));
        {
            auto db = copia.attach();
            revise(*db, Documento{c.tipo}, c.revisar);
            if (!c.revisar)
                db->exec(QStringLiteral("delete from interfaz_compras_niif where inco_id in (select inco_id from "
                                        "interfaz_compras where tido_cod = ?)"),
                         {c.tipo});
        }
        auto p = hijo(copia.path(), {QStringLiteral("comprobante"), QString::fromLatin1(c.modo)});
        ASSERT_TRUE(p->waitForStarted(10000));
        QString salida;
        const bool visto = espere(*p, "comprobante", salida);
        p->kill();
        p->waitForFinished(10000);
        ASSERT_TRUE(visto) << salida.toStdString() << p->readAllStandardError().toStdString();
        const int id = salida.section(QStringLiteral("comprobante "), 1).section(u' ', 1, 1).toInt();
        ASSERT_GT(id, 0) << salida.toStdString();
        {
            auto db = copia.attach();
            EXPECT_EQ(marcas(*db, c.tipo, id), 1);
            EXPECT_EQ(procesadas(*db, c.tipo, id), 0);
            EXPECT_EQ(comprobantes(*db, c.tipo, id), 0);
        }
        inicie(c.revisar ? 0 : 1);
        auto db = copia.attach();
        EXPECT_EQ(marcas(*db, c.tipo, id), c.revisar ? 0 : 1);
        EXPECT_EQ(procesadas(*db, c.tipo, id), 1);
        EXPECT_EQ(comprobantes(*db, c.tipo, id), 1);
        if (c.tipo != 21 || !c.revisar) continue;

        // The same invoice with a mark again: naming no posting, beside its voucher, and
        // then naming none made at its save.
        const int interfaz = int(db->scalar(QStringLiteral("select max(inco_id) from interfaz_compras where tido_cod = 21"))
                                     .toInt());
        const auto marque = [&](const fb::Value& idc) {
            db->exec(QStringLiteral("insert into contabilizacion_debida (codb_tipodoc, codb_iddoc, codb_interfaz, "
                                    "codb_fecha, codb_usuario, codb_idc) values (21, ?, ?, current_date, 'ADMIN', ?)"),
                     {id, interfaz, idc});
        };
        marque(fb::Value());
        db.reset();
        inicie();
        db = copia.attach();
        EXPECT_EQ(marcas(*db, 21, id), 0);
        EXPECT_EQ(procesadas(*db, 21, id), 1);
        EXPECT_EQ(comprobantes(*db, 21, id), 1);
        marque(0);
        db.reset();
        inicie();
        db = copia.attach();
        EXPECT_EQ(marcas(*db, 21, id), 0);
        EXPECT_EQ(procesadas(*db, 21, id), 2);
        EXPECT_EQ(comprobantes(*db, 21, id), 1);
    }
}

} // namespace
