// The articles-per-supplier window offscreen on the test company: typing rows, the article
// search standing in as the picker, and the import of article codes and costs from real
// files.

#include "detail_fixture.h"

#include "masterdata/artxprov.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid_navigator.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

using namespace shelltest;
using namespace mdtest;

namespace {

const QString kProveedor = QStringLiteral("800456789");   // stores 3001 with reference LB-DES-1L

struct SupplierArticlesTest : DetalleTest {
    QTemporaryDir dir;

    // The window reads `nit_elegido` without clearing it, and these strings sit in data modules
    // shared beyond one window. They are emptied after the base teardown so that no choice reaches
    // the next test.
    void TearDown() override {
        DetalleTest::TearDown();
        fdmter->nit_elegido.clear();
        fdm->articulo_elegido.clear();
        fdmArt->busqueda_articulo.clear();
    }
    QPointer<TFartxprov> ventana() {
        // Must be set before `abra`, because the window takes its supplier from here when it
        // opens.
        fdmter->nit_elegido = kProveedor;
        auto w = abra<TFartxprov>(s);
        EXPECT_EQ(fdmter->nit_elegido, kProveedor);   // read, not cleared
        return w;
    }
    QString archivo(const QByteArray& bytes) {
        // The counter outlives the call, so each file gets a new name and no case reads the bytes
        // of an earlier one. The QFile is closed when it leaves scope, so the content is on disk
        // before the caller uses the path.
        static int n = 0;
        const QString ruta = dir.filePath(QStringLiteral("costos%1.csv").arg(++n));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // Runs the panel's import on `ruta` with the panel's date `fecha`.
    void importe(TFartxprov* w, const QString& ruta, QDate fecha = QDate(2026, 1, 15)) {
        w->BImportar->click();
        EXPECT_TRUE(w->PImportar->isVisibleTo(w));
        // The panel proposes today whenever it opens. The fixed date set next makes the stored
        // dates predictable and shows that they come from the panel and not from the clock.
        EXPECT_EQ(w->DTFecha->date(), QDate::currentDate());
        w->DTFecha->setDate(fecha);
        w->EArchivo->setText(ruta);
        w->BImportarArchivo->click();
    }
    // Returns the supplier's rows as text in article order, with '-' for a missing reference, so
    // that a before and after comparison covers every column the import writes.
    QStringList filas_proveedor() {
        return lea("select arti_cod, coalesce(pvar_cod, '-'), pvar_des, pvar_costo, pvar_fecha, pvar_trm "
                   "from proveedor_articulo where terc_nit = ? order by arti_cod",
                   {kProveedor});
    }
    void rechace_2001() {
        // Makes the database itself refuse article 2001, a failure that shows up only when the row
        // is written and not while the file or the typed value is checked.
        s.layout.attachCompany()->execRaw("ALTER TABLE PROVEEDOR_ARTICULO ADD CONSTRAINT CK_PRUEBA CHECK (ARTI_COD <> '2001')");
    }
};

TEST_F(SupplierArticlesTest, ImportWritesEveryAcceptedRecordWithThePanelDateAndDescriptions) {
    // Header line, article on two lines, unknown article, no article, no cost, a quoted
    // cost with grouping and a last line without line end; CR LF and LF alike.
    for (const char* fin : {"\r\n", "\n"}) {
        SCOPED_TRACE(fin);
        // Puts the second pass back at the start: the rows imported by the first are removed, and
        // 3001, left at 800, gets its old cost and date again. After the delete only 3001 remains,
        // so the update needs no article filter.
        db.exec("delete from proveedor_articulo where terc_nit = ? and arti_cod <> '3001'", {kProveedor});
        db.exec("update proveedor_articulo set pvar_costo = 4250, pvar_fecha = '2016-10-31' where terc_nit = ?", {kProveedor});
        const QByteArray f = fin;
        // Article 1001 comes twice: the later cost 1600 replaces 1500, while REF-9 survives
        // because the second line brings no reference. The header, ZZZ, the line without article
        // and 1002 without cost leave no row, and the quoted "1,250.5" is stored as 1250.5.
        const QString ruta = archivo("CODIGO,COSTO" + f + "1001,1500,REF-9" + f + "3001,800" + f + "1001,1600" + f +
                                     "ZZZ,5" + f + ",7" + f + "1002," + f + "9001,\"1,250.5\"");
        auto w = ventana();
        importe(w, ruta);
        // Skipped records do not make the import fail; it still ends with the normal closing
        // message.
        EXPECT_EQ(guion.last(), TFartxprov::kFinalizada);
        EXPECT_FALSE(w->PImportar->isVisibleTo(w));
        EXPECT_EQ(filas_proveedor(),
                  (QStringList{"1001|REF-9|Tornillo hexagonal acero 1/4 x 2 pulg|1600|2026/01/15|1",
                               "3001|LB-DES-1L|Desinfectante multiusos lavanda 1 litro|800|2026/01/15|1",
                               "9001|-|Servicio de corte de lámina|1250.5|2026/01/15|1"}));
        EXPECT_EQ(w->CArtprov->recordCount(), 3);   // the grid shows the stored rows
        // The imported rows are already stored, so they must not count as changes waiting for a
        // save.
        EXPECT_FALSE(w->CArtprov->hasChanges());
        w->closeWindow();
    }
}

TEST_F(SupplierArticlesTest, ARefusedFileWritesNothing) {
    const QStringList antes = filas_proveedor();
    struct Caso {
        QByteArray bytes;
        const char* mensaje;
    };
    // In each case the faulty line is the last one and follows valid ones, so unchanged rows prove
    // that the whole file is refused. The reference has 16 characters against a limit of 15, and
    // the field 300 against 255.
    const std::vector<Caso> casos = {
        {"1001,1\n1002,2\n2001,12x\n", "Línea 3: el costo no es un número. No se importó ningún registro."},
        {"1001,1,REF-1\n1002,2,1234567890123456\n", "Línea 2: la referencia tiene más de 15 caracteres. No se importó ningún registro."},
        {"1001,1\n1002,2,\"" + QByteArray(300, 'x') + "\"\n", "Línea 2: un campo tiene más de 255 caracteres. No se importó ningún registro."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        auto w = ventana();
        importe(w, archivo(c.bytes));
        EXPECT_EQ(guion.last(), QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(w->PImportar->isVisibleTo(w));
        EXPECT_EQ(filas_proveedor(), antes);
        w->closeWindow();
    }

    // A record the database refuses rolls back the ones written before it.
    rechace_2001();
    auto w = ventana();
    const int antes_cajas = int(guion.shown().size());
    importe(w, archivo("1001,1\n1002,2\n2001,3\n"));
    ASSERT_EQ(int(guion.shown().size()), antes_cajas + 2);   // the error sink, then the refusal
    EXPECT_EQ(guion.last(), "Línea 3: la base de datos rechazó el registro. No se importó ningún registro.");
    EXPECT_FALSE(w->PImportar->isVisibleTo(w));
    // 1001 and 1002 came before the refused 2001 and were valid, yet neither may remain.
    EXPECT_EQ(filas_proveedor(), antes);
}

TEST_F(SupplierArticlesTest, PanelMessagesAndAnEmptyFile) {
    auto w = ventana();
    importe(w, QString());
    EXPECT_EQ(guion.last(), "Debe indicar la ruta del archivo que contiene códigos y costos para el proveedor " + kProveedor);
    importe(w, dir.filePath("no-existe.csv"));
    EXPECT_EQ(guion.last(), "Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté abierto en otra "
                            "aplicación en este momento.");
    // A file without any record is not an error: the import finishes and hides the panel.
    importe(w, archivo(""));
    EXPECT_EQ(guion.last(), TFartxprov::kFinalizada);
    EXPECT_FALSE(w->PImportar->isVisibleTo(w));
    w->BImportar->click();
    w->BCancelarImportar->click();
    EXPECT_FALSE(w->PImportar->isVisibleTo(w));
    // One message for each of the three imports, so cancelling the panel said nothing.
    EXPECT_EQ(guion.shown().size(), 3);
}

TEST_F(SupplierArticlesTest, TypedRowsStillPendingAreSavedBeforeTheImportOrStopIt) {
    auto w = ventana();
    ds::ClientDataset* d = w->CArtprov;
    // The row is left in edit without a post, so the import itself has to save it first.
    d->append();
    d->field("ARTI_COD") = "1002";
    d->field("PVAR_COSTO") = Decimal(5);
    importe(w, archivo("1001,7\n"));
    EXPECT_EQ(guion.last(), TFartxprov::kFinalizada);
    ASSERT_FALSE(w.isNull());   // saving first does not close the window
    // 1002 is the typed row, 1001 the imported one, and 3001 was there before with its cost
    // untouched.
    EXPECT_EQ(lea("select arti_cod, pvar_costo from proveedor_articulo where terc_nit = ? order by 1", {kProveedor}),
              (QStringList{"1001|7", "1002|5", "3001|4250"}));

    rechace_2001();
    d->append();
    d->field("ARTI_COD") = "2001";
    const int cajas = int(guion.shown().size());
    importe(w, archivo("9001,7\n"));
    // A record refused during an import gives two messages, as in the refused file test. A single
    // one here shows that the import stopped before it touched the file.
    EXPECT_EQ(int(guion.shown().size()), cajas + 1);   // the refusal of the typed row only
    EXPECT_NE(guion.last(), TFartxprov::kFinalizada);
    EXPECT_TRUE(d->hasChanges());                      // the typed row stays for correction
    EXPECT_EQ(valor("select count(*) from proveedor_articulo where arti_cod = '9001' and terc_nit = ?", {kProveedor}), "0");
}

TEST_F(SupplierArticlesTest, TypingPicksAndSaving) {
    // Has to exist before anything opens the search: it takes the place of that window, counts the
    // openings and keeps the text it was given.
    Buscador buscador;
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Artículos por proveedor");
    EXPECT_EQ(w->ENombre->text(), fdmter->nombre_proveedor(kProveedor));
    ds::ClientDataset* d = w->CArtprov;
    // Inserting fills in the supplier, today's date and a rate of 1 before anything is typed.
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("TERC_NIT").asString(), kProveedor);
    EXPECT_EQ(d->field("PVAR_FECHA").asDate(), QDate::currentDate());
    EXPECT_EQ(d->field("PVAR_TRM").asString(), "1");

    // A leading question mark asks for the search instead of naming an article: the rest, "ab",
    // goes to the search and the field is emptied, so the typed text is never taken as a code.
    d->field("ARTI_COD") = "?ab";
    EXPECT_EQ(buscador.abiertas, 1);
    EXPECT_EQ(buscador.texto, "ab");
    EXPECT_TRUE(d->field("ARTI_COD").isNull());

    elija(w, "1002");   // into the row being edited
    EXPECT_EQ(d->field("PVAR_DES").asString(), "Tuerca hexagonal acero 1/4 pulg");
    EXPECT_TRUE(fdm->articulo_elegido.isEmpty());
    d->post();
    // With no row in edit the pick adds one, which makes three with 3001 and 1002. The pick before
    // it filled the row already being edited.
    elija(w, "1001");   // a new row
    EXPECT_EQ(d->recordCount(), 3);

    // An unknown code is told and cleared, leaving the row without article, so 1001 is typed again
    // to let the later save succeed.
    d->field("ARTI_COD") = "ZZZ";
    EXPECT_EQ(guion.last(), TFartxprov::kNoEncontrado);
    EXPECT_TRUE(d->field("ARTI_COD").isNull());
    d->field("ARTI_COD") = "1001";

    // Only the article column opens the search: the count stays at 1 for column 2, then goes to 2
    // for column 0 and to 3 for F9.
    doble_clic(w->DBGridEh1, d->recNo(), 2);   // not the article column
    EXPECT_EQ(buscador.abiertas, 1);
    doble_clic(w->DBGridEh1, d->recNo(), 0);
    EXPECT_EQ(buscador.abiertas, 2);
    pulse(w, Qt::Key_F9);
    EXPECT_EQ(buscador.abiertas, 3);
    EXPECT_TRUE(fdm->articulo_elegido.isEmpty());   // handed to the search, nothing left behind

    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // No cost was typed for either row, so both are stored with 0.
    EXPECT_EQ(lea("select arti_cod, pvar_des, pvar_costo, pvar_fecha, pvar_trm from proveedor_articulo "
                  "where terc_nit = ? and arti_cod <> '3001' order by 1",
                  {kProveedor}),
              (QStringList{"1001|Tornillo hexagonal acero 1/4 x 2 pulg|0|" + QDate::currentDate().toString("yyyy/MM/dd") + "|1",
                           "1002|Tuerca hexagonal acero 1/4 pulg|0|" + QDate::currentDate().toString("yyyy/MM/dd") + "|1"}));

    // Esc drops what was typed.
    w = ventana();
    w->CArtprov->append();
    w->CArtprov->field("ARTI_COD") = "2001";
    w->BSalir->click();
    // Runs the pending deletions at once, as the test does not go back to an event loop that would
    // do it; the null check below relies on this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from proveedor_articulo where arti_cod = '2001' and terc_nit = ?", {kProveedor}), "0");
}

} // namespace
