// The print window over the fixture document: which format prints, the missing-format
// message, the setting that offers the dialog, the printer map, the paper, the common
// items and every item kind of a window's vocabulary.

#include "format_fixture.h"
#include "../page/pagetest.h"
#include "printing/ventanaimpresion.h"
#include "sesion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace formatos;
using namespace shelltest;

namespace {

// A print window over IMPR_PRUEBA with an item of every kind.
class TfimprPrueba : public VentanaImpresion {
public:
    // The layout comes from a static function because it is an argument of the base constructor,
    // which runs before this object exists. fdm's id_documento must be set before construction:
    // the window takes its id then, and with AlCrear the shared field is blank straight after.
    explicit TfimprPrueba(bool alterno = true, Traspaso limpiar = Traspaso::AlCrear,
                          const PerfilImpresion& perfil = {}, const QString& titulo_documento = {})
        : VentanaImpresion(nullptr, "Fimprprueba", "Impresión", disposicion(alterno, limpiar, perfil, titulo_documento)) {
        // Called in this body, not by the base constructor, so virtual calls made from it reach
        // the overrides of this class. Overrides in the classes derived from this one, such as
        // moneda_extranjera(), are not in effect yet at this point.
        FormCreate();
    }

    // Fills the description the base window works from. The whole profile is copied first and
    // alterno is written into it last, so the alterno argument wins over whatever the given
    // profile carried.
    static Disposicion disposicion(bool alterno, Traspaso limpiar, const PerfilImpresion& perfil,
                                   const QString& titulo_documento) {
        Disposicion d;
        d.titulo_documento = titulo_documento;
        d.perfil = perfil;
        d.limpiar = limpiar;
        d.tipo = kTipo;
        d.procedimiento = "IMPR_PRUEBA";
        d.documento = "el documento de prueba";
        d.titulo_trabajo = "Documento de prueba No. ";
        // Handed over by address so that the window can blank the shared field as well as read it.
        // The field must outlive the window.
        d.traspaso = &fdm->id_documento;
        d.contabilizacion = true;
        d.perfil.alterno = alterno;
        return d;
    }

protected:
    // Adds one item of each kind: a column of the detail rows, an aggregate over them, a number in
    // words, a computed value and a query of its own.
    void vocabulario(Vocabulario& v) override {
        v.columna("ITEM", CImprime, "ITEM");
        v.columna("PRECIO", CImprime, "PRECIO", ClaseDato::Numero, true);
        v.agregado("TOTAL FACTURA", CImprime, "SUM(TOTAL_LINEA)", ClaseDato::Numero);
        v.columna("TOTAL LETRAS", CImprime, "TOTAL", ClaseDato::Letras);
        // A constant zero, so the printing of zeros can be tried without depending on what the
        // document's rows hold.
        v.calculado("CERO", [](const MotorFormato&) { return fb::Value(Decimal(0)); }, ClaseDato::Numero);
        // The parameters come from a function because ITEM changes with the current detail row:
        // the note has to be looked up again for each one. The id is the window's own copy, as
        // fdm's may already be blank by the time of printing.
        v.consulta("NOTA LINEA", &fdm->Velmora,
                   "select impd_obs from impresion_prueba_det where impr_id = :ID and impd_item = :ITEM",
                   [this](const MotorFormato&) {
                       return Vocabulario::Parametros{{"ID", id_documento.toInt()},
                                                      {"ITEM", CImprime->field("ITEM").value()}};
                   });
    }
    // Only the exact value "S" counts as annulled. The id is bound as an integer, and toInt()
    // gives 0 for text that is not a whole number.
    bool anulado() override {
        return fdm->Velmora.scalar("select impr_anulado from impresion_prueba where impr_id = ?", {id_documento.toInt()})
                   .toString()
               == "S";
    }
};

// The sales profile's window with a job of its own after the document's, one pass over
// the certificate format "CERT", and a count of the document's jobs (a copy counter).
class TfimprCertificado : public TfimprPrueba {
public:
    // The counter belongs to the caller and must outlive the window. It is a pointer so that one
    // count can run on over several windows, as the second printer test does.
    explicit TfimprCertificado(int* despues, const PerfilImpresion& perfil = PerfilImpresion::ventas())
        : TfimprPrueba(true, Traspaso::AlCrear, perfil), despues_(despues) {}

protected:
    // Runs the document's jobs first and then the certificate. Where no "CERT" format is stored,
    // lea() answers false and the print ends with the document's jobs alone, which is why most
    // tests here see no certificate.
    void trabajos() override {
        VentanaImpresion::trabajos();
        if (!certificado.lea(kTipo, "CERT"))
            return;
        TrabajoImpresion t;
        t.cuerpo = TrabajoImpresion::Cuerpo::UnPase;
        t.formato = &certificado;
        t.titulo = "Certificado";
        // Keeps the certificate out of despues_del_trabajo(): in the e-mail test both jobs reach
        // the PDF, yet the counter stays at 1.
        t.del_documento = false;
        corra(t);
    }
    // Runs once for each document job that was carried out. A job cancelled in the options dialog
    // does not count, and neither does a print whose format was not found.
    void despues_del_trabajo() override { ++*despues_; }

private:
    int* despues_;
    FormatoImpresion certificado{fdm->Velmora, this};
};

// A document printed in foreign currency.
class TfimprExtranjera : public TfimprPrueba {
public:
    TfimprExtranjera() : TfimprPrueba(true, Traspaso::AlCrear, PerfilImpresion::ventas()) {}

protected:
    // Sends F2 to the format "EXTR" instead of the one of the document's prefix; F10 still takes
    // "0000".
    bool moneda_extranjera() const override { return true; }
};

// Common ground of the print window tests. A test stores formats and documents through db, sets
// the configuration, queues one guion.modal() handler for each modal window in the order they will
// open, and then calls showModal(). What was printed is read back from printers.jobs(), which
// keeps growing through a test, so loops compare against the count taken before each step.
class PrintWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The expected amounts, such as "$1,000.00", need a fixed locale; with the machine's own
        // one the separators and the currency sign could differ.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        db = s.layout.attachCompany();
        // "Otra" is installed as the default printer, the one a job lands on when the format's
        // printer leads nowhere.
        printers.install("Otra", "", true).install("PRINTER ONE");
        // The map spells the printer in another case than the installed "PRINTER ONE". Jobs are
        // expected under the installed spelling, so the lookup has to ignore case.
        escriba("impresoras.cfg", "CAJA,Printer One\n");
    }
    // The default locale is global to the process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        WindowTest::TearDown();
    }
    // Replaces the whole file, since WriteOnly truncates it. A failed ASSERT here only leaves this
    // helper; the calling test goes on with the failure recorded.
    void escriba(const QString& archivo, const QByteArray& texto) {
        QFile f(s.directorio.path() + "/" + archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // "SI" offers the options dialog before printing, "NO" prints straight away. This is a plain
    // update, so the row must already be in the company database; the configuration is loaded
    // again after the write.
    void ajuste(const char* valor) {
        db->exec("update configuracion set conf_valor = ? where conf_modulo = 'COMPRAS' and conf_categoria = 'GENERAL' "
                 "and conf_propiedad = 'PREVISUALIZAR IMPRESION DE DOCUMENTOS'",
                 {QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }
    // Unlike ajuste(), this also adds the row when there is none: "matching" names the three
    // columns that decide between update and insert.
    void ajuste_de(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db->exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                 "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                 {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // segunda is a name from the printer map, or "Predeterminada" for no second job. abierta is
    // "SI" to keep the window open after a print and "NO" to let it close.
    void segunda_y_abierta(const QString& segunda, const QString& abierta) {
        ajuste_de("FACTURACION", "FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", segunda);
        ajuste_de("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", abierta);
    }
    // The texts of a recorded job or page.
    template <class P>
    static QStringList textos(const P& d) {
        QStringList r;
        for (auto* t : d.texts())
            r << t->text;
        return r;
    }
    // A format whose fixed text names its prefix.
    void formato_de(const QString& prefijo, const QString& impresora = {}, std::optional<double> ancho = {},
                    std::optional<double> alto = {}) {
        // Besides the fixed text, the format repeats ITEM for each detail row, so a document of
        // three lines shows a "3" that proves its rows were printed. ancho and alto set the paper;
        // left empty, the format names none.
        formato(*db, {.prefijo = prefijo, .impresora = impresora, .ancho = ancho, .alto = alto});
        linea(*db, prefijo, 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "FORMATO " + prefijo});
        dato(*db, prefijo, 1, {.dato = "ITEM", .posx = 100, .posy = 500, .repite = "S", .longitud = 10});
    }
    // Opens the window on id and presses a key in it; answers the showModal result.
    int imprima(const QString& id, Qt::Key k = Qt::Key_F2) {
        // The id goes in before the window is created, because the constructor is what picks it
        // up.
        s.dm->id_documento = id;
        auto* w = new TfimprPrueba;
        EXPECT_TRUE(s.dm->id_documento.isEmpty());   // cleared at creation
        // Queued before showModal(), which does not return until the window is closed; the key is
        // pressed from inside that call. The window is not deleted here: tests that hold a
        // QPointer find it null after showModal() and vuelva().
        guion.modal([k](kit::Window* v) { QTest::keyClick(v, k); });
        return w->showModal(s.principal);
    }

    std::unique_ptr<fb::Database> db;
    page::PrinterScript printers;
};

// Document 2 has the prefix "0002", for which no format is stored. F2 must then give the message
// although "0000" exists; only F10 asks for "0000".
TEST_F(PrintWindowTest, PrintsOnTheFormatOfItsPrefixAndNeverFallsBack) {
    formato_de("0001");
    formato_de("0000");
    documento(*db, 1, "0001", 3);
    documento(*db, 2, "0002", 3);
    ajuste("NO");

    struct Caso {
        QString id;
        Qt::Key tecla;
        QString formato;   // "" = the missing-format message
    };
    // An empty id and "1 or 1=1" must both be taken as ids that name no document. The second must
    // not end up selecting document 1, so it too gives the message and no job.
    const Caso casos[] = {{"1", Qt::Key_F2, "FORMATO 0001"}, {"1", Qt::Key_Return, "FORMATO 0001"},
                          {"1", Qt::Key_F10, "FORMATO 0000"}, {"2", Qt::Key_F2, ""},
                          {"", Qt::Key_F2, ""},               {"1 or 1=1", Qt::Key_F2, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id.toStdString() + " " + c.formato.toStdString());
        // Jobs and messages pile up over the cases, so each case is measured against the counts
        // before it.
        const qsizetype antes = printers.jobs().size();
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        imprima(c.id, c.tecla);
        vuelva(s);
        if (c.formato.isEmpty()) {
            EXPECT_EQ(printers.jobs().size(), antes);
            EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + 1);
        } else {
            ASSERT_EQ(printers.jobs().size(), antes + 1);
            const auto& doc = printers.jobs().last().document;
            EXPECT_EQ(doc.find(c.formato).size(), 1u);
            EXPECT_EQ(doc.find("3").size(), 1u);
            // The title joins the fixed text, the prefix "0001" and the number "000123". It keeps
            // the document's own prefix even when F10 printed on "0000".
            EXPECT_EQ(printers.jobs().last().title, "Documento de prueba No. 0001000123");
        }
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

// With titulo_documento empty, the document inside the job takes the job's title. With "Prueba No.
// " only the inner title changes, to "Prueba No. 0001000123", while the job keeps "Documento de
// prueba No. 0001000123".
TEST_F(PrintWindowTest, TheDocumentTitleIsApartFromTheJobTitle) {
    formato_de("0001");
    documento(*db, 1, "0001", 3);
    ajuste("NO");
    for (const QString& titulo : {QString(), QStringLiteral("Prueba No. ")}) {
        s.dm->id_documento = "1";
        auto* w = new TfimprPrueba(true, VentanaImpresion::Traspaso::AlCrear, {}, titulo);
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        w->showModal(s.principal);
        vuelva(s);
    }
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(printers.jobs()[0].title, "Documento de prueba No. 0001000123");
    EXPECT_EQ(printers.jobs()[0].document.title, "Documento de prueba No. 0001000123");
    EXPECT_EQ(printers.jobs()[1].title, "Documento de prueba No. 0001000123");
    EXPECT_EQ(printers.jobs()[1].document.title, "Prueba No. 0001000123");
}

// Goes through the format's printer found in the map, a printer name the map does not have, and
// the dialog, where the format's printer is ignored.
TEST_F(PrintWindowTest, TheSettingDecidesBetweenTheDialogAndTheFormatsPrinter) {
    formato_de("0001", "CAJA", 8.5, 5.5);
    documento(*db, 1, "0001", 2);
    ajuste("NO");
    imprima("1");
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 1);
    // The format says "CAJA", which impresoras.cfg turns into Printer One.
    EXPECT_EQ(printers.jobs()[0].printer, "PRINTER ONE");
    EXPECT_EQ(printers.jobs()[0].paper, QSizeF(8.5, 5.5));

    // "BODEGA" is not in the map, so the job falls to the default printer. With form_papelal null
    // the format no longer sets a paper size either. The next window reads the changed row afresh.
    db->exec("update formatos set form_impre = 'BODEGA', form_papelal = null");
    imprima("1");
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(printers.jobs()[1].printer, "Otra");
    EXPECT_EQ(printers.jobs()[1].paper, page::kLetter);   // the printer's paper

    // "SI": the options dialog, and the format's printer stays out.
    db->exec("update formatos set form_impre = 'CAJA'");
    ajuste("SI");
    for (const char* boton : {"bbtnOK", "bbtnCancel"}) {
        s.dm->id_documento = "1";
        auto* w = new TfimprPrueba;
        // Handlers nest here: F2 opens the options dialog, whose own handler runs and closes it
        // before keyClick() returns. The visibility check therefore sees the window as the
        // dialog's answer left it.
        guion.modal([boton](kit::Window* v) {
            QTest::keyClick(v, Qt::Key_F2);
            // A cancelled dialog leaves the window for another try.
            EXPECT_EQ(v->isVisible(), QLatin1String(boton) == "bbtnCancel");
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        guion.modal([boton](kit::Window* v) {
            EXPECT_EQ(v->objectName(), "TdtSetupForm");
            v->findChild<QPushButton*>(boton)->click();
        });
        w->showModal(s.principal);
        vuelva(s);
    }
    ASSERT_EQ(printers.jobs().size(), 3);   // the cancelled one sent nothing
    EXPECT_EQ(printers.jobs()[2].printer, "Otra");
    // Every queued handler was used, which proves that the expected windows did open; a dialog
    // that failed to appear would leave its handler behind.
    EXPECT_EQ(guion.unused(), 0);
}

// Follows fdm's id_documento through the three hand-off modes: kept throughout, blanked when the
// window is done, or blanked at creation. The window's own copy is "1" in all of them.
TEST_F(PrintWindowTest, HandOffFieldEscapeAndPreview) {
    formato_de("0001");
    documento(*db, 1, "0001", 2);
    ajuste("NO");
    struct Caso {
        VentanaImpresion::Traspaso limpiar;
        Qt::Key tecla;
        const char* al_crear;
        const char* al_cerrar;
        int trabajos;
    };
    using T = VentanaImpresion::Traspaso;
    // The first row keeps "1" before and after; the second still has "1" after creation and is
    // blank once closed. In the last row alterno is false, so F10 prints nothing and the handler
    // needs Escape to close the window.
    const Caso casos[] = {{T::Conserva, Qt::Key_F2, "1", "1", 1},
                          {T::AlTerminar, Qt::Key_F2, "1", "", 1},
                          {T::AlCrear, Qt::Key_Escape, "", "", 0},
                          {T::AlCrear, Qt::Key_F10, "", "", 0}};   // no alternative format offered
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.limpiar));
        const qsizetype antes = printers.jobs().size();
        s.dm->id_documento = "1";
        QPointer<TfimprPrueba> w = new TfimprPrueba(false, c.limpiar);
        EXPECT_EQ(s.dm->id_documento, c.al_crear);
        EXPECT_EQ(w->id_documento, "1");
        guion.modal([&](kit::Window* v) {
            QTest::keyClick(v, c.tecla);
            if (c.tecla == Qt::Key_F10)
                QTest::keyClick(v, Qt::Key_Escape);
        });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(s.dm->id_documento, c.al_cerrar);
        EXPECT_EQ(printers.jobs().size(), antes + c.trabajos);
    }

    // With the dialog, the preview goes to the preview window.
    ajuste("SI");
    s.dm->id_documento = "1";
    auto* w = new TfimprPrueba;
    // Three handlers for three windows in the order they open: the print window, the options
    // dialog and the preview.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    guion.modal([](kit::Window* v) {
        v->findChild<QRadioButton*>("PreviewRB")->setChecked(true);
        v->findChild<QPushButton*>("bbtnOK")->click();
    });
    // Set only inside the third handler, so it stays false if no preview opened or if another
    // window came in its place.
    bool vista = false;
    guion.modal([&](kit::Window* v) {
        vista = v->objectName() == "TFormMyPreview";
        v->closeWindow();
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(vista);
    EXPECT_EQ(guion.unused(), 0);
}

// One format carries the items common to print windows together with those added by vocabulario(),
// and is printed for three values of the branch.
TEST_F(PrintWindowTest, CommonItemsAndEveryItemKind) {
    formato(*db, {});
    // NOTA LINEA and PRECIO repeat for each row, while TOTAL FACTURA belongs to the closing part.
    // DESCONOCIDO is not among the items vocabulario() adds; nothing is expected of it except that
    // the others still print.
    const Dato datos[] = {
        {.dato = "NOMBRE COMPANIA", .posx = 100, .posy = 60},
        {.dato = "PREFIJO", .posx = 100, .posy = 70},
        {.dato = "FECHA", .posx = 100, .posy = 80},
        {.dato = "FECHA LETRAS", .posx = 100, .posy = 90},
        {.dato = "FECHA REGISTRO", .posx = 100, .posy = 100},
        {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 110},
        {.dato = "HORA REGISTRO", .posx = 100, .posy = 120},
        {.dato = "LOGO COMPANIA", .posx = 1000, .posy = 50, .longitud = 200},
        {.dato = "TOTAL LETRAS", .posx = 100, .posy = 140, .longitud = 200},
        {.dato = "PRECIO", .posx = 1400, .posy = 500, .repite = "S"},
        {.dato = "NOTA LINEA", .posx = 100, .posy = 500, .repite = "S"},
        {.dato = "TOTAL FACTURA", .posx = 1400, .posy = 900, .liquida = "S"},
        {.dato = "DESCONOCIDO", .posx = 100, .posy = 150},
    };
    int item = 0;
    for (const auto& d : datos)
        dato(*db, "0001", ++item, d);
    documento(*db, 1, "0001", 2);
    // The server stamps audit rows; the test then sets what each one says.
    for (const char* r : {"I,2026/03/01,08:00:00,VIEJO", "I,2026/03/05,10:30:15,NUEVO", "U,2026/03/06,11:00:00,OTRO"}) {
        // The pieces are operation, date, time and user. The user name doubles as audi_cod, so the
        // update that follows touches just the row inserted before it.
        const QStringList c = QString::fromLatin1(r).split(',');
        db->exec("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (999, 1, ?, ?)", {c[0], c[3]});
        db->exec("update auditoria set audi_fecha = ?, audi_hora = ?, audi_usuario = ? where audi_cod = ?",
                 {QDate::fromString(c[1], "yyyy/MM/dd"), QTime::fromString(c[2], "HH:mm:ss"), c[3], c[3]});
    }
    db->exec("insert into sucursales (sucu_id, sucu_nombre) values (4, 'SUCURSAL NORTE')");
    ajuste("NO");
    fprincipal->nombre_compania = "COMPANIA DE PRUEBA";
    // A square picture, so its printed sides can be predicted from the item's length alone.
    QPixmap logo(40, 40);
    logo.fill(Qt::red);
    fprincipal->logo_compania = logo;

    struct Caso {
        int sucursal;
        QString nombre;
    };
    // Branch 0 and a branch number with no row both fall back to the company's name; branch 4
    // prints the name stored for it.
    for (const Caso& c : {Caso{0, "COMPANIA DE PRUEBA"}, Caso{99, "COMPANIA DE PRUEBA"}, Caso{4, "SUCURSAL NORTE"}}) {
        SCOPED_TRACE(c.sucursal);
        s.dm->sucursal = c.sucursal;
        imprima("1");
        vuelva(s);
        ASSERT_FALSE(printers.jobs().isEmpty());
        const auto& doc = printers.jobs().last().document;
        EXPECT_EQ(doc.find(c.nombre).size(), 1u);
        EXPECT_EQ(doc.find("0001").size(), 1u);
        EXPECT_EQ(doc.find("2026/03/05").size(), 2u);   // the date and the registration date
        EXPECT_EQ(doc.find("jueves, marzo 5, 2026").size(), 1u);
        EXPECT_EQ(doc.find("NUEVO").size(), 1u);
        EXPECT_EQ(doc.find("10:30:15").size(), 1u);
        // PRECIO appears once for each of the two rows and with the currency sign; TOTAL FACTURA
        // prints as "3,000.00" without it.
        EXPECT_EQ(doc.find("$1,000.00").size(), 2u);
        // Found once because the query runs with the ITEM of the current row; a fixed parameter
        // would repeat one note on both rows.
        EXPECT_EQ(doc.find("Nota 2").size(), 1u);
        EXPECT_EQ(doc.find("3,000.00").size(), 1u);   // sum over the rows
        EXPECT_EQ(doc.find(s.dm->numero_a_letras(Decimal(3000))).size(), 1u);
        ASSERT_EQ(doc.pageCount(), 1);
        const page::ImageOp* img = nullptr;
        for (const auto& op : doc.pages[0].ops)
            if (auto* i = std::get_if<page::ImageOp>(&op))
                img = i;
        ASSERT_TRUE(img);
        // The item's position and length are scaled by 0.0057 across and 0.0055 down: left is 5.7,
        // and a length of 200 gives a width of 1.14 and a height of 1.10.
        EXPECT_NEAR(img->rect.left(), 1000 * 0.0057, 1e-9);
        EXPECT_NEAR(img->rect.width(), 200 * 0.0057, 1e-9);
        EXPECT_NEAR(img->rect.height(), 200 * 0.0055, 1e-9);
    }
    s.dm->sucursal = 0;
}

TEST_F(PrintWindowTest, AnnulledStampComesFromTheApplicationDirectoryWhenThere) {
    formato_de("0001");
    documento(*db, 1, "0001", 1, 0, true);
    ajuste("NO");
    imprima("1");   // no "anulado.bmp": the program's own stamp
    vuelva(s);
    // The size of 10 x 10 is what tells this stamp from the built-in one in the checks below.
    QImage propio(10, 10, QImage::Format_ARGB32);
    propio.fill(Qt::blue);
    ASSERT_TRUE(propio.save(s.directorio.path() + "/anulado.bmp"));
    imprima("1");
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 2);
    // Looks at the first operation of the first page, because the stamp has to be drawn before the
    // text. get_if gives null when that operation is not an image, which the ASSERT catches before
    // the pointers are used.
    auto sello = [&](int j) {
        return std::get_if<page::ImageOp>(&printers.jobs()[j].document.pages[0].ops.front());
    };
    ASSERT_TRUE(sello(0) && sello(1));
    EXPECT_EQ(sello(0)->image.size(), sello_anulado().size());
    EXPECT_EQ(sello(1)->image.size(), QSize(10, 10));
}

// Checks that one key press prints on both printers, that the window stays open between prints,
// and that after F10 the default format remains in use for a later F2.
TEST_F(PrintWindowTest, SecondPrinterKeepOpenAndTheDefaultFormatKept) {
    printers.install("Printer Two");
    escriba("impresoras.cfg", "CAJA,Printer One\nCAJA2,Printer Two\n");
    formato_de("0001", "CAJA");
    formato_de("0000", "CAJA");
    for (const char* pref : {"0001", "0000"})
        dato(*db, pref, 2, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    dato(*db, "0001", 3, {.dato = "NUMERO", .posx = 700, .posy = 100, .pagina = 3});   // the document's own: 3 pages
    // An item placed on a page beyond the first adds pages to the print. The 15 lines fill 2
    // pages, so "0001" with an item on page 3 gives 2 + 2 = 4, and "0000" with one on page 2 gives
    // 2 + 1 = 3.
    dato(*db, "0000", 3, {.dato = "NUMERO", .posx = 700, .posy = 100, .pagina = 2});
    documento(*db, 1, "0001", 15);
    ajuste("NO");
    segunda_y_abierta("CAJA2", "SI");

    int despues = 0;
    s.dm->id_documento = "1";
    QPointer<TfimprCertificado> w = new TfimprCertificado(&despues);
    struct Paso {
        Qt::Key tecla;
        QString formato;
        int paginas;   // 2 of lines, then the extra ones
    };
    // The last step presses F2 again and still expects "0000", not the format of the document's
    // prefix.
    const Paso pasos[] = {{Qt::Key_F2, "FORMATO 0001", 4}, {Qt::Key_F10, "FORMATO 0000", 3}, {Qt::Key_F2, "FORMATO 0000", 3}};
    guion.modal([&](kit::Window* v) {
        // A failed ASSERT returns from the function it stands in. The inner lambda limits that to
        // the steps, so the Escape after it still closes the window and showModal() can return.
        [&] {
            for (const auto& p : pasos) {
                SCOPED_TRACE(p.formato.toStdString());
                const qsizetype antes = printers.jobs().size();
                QTest::keyClick(v, p.tecla);
                // Two jobs for each key: the same document on the first and on the second printer.
                // No "CERT" format is stored in this test, so no certificate is added.
                ASSERT_EQ(printers.jobs().size(), antes + 2);
                for (int j : {0, 1}) {
                    const auto& trabajo = printers.jobs()[antes + j];
                    EXPECT_EQ(trabajo.printer, j == 0 ? "PRINTER ONE" : "Printer Two");
                    ASSERT_EQ(trabajo.document.pageCount(), p.paginas);
                    EXPECT_TRUE(textos(trabajo.document.pages[0]).contains(p.formato));
                    QString pagina;   // each from page 1
                    // The page number is recognised by its horizontal place, 1400 * 0.0057 = 7.98.
                    // Texts are appended rather than assigned, so a number printed twice would
                    // show as "11" and fail.
                    for (auto* t : trabajo.document.pages[0].texts())
                        if (qAbs(t->at.x() - 1400 * 0.0057) < 1e-9)
                            pagina += t->text;
                    EXPECT_EQ(pagina, "1");
                }
                EXPECT_TRUE(v->isVisible());   // kept open
            }
        }();
        QTest::keyClick(v, Qt::Key_Escape);   // also when a step failed
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    // Three key presses on two printers each.
    EXPECT_EQ(despues, 6);

    // With the dialog, cancelling the first job still runs the second; "Predeterminada"
    // makes no second job; the keep-open setting "NO" closes.
    ajuste("SI");
    s.dm->id_documento = "1";
    w = new TfimprCertificado(&despues);
    // Keep-open is still "SI" here, so Escape is needed to close the window after the print.
    guion.modal([&](kit::Window* v) {
        QTest::keyClick(v, Qt::Key_F2);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    // One handler for the dialog of each job: the first is cancelled and the second accepted,
    // which adds one job and takes the counter from 6 to 7.
    for (const char* boton : {"bbtnCancel", "bbtnOK"})
        guion.modal([boton](kit::Window* v) { v->findChild<QPushButton*>(boton)->click(); });
    const qsizetype antes = printers.jobs().size();
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_EQ(printers.jobs().size(), antes + 1);
    EXPECT_EQ(despues, 7);

    ajuste("NO");
    segunda_y_abierta("Predeterminada", "NO");
    s.dm->id_documento = "1";
    w = new TfimprCertificado(&despues);
    // No Escape this time: with keep-open at "NO" the window must close by itself after printing.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    // Still measured from before the previous window: one job from its accepted dialog and one
    // from this print.
    EXPECT_EQ(printers.jobs().size(), antes + 2);
    EXPECT_EQ(guion.unused(), 0);
}

// Document 1 has its format and must end up in the PDF together with the certificate. Document 2
// has none and must report failure, leaving no file behind.
TEST_F(PrintWindowTest, EmailModeWritesEveryJobOfThePrintIntoOnePdf) {
    formato_de("0001", "CAJA");
    formato(*db, {.prefijo = "CERT"});
    linea(*db, "CERT", 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "CERTIFICADO DE PRUEBA"});
    // Belongs to the closing part of the format, which the certificate's single pass does not
    // print; its absence from the PDF is checked at the end.
    linea(*db, "CERT", 2, {.tipo = "T", .posx = 100, .posy = 80, .cadena = "SOLO AL FINAL", .liquida = "S"});
    dato(*db, "CERT", 1, {.dato = "NUMERO", .posx = 100, .posy = 100});
    documento(*db, 1, "0001", 3);
    documento(*db, 2, "0002", 3);
    ajuste("SI");   // no dialog in e-mail mode all the same
    segunda_y_abierta("CAJA2", "NO");
    const QString ruta = s.directorio.path() + "/Documento No 0001000123.PDF";

    struct Caso {
        QString id;
        bool escrito;
    };
    for (const Caso& c : {Caso{"1", true}, Caso{"2", false}}) {
        SCOPED_TRACE(c.id.toStdString());
        // An old file already sits at the target path. It must be replaced when the print succeeds
        // and gone when it fails, so that it cannot be mistaken for the new document.
        escriba("Documento No 0001000123.PDF", "un archivo viejo");
        int despues = 0;
        // Optional, to tell a callback that was not called from one that was called with false.
        std::optional<bool> visto;
        QString prefijo;
        s.dm->id_documento = c.id;
        QPointer<TfimprCertificado> w = new TfimprCertificado(&despues);
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        guion.modal([&](kit::Window*) {
            // The callback runs inside imprima_pdf(), before it returns: the data is still open
            // and envio_correo is still true there. It runs on failure too, with false, and the
            // flag is down again once the call is over.
            EXPECT_EQ(w->imprima_pdf(ruta,
                                     [&](bool escrito) {
                                         visto = escrito;
                                         prefijo = w->CImprime->field("PREF").asString();   // still open
                                         EXPECT_TRUE(w->envio_correo);
                                     }),
                      c.escrito);
            EXPECT_FALSE(w->envio_correo);
        });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());   // closed once the e-mail was done
        ASSERT_TRUE(visto.has_value());
        EXPECT_EQ(*visto, c.escrito);
        EXPECT_EQ(prefijo, c.id == "1" ? "0001" : "0002");
        EXPECT_TRUE(printers.jobs().isEmpty());   // nothing printed, no second printer
        EXPECT_EQ(QFile::exists(ruta), c.escrito);
        EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + (c.escrito ? 0 : 1));
        EXPECT_EQ(despues, c.escrito ? 1 : 0);   // the document's job, not the certificate's
        if (c.escrito) {
            // Reads the text back from the written file. Finding both the document's and the
            // certificate's text shows that the second job was added to the first and did not
            // overwrite it.
            const QString texto = runTool("pdftotext", {"-layout", ruta, "-"});
            EXPECT_TRUE(texto.contains("FORMATO 0001")) << texto.toStdString();
            EXPECT_TRUE(texto.contains("CERTIFICADO DE PRUEBA"));
            EXPECT_TRUE(texto.contains("000123"));
            EXPECT_FALSE(texto.contains("SOLO AL FINAL"));
        }
    }
}

TEST_F(PrintWindowTest, PrintersTheProfileAsksFor) {
    // The format holds the installed printer's name itself, not the map's key "CAJA".
    formato_de("0001", "PRINTER ONE");
    documento(*db, 1, "0001", 2);
    ajuste("SI");
    // The dialog's printer stands unless the format names an installed printer itself.
    using I = PerfilImpresion::Impresora;
    // Mapeada looks the name up in the map, finds nothing, and the dialog's "Otra" stands. Directa
    // takes the name as an installed printer, and it wins over the dialog's choice.
    for (const auto& [impresora, esperada] : {std::pair{I::Mapeada, "Otra"}, std::pair{I::Directa, "PRINTER ONE"}}) {
        PerfilImpresion p;
        p.impresora = impresora;
        s.dm->id_documento = "1";
        auto* w = new TfimprPrueba(false, VentanaImpresion::Traspaso::AlCrear, p);
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        guion.modal([](kit::Window* v) { v->findChild<QPushButton*>("bbtnOK")->click(); });
        w->showModal(s.principal);
        vuelva(s);
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_EQ(printers.jobs().last().printer, esperada);
    }

    // No printer installed, no dialog asked for: F2 offers the options dialog on the
    // preview with "Archivo" available. Cancelled, the window stays for another try; then
    // "Archivo" as PDF writes the document, which ends the print.
    segunda_y_abierta("Predeterminada", "NO");
    ajuste("NO");
    // A second script with nothing installed takes the place of the fixture's printers for the
    // rest of the test.
    page::PrinterScript ninguna;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("documento.pdf");
    int despues = 0;
    s.dm->id_documento = "1";
    QPointer<TfimprCertificado> w = new TfimprCertificado(&despues);
    // The first F2 meets the dialog that gets cancelled, so the window is still there and nothing
    // has been counted; the second F2 meets the one that writes the PDF.
    guion.modal([&](kit::Window* v) {
        QTest::keyClick(v, Qt::Key_F2);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(despues, 0);
        QTest::keyClick(v, Qt::Key_F2);
    });
    guion.modal([](kit::Window* v) {
        expectOfferedWithoutPrinters(v);
        v->findChild<QPushButton*>("bbtnCancel")->click();
    });
    guion.modal([&](kit::Window* v) { chooseAsPdf(v, pdf); });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(ninguna.jobs().isEmpty());
    EXPECT_TRUE(runTool("pdftotext", {pdf, "-"}).contains("FORMATO 0001"));
    // Writing to a file counts as a finished document job just as printing does, although the
    // printer script saw no job.
    EXPECT_EQ(despues, 1);
    EXPECT_FALSE(guion.texts().contains("No hay impresoras instaladas."));
    EXPECT_EQ(guion.unused(), 0);
}

// Compares the sales profile with the plain one on two points: whether zeros may be left out, and
// whether the registering user appears by full name or by code.
TEST_F(PrintWindowTest, SalesItemsZerosAndTheRegisteringUsersName) {
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "NUMERO BARRAS", .posx = 100, .posy = 100});
    dato(*db, "0001", 2, {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 150});
    dato(*db, "0001", 3, {.dato = "CERO", .posx = 1400, .posy = 200});
    documento(*db, 1, "0001", 1);
    db->exec("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (999, 1, 'I', 'X')");
    db->exec("update auditoria set audi_usuario = 'ADMIN' where audi_cod = 'X'");
    segunda_y_abierta("Predeterminada", "NO");
    ajuste("NO");
    struct Caso {
        bool ventas;
        QString ceros, usuario, cero;
    };
    // The zeros setting acts only under the sales profile: "NO" drops the zero there, while the
    // plain profile prints "0.00" with the same "NO".
    const Caso casos[] = {{true, "NO", "Administrador del sistema", ""},
                          {true, "SI", "Administrador del sistema", "0.00"},
                          {false, "NO", "ADMIN", "0.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ceros.toStdString());
        ajuste_de("FACTURACION", "DOCUMENTOS", "IMPRIMIR CANTIDADES Y PRECIOS EN CERO", c.ceros);
        s.dm->id_documento = "1";
        auto* w = new TfimprPrueba(true, VentanaImpresion::Traspaso::AlCrear,
                                   c.ventas ? PerfilImpresion::ventas() : PerfilImpresion());
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        w->showModal(s.principal);
        vuelva(s);
        ASSERT_FALSE(printers.jobs().isEmpty());
        const QStringList t = textos(printers.jobs().last().document);
        EXPECT_TRUE(t.contains("*000123*"));
        EXPECT_TRUE(t.contains(c.usuario));
        // The list is searched for a whole text equal to "0.00", so an amount that merely ends in
        // those characters would not count.
        EXPECT_EQ(t.contains("0.00"), !c.cero.isEmpty());
    }
}

// The format of the document's own prefix is stored as well, so printing on "EXTR" shows that the
// currency takes precedence over the prefix and is not just a fallback.
TEST_F(PrintWindowTest, ForeignCurrencyPrintsOnItsFormatAndF10OnTheDefaultOne) {
    for (const char* pref : {"0001", "EXTR", "0000"})
        formato_de(pref);
    documento(*db, 1, "0001", 2);
    ajuste("NO");
    segunda_y_abierta("Predeterminada", "NO");
    for (const auto& [tecla, formato] : {std::pair{Qt::Key_F2, "FORMATO EXTR"}, std::pair{Qt::Key_F10, "FORMATO 0000"}}) {
        s.dm->id_documento = "1";
        auto* w = new TfimprExtranjera;
        guion.modal([tecla](kit::Window* v) { QTest::keyClick(v, tecla); });
        w->showModal(s.principal);
        vuelva(s);
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_TRUE(textos(printers.jobs().last().document).contains(formato));
    }
}

} // namespace
