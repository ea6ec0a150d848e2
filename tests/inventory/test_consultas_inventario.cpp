// The inventory document consultations offscreen: rights, unknown ids and hand-off fields,
// the copy settings, the audit line, annulled documents, the entry's voucher, the copies
// into the stock company, the exit's and the transfer's recomputed lines, the delivery
// confirmation, the assembly's remnant and the order's print.

#include "sesion.h"

#include "inventory/consultas_inventario.h"
#include "platform/grid/grid.h"
#include "shell/consulta_documento.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include "platform/kit/statusbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPointer>

namespace {

using namespace shelltest;

// Common ground for the consultation tests. A test writes its document straight into the tables,
// puts the id in a hand-off field through entrega(), opens the window with abra() and then
// compares three things: what the window shows, what guion collected as messages, and what the
// tables of this company or of the stock company hold. Documents use article 1001 at quantity 2
// where they have lines, so with the average cost of 1,000.00 planted in SetUp the expected
// amounts are the same from test to test.
struct ConsultaInvTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // First value of the query as text. Parameters are bound to the question marks in order;
    // amounts come back with the decimals of their column, which is why the tests compare with
    // "77.00" and not "77".
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db().scalar(QString::fromUtf8(sql), p).toString();
    }
    const QDate hoy = QDate::currentDate();

    // The base SetUp goes first because everything after it uses the session. The user is made a
    // plain one so that the rows of acceso_usuario decide; each right the tests later withdraw is
    // granted here, and a test that withdraws one has to give it back before it opens the next
    // window that asks for it.
    void SetUp() override {
        WindowTest::SetUp();
        s.principal->administrador = false;
        // One series 0001 for each document type the fixture writes. Type 14 is not among them:
        // the last test reads only its audit rows and needs no document.
        for (int tipo : {11, 12, 13, 15, 16, 17, 18})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                      "matching (tido_cod, pref_pre)",
                      {tipo});
        for (int opcion : {11, 21, 31, 33, 51, 61, 71}) derecho("INVENTARIO", opcion, true);
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        // Article 1001 averages 1,000.00 from a week ago.
        db().exec("delete from movimiento_articulo where arti_cod = '1001'");
        db().exec("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, mvar_item, "
                  "mvar_cant, mvar_costo) values ('1001', '01', ?, 11, 990, 1, 10, 1000)",
                  {hoy.addDays(-7)});
    }
    // Grants or withdraws one right of the session's user. Matching on user, module and option
    // makes it repeatable: a second call changes the same row. Nothing is reloaded afterwards,
    // unlike in ajuste(), and the voucher test relies on the change counting for a window that is
    // already open.
    void derecho(const char* modulo, int opcion, bool si) {
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, QString::fromLatin1(modulo), opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    // Writes one setting, replacing the value if the three-part key exists, and reloads the
    // configuration, as the data module would otherwise go on with the values it had loaded. The
    // texts are taken as UTF-8 because some keys carry Ñ or accents.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                   QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    // Both settings have to say "SI" before a window offers its copy button;
    // CopySettingsAndTheLineWarehouseColumn checks that the first alone is not enough. Call it
    // before opening the window whose button is wanted.
    void copia_si() {
        ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
        ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO DE COMPROBANTES DE INVENTARIO", "SI");
    }
    // The document number is the id padded with zeros to six digits: 503 gives "000503". Together
    // with the series it makes the ten characters seen in the copies, "0001" and "000503" giving
    // "0001000503".
    static QString numero(int id) { return QStringLiteral("%1").arg(id, 6, 10, QChar('0')); }

    // ---- one document of each kind, line of article 1001 in warehouse 01
    void entrada(int id, const char* prefijo = "0001") {
        db().exec("insert into entradas (entr_id, tido_cod, pref_pre, bode_cod, entr_numero, entr_fecha, entr_conc, "
                  "entr_imptos, terc_nit, entr_nomterc, entr_usuario) values (?, 11, ?, '01', ?, ?, 'Compra', 'N', "
                  "'900123456', 'Proveedor', 'ADMIN')",
                  {id, QString::fromLatin1(prefijo), numero(id), hoy});
        for (int item : {1, 2})
            db().exec("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_unidad, "
                      "ende_factor, ende_costo, ende_ivaporc, ende_ivamonto, ende_total, ende_codbar, ende_desc) "
                      "values (?, ?, '1001', '01', 2, 'UNIDAD', 1, 1000, 19, 380, 2380, '1001', 'Tornillo')",
                      {id, item});
    }
    // An exit with one line whose stored cost 77, VAT 1 and total 5 are wrong on purpose: when a
    // test reads 1,000.00 or 2,380.00 the amounts were recomputed, and when it reads 77.00 the row
    // was left alone. Without a lot the column is written as null, not as an empty text.
    void salida(int id, const char* imptos, const char* lote = nullptr) {
        db().exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_imptos, "
                  "sali_usuario) values (?, 12, '0001', '01', ?, ?, ?, 'ADMIN')",
                  {id, numero(id), hoy, QString::fromLatin1(imptos)});
        db().exec("insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad, "
                  "sade_factor, sade_costo, sade_ivaporc, sade_ivamonto, sade_consumo, sade_total, sade_codbar, sade_lote) "
                  "values (?, 1, '1001', '01', 2, 'UNIDAD', 1, 77, 19, 1, 0, 5, '1001', ?)",
                  {id, lote ? fb::Value(QString::fromLatin1(lote)) : fb::Value()});
    }
    // A transfer from warehouse 01 to 02, unconfirmed unless told otherwise. Its line holds 5, 1
    // and 6, amounts that do not follow from the average cost, so stored and recomputed values
    // cannot be mistaken for each other.
    void traslado(int id, const char* confirma = "N") {
        db().exec("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, "
                  "tran_imptos, tran_confirma, terc_nit) values (?, '0001', '01', '02', ?, ?, 'N', ?, '900123456')",
                  {id, numero(id), hoy, QString::fromLatin1(confirma)});
        db().exec("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_codbar, tras_cant, tras_unidad, "
                  "tras_factor, tras_ivaporc, tras_costo, tras_ivamonto, tras_total) "
                  "values (?, 1, '1001', '1001', 2, 'UNIDAD', 1, 19, 5, 1, 6)",
                  {id});
    }
    // The operator and the remnant's code are left out; the assembly test fills them in by update,
    // to see the window without and with the remnant.
    void ensamble(int id) {
        db().exec("insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, ensa_cant, "
                  "ensa_unidad) values (?, '0001', ?, ?, '01', '1001', 1, 'UNIDAD')",
                  {id, numero(id), hoy});
    }
    void desensamble(int id) {
        db().exec("insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, dese_cant, "
                  "dese_unidad) values (?, '0001', ?, ?, '01', '1001', 1, 'UNIDAD')",
                  {id, numero(id), hoy});
    }
    void reserva(int id) {
        db().exec("insert into reservas (rese_id, pref_pre, rese_numero, rese_fecha, bode_cod) values (?, '0001', ?, ?, '01')",
                  {id, numero(id), hoy});
    }
    // An order from warehouse 01 to 02. ORIN_IMPTOS stays unset, which is why the test that checks
    // it reads the column through coalesce.
    void orden(int id) {
        db().exec("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, bode_cod, orin_boddes) "
                  "values (?, '0001', ?, ?, '01', '02')",
                  {id, numero(id), hoy});
    }
    // An audit row of the document dated `dia` at 10:00.
    void auditoria(int tipo, int id, const char* oper, const char* dia) {
        db().exec("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_usuario) values (?, ?, ?, 'ADMIN')",
                  {tipo, id, QString::fromLatin1(oper)});
        db().exec("update auditoria set audi_fecha = ?, audi_hora = '10:00:00' where audi_id = (select max(audi_id) "
                  "from auditoria where tido_cod = ? and audi_iddoc = ?)",
                  {QString::fromLatin1(dia), tipo, id});
    }
    // Gives the hand-off field itself, not a copy: assigning to the result sets what the next
    // window will read. The name has to be one campos_id::campo knows, since the pointer it
    // returns is used unchecked.
    QString& entrega(const char* campo) { return *campos_id::campo(QString::fromLatin1(campo)); }
    QString barra() const { return s.principal->StatusBar1->text(); }
    // A window class replaced by a plain window that records the hand-off field it saw.
    void suplente(const char* clase, const char* campo, QString* visto, ventanas::Modo modo) {
        ventanas::registre(QString::fromLatin1(clase),
                           [this, campo, visto] {
                               *visto = entrega(campo);
                               return static_cast<QWidget*>(new kit::Window);
                           },
                           modo);
    }
};

// Runs the same course over the seven kinds: ids that lead nowhere, the right refused, a normal
// opening, then the annulled document. Only the table of cases tells the kinds apart, so a new
// kind needs a row there and its right granted in SetUp.
TEST_F(ConsultaInvTest, EveryConsultationOpensRefusesAndShowsAnnulment) {
    struct Caso {
        const char* entrega;
        int tipo, opcion;   // opcion 0: no right asked
        // Not a bare table name but the middle of the annulling statement: with "update " before
        // it and " = 700" after it, the entry's row becomes "update entradas set entr_anulado =
        // 'S' where entr_id = 700".
        const char* tabla;
        const char* anulado;
        const char* mensaje;
        // A factory and not a window, because each case opens several windows and every one of
        // them has to be new.
        std::function<TMarcoConsultaInv*()> nueva;
        std::function<void(int)> documento;
        bool contabilidad_anulada;   // the voucher button stays enabled
        // Whether opening empties the hand-off field. The order is the one kind that keeps its id
        // there.
        bool limpia;
    };
    const Caso casos[] = {
        {"TfdmInv.id_entrada", 11, 11, "entradas set entr_anulado = 'S' where entr_id", "", "No se encuentra la entrada solicitada",
         [] { return new Tfedtentrada; }, [this](int id) { entrada(id); }, false, true},
        {"TfdmInv.id_salida", 12, 21, "salidas set sali_anulado = 'S' where sali_id", "", "No se encuentra la salida solicitada",
         [] { return new Tfedtsalidas; }, [this](int id) { salida(id, "N"); }, false, true},
        {"TfdmInv.id_traslado", 13, 31, "trasferencias set tran_anulado = 'S' where tran_id", "",
         "No se encuentra el traslado solicitado", [] { return new Tfedttraslado; }, [this](int id) { traslado(id, "S"); },
         false, true},
        {"TfdmInv.id_ensamble", 15, 51, "ensambles set ensa_anulado = 'S' where ensa_id", "",
         "No se encuentra el ensamble solicitado.", [] { return new Tfedtensambles; }, [this](int id) { ensamble(id); },
         true, true},
        {"TfdmInv.id_desensamble", 16, 61, "desensambles set dese_anulado = 'S' where dese_id", "",
         "No se encuentra el desensamble solicitada", [] { return new Tfedtdesensamble; },
         [this](int id) { desensamble(id); }, false, true},
        {"TfdmInv.id_reserva", 17, 71, "reservas set rese_anulado = 'S' where rese_id", "",
         "No se encuentra la reserva solicitada", [] { return new Tfedtreservas; }, [this](int id) { reserva(id); }, false,
         true},
        {"TfdmInv.id_orden_inventario", 18, 0, "ordenes_inventario set orin_anulado = 'S' where orin_id", "",
         "No se encuentra la orden solicitada", [] { return new Tfedtordenmcia; }, [this](int id) { orden(id); }, false,
         false},
    };
    // With copying switched on, a hidden copy button further down can be put down to the annulment
    // and not to the settings.
    copia_si();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrega);
        // Unknown, empty and non-numeric ids: the kind's message, the window closes.
        for (const char* id : {"999", "", "x1"}) {
            entrega(c.entrega) = QString::fromLatin1(id);
            // The window is held by a QPointer, which turns null when its object is destroyed; a
            // null pointer here means the window closed and was deleted, not merely hidden.
            QPointer<TMarcoConsultaInv> w = abra(s, c.nueva());
            EXPECT_FALSE(w);
            EXPECT_EQ(guion.last(), QString::fromUtf8(c.mensaje));
            EXPECT_EQ(entrega(c.entrega), c.limpia ? QString() : QString::fromLatin1(id));
        }
        // The right refused (where one is asked): the refusal, closed, the field cleared.
        c.documento(700);
        if (c.opcion) {
            derecho("INVENTARIO", c.opcion, false);
            entrega(c.entrega) = "700";
            QPointer<TMarcoConsultaInv> w = abra(s, c.nueva());
            EXPECT_FALSE(w);
            EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
            EXPECT_EQ(entrega(c.entrega), "");
            // Given back at once, or the two openings that follow would be refused too.
            derecho("INVENTARIO", c.opcion, true);
        }
        // Two insert audit rows: the latest is shown; none: "Registro: " alone.
        db().exec("delete from auditoria where tido_cod = ? and audi_iddoc = 700", {c.tipo});
        entrega(c.entrega) = "700";
        auto w = abra(s, c.nueva());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->LabAudit->text(), "Registro: ");
        EXPECT_TRUE(w->anulado->isHidden());
        // Closed before the document is annulled: the next opening has to read the header afresh
        // to show the annulment.
        w->closeWindow();
        // The row written last is the latest by its date.
        for (const char* dia : {"2099-01-05", "2099-03-01"}) auditoria(c.tipo, 700, "I", dia);
        // Annulled: the reason panel, no copy, the voucher as the kind says.
        db().exec("update " + QString::fromLatin1(c.tabla) + " = 700");
        entrega(c.entrega) = "700";
        w = abra(s, c.nueva());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->LabAudit->text(), "Registro: 2099-03-01-10:00:00-ADMIN");
        EXPECT_FALSE(w->anulado->isHidden());
        // documento() writes no reason for the annulment, yet the panel is expected to show some
        // text.
        EXPECT_FALSE(w->LRazon->text().isEmpty());
        // Both buttons may be null in a kind that does not have them, hence the tests before use.
        if (w->BReplicar) EXPECT_TRUE(w->BReplicar->isHidden());
        if (w->BContabilidad) EXPECT_EQ(w->BContabilidad->isEnabled(), c.contabilidad_anulada);
        // An annulled assembly still goes to its posting (no interface for the series:
        // the message); F11 on the others does nothing.
        if (c.contabilidad_anulada) {
            // guion keeps the messages of the earlier cases, so the check is for one more than
            // before, not for a total.
            const int antes = guion.texts().size();
            w->BContabilidad->click();
            EXPECT_EQ(guion.texts().size(), antes + 1);
        } else {
            tecla(w->DBGridEh1, Qt::Key_F11);
            // Looked up by type and id together, since a voucher refers to its document by both.
            EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref = 700", {c.tipo}),
                      "0");
        }
        w->closeWindow();
    }
}

TEST_F(ConsultaInvTest, CopySettingsAndTheLineWarehouseColumn) {
    entrada(500);
    // The field is filled on every call because opening an entry empties it; a second opening
    // without this would find no id.
    const auto abre = [&] {
        entrega("TfdmInv.id_entrada") = "500";
        return abra<Tfedtentrada>(s);
    };
    // "SI" then "NO": no copy.
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    auto w = abre();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BReplicar->isHidden());
    EXPECT_FALSE(w->DBGridEh1->column(w->col_bodega).visible());
    w->closeWindow();
    copia_si();
    ajuste("INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "SI");
    w = abre();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->BReplicar->isHidden());
    EXPECT_TRUE(w->DBGridEh1->column(w->col_bodega).visible());
    // The name comes from the warehouse of the entry's header, 01, looked up in the table so that
    // the test does not depend on how the test data calls it.
    EXPECT_EQ(w->findChild<QLineEdit*>("ENombodega")->text(),
              uno("select bode_nom from bodega where bode_cod = '01'"));
    w->closeWindow();
    // The setting missing: told, and no column.
    db().exec("delete from configuracion where conf_propiedad = 'PERMITIR CAMBIAR BODEGA POR ITEM'");
    s.dm->cargue_configuracion();
    w = abre();
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().contains("No se encontró la configuración PERMITIR CAMBIAR BODEGA POR ITEM"))
        << guion.texts().join('|').toStdString();
    EXPECT_FALSE(w->DBGridEh1->column(w->col_bodega).visible());
}

TEST_F(ConsultaInvTest, EntryVoucherOpensOrPostsAndNeedsItsRight) {
    QString visto;
    // The voucher window is replaced so that the test learns which voucher was asked for: visto
    // takes the number handed over, and stays empty as long as nothing was opened.
    suplente("Tfedtmovimien", "Tfdmcnt.consecutivo_comprobante", &visto, ventanas::Modo::Hija);
    // No interface for the series: the message, nothing written.
    entrada(501, "0001");
    entrega("TfdmInv.id_entrada") = "501";
    auto w = abra<Tfedtentrada>(s);
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(guion.texts().size(), 1);
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 11 and enco_idref = 501"), "0");
    w->closeWindow();

    // Series 0000 has an interface: posted now, a type-11 voucher; the next F11 opens it.
    derecho("CONTABILIDAD", 31, true);
    entrada(502, "0000");
    entrega("TfdmInv.id_entrada") = "502";
    w = abra<Tfedtentrada>(s);
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F11);
    // The number of the voucher just posted, read from the table to compare with what the next F11
    // hands over. Were nothing posted, max would give null and the check below would stop the test
    // with the messages shown.
    const QString consec = uno("select max(enco_consec) from comprobante_encabezado where enco_tiporef = 11 and enco_idref = 502");
    ASSERT_FALSE(consec.isEmpty()) << guion.texts().join('|').toStdString();
    // The first F11 posts and does not open the voucher; only the second finds one to open.
    EXPECT_TRUE(visto.isEmpty());
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(visto, consec);
    // Shift+F6 (Ctrl may be held too): the line article's additional data.
    QString articulo;
    // The replacement notes the data module's codigo_detalle at the moment the window is created,
    // which shows the article was set before the opening. It holds a reference to a local variable
    // and is retired right after the key.
    ventanas::registre("Tfdatosadicart", [this, &articulo] {
        articulo = s.dm->codigo_detalle;
        return static_cast<QWidget*>(new kit::Window);
    });
    tecla(w->DBGridEh1, Qt::Key_F6, Qt::ShiftModifier | Qt::ControlModifier);
    ventanas::retire("Tfdatosadicart");
    EXPECT_EQ(articulo, "1001");
    // Without ("CONTABILIDAD", 31): the refusal.
    visto.clear();
    // Withdrawn while the entry's window is open: the right is expected to be asked at each key
    // press, not once at opening.
    derecho("CONTABILIDAD", 31, false);
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_TRUE(visto.isEmpty());
    ventanas::retire("Tfedtmovimien");
}

// Follows one entry into company 005 and back to the button a second time, then changes where the
// copy should go. Copies are recognised by the type and id of the document they come from, as they
// get an id and possibly a prefix of their own.
TEST_F(ConsultaInvTest, EntryCopiesOnceIntoTheStockCompany) {
    copia_si();
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    // Both columns matter: the first names the company that receives the copy, the second the
    // prefix the copied entry takes there.
    db().exec("update bodega set bode_replica = '005', bode_prefentrep = 'RP' where bode_cod = '01'");
    entrada(503);
    entrega("TfdmInv.id_entrada") = "503";
    auto w = abra<Tfedtentrada>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 11 and entr_idref = 503").toInt(), 1);
    // The copy's prefix is RP, while its concept and reference still name the source, series 0001
    // and number 000503; the number itself is carried over unchanged.
    EXPECT_EQ(stock->scalar("select pref_pre || '|' || entr_conc || '|' || entr_refer || '|' || entr_numero from entradas "
                            "where entr_tiporef = 11 and entr_idref = 503").toString(),
              "RP|Ent No.0001000503|0001000503|000503");
    EXPECT_EQ(stock->scalar("select count(*) from entradas_detalle d join entradas e on e.entr_id = d.entr_id "
                            "where e.entr_idref = 503 and d.ende_total = 2380").toInt(),
              2);
    // Pressed again: the reminder, one copy.
    w->BReplicar->click();
    EXPECT_TRUE(barra().endsWith("Ya se encontró la entrada.")) << barra().toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 11 and entr_idref = 503").toInt(), 1);
    // No pending row is left after a copy that went through; the failures below show the row that
    // stays when it does not.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");

    // No replica on the warehouse: the stock company of the settings, the entry's own prefix.
    db().exec("update bodega set bode_replica = null where bode_cod = '01'");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    entrada(504);
    entrega("TfdmInv.id_entrada") = "504";
    auto x = abra<Tfedtentrada>(s);
    ASSERT_TRUE(x);
    x->BReplicar->click();
    EXPECT_EQ(stock->scalar("select pref_pre from entradas where entr_tiporef = 11 and entr_idref = 504").toString(), "0001");

    // A full path (with ":") is used as it is.
    EXPECT_EQ(copia_existencias::ruta("srv:/datos/x.fdb"), "srv:/datos/x.fdb");

    // A company out of reach: the message with its database, the "E" row stays.
    db().exec("update bodega set bode_replica = '006' where bode_cod = '01'");
    x->BReplicar->click();
    // Company 006 was never added to the layout, so its database does not exist. The path is built
    // as the copy builds it from a bare company code, in contrast to the full path above.
    const QString ruta = s.principal->ubicaciondb() + "/datos/006/velmora.fdb";
    EXPECT_EQ(guion.last(), "No se pudo entablar la conexión con " + ruta);
    // In a pending row of a document the article column holds the series and number, here 0001 and
    // 000504, and the server column the path that could not be reached.
    EXPECT_EQ(uno("select rpae_tipo || '|' || rpae_cia || '|' || arti_cod || '|' || rpae_servidor from replica_articulo_estado"),
              "E|INV|0001000504|" + ruta);
}

TEST_F(ConsultaInvTest, RefusedEntryCopyStaysPending) {
    copia_si();
    s.layout.addCompany("005");
    {
        auto stock = s.layout.attachCompany("005");
        // gen_id with a step of 0 reads the generator without moving it, so this row takes the
        // very id the next step will give. With the generator at 7 the row is 8, and the copy,
        // drawing 8 as well, is refused as a duplicate.
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha) "
                    "values (gen_id(gen_entradas, 0) + 1, 11, 'X', '000001', current_date)");
    }
    db().exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    entrada(505);
    entrega("TfdmInv.id_entrada") = "505";
    auto w = abra<Tfedtentrada>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    // The whole list is compared, so a second message, for instance one for the lines after the
    // refused header, would fail here.
    EXPECT_EQ(guion.texts(), QStringList{"Ya existe el registro en la tabla ENTRADAS"});
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado where rpae_tipo = 'E'"), "1");
}

TEST_F(ConsultaInvTest, ExitLinesAreRecomputedInTheWindowOnly) {
    struct Caso {
        const char* imptos;
        const char* costo;
        const char* iva;
        const char* total;
    };
    // Quantity 2 at an average of 1,000.00, VAT 19, consumption tax in the base "NO".
    const Caso casos[] = {{"N", "1000.00", "380.00", "2380.00"}, {"S", "1190.00", "380.00", "2380.00"}};
    int id = 600;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.imptos);
        salida(++id, c.imptos, "L-SIN-FILA");
        entrega("TfdmInv.id_salida") = QString::number(id);
        auto w = abra<Tfedtsalidas>(s);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CDetalle->field("SADE_COSTO").asDecimal().toString(2), c.costo);
        EXPECT_EQ(w->CDetalle->field("SADE_IVAMONTO").asDecimal().toString(2), c.iva);
        EXPECT_EQ(w->CDetalle->field("SADE_TOTAL").asDecimal().toString(2), c.total);
        EXPECT_TRUE(w->CDetalle->field("VLOTE").isNull());   // a lot without its row
        // Read from the table while the window shows other amounts, to prove that recomputing
        // wrote nothing.
        EXPECT_EQ(uno("select sade_costo || '|' || sade_total from salidas_detalle where sali_id = ?", {id}), "77.00|5.00");
        w->closeWindow();
    }
    // The first exit once more, now that its window has been closed: closing must not store the
    // recomputed line either.
    EXPECT_EQ(uno("select sade_costo || '|' || sade_total from salidas_detalle where sali_id = 601"), "77.00|5.00");

    // A lot with its row shows its expiry; no average cost gives 0.00.
    db().exec("update or insert into lotes (arti_cod, lote_nro, lote_vence) values ('1001', 'L-1', '2027-06-30') "
              "matching (arti_cod, lote_nro)");
    // Removes the only movement SetUp gave the article, so there is nothing to average. The line
    // keeps its quantity and 19 % VAT, and cost and total still come out as 0.00.
    db().exec("delete from movimiento_articulo where arti_cod = '1001' and mvar_idref = 990");
    salida(610, "N", "L-1");
    entrega("TfdmInv.id_salida") = "610";
    auto w = abra<Tfedtsalidas>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CDetalle->field("VLOTE").asDate(), QDate(2027, 6, 30));
    EXPECT_EQ(w->CDetalle->field("SADE_COSTO").asDecimal().toString(2), "0.00");
    EXPECT_EQ(w->CDetalle->field("SADE_TOTAL").asDecimal().toString(2), "0.00");
}

TEST_F(ConsultaInvTest, ExitCopyCarriesTheRecomputedAmountsAndPrintsByTheHeader) {
    copia_si();
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    db().exec("update bodega set bode_replica = '005', bode_prefsalrep = 'RS' where bode_cod = '01'");
    // Taxes in the cost, so the copy has to carry 1,190.00. Had it been taken from the stored line
    // it would show 77.00, 1.00 and 5.00.
    salida(620, "S");
    entrega("TfdmInv.id_salida") = "620";
    auto w = abra<Tfedtsalidas>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar("select s.pref_pre || '|' || s.sali_conc || '|' || d.sade_costo || '|' || d.sade_ivamonto || '|' "
                            "|| d.sade_total from salidas s join salidas_detalle d on d.sali_id = s.sali_id "
                            "where s.sali_tiporef = 12 and s.sali_idref = 620").toString(),
              "RS|Salida No.0001000620|1190.00|380.00|2380.00");
    w->BReplicar->click();
    EXPECT_TRUE(barra().endsWith("Ya se encontró la salida.")) << barra().toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from salidas where sali_tiporef = 12 and sali_idref = 620").toInt(), 1);

    // The print takes the header's id, even for an exit without lines.
    db().exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_imptos) "
              "values (621, 12, '0001', '01', '000621', ?, 'N')",
              {hoy});
    // Exit 621 has a header and no lines, so its id cannot come from a line of the detail.
    entrega("TfdmInv.id_salida") = "621";
    auto v = abra<Tfedtsalidas>(s);
    ASSERT_TRUE(v);
    QString visto;
    suplente("Tfimprsalida", "TfdmInv.id_salida", &visto, ventanas::Modo::Modal);
    // What to do with the modal window is laid down before the key is pressed, since the key press
    // does not return until that window has closed.
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    tecla(v->DBGridEh1, Qt::Key_F2);
    ventanas::retire("Tfimprsalida");
    // Opening the exit had emptied the field, so the 621 seen here was put back by the window
    // itself when it printed.
    EXPECT_EQ(visto, "621");
    // Without the print window: the warning, the window stays.
    tecla(v->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(v);
    EXPECT_TRUE(barra().contains("Tfimprsalida")) << barra().toStdString();
}

// Takes a transfer through its three states: already confirmed, open without the right to confirm,
// and confirmed in the window. Unlike an exit, whose recomputed amounts stay on screen, a
// confirmed transfer has them written to its lines.
TEST_F(ConsultaInvTest, TransferConfirmationWritesTheRecomputedLines) {
    // Already confirmed: read-only whatever the rights.
    traslado(800, "S");
    entrega("TfdmInv.id_traslado") = "800";
    auto w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BGuardar->isHidden());
    EXPECT_FALSE(w->CBConfirma->isEnabled());
    // The transfer does have a third party, yet the name stays empty once it is confirmed; the
    // unconfirmed one below shows it.
    EXPECT_TRUE(w->ENomtercero->text().isEmpty());
    EXPECT_EQ(w->EOrigen->text(), uno("select bode_nom from bodega where bode_cod = '01'"));
    w->closeWindow();
    // Without right 33: no confirmation.
    traslado(801);
    derecho("INVENTARIO", 33, false);
    entrega("TfdmInv.id_traslado") = "801";
    w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BGuardar->isHidden());
    w->closeWindow();
    derecho("INVENTARIO", 33, true);

    // Confirming: flag, user and the recomputed costs stored, "&Guardar" hidden.
    entrega("TfdmInv.id_traslado") = "801";
    w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->BGuardar->isHidden());
    EXPECT_TRUE(w->CBConfirma->isEnabled());
    EXPECT_EQ(w->ENomtercero->text(), uno("select terc_nom from terceros where terc_nit = '900123456'"));
    // The line already shows 2,380.00 before anything is saved, while the table still holds 6.
    EXPECT_EQ(w->CDetalle->field("TRAS_TOTAL").asDecimal().toString(2), "2380.00");
    // The box has to be ticked before saving: it is what turns TRAN_CONFIRMA into "S".
    w->CBConfirma->setChecked(true);
    w->BGuardar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(w->BGuardar->isHidden());
    EXPECT_FALSE(w->CBConfirma->isEnabled());
    EXPECT_EQ(uno("select tran_confirma || '|' || tran_usuario from trasferencias where tran_id = 801"), "S|" + s.dm->usuario);
    // The stored 5, 1 and 6 are replaced by the recomputed cost, VAT and total in the same
    // confirmation.
    EXPECT_EQ(uno("select tras_costo || '|' || tras_ivamonto || '|' || tras_total from trasferencias_detalle where tran_id = 801"),
              "1000.00|380.00|2380.00");

    // The F11 key does nothing here; the button posts type 13 (no interface: the message).
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_TRUE(guion.texts().isEmpty());
    w->BContabilidad->click();
    EXPECT_EQ(guion.texts().size(), 1);
}

TEST_F(ConsultaInvTest, RefusedConfirmationStaysOpenAndCopiesNothing) {
    copia_si();
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    // With a replica on warehouse 02 alone, the transfer has somewhere to send its entry and
    // nowhere to send its exit.
    db().exec("update bodega set bode_replica = '005' where bode_cod = '02'");   // destination only
    {
        auto bd = s.layout.attachCompany();
        // The exception has to exist before the trigger that names it, and the grant lets other
        // users' connections raise it. The trigger stops updates of transfer 810 only, so 811
        // further down goes through in the same database.
        bd->execRaw("create exception ex_prueba 'Confirmación rechazada'");
        bd->execRaw("grant usage on exception ex_prueba to public");
        bd->execRaw("create trigger trasferencias_prueba for trasferencias before update as begin "
                    "if (new.tran_id = 810) then exception ex_prueba; end");
    }
    traslado(810);
    entrega("TfdmInv.id_traslado") = "810";
    auto w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    w->CBConfirma->setChecked(true);
    w->BGuardar->click();
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_FALSE(w->BGuardar->isHidden());
    EXPECT_TRUE(w->CBConfirma->isEnabled());
    // After the refusal the window still holds the user's "S", ready to be saved again, while the
    // table checked next keeps "N".
    EXPECT_EQ(w->CEncabezado->field("TRAN_CONFIRMA").asString(), "S");
    EXPECT_EQ(uno("select tran_confirma from trasferencias where tran_id = 810"), "N");
    // The copy follows a confirmation that was stored; a refused one must leave no trace in the
    // stock company.
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 13").toInt(), 0);
    w->closeWindow();

    // Accepted: only the destination's entry pass writes.
    traslado(811);
    entrega("TfdmInv.id_traslado") = "811";
    w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    w->CBConfirma->setChecked(true);
    // The refusal's messages are still in the list, so silence is measured as no increase.
    const int antes = guion.texts().size();
    w->BGuardar->click();
    EXPECT_EQ(guion.texts().size(), antes) << guion.texts().join('|').toStdString();
    // Saving alone made this copy; the copy button was not pressed. It is an entry in warehouse
    // 02, the destination, with the recomputed amounts, and it keeps the transfer's type 13 as its
    // reference.
    EXPECT_EQ(stock->scalar("select e.bode_cod || '|' || e.entr_conc || '|' || d.ende_costo || '|' || d.ende_total "
                            "from entradas e join entradas_detalle d on d.entr_id = e.entr_id "
                            "where e.entr_tiporef = 13 and e.entr_idref = 811").toString(),
              "02|Traslado No.0001000811|1000.00|2380.00");
    EXPECT_EQ(stock->scalar("select count(*) from salidas where sali_tiporef = 13").toInt(), 0);
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
    // Pressed again: found, silently, nothing more.
    w->BReplicar->click();
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 13 and entr_idref = 811").toInt(), 1);
}

TEST_F(ConsultaInvTest, AssemblyRemnantAndTheOrdersPrint) {
    ensamble(900);
    db().exec("update ensambles set ensa_oper = 1 where ensa_id = 900");
    entrega("TfdmInv.id_ensamble") = "900";
    auto w = abra<Tfedtensambles>(s);
    ASSERT_TRUE(w);
    // static_cast checks nothing at run time: this holds only while the assembly's window is a
    // TEnsambleConsulta.
    auto* e = static_cast<TEnsambleConsulta*>(w.data());
    EXPECT_TRUE(e->ERetal->text().isEmpty());
    EXPECT_EQ(w->findChild<QComboBox*>("DBOperario")->currentText(),
              uno("select enop_nombre from ensamble_operario where enop_id = 1"));
    w->closeWindow();
    db().exec("update ensambles set ensa_codretal = '1001' where ensa_id = 900");
    entrega("TfdmInv.id_ensamble") = "900";
    w = abra<Tfedtensambles>(s);
    ASSERT_TRUE(w);
    // The remnant is stored as an article code and shown by the article's description.
    EXPECT_EQ(static_cast<TEnsambleConsulta*>(w.data())->ERetal->text(),
              uno("select arti_des from articulo where arti_cod = '1001'"));

    // F2 on an annulled order: the print window sees its id; the field stays.
    orden(910);
    db().exec("update ordenes_inventario set orin_anulado = 'S' where orin_id = 910");
    entrega("TfdmInv.id_orden_inventario") = "910";
    auto o = abra<Tfedtordenmcia>(s);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->anulado->isHidden());
    EXPECT_EQ(entrega("TfdmInv.id_orden_inventario"), "910");
    // The combo shows the order's destination, 02, not the warehouse 01 of its header.
    EXPECT_EQ(o->findChild<QComboBox*>("DBBodega")->currentText(), uno("select bode_nom from bodega where bode_cod = '02'"));
    // Its date boxes and check box take input that is never written.
    auto* impuestos = qobject_cast<QCheckBox*>(o->editables->editor("ORIN_IMPTOS"));
    ASSERT_TRUE(impuestos);
    EXPECT_TRUE(impuestos->isEnabled());
    EXPECT_FALSE(qobject_cast<QLineEdit*>(o->editables->editor("ORIN_FECHA"))->isReadOnly());
    impuestos->click();
    // Emptied because this window leaves its id in the field: without this, the 910 seen by the
    // print window could be the test's own value and not one the window wrote.
    entrega("TfdmInv.id_orden_inventario").clear();
    QString visto;
    suplente("Tfimprordeninv", "TfdmInv.id_orden_inventario", &visto, ventanas::Modo::Modal);
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    tecla(o->DBGridEh1, Qt::Key_F2);
    ventanas::retire("Tfimprordeninv");
    EXPECT_EQ(visto, "910");
    o->closeWindow();
    // The click on the tax box above changed it on screen only. The column was never filled, so
    // coalesce reads it as "N"; an "S" would mean that closing had saved the edit.
    EXPECT_EQ(uno("select coalesce(orin_imptos, 'N') from ordenes_inventario where orin_id = 910"), "N");
}

// A transfer is copied in two passes, an exit for the origin and an entry for the destination, and
// each goes only where its own warehouse has a replica. Company 005 is named in the settings as
// well, to show that transfers do not fall back on it as entries do.
TEST_F(ConsultaInvTest, TransferCopyPassesGoOnlyToTheWarehousesReplicas) {
    copia_si();
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");   // not used here
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    traslado(820, "S");
    // Origin without replica, destination out of reach: one "T" row, kept; no exit row.
    db().exec("update bodega set bode_replica = '006' where bode_cod = '02'");
    entrega("TfdmInv.id_traslado") = "820";
    auto w = abra<Tfedttraslado>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_TRUE(guion.last().startsWith("No se pudo entablar la conexión con ")) << guion.last().toStdString();
    // One row of three values: how many are pending, their type and their document. The count of 1
    // shows that the origin, having no replica, left nothing pending.
    EXPECT_EQ(uno("select count(*) || '|' || max(rpae_tipo) || '|' || max(arti_cod) from replica_articulo_estado"),
              "1|T|0001000820");
    EXPECT_EQ(stock->scalar("select count(*) from salidas where sali_tiporef = 13").toInt(), 0);

    // Origin with its replica and exit prefix, destination without: the exit; again, the reminder.
    db().exec("delete from replica_articulo_estado");
    // The replicas change sides under the open window, so the next press must read the warehouses
    // again and not what it found the first time.
    db().exec("update bodega set bode_replica = null where bode_cod = '02'");
    db().exec("update bodega set bode_replica = '005', bode_prefsalrep = 'TS' where bode_cod = '01'");
    w->BReplicar->click();
    // The exit carries the origin 01 under that warehouse's own exit prefix, TS, with the amounts
    // recomputed although this transfer was stored as confirmed with 5, 1 and 6.
    EXPECT_EQ(stock->scalar("select s.pref_pre || '|' || s.bode_cod || '|' || s.sali_conc || '|' || d.sade_costo || '|' || "
                            "d.sade_total from salidas s join salidas_detalle d on d.sali_id = s.sali_id "
                            "where s.sali_tiporef = 13 and s.sali_idref = 820").toString(),
              "TS|01|Traslado No.0001000820|1000.00|2380.00");
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 13").toInt(), 0);
    w->BReplicar->click();
    EXPECT_TRUE(barra().endsWith("Ya se encontró el traslado.")) << barra().toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from salidas where sali_tiporef = 13 and sali_idref = 820").toInt(), 1);
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
}

// The adjustment's record line counts its updates too.
TEST_F(ConsultaInvTest, RecordLineWithUpdatesTakesTheLatestOfBoth) {
    // Two rows for one document, an insertion in January and an update in March. The plain line
    // looks at insertions only and answers with January; with the last argument true the update
    // counts too, and the later date wins.
    auditoria(14, 5, "I", "2099-01-05");
    auditoria(14, 5, "U", "2099-03-01");
    EXPECT_EQ(s.dm->linea_registro(14, 5), "Registro: 2099-01-05-10:00:00-ADMIN");
    EXPECT_EQ(consulta::linea_registro(14, 5, true), "Registro: 2099-03-01-10:00:00-ADMIN");
}

} // namespace
