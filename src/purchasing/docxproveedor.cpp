/*
 * Lists a supplier's documents in a read-only grid and turns the user's choice into values left in
 * the shared data modules. The constructor copies the opener's values into private fields, builds
 * the grid and runs the first query through liste, latest date first. Choosing one row,
 * consolidating the marked rows and leaving each end the window with a different modal result, and
 * the opener needs that result to know which shared field to read. Looking at pending lines keeps
 * the window open.
 */
#include "purchasing/docxproveedor.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "purchasing/consolidacion.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QGridLayout>
#include <QLabel>

VELMORA_REGISTRE_VENTANA_MODAL(Tfdocxproveedor)

Tfdocxproveedor::Tfdocxproveedor(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fdocxproveedor"), L("Documentos por proveedor")) {
    // Both types are copied here because other windows share these fdm fields; vea_pendientes
    // writes them back before it opens the next one.
    tipo_ = fdm->tipo_documento;
    destino_ = fdm->tipo_destino;
    fecha_ = kit::take(fdm->fecha_documento);
    nit_ = kit::take(fdmter->nit_consulta);
    cabecera(L("Proveedor:"), ENit, QStringLiteral("ENit"), ENombre, QStringLiteral("ENombre"), nit_);
    ENombre->setText(fdmter->nombre_proveedor(nit_));
    CDocumentos = datos(QStringLiteral("CDocumentos"), {});
    DBGridEh1 = rejilla(CDocumentos, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("PREFIJO"), L("Pref."), 40);
    DBGridEh1->addColumn(QStringLiteral("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(QStringLiteral("NROPROV"), L("Nro.Prov."), 70);
    DBGridEh1->addColumn(QStringLiteral("FECDOC"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("VALIDEZ"), L("Validez"), 45);
    for (const char* c : {"SUBTOTAL", "IVA", "TOTAL"})
        DBGridEh1->addColumn(L(c), QString(), 80).setFooter(kit::FooterKind::Sum, QStringLiteral("#,##0.00"));
    // The loop above gave these three columns their field name as title. Five columns come before
    // them, so SUBTOTAL, IVA and TOTAL sit at 5, 6 and 7; a column inserted earlier shifts these
    // indexes.
    DBGridEh1->column(5).setTitle(L("Subtotal"));
    DBGridEh1->column(6).setTitle(L("I.V.A."));
    DBGridEh1->column(7).setTitle(L("Total"));
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // A title click sorts in descending order whatever the flag says: clicking on TOTAL runs the
    // query again with "order by TOTAL desc".
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) { acciones([&] { liste(c.fieldName() + L(" desc")); }); };
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { acciones([this] { seleccione(); }); });
    BConsolidar = boton(L("F4:Consolidar"), QStringLiteral("BConsolidar"), [this] { consolide(); });
    BSelecciona = boton(L("Enter:Selecciona"), QStringLiteral("BSelecciona"), [this] { seleccione(); });
    BPendientes = boton(L("F8:Ver pendientes"), QStringLiteral("BPendientes"), [this] { vea_pendientes(); });
    separe();
    BSalir = boton(L("Salir"), QStringLiteral("BSalir"), [this] { done(kit::Cancelled); });
    // F4 and F8 act only while their buttons are enabled.
    bindKey(Qt::Key_F4, [this] {
        if (BConsolidar->isEnabled()) acciones([this] { consolide(); });
    });
    bindKey(Qt::Key_F8, [this] {
        if (BPendientes->isEnabled()) acciones([this] { vea_pendientes(); });
    });
    abra({600, 250}, {}, [this] { liste(QStringLiteral("FECDOC desc")); });
}

void Tfdocxproveedor::liste(const QString& orden) {
    // The order comes from a column of this grid, never from typed text.
    CDocumentos->close();
    // An order by column cannot be a bound parameter, so it is joined to the text, while the four
    // values are bound.
    CDocumentos->openSql(L("select * from doccompra_x_proveedor(:NIT, :TIPO, :DESTINO, :FECHA) order by ") + orden,
                         {{QStringLiteral("NIT"), nit_},
                          {QStringLiteral("TIPO"), tipo_.toInt()},
                          {QStringLiteral("DESTINO"), destino_.toInt()},
                          {QStringLiteral("FECHA"), Tfdm::texto_fecha(fecha_)}});
}

void Tfdocxproveedor::consolide() {
    const std::vector<int> filas = DBGridEh1->markedRows();
    if (!filas.empty()) {
        std::vector<std::pair<int, int>> fuentes;
        const int id = CDocumentos->field(QStringLiteral("ID")).index();
        // Each pair is source type and document id, in the order of markedRows.
        for (int f : filas) fuentes.emplace_back(tipo_.toInt(), int(CDocumentos->value(f, id).toInt()));
        fdm->id_consolidacion = consolidacion::nueva_corrida(destino_.toInt(), fuentes);
    }
    done(kit::Chosen);
}

// Works on the current row, not on the marked ones. Prefix "FC" and number "000123" are handed
// back as "FC000123"; on an empty list nothing happens and the window stays open.
void Tfdocxproveedor::seleccione() {
    if (CDocumentos->isEmpty()) return;
    fdmfact->id_factura = CDocumentos->field(QStringLiteral("ID")).asString();
    fdm->documentos_elegidos =
        CDocumentos->field(QStringLiteral("PREFIJO")).asString() + CDocumentos->field(QStringLiteral("NUMERO")).asString();
    done(kUno);
}

void Tfdocxproveedor::vea_pendientes() {
    if (CDocumentos->isEmpty()) return;
    fdm->tipo_documento = tipo_;
    fdm->tipo_destino = destino_;
    fdm->id_documento = CDocumentos->field(QStringLiteral("ID")).asString();
    ventanas::abra_modal(QStringLiteral("Tffaltadoc"), this);
}
