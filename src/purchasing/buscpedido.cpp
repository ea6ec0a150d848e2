/*
 * Sets up the shared purchase search for purchase orders and adds approval, unloading, a change of
 * state and printing. The state change takes two steps: muestre_estados fills and shows a panel
 * that starts hidden, and cambie_estado applies the chosen state and hides it again. Printing
 * passes the order's id through fdmcmp to a modal window.
 */
#include "purchasing/buscpedido.h"

#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QLabel>

VELMORA_REGISTRE_VENTANA(Tfbuscpedido)

Tfbuscpedido::Tfbuscpedido(QWidget* parent)
    : TMarcoBuscaCompra(parent, QStringLiteral("Fbuscpedido"), L("Búsqueda de órdenes de compra"), 23) {
    // Read once at creation, so imprima follows the value from that moment. Anything other than
    // "SI" after trimming limits printing to approved orders.
    imprimir_sin_aprobar_ = fdm->configuracion(L("COMPRAS"), L("ORDENES"),
                                               L("PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR"))
                                .trimmed() == QLatin1String("SI");
    campo_id = QStringLiteral("ORDC_ID");
    campo_numero = QStringLiteral("ORDC_NUMERO");
    campo_fecha = QStringLiteral("ORDC_FECHA");
    campo_anulado = QStringLiteral("ORDC_ANULADO");

    panel_busqueda({{"RBNumero", "Númer&o", "ordc_numero"}, {"RBFecha", "Fec&ha", "ordc_fecha"},
                    {"RBProveedor", "Prov&eedor", "terc_nom"}},
                   2);
    RBNumero = barra.opciones[0];
    RBFecha = barra.opciones[1];
    RBProveedor = barra.opciones[2];

    lista(fdmcmp->QBuscorden->commandText(), QStringLiteral("ordcompras"));
    DBGridEh1->addColumn(QStringLiteral("PREF_PRE"), L("Prefijo"), 40);
    DBGridEh1->addColumn(QStringLiteral("ORDC_NUMERO"), L("Número"), 55);
    DBGridEh1->addColumn(QStringLiteral("ORDC_NEGOCIO"), L("Proyecto"), 60);
    DBGridEh1->addColumn(QStringLiteral("ORDC_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("ORDC_FECLLEGA"), L("Fec.LLega"), 70);
    DBGridEh1->addColumn(QStringLiteral("ORDC_FECPAGO"), L("Fec.Pago"), 70);
    DBGridEh1->addColumn(QStringLiteral("ORDC_VENCE"), L("Vence"), 70);
    DBGridEh1->addColumn(QStringLiteral("TERC_NOM"), L("Proveedor"), 200);
    DBGridEh1->addColumn(QStringLiteral("ORDC_IVAMONTO"), L("I.V.A."), 80).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("ORDC_TOTAL"), L("Total"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("ESTADO"), L("Estado"), 50);
    DBGridEh1->addColumn(QStringLiteral("ORDC_APROBADO"), L("OK"), 30).setCheckBox();
    DBGridEh1->addColumn(QStringLiteral("ORDC_ANULADO"), L("Anul."), 34).setCheckBox();
    panel_razon();
    modo_consulta(QStringLiteral("Tfconsordencomp"), campos_id::campo(L("Tfdmfact.id_orden")), campo_id);

    // The state panel.
    Cestados = datos(QStringLiteral("Cestados"),
                     L("SELECT * FROM DOCUMENTOS_ESTADO WHERE DOES_ORD = 'S' ORDER BY DOES_ID"));
    // The panel is built by hand, not by the shared layer, and stays hidden until muestre_estados
    // shows it.
    PEstado = new QFrame(this);
    PEstado->setObjectName(QStringLiteral("PEstado"));
    PEstado->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(PEstado);
    fila->addWidget(new QLabel(L("Cambiar estado"), PEstado));
    fila->addWidget(new QLabel(L("Nuevo Estado:"), PEstado));
    CBEstado = new QComboBox(PEstado);
    CBEstado->setObjectName(QStringLiteral("CBEstado"));
    fila->addWidget(CBEstado, 1);
    BCambiar = new QPushButton(L("F7:Cambiar"), PEstado);
    BCambiar->setObjectName(QStringLiteral("BCambiar"));
    // In a dialog, Qt lets an auto-default button answer Enter. Turning this off keeps Enter from
    // changing a state by accident.
    BCambiar->setAutoDefault(false);
    // This button is not made with boton(), so its click is wrapped in acciones here.
    connect(BCambiar, &QPushButton::clicked, this, [this] { acciones([this] { cambie_estado(); }); });
    fila->addWidget(BCambiar);
    PEstado->hide();
    // Inserting at the grid's own position puts the panel just above it and moves the grid down
    // one place. The grid must already be in the layout: otherwise indexOf gives -1 and Qt adds
    // the panel at the end.
    cuerpo()->insertWidget(cuerpo()->indexOf(DBGridEh1), PEstado);

    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] {
        if (id_actual() > 0) consulte();
    }, Qt::Key_F4);
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] {
        if (permitido(L("COMPRAS"), 62)) anule(anulacion::orden_compra());
    }, Qt::Key_F3);
    BAprobar = boton(L("F2:Aprobar"), QStringLiteral("BAprobar"), [this] { apruebe(); });
    BDescargar = boton(L("F6: Descargar"), QStringLiteral("BDescargar"), [this] { descargue(); });
    BEstado = boton(L("F7:Estado"), QStringLiteral("BEstado"), [this] { muestre_estados(); });
    BCruces = boton(L("F8: cruces"), QStringLiteral("BCruces"), [this] { abra_documento(L("Tfcrucesdoc")); });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { abra_documento(L("Tfnotasdoc")); }, Qt::Key_F12);
    // The F12 key already belongs to BNotas, so printing gets no key in spite of its caption.
    BImprimir = boton(L("F12:Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({}, {criterios}, [this] { busque_en(Orden::Activacion); });
}

// The order's total goes along with the approval. An empty list has no row to read it from, so 0
// is passed instead. The result of hecho is not used here, and reactive() is not called.
void Tfbuscpedido::apruebe() {
    hecho(acciones_busqueda::apruebe_orden(documento(), actual(QStringLiteral("ORDC_APROBADO")),
                                           resultado->isEmpty() ? Decimal(0)
                                                                : resultado->field(QStringLiteral("ORDC_TOTAL")).asDecimal(),
                                           this));
}

void Tfbuscpedido::descargue() {
    hecho(acciones_busqueda::descargue_orden(documento(), this));
}

void Tfbuscpedido::muestre_estados() {
    // The states are read again at each request, so the choices follow the table. This happens
    // before the right is checked; a refusal then returns with the panel still hidden.
    Cestados->close();
    Cestados->open();
    if (!fdm->valide_acceso(L("COMPRAS"), 63)) return;
    // Without this, a second request would list each state twice.
    CBEstado->clear();
    // Rows are read by position, without moving the dataset's cursor. Each entry shows DOES_NOMBRE
    // and carries DOES_ID as its data, which is what cambie_estado later applies.
    for (int i = 0; i < Cestados->rowCount(); ++i)
        CBEstado->addItem(Cestados->value(i, Cestados->field(QStringLiteral("DOES_NOMBRE")).index()).toString(),
                          int(Cestados->value(i, Cestados->field(QStringLiteral("DOES_ID")).index()).toInt()));
    PEstado->show();
    CBEstado->setFocus();
}

void Tfbuscpedido::cambie_estado() {
    const int id = id_actual();
    // currentIndex() is -1 when no state is chosen, as with an empty list. In that case, or
    // without an order, nothing is changed, but the panel is hidden all the same.
    if (id > 0 && CBEstado->currentIndex() >= 0) acciones_busqueda::cambie_estado(id, CBEstado->currentData().toInt());
    PEstado->hide();
}

void Tfbuscpedido::imprima() {
    const QString id = actual(campo_id);
    if (id.isEmpty()) return;
    // Only "S" counts as approved. An order with any other mark prints when imprimir_sin_aprobar_
    // is true; otherwise the method ends silently.
    if (actual(QStringLiteral("ORDC_APROBADO")) != QLatin1String("S") && !imprimir_sin_aprobar_) return;
    // The id must be in place before the modal window opens, since the call that opens it does not
    // carry it.
    fdmcmp->id_orden_impr = id;
    ventanas::abra_modal(QStringLiteral("Tfimprorden"), this);
}
