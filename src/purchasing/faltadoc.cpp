/*
 * Builds a modal window that lists what is still pending on one document and narrows the list by
 * warehouse. The constructor takes the document's keys from fdm, binds them to the CFaltantes
 * query, lays out the grid and hands both datasets to abra. From then on the two combos act only
 * through filtre, which rewrites the filter of CFaltantes and leaves its parameters alone.
 */
#include "purchasing/faltadoc.h"

#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

VELMORA_REGISTRE_VENTANA_MODAL(Tffaltadoc)

Tffaltadoc::Tffaltadoc(QWidget* parent)
    : TMarco(parent, QStringLiteral("Ffaltadoc"), L("Pendientes por documento")) {
    // tipo and id give the heading, the printed page header and two query parameters; destino goes
    // into the query only.
    const int tipo = kit::take(fdm->tipo_documento).toInt();
    const int destino = kit::take(fdm->tipo_destino).toInt();
    const int id = kit::take(fdm->id_documento).toInt();
    const QString nombre = fdm->nombre_tipo(tipo);
    const QString numero = fdm->num_documento(tipo, id);
    cabecera(L("Documento:"), ETipo, QStringLiteral("ETipo"), EDocumento, QStringLiteral("EDocumento"), nombre);
    EDocumento->setText(numero);

    auto* rango = new QGroupBox(L("Rango de Bodegas"), this);
    auto* fila = new QHBoxLayout(rango);
    DBDesde = new QComboBox(rango);
    DBDesde->setObjectName(QStringLiteral("DBDesde"));
    DBHasta = new QComboBox(rango);
    DBHasta->setObjectName(QStringLiteral("DBHasta"));
    fila->addWidget(new QLabel(L("Desde:"), rango));
    fila->addWidget(DBDesde, 1);
    fila->addWidget(new QLabel(L("Hasta:"), rango));
    fila->addWidget(DBHasta, 1);
    cuerpo()->addWidget(rango);

    CBodegas = datos(QStringLiteral("CBodegas"), L("SELECT BODE_COD, BODE_COD || ' ' || BODE_NOM AS NOMBRE FROM BODEGA "
                                                     "ORDER BY BODE_COD"));
    CFaltantes = datos(QStringLiteral("CFaltantes"), L("select * from faltante_documento(:TIPO, :DESTINO, :ID)"));
    // These values stay fixed for the life of the window, so a change of warehouse range does not
    // touch them.
    CFaltantes->setParam(QStringLiteral("TIPO"), tipo);
    CFaltantes->setParam(QStringLiteral("DESTINO"), destino);
    CFaltantes->setParam(QStringLiteral("ID"), id);
    DBGridEh1 = rejilla(CFaltantes, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("ARTI"), L("Artículo"), 90);
    DBGridEh1->addColumn(QStringLiteral("DES"), L("Descripción"), 200);
    DBGridEh1->addColumn(QStringLiteral("BOD"), L("Bod."), 35);
    DBGridEh1->addColumn(QStringLiteral("CANT"), L("Pendiente"), 65);
    DBGridEh1->addColumn(QStringLiteral("UNIDAD"), L("Unidad"), 55);
    DBGridEh1->addColumn(QStringLiteral("PRUNIT"), L("Pr.Unit"), 70);
    DBGridEh1->addColumn(QStringLiteral("DTO"), L("Dto%"), 40);
    DBGridEh1->addColumn(QStringLiteral("TOTAL"), L("Total"), 75);
    DBGridEh1->setReadOnly(true);
    kit::PrintOptions& impresion = DBGridEh1->printOptions();
    impresion.pageHeader = nombre + u' ' + numero;
    // The date is set when the window is built, so a window left open past midnight still prints
    // the day it was opened.
    impresion.pageFooter = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

    // Only Esc is a key here; F2 is the button's caption.
    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { DBGridEh1->print(); });
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { done(kit::Cancelled); });
    abra({654, 250}, {CBodegas, CFaltantes}, [this] {
        for (QComboBox* c : {DBDesde, DBHasta}) {
            kit::fillList(c, *CBodegas, QStringLiteral("BODE_COD"), QStringLiteral("NOMBRE"));
            // Clearing the selection before the connect keeps the filling and this reset from
            // running filtre twice per combo; the single call after the loop sets the starting
            // filter.
            c->setCurrentIndex(-1);
            connect(c, &QComboBox::currentIndexChanged, this, [this] { acciones([this] { filtre(); }); });
        }
        filtre();
    });
}

// A combo at index -1 has no current data, so its text is empty and its bound is left out: Desde
// 02 with no Hasta gives only BOD >= '02'. The bounds are not swapped, so Desde 05 with Hasta 02
// asks for both and no row can match.
void Tffaltadoc::filtre() {
    const QString desde = DBDesde->currentData().toString();
    const QString hasta = DBHasta->currentData().toString();
    QStringList partes;
    if (!desde.isEmpty()) partes << L("BOD >= ") + ds::filterLiteral(desde);
    if (!hasta.isEmpty()) partes << L("BOD <= ") + ds::filterLiteral(hasta);
    // With neither end chosen the filter still gets two wide bounds, so it is never an empty text.
    if (partes.isEmpty()) partes << L("BOD >= '0'") << L("BOD <= 'zz'");
    CFaltantes->setFilter(partes.join(L(" AND ")));
    CFaltantes->setFiltered(true);
}
