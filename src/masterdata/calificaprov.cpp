/*
 * Edits the rating criteria in one window and a supplier's ratings in another. The rating window
 * does not own its dataset: it borrows the purchasing module's, installs handlers that capture the
 * window, and must take them off again through suelte before it dies. The file-level pointer dueno
 * records which window holds the dataset, so opening a second one first releases the older.
 * Printing and the designer read the same live rows and share one title, passed to the template as
 * the Tit memo.
 */
#include "masterdata/calificaprov.h"

#include "masterdata/fdmter.h"
#include "platform/page/listing.h"
#include "shell/plantillas.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/report/designer.h"
#include "purchasing/fdmcmp.h"
#include "shell/registro_ventanas.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfcriteriosprv)
VELMORA_REGISTRE_VENTANA(Tfcalificaprov)

// ---------------------------------------------------------------- criteria

Tfcriteriosprv::Tfcriteriosprv(QWidget* parent) : TMarcoMaestro(parent, L("Fcriteriosprv"), L("Criterios calificación")) {
    maestro = CCriterios = datos(L("CCriterios"), L("SELECT * FROM CRITERIOS_PROVEEDOR ORDER BY CIPR_COD"));
    sin_codigo_se_descarta(CCriterios, L("CIPR_COD"));
    DBGridEh1 = rejilla(CCriterios, L("DBGridEh1"), L("criterios"));
    DBGridEh1->addColumn(L("CIPR_COD"), L("Código"), 60);
    DBGridEh1->addColumn(L("CIPR_NOMBRE"), L("Nombre"), 330);
    DBGridEh1->addColumn(L("CIPR_PESO"), L("Peso"), 90);
    DBNavigator1 = navegador(CCriterios, L("DBNavigator1"), kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    separe();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton(L("Esc: Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    abra({587, 282}, {CCriterios});
}

// ---------------------------------------------------------------- rating

namespace {
// The window the module's rating dataset works for now (the last one opened).
QPointer<Tfcalificaprov> dueno;
} // namespace


// The supplier must be placed in fdmter->nit_consulta before the window is created, since it is
// taken here, once, and nit is const afterwards.
Tfcalificaprov::Tfcalificaprov(QWidget* parent)
    : TMarcoMaestro(parent, L("Fcalificaprov"), L("Calificación de proveedores")), nit(kit::take(fdmter->nit_consulta)) {
    cabecera(L("Proveedor:"), ENit, L("ENit"), ENombre, L("ENombre"), nit);

    maestro = TProvcalifica = fdmcmp->TProvcalifica;
    // The older window has to let go while dueno still points to it, because suelte returns at
    // once for a window that is not the owner. Moving dueno first would leave the older window's
    // handlers and rows in the dataset.
    if (dueno) dueno->suelte();
    dueno = this;
    connect(this, &kit::Window::closed, this, &Tfcalificaprov::suelte);
    // The dataset may still be open with another supplier's rows. It is closed before the
    // parameter changes so that abra opens it again for this one.
    if (TProvcalifica->isActive()) TProvcalifica->close();
    TProvcalifica->setParam(L("NIT"), nit);
    fdm->ConfigurarProviders(TProvcalifica);
    fdm->ConfigurarProviders(fdmcmp->TCriterioprov);
    TProvcalifica->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("TERC_NIT")) = nit;
        d.field(L("PRCA_CALIFICA")) = Decimal(0);
    };
    // Runs before a row is posted and has two ways to stop it: a row without criterion is
    // cancelled quietly, while a rating out of range throws Abort so the user can correct it. The
    // limits themselves are valid: 0 and 100 pass, 100.01 does not. An empty rating skips the
    // range test.
    TProvcalifica->beforePost = [this](ds::ClientDataset& d) {
        if (d.field(L("CRPR_COD")).isNull()) {   // a row without criterion is dropped
            d.cancel();
            return;
        }
        const ds::Field& califica = d.field(L("PRCA_CALIFICA"));
        if (!califica.isNull() && (califica.asDecimal() < Decimal(0) || califica.asDecimal() > Decimal(100))) {
            kit::dialogs::warning(kFueraDeRango, this);
            throw ds::Abort();
        }
    };

    DBGridEh1 = rejilla(TProvcalifica, L("DBGridEh1"), L("calificaprv"));
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupPaste | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    DBGridEh1->addColumn(L("CRPR_COD"), L("Criterio"), 150)
        .setLookupList(fdmcmp->TCriterioprov, L("CIPR_COD"), L("CIPR_NOMBRE"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("PRCA_CALIFICA"), L("Calificación"), 70);
    DBGridEh1->addColumn(L("Pondera"), L("Ponderación"), 70).setReadOnly();
    DBGridEh1->addColumn(L("CalifPond"), L("Calif.Pond."), 70).setReadOnly().setFooter(kit::FooterKind::Sum, L("###.00"));
    DBGridEh1->addColumn(L("PRCA_FECHA"), L("Fecha"), 75);
    DBGridEh1->addColumn(L("PRCA_OBS"), L("Observación"), 150);
    DBGridEh1->addColumn(L("PRCA_USUARIO"), L("Usuario"), 60);
    // Paste: the row being edited is posted when it has a criterion, else cancelled.
    DBGridEh1->beforePaste = [this] {
        if (!TProvcalifica->isEditing()) return;
        if (TProvcalifica->field(L("CRPR_COD")).isNull()) TProvcalifica->cancel();
        else TProvcalifica->post();
    };
    doble_clic(DBGridEh1, [this](int) {
        criterios();
        return true;
    });
    DBNavigator1 = navegador(TProvcalifica, L("DBNavigator1"),
                             kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel);
    separe();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BCriterios = boton(L("F5:Criterios"), L("BCriterios"), [this] {
        if (fdm->valide_acceso(fdm->modulo, 15)) criterios();
    });
    bindKey(Qt::Key_F5, [this] { acciones([this] { criterios(); }); });
    BImprimir = boton(L("F7: Imprimir"), L("BImprimir"), [this] { imprima(); }, Qt::Key_F7);
    BDisenar = boton(L("F8: Diseñar"), L("BDisenar"), [this] { disene(); }, Qt::Key_F8);
    BCancelar = boton(L("ESC: Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    valide = [this] {
        if (fdm->valide_acceso(fdm->modulo, 14)) return true;
        kit::dialogs::warning(kSinAcceso, this);
        return false;
    };

    connect(this, &kit::Window::activated, this, [this] {
        // Activation can arrive before abra has finished building the window; there is nothing to
        // refresh yet.
        if (!construida()) return;
        acciones([this] {
            ds::ClientDataset* c = fdmcmp->TCriterioprov;
            // Closing and opening reads the criteria again, so changes saved in the criteria
            // window reach the lookup of the Criterio column.
            if (c->isActive()) c->close();
            c->open();
            DBGridEh1->setFocus();
        });
    });

    abra({497, 265}, {fdmcmp->TCriterioprov, TProvcalifica}, [this] {
        nombre = fdmter->nombre_proveedor(nit);
        ENombre->setText(nombre);
        TProvcalifica->last();   // every row fetched: the footer covers them all
        TProvcalifica->first();
        // The field belongs to the shared dataset and the lambda captures this window, so suelte
        // has to clear it along with the other handlers.
        TProvcalifica->field(L("CRPR_COD")).onChange = [this](ds::Field& f) { criterio_cambia(f); };
    });
}

// Covers a window destroyed without having emitted closed. After a normal close dueno is already
// null or another window, and the call does nothing.
Tfcalificaprov::~Tfcalificaprov() {
    suelte();
}

void Tfcalificaprov::suelte() {
    // The module's dataset outlives the window: its rules and rows go with it, unless a
    // newer rating window took it over.
    if (!fdmcmp || dueno != this) return;
    // Cleared first, so that a second call, from the closed signal or the destructor, returns at
    // the test above.
    dueno = nullptr;
    ds::ClientDataset* d = fdmcmp->TProvcalifica;
    // The handlers go before the cancel and the close, so none of this window's rules can run
    // while its changes are being discarded.
    d->onNewRecord = nullptr;
    d->beforePost = nullptr;
    // The field exists only if the dataset has been opened, hence the look with findField before
    // field is used.
    if (d->findField(L("CRPR_COD"))) d->field(L("CRPR_COD")).onChange = nullptr;
    try {
        // The row in edit is cancelled first, then cancelUpdates drops the changes already posted
        // but not yet saved.
        if (d->isEditing()) d->cancel();
        d->cancelUpdates();
        d->close();
    } catch (const std::exception&) {
        // Closing goes on whatever the dataset says.
    }
}

// Looks for the new criterion in every other row, comparing the values as text. With criteria 3
// and 5 already present, changing a third row to 5 matches the second one, warns and cancels that
// row's edit. A null criterion is let through here because beforePost drops such a row later.
void Tfcalificaprov::criterio_cambia(ds::Field& f) {
    if (f.isNull()) return;
    ds::ClientDataset* d = TProvcalifica;
    const int col = f.index(), actual = d->recNo();
    for (int fila = 0; fila < d->rowCount(); ++fila) {
        if (fila == actual) continue;
        if (d->value(fila, col).toString() == f.asString()) {
            kit::dialogs::warning(kRepetido, this);
            d->cancel();
            return;
        }
    }
}

// The window is opened by name, so this text must stay equal to the class name registered at the
// top.
void Tfcalificaprov::criterios() {
    ventanas::abra(L("Tfcriteriosprv"));
}

QString Tfcalificaprov::titulo_reporte() const {
    return L("Calificación del proveedor ") + nit + L(" - ") + nombre;
}

void Tfcalificaprov::imprima() {
    acciones([this] {
        ds::ClientDataset* d = TProvcalifica;
        if (d->isEmpty()) {
            kit::dialogs::information(kSinDatos, this);
            return;
        }
        // The template is loaded only once there are rows to print; when none can be loaded the
        // print ends here.
        const auto plantilla = plantillas::cargue(kPlantilla, plantillas::SiFalta::Aviso, this);
        if (!plantilla) return;
        report::DatosDataset datos(d);
        plantillas::memos_comunes(datos);
        datos.memos[L("Tit")] = titulo_reporte();
        plantillas::muestre(*plantilla, datos, this);
    });
}

report::Plantilla Tfcalificaprov::diseno_propio() {
    page::Listing l;
    l.setText(L("Compania"), L("{NomCia}"));
    l.setText(L("Titulo"), L("Calificación proveedor"));
    l.pageHeader = L("{Tit}");
    l.footerLeft = L("{Usuario}   {Version}   %[Today] %[Time]");
    l.footerRight = L("Pág: &[Page] de &[Pages]");
    l.addColumn(L("Criterio"), L("Criterio"), 2.2);
    // The footer under the ratings adds up CalifPond, the weighted value, and not the plain
    // ratings of its own column.
    l.addColumn(L("PRCA_CALIFICA"), L("Calificación"), 0.9, Qt::AlignRight, L("##0.00")).footer = L("{SUM(CalifPond)}");
    l.addColumn(L("PRCA_OBS"), L("Observación"), 2.4);
    l.addColumn(L("PRCA_USUARIO"), L("Usuario"), 0.8);
    l.addColumn(L("PRCA_FECHA"), L("Fecha"), 0.9);
    l.totalLabel = L("Calificación total:");
    // The conversion writes the footer expression in square brackets, and the loop below finds it
    // by that exact text. Changing the expression in the column above means changing it there too,
    // or the total loses its format.
    report::Plantilla p = report::desde_listado(l);
    // The total as the grid's footer shows it.
    for (report::Banda& b : p.bandas)
        for (report::Objeto& o : b.objetos)
            if (o.texto == L("[SUM(CalifPond)]")) o.formato = L("###.00");
    return p;
}

// Unlike imprima, this does not ask for rows, so the template can be designed for a supplier
// without ratings.
void Tfcalificaprov::disene() {
    acciones([this] {
        report::DatosDataset datos(TProvcalifica);
        plantillas::memos_comunes(datos);
        datos.memos[L("Tit")] = titulo_reporte();
        report::disene(this, plantillas::ruta(kPlantilla), &datos);
    });
}

