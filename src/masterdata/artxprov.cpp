/*
 * Lists the articles of one supplier for editing in a grid and imports more of them from a file.
 * The supplier code in nit feeds the query, the new rows and the import alike. A code typed in the
 * grid and one picked in the search window both end as a write to ARTI_COD, whose change handler
 * looks up the description. importe() first sends pending rows through grabar(), then runs the
 * importer and reads the list again.
 */
#include "masterdata/artxprov.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "masterdata/importe_artprov.h"
#include "masterdata/terceros_comun.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

VELMORA_REGISTRE_VENTANA(TFartxprov)

TFartxprov::TFartxprov(QWidget* parent)
    : TMarcoMaestro(parent, L("Fartxprov"), L("Artículos por proveedor")), nit(fdmter->nit_elegido) {
    cabecera(L("Proveedor:"), ENit, L("ENit"), ENombre, L("ENombre"), nit);

    maestro = CArtprov = datos(L("CArtprov"), L("SELECT * FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = :NIT ORDER BY ARTI_COD"));
    CArtprov->setParam(L("NIT"), nit);
    // TERC_NIT and PVAR_TRM have no column in the grid below, so a typed row gets them only from
    // here.
    CArtprov->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("TERC_NIT")) = nit;
        d.field(L("PVAR_FECHA")) = QDate::currentDate();
        d.field(L("PVAR_COSTO")) = Decimal(0);
        d.field(L("PVAR_TRM")) = Decimal(1);
    };
    sin_codigo_se_descarta(CArtprov, L("ARTI_COD"));

    DBGridEh1 = rejilla(CArtprov, L("DBGridEh1"), L("ArtProveedor"));
    DBGridEh1->addColumn(L("ARTI_COD"), L("Artículo"), 90);
    DBGridEh1->addColumn(L("PVAR_COD"), L("Ref. Proveedor"), 100);
    DBGridEh1->addColumn(L("PVAR_DES"), L("Descripción"), 260).setReadOnly();
    DBGridEh1->addColumn(L("PVAR_FECHA"), L("Fecha"), 80);
    DBGridEh1->addColumn(L("PVAR_COSTO"), L("Costo"), 90).setDisplayFormat(L("#,###.00"));
    doble_clic(DBGridEh1, [this](int columna) {
        if (columna != 0) return false;
        busque_articulo();
        return true;
    });
    DBNavigator1 = navegador(CArtprov, L("DBNavigator1"),
                             kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel | kit::NavRefresh);

    // The import panel, hidden until "F9:Importar".
    PImportar = new QGroupBox(L("Importación de artículos y costos por proveedor"));
    PImportar->setObjectName(L("PImportar"));
    auto* panel = new QFormLayout(PImportar);
    DTFecha = new kit::DateBox;
    DTFecha->setObjectName(L("DTFecha"));
    panel->addRow(L("Fecha:"), DTFecha);
    auto* archivo = new QHBoxLayout;
    EArchivo = new QLineEdit;
    EArchivo->setObjectName(L("EArchivo"));
    BExplorar = new QPushButton(L("Explorar"));
    BExplorar->setObjectName(L("BExplorar"));
    connect(BExplorar, &QPushButton::clicked, this, [this] { acciones([this] { explore(); }); });
    archivo->addWidget(EArchivo, 1);
    archivo->addWidget(BExplorar);
    panel->addRow(L("Archivo:"), archivo);
    PBAvance = new QProgressBar;
    PBAvance->setObjectName(L("PBAvance"));
    PBAvance->setRange(0, 100);
    panel->addRow(PBAvance);
    auto* botones = new QHBoxLayout;
    BImportarArchivo = new QPushButton(L("F2: Importar"));
    BImportarArchivo->setObjectName(L("BImportarArchivo"));
    connect(BImportarArchivo, &QPushButton::clicked, this, [this] { acciones([this] { importe(); }); });
    BCancelarImportar = new QPushButton(L("Esc: Cancelar"));
    BCancelarImportar->setObjectName(L("BCancelarImportar"));
    // Cancelling only hides the panel; the path stays in EArchivo for the next time it is shown.
    connect(BCancelarImportar, &QPushButton::clicked, PImportar, &QWidget::hide);
    botones->addStretch();
    botones->addWidget(BImportarArchivo);
    botones->addWidget(BCancelarImportar);
    panel->addRow(botones);
    PImportar->hide();
    cuerpo()->addWidget(PImportar);

    separe();
    BGrabar = boton(L("F2:Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BImportar = boton(L("F9:Importar"), L("BImportar"), [this] { muestre_importar(); });
    BSalir = boton(L("ESC:Salir"), L("BSalir"), [this] { closeWindow(); });
    bindKey(Qt::Key_F9, [this] { acciones([this] { busque_articulo(); }); });
    // The import saves the typed rows first and stays open.
    despues_de_grabar = [this] {
        if (!importando_) closeWindow();
    };

    connect(this, &kit::Window::activated, this, [this] {
        if (!construida() || fdm->articulo_elegido.isEmpty()) return;
        const QString codigo = kit::take(fdm->articulo_elegido);
        acciones([&] {
            // A pick made while a row is being typed goes into that row; otherwise it gets a new
            // one, so the row merely under the cursor is not overwritten. The write then runs
            // articulo_cambia, which fills the description.
            if (!CArtprov->isEditing()) CArtprov->append();
            CArtprov->field(L("ARTI_COD")) = codigo;
        });
    });

    abra({}, {CArtprov}, [this] {
        ENombre->setText(fdmter->nombre_proveedor(nit));
        CArtprov->field(L("ARTI_COD")).onChange = [this](ds::Field& f) { articulo_cambia(f); };
    });
}

void TFartxprov::articulo_cambia(ds::Field& f) {
    const QString codigo = f.asString();
    // The f.clear() calls below empty this same field; returning here on an empty code keeps them
    // from starting another lookup or warning if they raise the change again.
    if (codigo.isEmpty()) return;
    if (codigo.startsWith(u'?')) {
        f.clear();
        fdm->modo_consulta = false;
        // "?torn" opens the search on "torn"; a lone "?" opens it without touching
        // busqueda_articulo. modo_consulta is false so that the search window opens for picking.
        if (codigo.size() > 1) fdmArt->busqueda_articulo = codigo.mid(1);
        ventanas::abra(L("TFBuscarti"));
        return;
    }
    const QString des = fdmArt->desc_articulo(codigo);
    // An empty description is the only sign that the code was not accepted, so desc_articulo must
    // not return one for a usable article.
    if (des.isEmpty()) {
        kit::dialogs::warning(kNoEncontrado, this);
        f.clear();
        return;
    }
    CArtprov->field(L("PVAR_DES")) = des;
}

void TFartxprov::busque_articulo() {
    fdm->modo_consulta = false;
    const QString actual = CArtprov->isEmpty() ? QString() : CArtprov->field(L("ARTI_COD")).asString();
    // The search opens on the current article and takes it at creation; nothing is left
    // behind to come back as a pick.
    if (!actual.isEmpty()) terceros::entregue(fdm->articulo_elegido, actual, L("TFBuscarti"));
    else ventanas::abra(L("TFBuscarti"));
}

void TFartxprov::muestre_importar() {
    DTFecha->setDate(QDate::currentDate());
    PBAvance->setValue(0);
    PImportar->show();
    DTFecha->setFocus();
}

void TFartxprov::explore() {
    const QString archivo =
        kit::dialogs::openFileName(L("Abrir"), {},
                                   L("Archivos de texto (*.txt);;Archivos de valores separados por comas (*.csv)"), this);
    if (!archivo.isEmpty()) EArchivo->setText(archivo);
}

// The steps run from cheapest to final: path, pending rows, file, import. A missing path stops
// before anything is saved, but a file that cannot be opened is found only after the typed rows
// were saved, and they stay saved.
void TFartxprov::importe() {
    const QString ruta = EArchivo->text().trimmed();
    if (ruta.isEmpty()) {
        kit::dialogs::warning(L("Debe indicar la ruta del archivo que contiene códigos y costos para el proveedor ") + nit,
                              this);
        return;
    }
    // Typed rows still pending go first; refused, nothing is imported.
    if (CArtprov->isEditing() || CArtprov->hasChanges()) {
        // The flag makes despues_de_grabar keep the window open during this one save. It is
        // lowered before the result is tested, so a refused save does not leave a later F2 unable
        // to close the window.
        importando_ = true;
        const bool grabado = grabar();
        importando_ = false;
        if (!grabado) return;
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        kit::dialogs::warning(L("Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté abierto en "
                                "otra aplicación en este momento."),
                              this);
        return;
    }
    // fin is declared after archivo and so is destroyed first, while the file object still exists.
    // It runs on return, so the messages below appear before the panel is hidden.
    struct Fin {   // every way out: the file closed, the panel hidden
        QFile& f;
        QWidget* panel;
        ~Fin() {
            f.close();
            panel->hide();
        }
    } fin{archivo, PImportar};
    PBAvance->setValue(0);
    const artxprov::Importacion r =
        artxprov::importe(fdm->Velmora, nit, archivo, DTFecha->date(), [this](qint64 leidos, qint64 total) {
            // Whole percent, rounded down: 50 of 200 gives 25. The product is taken in 64 bits, so
            // large files do not overflow it, and a total of 0 skips the division.
            if (total > 0) PBAvance->setValue(int(leidos * 100 / total));
        });
    // Read again whatever the outcome; the typed rows were saved above, so none is still pending
    // here.
    CArtprov->refresh();
    if (!r.importado()) {
        // rechazo holds a caught exception; rethrowing it is the way to hand it to ENoManejada as
        // a std::exception. The text in r.error is shown afterwards in either case.
        if (r.rechazo) {
            try {
                std::rethrow_exception(r.rechazo);
            } catch (const std::exception& e) {
                fdm->ENoManejada(this, e);
            }
        }
        kit::dialogs::warning(r.error, this);
        return;
    }
    kit::dialogs::information(kFinalizada, this);
}
