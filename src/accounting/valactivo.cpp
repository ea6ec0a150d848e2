/*
 * Records one valuation of a fixed asset: opening the window appends a row with the date and book
 * value filled in, the user types four amounts, and the results are derived from them. The derived
 * figures travel two ways: the subtotals on screen are calculated fields of CValor, while
 * recalcule() writes the recoverable value and the difference into fields of the row. The voucher
 * heading works on the same form, and its date is put in place just before the row is saved.
 */
#include "accounting/valactivo.h"

#include "accounting/encabezado_comprobante.h"
#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfvalactivo)

namespace {
// The four amounts the user types, which are the ones that trigger recalcule(). The fields
// recalcule() writes must stay out of this list, or its own writes would call it again.
const char* const kMontos[] = {"ACFV_VRUSO", "ACFJ_CSUSO", "ACFV_PRVENTA", "ACFV_CSVENTA"};
} // namespace

// The asset code is taken from the data module in the initializer list, because the heading, the
// query parameter and the opening step below all depend on it.
Tfvalactivo::Tfvalactivo(QWidget* parent)
    : TMarcoMaestro(parent, L("Fvalactivo"), L("Nuevo valor activo")), activo(kit::take(fdmcnt->activo_elegido)) {
    cabecera(L("Código:"), ECodigo, L("ECodigo"), EDescripcion, L("EDescripcion"), activo);
    maestro = CValor = datos(L("CValor"), L("SELECT * FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = :COD ORDER BY ACFV_FECHA, ACFV_ID"));
    CValor->setParam(L("COD"), activo);
    for (const char* c : {"ACFV_VALOR", "ACFV_VRUSO", "ACFJ_CSUSO", "ACFV_PRVENTA", "ACFV_CSVENTA", "ACFV_VRRECUP",
                          "ACFV_DIFER"})
        CValor->addDecimalField(L(c), 4);
    // These two exist only in the dataset, to show the subtotals beside their operands; the query
    // does not return them.
    CValor->addCalcField(L("VALOR_USO"), ds::FieldType::Decimal).setDecimals(4);
    CValor->addCalcField(L("VALOR_RAZONABLE"), ds::FieldType::Decimal).setDecimals(4);
    // Works on the dataset it is handed, so each row gets its own subtotals: 1000 of use value
    // with 200 of cost shows 800. recalcule() repeats these subtractions from the typed amounts
    // and does not read the calculated fields.
    CValor->onCalcFields = [](ds::ClientDataset& d) {
        d.field(L("VALOR_USO")) = d.field(L("ACFV_VRUSO")).asDecimal() - d.field(L("ACFJ_CSUSO")).asDecimal();
        d.field(L("VALOR_RAZONABLE")) = d.field(L("ACFV_PRVENTA")).asDecimal() - d.field(L("ACFV_CSVENTA")).asDecimal();
    };
    editar_tras_fallo = true;

    FValor = formulario(CValor);
    encabezado = new EncabezadoComprobante(FValor, L("ACFV_FECHA"));
    FValor->number(L("ACFV_VALOR"), L("Valor en libros:"), L("EValor"))->setReadOnly(true);
    FValor->number(L("ACFV_VRUSO"), L("Valor en Uso  =  Valor uso producción:"), L("EVruso"));
    FValor->number(L("ACFJ_CSUSO"), L("- Costo uso:"), L("ECsuso"));
    FValor->number(L("VALOR_USO"), L("="), L("EValorUso"))->setReadOnly(true);
    FValor->number(L("ACFV_PRVENTA"), L("Valor Razonable  =  Precio de venta:"), L("EPrventa"));
    FValor->number(L("ACFV_CSVENTA"), L("- Costo venta:"), L("ECsventa"));
    FValor->number(L("VALOR_RAZONABLE"), L("="), L("EValorRazonable"))->setReadOnly(true);
    FValor->number(L("ACFV_VRRECUP"), L("Valor recuperable:"), L("EVrrecup"))->setReadOnly(true);
    FValor->number(L("ACFV_DIFER"), L("Deterioro/Superavit:"), L("EDifer"))->setReadOnly(true);
    FValor->text(L("ACFV_CONC"), L("Concepto:"), L("EConcepto"));
    cuerpo()->addLayout(FValor->layout());

    DBGridEh1 = rejilla(CValor, L("DBGridEh1"), L("ValorActivo"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(L("ACFV_FECHA"), L("Fecha"), 65);
    DBGridEh1->addColumn(L("ACFV_VALOR"), L("Valor libros"), 80);
    DBGridEh1->addColumn(L("ACFV_VRUSO"), L("Valor uso"), 80);
    DBGridEh1->addColumn(L("ACFJ_CSUSO"), L("Costo uso"), 70);
    DBGridEh1->addColumn(L("ACFV_PRVENTA"), L("Precio venta"), 80);
    DBGridEh1->addColumn(L("ACFV_CSVENTA"), L("Costo venta"), 70);
    DBGridEh1->addColumn(L("ACFV_VRRECUP"), L("Recuperable"), 80);
    DBGridEh1->addColumn(L("ACFV_DIFER"), L("Diferencia"), 80);

    // Assigned once the fields exist and before abra() appends the row, so the first amount typed
    // already updates the results.
    for (const char* c : kMontos) CValor->field(L(c)).onChange = [this](ds::Field&) { recalcule(); };

    // The date must be in the row before grabar() sends it; both steps run inside one acciones()
    // call, in this order.
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] {
        acciones([this] {
            encabezado->ponga_fecha();
            grabar();
        });
    }, Qt::Key_F2);
    BDocumento = boton(L("F8:Docum."), L("BDocumento"), [] {});
    separe();
    BSalir = boton(L("Esc:Salir"), L("BSalir"), [this] { closeWindow(); });
    // The window can be activated while it is still being built, before the heading has a row to
    // show, so those activations are ignored. Later ones refresh the heading and put the focus on
    // its type box.
    connect(this, &kit::Window::activated, this, [this] {
        if (!construida()) return;
        acciones([this] { encabezado->refresque(); });
        encabezado->CBTipo->setFocus();
    });
    abra({706, 432}, {CValor}, [this] {
        EDescripcion->setText(fdmcnt->desc_activo(activo));
        // The date comes first because the book value is asked for at that date, and both are in
        // hand before append() starts the new row.
        const QString fecha = fdmcnt->compone_fecha(1);
        const Decimal libros = fdm->Velmora
                                   .scalar(L("select valor from activo_valor(?, ?, 'S')"), {activo, fecha})
                                   .toDecimal();
        CValor->append();
        CValor->field(L("ACFV_ID")) = 0;
        CValor->field(L("ACFJ_COD")) = activo;
        CValor->field(L("ACFV_FECHA")) = fecha;
        // The book value is not one of kMontos, so setting it here does not run recalcule(); the
        // recoverable value and the difference are first worked out when one of the four amounts
        // changes.
        CValor->field(L("ACFV_VALOR")) = libros;
        // Refreshed last, when the row already holds the date the heading is bound to.
        encabezado->refresque();
    });
}

// The recoverable value is the larger of the value in use and the fair value (the fair
// value when they are equal); the difference is taken from the book value. No rounding.
void Tfvalactivo::recalcule() {
    // With use 1000 less 200 and sale 900 less 50, uso is 800 and razonable 850, so the
    // recoverable value is 850. Against a book value of 1000 the difference is -150: negative
    // means the asset is worth less than the books say, positive means more.
    const Decimal uso = CValor->field(L("ACFV_VRUSO")).asDecimal() - CValor->field(L("ACFJ_CSUSO")).asDecimal();
    const Decimal razonable =
        CValor->field(L("ACFV_PRVENTA")).asDecimal() - CValor->field(L("ACFV_CSVENTA")).asDecimal();
    const Decimal recuperable = uso > razonable ? uso : razonable;
    CValor->field(L("ACFV_VRRECUP")) = recuperable;
    CValor->field(L("ACFV_DIFER")) = recuperable - CValor->field(L("ACFV_VALOR")).asDecimal();
}
