/*
 * Builds and runs the consultation window of one sales document, whose tables, column prefixes,
 * print window and accounting routine all come from the ClaseVenta it is given. The constructor
 * creates the datasets and forms without opening them; lineas() and botones() then build the
 * widgets, and both must come before abra_consulta(), which uses the grid and the buttons.
 * abra_consulta() checks access, loads the header by the id handed over in a shared text field,
 * lets the lines follow it and fills their cost and utility. The key handlers work on that loaded
 * state and first ask hallado() whether there is a document. Printing, notes and additional data
 * pass their subject to the next window through shared fields, set before it opens.
 */
#include "sales/consulta_venta.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/consulta_documento.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Nothing is put between the two parts, so the underscore belongs to the prefix: "PEDI_" and
// "ANULADO" give "PEDI_ANULADO".
QString nombre(const char* prefijo, const char* sufijo) {
    return QString::fromLatin1(prefijo) + QString::fromLatin1(sufijo);
}

const QString kMonto = QStringLiteral("#,###.00");

// A boxed panel under the grid with its own "F5:Continuar" button, hidden.
QFrame* caja_emergente(QWidget* dueno, const QString& nombre_, const QString& titulo, QVBoxLayout*& contenido,
                       const std::function<void()>& continuar) {
    auto* panel = new QFrame(dueno);
    panel->setObjectName(nombre_);
    panel->setFrameShape(QFrame::Box);
    contenido = new QVBoxLayout(panel);
    contenido->addWidget(new QLabel(titulo, panel));
    auto* b = new QPushButton(L("F5:Continuar"), panel);
    b->setObjectName(QStringLiteral("BContinuar"));
    // The panel is the connection's context, so the connection ends when the panel is destroyed.
    QObject::connect(b, &QPushButton::clicked, panel, continuar);
    // The title is now at index 0 and the button at index 1; callers insert their content at index
    // 1, which puts it between the two.
    contenido->addWidget(b);
    panel->hide();
    return panel;
}

} // namespace

TMarcoConsultaVenta::TMarcoConsultaVenta(QWidget* parent, const QString& nombre_, const QString& titulo,
                                         const ClaseVenta& c)
    : TMarco(parent, nombre_, titulo), clase(c) {
    // Points to the shared text through which the opener hands over the id. It can be null, which
    // is why abra_consulta() tests it both when reading and when clearing.
    entrega_ = campos_id::campo(QString::fromLatin1(c.entrega));
    // The lists take their SQL here but stay closed; abra_consulta() opens them once access has
    // been granted.
    CBodega = datos(QStringLiteral("CBodega"), fdmArt->QBodega->commandText());
    CVendedor = datos(QStringLiteral("CVendedor"), fdmter->TVendedor->commandText());
    CPtoventa = datos(QStringLiteral("CPtoventa"), L("SELECT * FROM PUNTO_VENTA ORDER BY PTVT_ID"));
    CListapre = datos(QStringLiteral("CListapre"), L("SELECT * FROM LISTA_PRECIOS ORDER BY LIPR_COD"));
    // Table and column names are the kind's constants; the id is bound.
    const QString clave = QString::fromLatin1(c.campo_id);
    CFactura = datos(QStringLiteral("CFactura"),
                     L("SELECT * FROM ") + QString::fromLatin1(c.tabla) + L(" WHERE ") + clave + L(" = :ID"));
    // The parameter bears the name of the key column, the same name given to setMaster() below, so
    // that the lines are those of the header's current id.
    CDetalle = datos(QStringLiteral("CDetalle"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla_lineas) + L(" WHERE ") +
                                                     clave + L(" = :") + clave + L(" ORDER BY ") +
                                                     QString::fromLatin1(c.campo_item));
    CDetalle->setMaster(CFactura, clave);
    // Shows the warehouse name for the line's BODE_COD. The name is looked up in CBodega, which
    // abra_consulta() opens ahead of the header for that reason.
    CDetalle->addLookupField(QStringLiteral("NOMBODEGA"), ds::FieldType::Text, CBodega, QStringLiteral("BODE_COD"),
                             QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"), 40);
    CDetalle->addCalcField(QStringLiteral("PRNETO"), ds::FieldType::Decimal).setDecimals(4);
    // A ".t" line (a text line of the document) shows its VAT and total as 0.
    CDetalle->addCalcField(QStringLiteral("IVA_LINEA"), ds::FieldType::Decimal).setDecimals(2);
    CDetalle->addCalcField(QStringLiteral("TOTAL_LINEA"), ds::FieldType::Decimal).setDecimals(2);
    const QString v = QString::fromLatin1(c.ventana);
    // These fields are not columns of the query: calcule_lineas() fills them row by row. Their
    // names start with the window's prefix, which is what propio() adds.
    CDetalle->addInMemoryField(v + L("costo"), ds::FieldType::Decimal).setDecimals(4);
    CDetalle->addInMemoryField(v + L("utilidad"), ds::FieldType::Decimal).setDecimals(4);
    if (c.peso) {
        CDetalle->addInMemoryField(v + L("peso"), ds::FieldType::Decimal).setDecimals(4);
        CDetalle->addInMemoryField(v + L("volumen"), ds::FieldType::Decimal).setDecimals(4);
    }
    CDetalle->onCalcFields = [this](ds::ClientDataset& d) {
        const bool texto = d.field(nombre(clase.prefijo_lineas, "REFERENCIA")).asString() == QLatin1String(".t");
        d.field(QStringLiteral("IVA_LINEA")) = texto ? fb::Value(Decimal(0)) : d.field(nombre(clase.prefijo_lineas, "IVAMONTO")).value();
        d.field(QStringLiteral("TOTAL_LINEA")) = texto ? fb::Value(Decimal(0)) : d.field(nombre(clase.prefijo_lineas, "TOTAL")).value();
        // Each window supplies its own net price function. Without one the field is null, and
        // calcule_lineas() then passes 0 as the price.
        d.field(QStringLiteral("PRNETO")) = precio_neto ? precio_neto() : fb::Value();
    };
    // Header and footer are two forms over the same dataset, so a header amount changed in one is
    // the same value in the other.
    cabecera = formulario(CFactura);
    pie = formulario(CFactura);
    detalle = formulario(CDetalle);
    anulado = consulta::panel_anulado(this, LRazon);
    LabAudit = new QLabel(this);
    LabAudit->setObjectName(QStringLiteral("LabAudit"));
    setEnterAsTab(true);
}

TMarcoConsultaVenta::~TMarcoConsultaVenta() = default;

// campo() reads the header with the header prefix, de_linea() the lines with the line prefix, and
// propio() the in-memory line fields with the window prefix. The last two refer to the current row
// of CDetalle, so move to the wanted line before using them.
ds::Field& TMarcoConsultaVenta::campo(const char* sufijo) const { return CFactura->field(nombre(clase.prefijo, sufijo)); }

ds::Field& TMarcoConsultaVenta::de_linea(const char* sufijo) const {
    return CDetalle->field(nombre(clase.prefijo_lineas, sufijo));
}

ds::Field& TMarcoConsultaVenta::propio(const char* sufijo) const { return CDetalle->field(nombre(clase.ventana, sufijo)); }

// False until the header has been opened and has a row. The order matters: isEmpty() is asked of
// an active dataset alone.
bool TMarcoConsultaVenta::hallado() const { return CFactura->isActive() && !CFactura->isEmpty(); }

// Only "S" means annulled; a null or any other value counts as in force. Without a document the
// field is not read and the answer is false.
bool TMarcoConsultaVenta::anulada() const { return hallado() && campo("ANULADO").asString() == QLatin1String("S"); }

QString TMarcoConsultaVenta::prefijo_doc() const { return CFactura->field(QStringLiteral("PREF_PRE")).asString(); }

// Null amounts count as 0, so that sums and subtractions need no test of their own.
Decimal TMarcoConsultaVenta::dec(const ds::Field& f) { return f.isNull() ? Decimal(0) : f.asDecimal(); }

// Four decimals, with halves going away from zero: 2.00005 becomes 2.0001 and -2.00005 becomes
// -2.0001.
Decimal TMarcoConsultaVenta::cuatro(const Decimal& d) { return d.round(4, Decimal::Rounding::HalfAwayFromZero); }

QString TMarcoConsultaVenta::monto(const Decimal& d) { return ds::formatNumber(d, kMonto); }

// The current line's unit price less its discount percentage: a price of 200 with 15 gives 200 ×
// 85 / 100 = 170. A null discount counts as 0 and leaves the price as it is.
Decimal TMarcoConsultaVenta::precio_con_descuento() const {
    const Decimal cien(100);
    return Decimal::mulDiv(dec(de_linea("PRUNIT")), cien - dec(de_linea("DTOPORC")), cien);
}

QLineEdit* TMarcoConsultaVenta::caja(QWidget* dueno, const QString& nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    // Enter moves the focus as Tab does in this window; without a focus policy the box is passed
    // over.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void TMarcoConsultaVenta::fila(kit::Form* f, QWidget* w, bool visible) {
    // A null widget is accepted, so a caller can name a row that its kind of document does not
    // have.
    if (w) f->layout()->setRowVisible(w, visible);
}

bool TMarcoConsultaVenta::si(const char* categoria, const char* propiedad) {
    // The comparison is exact after trimming: "SI" with blanks around it is yes, while "si", "S"
    // or an empty setting is no.
    return fdm->configuracion(L("FACTURACION"), QString::fromUtf8(categoria), QString::fromUtf8(propiedad)).trimmed() ==
           QLatin1String("SI");
}

QDate TMarcoConsultaVenta::fecha_cree() {
    const QString texto =
        fdm->configuracion(L("CARTERA"), L("SALDOS"), L("FECHA AUTORETENEDOR DE RETENCION CREE")).trimmed();
    // An invalid date stands for "not configured"; neto() tests for it before comparing.
    return texto.isEmpty() ? QDate() : Tfdm::texto_fecha(texto);
}

// The total less each withholding named, and less the `cree` amount when the document is dated
// before the configured date. A total of 1000 with withholdings of 25 and 10 gives 965; with a
// `cree` of 4 it gives 961 before that date, and 965 on it or later, or when no date is
// configured.
Decimal TMarcoConsultaVenta::neto(const char* total, std::initializer_list<const char*> retenciones,
                                  const char* cree) const {
    Decimal n = dec(campo(total));
    for (const char* r : retenciones) n -= dec(campo(r));
    const QDate limite = fecha_cree();
    if (limite.isValid() && campo("FECHA").asDate() < limite) n -= dec(campo(cree));
    return n;
}

// ---------------------------------------------------------------- layout

kit::Grid* TMarcoConsultaVenta::lineas(bool descorta) {
    // The order in which the parts are added to cuerpo() is their order down the window: header,
    // annulled panel, lines with their side boxes, reference row and footer.
    cuerpo()->addLayout(cabecera->layout());
    cabecera->setRowsPerColumn(kFilasPorColumna);
    pie->setRowsPerColumn(kFilasPorColumna);
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), QString::fromLatin1(clase.archivo), false);
    // The annulled panel runs the window's width between the header and the lines: beside
    // them its reason, as long as the audit keeps it, would leave the lines a few columns.
    // The boxes the keys show (the line's detail, weight and volume, utility) open beside
    // the lines, in the width the grid gives up, so that the window needs no more height
    // nor width (the header's columns take all the width it has).
    cuerpo()->addWidget(anulado);
    auto* zona = new QHBoxLayout;
    zona->addWidget(DBGridEh1, 1);
    auto* cajas = new QVBoxLayout;
    zona->addLayout(cajas);
    cuerpo()->addLayout(zona, 1);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMinimumRows(kFilasLineas);
    ERef = new QLineEdit(this);
    ERef->setObjectName(QStringLiteral("ERef"));
    ERef->setReadOnly(true);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(L("Ref:"), this));
    fila->addWidget(ERef);
    if (descorta) {
        EDescorta = new QLineEdit(this);
        EDescorta->setObjectName(QStringLiteral("EDescorta"));
        EDescorta->setReadOnly(true);
        fila->addWidget(EDescorta, 1);
    }
    cuerpo()->addLayout(fila);
    connect(CDetalle, &ds::ClientDataset::currentRowChanged, this, [this] {
        // Row changes are ignored until abra_consulta() has set `abierta`, and when there is no
        // current line to describe.
        if (!abierta || CDetalle->isEmpty() || CDetalle->recNo() < 0) return;
        // The code is copied into the lambda, so the lookup is made for the line that raised the
        // signal.
        const QString articulo = CDetalle->field(QStringLiteral("ARTI_COD")).asString();
        acciones([this, articulo] {
            ERef->setText(fdmArt->barras_articulo(articulo));
            if (EDescorta) {
                // With `usa_descorta` the text is looked up by article code; otherwise it is the
                // description kept in the document's own line. EDescorta is null when the window
                // asked for no such box.
                EDescorta->setText(usa_descorta ? fdmArt->descorta_articulo(articulo) : de_linea("DESC").asString());
                EDescorta->setCursorPosition(0);   // a description longer than the box shows its start
            }
        });
    });

    // The line detail panel: closes when the focus leaves it.
    PLinea = new QFrame(this);
    PLinea->setObjectName(QStringLiteral("PLinea"));
    PLinea->setFrameShape(QFrame::Box);
    auto* capa = new QVBoxLayout(PLinea);
    detalle->text(QStringLiteral("NOMBODEGA"), L("Bodega:"), QStringLiteral("ENombodega"));
    detalle->text(nombre(clase.prefijo_lineas, "REFERENCIA"), L("Referencia:"), QStringLiteral("EReferencia"));
    detalle->memo(nombre(clase.prefijo_lineas, "OBS"), L("Observaciones:"), QStringLiteral("EObservaciones"));
    detalle->text(nombre(clase.prefijo_lineas, "LOTE"), L("Lote:"), QStringLiteral("ELote"));
    capa->addLayout(detalle->layout());
    PLinea->hide();
    cajas->addWidget(PLinea);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // The signal covers the whole application, so it acts only when the focus was inside the
        // panel and is now outside. Moving between the panel's own editors keeps it open; `ahora`
        // is null when the focus leaves the application, and that closes it too.
        if (PLinea->isHidden() || !antes || !PLinea->isAncestorOf(antes) || (ahora && PLinea->isAncestorOf(ahora))) return;
        PLinea->hide();
        DBGridEh1->setFocus();
    });
    doble_clic(DBGridEh1, [this](int columna) {
        // A window that sets `al_doble_clic` replaces the default, which opens the line panel at
        // the warehouse name.
        if (al_doble_clic) al_doble_clic(columna);
        else panel_linea(true);
        return true;
    });

    // "Peso y Volumen" and "Utilidad por documento".
    QVBoxLayout* contenido = nullptr;
    // Kinds without weight get no box, so the key handlers test PPeso for null before using it.
    if (clase.peso) {
        PPeso = caja_emergente(this, QStringLiteral("PPeso"), L("Peso y Volumen"), contenido, [this] { PPeso->hide(); });
        EPeso = new QLineEdit(PPeso);
        EPeso->setObjectName(QStringLiteral("EPeso"));
        EPeso->setReadOnly(true);
        EVolumen = new QLineEdit(PPeso);
        EVolumen->setObjectName(QStringLiteral("EVolumen"));
        EVolumen->setReadOnly(true);
        auto* f = new QFormLayout;
        f->addRow(L("Peso Total:"), EPeso);
        f->addRow(L("Volumen:"), EVolumen);
        contenido->insertLayout(1, f);
        cajas->addWidget(PPeso);
    }
    PUtilidad = caja_emergente(this, QStringLiteral("PUtilidad"), L("Utilidad por documento"), contenido,
                               [this] { PUtilidad->hide(); });
    GUtilidad = new kit::Grid(PUtilidad, QStringLiteral("GUtilidad"));
    // This grid shares CDetalle with the main one: moving in either changes the current line of
    // both.
    GUtilidad->setDataset(CDetalle);
    GUtilidad->setReadOnly(true);
    GUtilidad->setFooterVisible(true);
    GUtilidad->addColumn(QStringLiteral("ARTI_COD"), L("Artículo"), 90);
    GUtilidad->addColumn(nombre(clase.prefijo_lineas, "CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto);
    GUtilidad->addColumn(nombre(clase.prefijo_lineas, "UNIDAD"), L("Unidad"), 60);
    GUtilidad->addColumn(QStringLiteral("PRNETO"), L("Pr. Neto"), 80).setDisplayFormat(kMonto);
    GUtilidad->addColumn(nombre(clase.ventana, "costo"), L("Costo"), 80).setDisplayFormat(kMonto);
    GUtilidad->addColumn(nombre(clase.ventana, "utilidad"), L("Utilidad"), 80)
        .setDisplayFormat(kMonto)
        .setFooter(kit::FooterKind::Sum, kMonto);
    contenido->insertWidget(1, GUtilidad);
    cajas->addWidget(PUtilidad);
    cuerpo()->addLayout(pie->layout());
    return DBGridEh1;
}

void TMarcoConsultaVenta::columna_por_ajuste(int columna, const char* categoria, const char* propiedad, bool muestra) {
    // `muestra` chooses the sense of the setting: with true the column is visible when the setting
    // is "SI", with false it is hidden when the setting is "SI".
    DBGridEh1->column(columna).setVisible(si(categoria, propiedad) == muestra);
}

void TMarcoConsultaVenta::botones() {
    // imprima() is virtual, so a derived window can give F2 and this button another meaning
    // without binding the key again.
    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); }, Qt::Key_F2);
    BReplicar = boton(L("Replicar Inv."), QStringLiteral("BReplicar"), [this] { acciones([this] { replique_inventario(); }); });
    // Hidden until abra_consulta() knows whether the copy is configured and whether the document
    // is annulled.
    BReplicar->hide();
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] { contabilidad(); });
    if (clase.notas) bindKey(Qt::Key_F12, [this] { notas(); });
    // A key combination names an exact set of modifiers, so Shift+F6 alone would not answer while
    // Ctrl or Alt is also held; each variant gets its own binding.
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
                                    Qt::ShiftModifier | Qt::AltModifier,
                                    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier})
        bindKey(QKeyCombination(m, Qt::Key_F6), [this] { adicionales(); });
    if (clase.peso) bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), [this] { peso_volumen(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F11), [this] { utilidad(); });
    bindKey(Qt::Key_F5, [this] { tecla_f5(); });
    bindKey(Qt::Key_Escape, [this] { tecla_esc(); });
    separe();
    boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    barra()->addWidget(LabAudit);
}

// ---------------------------------------------------------------- opening

void TMarcoConsultaVenta::abra_consulta(const std::function<void()>& despues) {
    abra({}, {}, [this, despues] {
        if (clase.opcion > 0 && !fdm->valide_acceso(L("FACTURACION"), clase.opcion)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            // The exception leaves the opening after the message, so none of the steps below runs
            // and `abierta` is not set here.
            throw ds::Abort();
        }
        abierta = true;
        // The lists come before the header because the lines' warehouse name is looked up in them.
        for (ds::ClientDataset* lista : {CBodega, CVendedor, CPtoventa, CListapre}) lista->open();
        consumo_responsable = si("ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO");
        copia_permitida = fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"),
                                             L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS"))
                              .trimmed() == QLatin1String("SI");
        // Runs after the settings above have been read and before the header is opened, so it can
        // use the settings but not the document.
        if (ajustes) ajustes();
        bool numero = false;
        // " 1234 " gives 1234; an empty text, "12a" or a missing handover field gives 0. The query
        // then runs with 0, and an empty result ends in the "not found" message below.
        id = entrega_ ? entrega_->trimmed().toInt(&numero) : 0;
        if (!numero) id = 0;
        CFactura->setParam(QStringLiteral("ID"), id);
        CFactura->open();
        cabecera->setReadOnly(true);
        pie->setReadOnly(true);
        detalle->setReadOnly(true);
        if (CFactura->isEmpty()) {
            kit::dialogs::information(QString::fromUtf8(clase.no_encontrado), this);
            throw ds::Abort();
        }
        DBGridEh1->setExportFileName(QString::fromLatin1(clase.archivo) + prefijo_doc() + campo("NUMERO").asString());
        LabAudit->setText(fdm->linea_registro(clase.tipo, id));
        if (totales) totales();
        // Needs the header already loaded, and moves through the lines to the end, which is why
        // first() is called afterwards.
        calcule_lineas();
        BReplicar->setVisible(copia_permitida && !anulada());
        if (anulada()) {
            LRazon->setText(fdm->razon_anulacion(clase.tipo, id));
            anulado->show();
            // contabilidad() looks at this button's state, so disabling it also stops calls that
            // do not come from a click.
            if (!clase.contabilidad_anulada) BContabilidad->setEnabled(false);
        }
        CDetalle->first();
        if (despues) despues();
    });
    // The handover is read inside the callback above, so it is cleared after it and not before.
    // Left in place, the old id would still be there for the next window that reads the field.
    if (entrega_) entrega_->clear();
    connect(this, &kit::Window::activated, this, [this] {
        // Coming back to the window, for instance from a modal one, puts the focus on the lines
        // again.
        if (DBGridEh1 && hallado()) DBGridEh1->setFocus();
    });
}

void TMarcoConsultaVenta::calcule_lineas() {
    // The header's tax flag and date hold for the whole document, so they are read once before the
    // loop.
    const QString iva = campo("IVAINC").asString();
    const QDate fecha = campo("FECHA").asDate();
    for (CDetalle->first(); !CDetalle->eof(); CDetalle->next()) {
        // utilidad_doc() and peso_y_volumen() receive the row's fields themselves to write their
        // results into, so the row has to be in edit state around the calls and is posted after
        // them.
        CDetalle->edit();
        const QString articulo = CDetalle->field(QStringLiteral("ARTI_COD")).asString();
        const QString unidad = de_linea("UNIDAD").asString();
        const Decimal cantidad = dec(de_linea("CANT"));
        fdmArt->utilidad_doc(articulo, unidad, iva, propio("utilidad"), propio("costo"),
                             dec(CDetalle->field(QStringLiteral("PRNETO"))), cantidad, fecha);
        if (clase.peso) fdmArt->peso_y_volumen(articulo, unidad, cantidad, propio("peso"), propio("volumen"));
        CDetalle->post();
    }
}

// ---------------------------------------------------------------- keys and boxes

void TMarcoConsultaVenta::peso_volumen() {
    if (!hallado() || !PPeso) return;
    // An edit in progress is settled first, because the rows are read by index below.
    CDetalle->checkBrowseMode();
    Decimal peso, volumen;
    // Reading by index leaves the current line where it is. Nulls are skipped: weights of 1.5,
    // null and 2.25 add up to 3.75.
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        const fb::Value p = CDetalle->value(i, propio("peso").index());
        const fb::Value v = CDetalle->value(i, propio("volumen").index());
        if (!p.isNull()) peso += p.toDecimal();
        if (!v.isNull()) volumen += v.toDecimal();
    }
    EPeso->setText(peso.toString(3));
    EVolumen->setText(volumen.toString(3));
    PPeso->show();
}

void TMarcoConsultaVenta::utilidad() {
    if (!hallado()) return;
    // Nothing is calculated here: the grid shows the costs and utilities that calcule_lineas()
    // last left in the lines.
    PUtilidad->show();
    GUtilidad->setFocus();
}

void TMarcoConsultaVenta::panel_linea(bool en_bodega) {
    if (!hallado() || CDetalle->isEmpty()) return;
    PLinea->show();
    // The focus has to enter the panel, since the panel closes when the focus leaves it; shown
    // without focus, it would not close that way.
    QWidget* foco = detalle->editor(en_bodega ? QStringLiteral("NOMBODEGA") : nombre(clase.prefijo_lineas, "REFERENCIA"));
    if (foco) foco->setFocus();
}

void TMarcoConsultaVenta::tecla_f5() {
    // F5 deals with one box per press: weight first, then utility, and with neither open it shows
    // the line panel. With `utilidad_solo_boton` the key does nothing while the utility box is
    // open, and the box's own button closes it.
    if (PPeso && !PPeso->isHidden()) {
        PPeso->hide();
        return;
    }
    if (!PUtilidad->isHidden()) {
        if (!clase.utilidad_solo_boton) PUtilidad->hide();
        return;
    }
    panel_linea();
}

void TMarcoConsultaVenta::tecla_esc() {
    // Escape closes the innermost thing open, in the same order as F5, then the line panel and at
    // last the window. The exception is `utilidad_solo_boton`: with the utility box open, Escape
    // closes the whole window.
    if (PPeso && !PPeso->isHidden()) {
        PPeso->hide();
        return;
    }
    if (!PUtilidad->isHidden()) {
        if (!clase.utilidad_solo_boton) PUtilidad->hide();
        else closeWindow();
        return;
    }
    if (!PLinea->isHidden()) {
        PLinea->hide();
        DBGridEh1->setFocus();
        return;
    }
    closeWindow();
}

// Divides the named line and header amounts by the document's exchange rate, rounding to four
// decimals: with a rate of 4100, 41000 becomes 10 and 10000 becomes 2.4390. A null or zero rate
// gives a message and false before anything is changed.
bool TMarcoConsultaVenta::moneda_original(std::initializer_list<const char*> de_lineas,
                                          std::initializer_list<const char*> de_cabecera) {
    const Decimal tasa = dec(campo("TRM"));
    if (tasa.isZero()) {
        kit::dialogs::information(L("No se especificó una tasa de cambio para este documento."), this);
        return false;
    }
    // The loop moves the current line, so its position is kept and restored; a negative position
    // means there was none.
    const int actual = CDetalle->recNo();
    for (CDetalle->first(); !CDetalle->eof(); CDetalle->next()) {
        CDetalle->edit();
        for (const char* s : de_lineas) de_linea(s) = cuatro(dec(de_linea(s)) / tasa);
        CDetalle->post();
    }
    if (actual >= 0) CDetalle->setRecNo(actual);
    // The header may already be in edit state, and is then used as it is. It stays in that state
    // afterwards, as nothing here posts it.
    if (CFactura->state() != ds::State::Edit) CFactura->edit();
    for (const char* s : de_cabecera) campo(s) = cuatro(dec(campo(s)) / tasa);
    // The amounts are converted in place, so a second conversion would divide them again: 41000
    // would go to 10 and then to 0.0024.
    if (CMonedaOriginal) CMonedaOriginal->setEnabled(false);
    return true;
}

// ---------------------------------------------------------------- print, voucher, notes

void TMarcoConsultaVenta::imprima() {
    if (!hallado()) return;
    if (!fdm->valide_acceso(L("FACTURACION"), clase.opcion_impresion)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        return;
    }
    // The id is handed over as text, the way this window received its own, and before the print
    // window opens.
    if (QString* destino = campos_id::campo(QString::fromLatin1(clase.entrega_impresion)))
        *destino = QString::number(id);
    ventanas::abra_modal(QString::fromLatin1(clase.impresion), this);
}

void TMarcoConsultaVenta::contabilidad() {
    // A disabled button stops its own click but not a direct call, hence the second test.
    if (!hallado() || !BContabilidad->isEnabled()) return;
    // A true answer means the voucher or the annulment has been dealt with there, and nothing is
    // posted again.
    if (consulta::comprobante_o_anulado(clase.tipo, id, QString::fromLatin1(clase.tabla), QString::fromLatin1(clase.campo_id),
                                        nombre(clase.prefijo, "ANULADO"), this))
        return;
    const int interfaz = fdmfact->abre_interfaz(clase.tipo, prefijo_doc(), true);
    if (interfaz == 0) return;
    // `contabilice` is a pointer to a member of fdmfact, so each kind posts with its own routine.
    // The number it returns goes on to procese() with the document's type and id.
    const int idc = (fdmfact->*clase.contabilice)(id, interfaz, campo("FECHA").asDate());
    contabilizacion::procese(clase.tipo, id, idc, this);
}

void TMarcoConsultaVenta::notas() {
    if (!hallado()) return;
    // The notes window is given no arguments: it depends on these two shared fields, so they are
    // set before it opens.
    fdm->id_documento = QString::number(id);
    fdm->tipo_documento = QString::number(clase.tipo);
    ventanas::abra(QStringLiteral("Tfnotasdoc"));
}

void TMarcoConsultaVenta::adicionales() {
    if (!hallado() || CDetalle->isEmpty()) return;
    fdm->codigo_detalle = CDetalle->field(QStringLiteral("ARTI_COD")).asString();
    ventanas::abra(QStringLiteral("Tfdatosadicart"));
}

// ---------------------------------------------------------------- the stock copy

copia_existencias::Resultado TMarcoConsultaVenta::replique_inventario() {
    using copia_existencias::Resultado;
    // Repeats the conditions that make the button visible, so that a call from elsewhere meets
    // them as well.
    if (!copia_permitida || !hallado() || anulada()) return Resultado::SinDestino;
    // Only a document that moved stock.
    const fb::Value movio = fdm->Velmora.scalar(
        L("select first 1 mvar_cons from movimiento_articulo where mvar_tipodoc = ? and mvar_idref = ?"), {clase.tipo, id});
    // Null, blank and "0" all mean that no movement was recorded for this document, and there is
    // then nothing to copy.
    if (movio.isNull() || movio.toString().trimmed().isEmpty() || movio.toString() == QLatin1String("0"))
        return Resultado::SinDestino;
    const bool salida = clase.copia_salida;
    const QString prefijo = prefijo_doc(), numero = campo("NUMERO").asString();
    const copia_existencias::Destino d =
        copia_existencias::destino(CFactura->field(QStringLiteral("BODE_COD")).asString(), prefijo, salida, true);
    // An empty target means that this warehouse and prefix have no destination for the copy.
    if (d.objetivo.isEmpty()) return Resultado::SinDestino;

    // The copy is written either as an issue or as an entry. The prefixes chosen here build its
    // column names, so the number goes to SALI_NUMERO in one case and to ENTR_NUMERO in the other.
    const QString h = salida ? QStringLiteral("SALI_") : QStringLiteral("ENTR_");
    const QString l = salida ? QStringLiteral("SADE_") : QStringLiteral("ENDE_");
    copia_existencias::Movimiento m;
    m.tipo = clase.letra_copia;
    m.clave = prefijo + numero;
    m.tabla = salida ? QStringLiteral("SALIDAS") : QStringLiteral("ENTRADAS");
    m.tabla_lineas = m.tabla + L("_DETALLE");
    m.campo_id = h + L("ID");
    m.procedimiento_id = salida ? QStringLiteral("CAMBIE_ID_SALIDA") : QStringLiteral("CAMBIE_ID_ENTRADA");
    m.clave_lineas = l + L("ID");
    const QString tercero = CFactura->field(QString::fromLatin1(clase.nombre_copia)).asString();
    // TIPOREF and IDREF tie the copy to this document, and the `existente` query below searches by
    // them; the two must stay in step. The concept and the name are cut to 60 characters.
    m.cabecera = {{L("TIDO_COD"), salida ? 12 : 11},
                  {L("PREF_PRE"), d.prefijo},
                  {L("BODE_COD"), CFactura->field(QStringLiteral("BODE_COD")).value()},
                  {h + L("NUMERO"), numero},
                  {h + L("FECHA"), campo("FECHA").value()},
                  {h + L("CONC"), (QString::fromUtf8(clase.concepto_copia) + prefijo + numero + u'-' + tercero).left(60)},
                  {h + L("REFER"), prefijo + numero},
                  {h + L("IMPTOS"), campo("IVAINC").value()},
                  {h + L("NOMTERC"), tercero.left(60)},
                  {h + L("ANULADO"), L("N")},
                  {h + L("TRANSMIT"), L("N")},
                  {L("NUMOK"), L("N")},
                  {h + L("OBS"), campo("OBS").value()},
                  {L("TERC_NIT"), CFactura->field(QStringLiteral("TERC_NIT")).value()},
                  {h + L("USUARIO"), campo("USUARIO").value()},
                  {h + L("TIPOREF"), clase.tipo},
                  {h + L("IDREF"), id}};
    const QDate fecha = campo("FECHA").asDate();
    const QString p = QString::fromLatin1(clase.prefijo_lineas);
    auto valor = [this](int fila, const QString& campo_) {
        // Not every kind needs to have all the columns asked for; a missing one gives null instead
        // of an error.
        const ds::Field* f = CDetalle->findField(campo_);
        return f ? CDetalle->value(fila, f->index()) : fb::Value();
    };
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        copia_existencias::Valores v;
        // These columns have the same suffix on both sides and only the prefix changes: the line's
        // LOTE goes to SADE_LOTE or ENDE_LOTE.
        for (const char* s : {"ITEM", "CANT", "UNIDAD", "LOTE", "FACTOR", "DESC", "OBS", "IVAPORC", "IVAMONTO", "CONSUMO",
                              "CODBAR"})
            v.emplace_back(l + QString::fromLatin1(s), valor(i, p + QString::fromLatin1(s)));
        const QString articulo = valor(i, QStringLiteral("ARTI_COD")).toString();
        v.emplace_back(L("ARTI_COD"), articulo);
        v.emplace_back(L("BODE_COD"), valor(i, QStringLiteral("BODE_COD")));
        // The copy is valued at the article's average cost for the line's unit and the document's
        // date, not at the sale price.
        const Decimal costo = fdmArt->costo_promedio(articulo, valor(i, p + L("UNIDAD")).toString(), fecha);
        const fb::Value cant = valor(i, p + L("CANT"));
        v.emplace_back(l + L("COSTO"), costo);
        // Cost times quantity to four decimals: 2.55555 × 3 = 7.66665, kept as 7.6667. A null
        // quantity gives a total of 0.
        v.emplace_back(l + L("TOTAL"), cuatro(costo * (cant.isNull() ? Decimal(0) : cant.toDecimal())));
        v.emplace_back(l + L("ANULADO"), L("N"));
        v.emplace_back(l + L("TRANSMIT"), L("N"));
        m.lineas.push_back(std::move(v));
    }
    m.existente = salida ? L("SELECT SALI_ID FROM SALIDAS WHERE SALI_TIPOREF = ? AND SALI_IDREF = ? AND PREF_PRE = ?")
                         : L("SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = ? AND ENTR_IDREF = ? AND PREF_PRE = ?");
    // These values fill the question marks of `existente` by position: type, id and destination
    // prefix. Keep the order when changing either query.
    m.valores_existente = {clase.tipo, id, d.prefijo};
    m.avisa_existente = false;
    return copia_existencias::copie(d, m);
}
