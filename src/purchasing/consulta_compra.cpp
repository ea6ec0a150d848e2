/*
 * Shared read-only window for consulting a purchase document, with the tables, column prefixes and
 * texts of each document type supplied by clase. The constructor prepares the queries and widgets,
 * lineas() lays them out, and abra_consulta() checks access, loads header and lines, and fills
 * what is derived from them. The layout and any optional buttons must exist before abra_consulta()
 * runs its callback, since that sets their state. Accounting, notes and replication then work from
 * the id and header row it leaves loaded.
 */
#include "purchasing/consulta_compra.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/fdmcmp.h"
#include "shell/consulta_documento.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QFormLayout>

namespace {
// Nothing is put between the parts, so the underscore of a name such as FACO_ANULADO must come
// with one of them.
QString nombre(const char* prefijo, const char* sufijo) {
    return QString::fromLatin1(prefijo) + QString::fromLatin1(sufijo);
}
} // namespace

TMarcoConsulta::TMarcoConsulta(QWidget* parent, const QString& nombre_, const QString& titulo, const ClaseConsulta& c)
    : TMarco(parent, nombre_, titulo), clase(c) {
    // May be null, so each later use tests the pointer first.
    entrega_ = campos_id::campo(QString::fromLatin1(c.entrega));
    // Header and lines filter on the same id column. Their :ID stays unset until abra_consulta()
    // supplies the document.
    CFactura = datos(QStringLiteral("CFactura"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla) + L(" WHERE ") +
                                                     QString::fromLatin1(c.campo_id) + L(" = :ID"));
    CDetalle = datos(QStringLiteral("CDetalle"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla_lineas) + L(" WHERE ") +
                                                     QString::fromLatin1(c.campo_id) + L(" = :ID ORDER BY ") +
                                                     QString::fromLatin1(c.campo_item));
    CBodega = datos(QStringLiteral("CBodega"), L("SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_COD"));
    // Two forms share the header dataset, one above the lines and one below, so both show the same
    // record.
    cabecera = formulario(CFactura);
    pie = formulario(CFactura);
    linea = formulario(CDetalle);

    anulado = consulta::panel_anulado(this, LRazon);

    // This local hides the free function nombre() for the rest of the constructor.
    auto* nombre = new kit::Box(this);
    ENombre = nombre;
    ENombre->setObjectName(QStringLiteral("ENombre"));
    ENombre->setReadOnly(true);
    kit::fitChars(nombre, 60);   // TERC_NOM
    auto* subtotal = new kit::Box(this);
    ESubtotal = subtotal;
    ESubtotal->setObjectName(QStringLiteral("ESubtotal"));
    ESubtotal->setReadOnly(true);
    ESubtotal->setAlignment(Qt::AlignRight);
    kit::fitText(subtotal, QStringLiteral("-999,999,999.99"));

    PLinea = new QFrame(this);
    PLinea->setObjectName(QStringLiteral("PLinea"));
    PLinea->setFrameShape(QFrame::StyledPanel);
    PLinea->hide();

    LabAudit = new QLabel(this);
    LabAudit->setObjectName(QStringLiteral("LabAudit"));
    setEnterAsTab(true);
}

ds::Field& TMarcoConsulta::campo(const char* sufijo) const {
    return CFactura->field(nombre(clase.prefijo_campos, sufijo));
}

// A closed or empty header counts as not annulled, and the state is tested before the column is
// read.
bool TMarcoConsulta::anulada() const {
    return CFactura->isActive() && !CFactura->isEmpty() && campo("ANULADO").asString() == QLatin1String("S");
}

// Stacks header, lines and footer in that order. It creates DBGridEh1, which abra_consulta() and
// cierre_panel() use without a null test, so it has to run before them.
kit::Grid* TMarcoConsulta::lineas() {
    // The annulled panel beside the header, in the width it leaves.
    cuerpo()->addLayout(consulta::junto_al_panel(cabecera->layout(), anulado));
    cabecera->setRowsPerColumn(kFilasPorColumna);
    pie->setRowsPerColumn(kFilasPorColumna);
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), QString::fromLatin1(clase.archivo), false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMinimumRows(kFilasLineas);
    auto* panel = new QVBoxLayout(PLinea);
    panel->addLayout(linea->layout());
    // The line's panel (F5) opens beside the lines, in the width the grid gives up, so that
    // the window needs no more height.
    auto* zona = new QHBoxLayout;
    zona->addWidget(DBGridEh1, 1);
    zona->addWidget(PLinea, 0, Qt::AlignTop);
    cuerpo()->addLayout(zona, 1);
    // This box is not bound to a column; abra_consulta() computes its amount once the lines are
    // open.
    pie->addRow(L("Suma Mercancía:"), ESubtotal);
    cuerpo()->addLayout(pie->layout());
    return DBGridEh1;
}

void TMarcoConsulta::bodega(kit::Form* f) {
    f->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"));
}

// Without tecla the button gets an empty key combination and so no shortcut. If this is never
// called BContabilidad stays unset, a case the other methods test for.
void TMarcoConsulta::boton_contabilidad(bool tecla) {
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] { contabilidad(); },
                          tecla ? QKeyCombination(Qt::Key_F11) : QKeyCombination());
}

void TMarcoConsulta::boton_replica(const std::function<void()>& accion) {
    BReplicar = boton(L("Replicar Inv."), QStringLiteral("BReplicar"), accion);
    // Stays hidden until abra_consulta() finds the document not annulled and replication switched
    // on in the configuration.
    BReplicar->hide();
}

Decimal TMarcoConsulta::suma(const char* sufijo) const {
    Decimal total(0);
    // A missing column or closed lines give 0 instead of an error. Rows are read by number, so the
    // total does not depend on which line is current.
    const ds::Field* f = CDetalle->findField(nombre(clase.prefijo_lineas, sufijo));
    if (!f || !CDetalle->isActive()) return total;
    for (int i = 0; i < CDetalle->rowCount(); ++i) total = total + CDetalle->value(i, f->index()).toDecimal();
    return total;
}

QString TMarcoConsulta::de_linea(const char* sufijo) const {
    if (!CDetalle->isActive() || CDetalle->isEmpty()) return {};
    // The name is tried as given and then with the line prefix, so "ARTI_COD" is found directly
    // while a bare suffix is found on the second try. A column that matches as given wins over a
    // prefixed one.
    const ds::Field* f = CDetalle->findField(QString::fromLatin1(sufijo));
    if (!f) f = CDetalle->findField(nombre(clase.prefijo_lineas, sufijo));
    return f ? f->asString() : QString();
}

void TMarcoConsulta::abra_consulta(const std::function<void()>& despues) {
    barra()->addWidget(LabAudit);
    abra({}, {}, [this, despues] {
        // Access is checked before any document data is read; a refusal shows its message and
        // aborts the opening.
        if (!fdm->valide_acceso(L("COMPRAS"), clase.opcion)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            throw ds::Abort();
        }
        // Text that is not a number gives 0, as does a missing hand-over field.
        id = entrega_ ? entrega_->trimmed().toInt() : 0;
        CBodega->open();
        CFactura->setParam(QStringLiteral("ID"), id);
        CFactura->open();
        // Stops here before the lines are opened or anything reads a header column.
        if (CFactura->isEmpty()) {
            kit::dialogs::information(QString::fromUtf8(clase.no_encontrado), this);
            throw ds::Abort();
        }
        CDetalle->setParam(QStringLiteral("ID"), id);
        CDetalle->open();
        cabecera->setReadOnly(true);
        pie->setReadOnly(true);
        linea->setReadOnly(true);
        LabAudit->setText(fdm->linea_registro(clase.tipo, id));
        ENombre->setText(fdmter->nombre_proveedor(CFactura->field(QStringLiteral("TERC_NIT")).asString()));
        // Line totals less their IVAMONTO: a total of 119 with 19 of it leaves 100. The lines must
        // already be open, or both sums would be 0.
        ESubtotal->setText(kit::amountText(suma("TOTAL") - suma("IVAMONTO")));
        DBGridEh1->setExportFileName(QString::fromLatin1(clase.archivo) + CFactura->field(QStringLiteral("PREF_PRE")).asString() +
                                     campo("NUMERO").asString());
        if (anulada()) {
            LRazon->setText(fdm->razon_anulacion(clase.tipo, id));
            anulado->show();
        }
        if (BContabilidad) BContabilidad->setEnabled(!anulada());
        if (BReplicar)
            BReplicar->setVisible(!anulada() && fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"),
                                                                  L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE "
                                                                    "EXISTENCIAS"))
                                                       .trimmed() == QLatin1String("SI"));
        // Runs last, so the caller's step finds the data open, the texts filled and the buttons in
        // their final state.
        if (despues) despues();
    });
    // Emptied only for classes that ask for it; the window's later actions use id, not this text.
    if (clase.limpia_entrega && entrega_) entrega_->clear();
}

void TMarcoConsulta::contabilidad() {
    if (!BContabilidad || !BContabilidad->isEnabled()) return;
    // A document whose posting is owed (never run, or failed in a book) is posted first,
    // in what it owes; otherwise its voucher is opened, or an annulled one refused.
    const std::optional<contabilizacion::Debida> debida = contabilizacion::debida(fdm->Velmora, clase.tipo, id);
    // The voucher check is reached only when nothing is owed, since && stops at the first false
    // operand. A document with a posting owed therefore goes on to be posted even if it already
    // has a voucher.
    if (!debida && consulta::comprobante_o_anulado(clase.tipo, id, QString::fromLatin1(clase.tabla),
                                                   QString::fromLatin1(clase.campo_id),
                                                   nombre(clase.prefijo_campos, "ANULADO"), this))
        return;
    // No voucher yet: posted now, then shown. The interface choice tells why it gives none.
    // The NIIF part owed alone goes through the interface its local part was posted with.
    int interfaz = 0;
    // An empty debida also differs from SoloNiif, so the interface is asked for both when nothing
    // is recorded as owed and when more than the NIIF part is. A choice of 0 ends the action; for
    // SoloNiif the 0 is passed on without asking.
    if (debida != contabilizacion::Debida::SoloNiif) {
        interfaz = fdmcmp->abre_interfaz(clase.tipo, CFactura->field(QStringLiteral("PREF_PRE")).asString(), true);
        if (interfaz == 0) return;
    }
    if (debida) fdmcmp->contabilice_debida(clase.tipo, id, interfaz, campo("FECHA").asDate(), this);
    else fdmcmp->contabilice_documento(clase.tipo, id, interfaz, campo("FECHA").asDate(), this);
    if (consulta::abra_comprobante(clase.tipo, id, this)) return;
    // Not posted: the posting's errors were shown; without any, the user is told.
    const bool con_errores = !fdm->Velmora
                                  .scalar(L("select first 1 erro_id from errores where erro_tipodoc in (?, ?) and "
                                            "erro_iddoc = ?"),
                                          {clase.tipo, 1000 + clase.tipo, id})
                                  .isNull();
    if (!con_errores) kit::dialogs::information(L("No se generó el comprobante contable del documento."), this);
}

void TMarcoConsulta::notas() {
    // The notes window is opened by name with no arguments, so type and id have to be placed in
    // fdm first, as text.
    fdm->tipo_documento = QString::number(clase.tipo);
    fdm->id_documento = QString::number(id);
    ventanas::abra(QStringLiteral("Tfnotasdoc"));
}

void TMarcoConsulta::adicionales() {
    // Empty when there are no lines or no article on the current one; then nothing opens and
    // fdm->codigo_detalle keeps its value.
    const QString articulo = de_linea("ARTI_COD");
    if (articulo.isEmpty()) return;
    fdm->codigo_detalle = articulo;
    ventanas::abra(QStringLiteral("Tfdatosadicart"));
}

void TMarcoConsulta::panel_linea() {
    // Works as a toggle driven by focus: from inside the panel it closes, from anywhere else it
    // opens. If the panel is already open but focus is in the grid, it stays open and takes the
    // focus back.
    if (cierre_panel()) return;
    PLinea->show();
    if (QWidget* w = PLinea->findChild<QLineEdit*>()) w->setFocus();
}

Decimal TMarcoConsulta::neto() const {
    // Takes four header amounts off the total: 1000 less 25, 15, 10 and 0 gives 950. It reads the
    // current header, so the document must be loaded.
    return campo("TOTAL").asDecimal() - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() -
           campo("RTICAMONTO").asDecimal() - campo("RTCREEM").asDecimal();
}

bool TMarcoConsulta::cierre_panel() {
    QWidget* foco = QApplication::focusWidget();
    // Acts only when focus is on a widget inside the visible panel. The result tells the caller
    // whether the key press was used up by closing it.
    if (PLinea->isHidden() || !foco || !PLinea->isAncestorOf(foco)) return false;
    PLinea->hide();
    DBGridEh1->setFocus();
    return true;
}

copia_existencias::Resultado TMarcoConsulta::replique(copia_existencias::Movimiento (*movimiento)(int, const QString&),
                                                     bool avisa, bool salida) {
    const QString prefijo = CFactura->field(QStringLiteral("PREF_PRE")).asString();
    const copia_existencias::Destino d =
        copia_existencias::destino(CFactura->field(QStringLiteral("BODE_COD")).asString(), prefijo, salida, true);
    // With no target there is nothing to copy to, so movimiento is not called.
    if (d.objetivo.isEmpty()) return copia_existencias::Resultado::SinDestino;
    copia_existencias::Movimiento m = movimiento(id, d.prefijo);
    // The lookup for an earlier copy uses the destination's prefix, not the document's own. Its
    // three question marks take type, id and prefix, the order in which valores_existente is
    // filled; salida picks the exits table or the entries table.
    m.existente = salida ? L("SELECT SALI_ID FROM SALIDAS WHERE SALI_TIPOREF = ? AND SALI_IDREF = ? AND PREF_PRE = ?")
                         : L("SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = ? AND ENTR_IDREF = ? AND PREF_PRE = ?");
    m.valores_existente = {clase.tipo, id, d.prefijo};
    m.avisa_existente = avisa;
    return copia_existencias::copie(d, m);
}
