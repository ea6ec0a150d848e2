/*
 * Runs the common life of a window that shows one saved inventory document, with table names,
 * field prefixes and messages taken from a ClaseInv. The constructor only describes the datasets;
 * the derived window then adds its boxes, calls lineas and botones, and ends with abra_consulta,
 * which checks the right and loads the document. From then on hallado guards the actions, and id,
 * kept from the opening, feeds printing, posting and the copy. The last methods turn the header
 * and lines into value lists that replique hands to copia_existencias.
 */
#include "inventory/consulta_inventario.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/consulta_documento.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QHBoxLayout>

namespace {

// Joins a kind's prefix and a suffix: ENTR_ and FECHA give ENTR_FECHA.
QString nombre(const char* prefijo, const char* sufijo) {
    return QString::fromLatin1(prefijo) + QString::fromLatin1(sufijo);
}

// The texts are decoded as UTF-8 because setting names contain letters such as Ñ; read as Latin-1
// they would not match. Only SI, after trimming, counts as yes.
bool si(const char* categoria, const char* propiedad) {
    return fdm->configuracion(L("INVENTARIO"), QString::fromUtf8(categoria), QString::fromUtf8(propiedad)).trimmed() ==
           QLatin1String("SI");
}

} // namespace

// The kind is copied, but its texts are bare pointers, so they must outlive the window; string
// literals do.
TMarcoConsultaInv::TMarcoConsultaInv(QWidget* parent, const QString& nombre_, const QString& titulo, const ClaseInv& c)
    : TMarco(parent, nombre_, titulo), clase(c) {
    entrega_ = campos_id::campo(QString::fromLatin1(c.entrega));
    CBodega = datos(QStringLiteral("CBodega"), L("SELECT * FROM BODEGA ORDER BY BODE_COD"));
    // Table and column names are the kind's constants; the id is bound.
    CEncabezado = datos(QStringLiteral("CEncabezado"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla) + L(" WHERE ") +
                                                           QString::fromLatin1(c.campo_id) + L(" = :ID"));
    // One name serves as column, parameter and master link, as in WHERE ENTR_ID = :ENTR_ID, so
    // each line query takes its value from the header's field of that name.
    const QString clave = QString::fromLatin1(c.campo_id);
    CDetalle = datos(QStringLiteral("CDetalle"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla_lineas) + L(" WHERE ") +
                                                     clave + L(" = :") + clave + L(" ORDER BY ") +
                                                     QString::fromLatin1(c.campo_item));
    CDetalle->setMaster(CEncabezado, clave);
    cabecera = formulario(CEncabezado);
    linea = formulario(CDetalle);
    anulado = consulta::panel_anulado(this, LRazon);
    LabAudit = new QLabel(this);
    LabAudit->setObjectName(QStringLiteral("LabAudit"));
    setEnterAsTab(true);
}

TMarcoConsultaInv::~TMarcoConsultaInv() = default;

ds::Field& TMarcoConsultaInv::campo(const char* sufijo) const {
    return CEncabezado->field(nombre(clase.prefijo, sufijo));
}

ds::Field& TMarcoConsultaInv::de_linea(const char* sufijo) const {
    return CDetalle->field(nombre(clase.prefijo_lineas, sufijo));
}

bool TMarcoConsultaInv::hallado() const { return CEncabezado->isActive() && !CEncabezado->isEmpty(); }

// hallado comes first so that the field is not read without a document; with none the answer is
// false.
bool TMarcoConsultaInv::anulada() const { return hallado() && campo("ANULADO").asString() == QLatin1String("S"); }

QString TMarcoConsultaInv::prefijo_doc() const { return CEncabezado->field(campo_prefijo).asString(); }

// Reads by row number instead of locating, so the current row of CBodega, placed on the header's
// warehouse by abra_consulta, does not move. The first match wins.
QString TMarcoConsultaInv::nombre_bodega(const QString& codigo) const {
    if (!CBodega->isActive()) return {};
    const ds::Field* cod = CBodega->findField(QStringLiteral("BODE_COD"));
    const ds::Field* nom = CBodega->findField(QStringLiteral("BODE_NOM"));
    for (int i = 0; i < CBodega->rowCount(); ++i)
        if (CBodega->value(i, cod->index()).toString() == codigo) return CBodega->value(i, nom->index()).toString();
    return {};
}

// Without focus the box is skipped by Tab, and by Enter, which acts as Tab in this frame.
QLineEdit* TMarcoConsultaInv::caja(const QString& n) {
    auto* e = new QLineEdit(this);
    e->setObjectName(n);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

kit::Grid* TMarcoConsultaInv::lineas(const QString& descripcion, const QString& etiqueta_desc, bool bodega_linea) {
    // The looked-up field has to exist before the grid and the box that show it are built.
    if (bodega_linea)
        CDetalle->addLookupField(QStringLiteral("NOMBODEGA"), ds::FieldType::Text, CBodega, QStringLiteral("BODE_COD"),
                                 QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"), 40);
    // The annulled panel beside the header, in the width it leaves.
    cuerpo()->addLayout(consulta::junto_al_panel(cabecera->layout(), anulado));
    cabecera->setRowsPerColumn(kFilasPorColumna);
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), QString::fromLatin1(clase.archivo));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMinimumRows(kFilasLineas);
    linea->text(descripcion, etiqueta_desc, QStringLiteral("EDescripcion"));
    if (bodega_linea) linea->text(QStringLiteral("NOMBODEGA"), L("Bodega:"), QStringLiteral("ENombodega"));
    cuerpo()->addLayout(linea->layout());
    // refresca_bodegas is read at each activation, so the window may set it after this call. The
    // open test skips activations that come before the list is loaded.
    connect(this, &kit::Window::activated, this, [this] {
        if (refresca_bodegas && CBodega->isActive()) acciones([this] { CBodega->refresh(); });
    });
    // Only moves inside this window count: another window taking the focus leaves the mark
    // where the user was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // A null widget means the application lost the focus, and is ignored too. Going from a
        // grid cell to the search window keeps the mark true; going to a header box sets it false.
        if (ahora && isAncestorOf(ahora)) rejilla_foco_ = ahora == DBGridEh1 || DBGridEh1->isAncestorOf(ahora);
    });
    return DBGridEh1;
}

void TMarcoConsultaInv::botones(const std::function<void()>& replica) {
    // accion_f2 is looked up at each press, so it can be set after the bar is built.
    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (accion_f2) accion_f2();
        else imprima();
    }, Qt::Key_F2);
    if (replica) {
        BReplicar = boton(L("Replicar Inv."), QStringLiteral("BReplicar"), replica);
        // Stays hidden until abra_consulta knows both the copy settings and whether the document
        // is annulled.
        BReplicar->hide();
    }
    if (clase.contabilice) {
        BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] { contabilidad(); });
    }
    // Shift+F6 answers with or without Ctrl and Alt, hence four bindings. The first entry is
    // converted explicitly because a braced list in a loop needs elements of a single type, and
    // the others are already flag sets.
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
                                    Qt::ShiftModifier | Qt::AltModifier,
                                    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier})
        bindKey(QKeyCombination(m, Qt::Key_F6), [this] { adicionales(); });
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    barra()->addWidget(LabAudit);
}

// Needs the grid and the column numbers in place, so lineas must run before abra_consulta. A
// column left at -1 is skipped and its setting is not read.
void TMarcoConsultaInv::lea_ajustes() {
    if (col_consumo >= 0 && DBGridEh1)
        DBGridEh1->column(col_consumo).setVisible(si("DOCUMENTOS", "MOSTRAR COLUMNA DE IMPOCONSUMO EN DOCUMENTOS"));
    if (col_bodega >= 0 && DBGridEh1)
        DBGridEh1->column(col_bodega).setVisible(si("DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM"));
    if (con_copia)
        copia_permitida = si("EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS") &&
                          si("EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO DE COMPROBANTES DE INVENTARIO");
}

// Must come last in the derived constructor, as it uses the grid, the buttons and the options set
// before it. Each Abort ends the opening at that point, so the steps below it can count on a
// granted right and, further on, on a document.
void TMarcoConsultaInv::abra_consulta(const std::function<void()>& despues) {
    abra({}, {}, [this, despues] {
        if (!ajustes_tras_acceso) lea_ajustes();
        // A kind with option 0 has no right to check and goes straight on.
        if (clase.opcion > 0 && !fdm->valide_acceso(L("INVENTARIO"), clase.opcion)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            throw ds::Abort();
        }
        // Set before the document is looked for, so it stays true when the id finds nothing.
        abierta = true;
        if (ajustes_tras_acceso) lea_ajustes();
        CBodega->open();
        bool numero = false;
        // Text such as " 125 " gives 125, while "12a", an empty text or a missing hand-off field
        // leaves numero false and the id at 0. The query still runs, and the empty result brings
        // the message below.
        id = entrega_ ? entrega_->trimmed().toInt(&numero) : 0;
        if (!numero) id = 0;
        CEncabezado->setParam(QStringLiteral("ID"), id);
        CEncabezado->open();
        cabecera->setReadOnly(true);
        linea->setReadOnly(true);
        if (CEncabezado->isEmpty()) {
            kit::dialogs::information(QString::fromUtf8(clase.no_encontrado), this);
            throw ds::Abort();
        }
        LabAudit->setText(consulta::linea_registro(clase.tipo, id, clase.registro_modificaciones));
        CBodega->locate(QStringLiteral("BODE_COD"), fb::Value(CEncabezado->field(campo_bodega).asString()));
        if (BReplicar) BReplicar->setVisible(copia_permitida && !anulada());
        if (anulada()) {
            LRazon->setText(fdm->razon_anulacion(clase.tipo, id));
            anulado->show();
            // Disabling the button also stops the key, because contabilidad tests the button's
            // state.
            if (BContabilidad && !clase.contabilidad_anulada) BContabilidad->setEnabled(false);
        }
        if (despues) despues();
    });
    // Placed after abra and not inside its steps, so an opening cut short by Abort also clears the
    // id and the next window does not pick it up.
    if (clase.limpia_entrega && entrega_) entrega_->clear();
}

void TMarcoConsultaInv::imprima() {
    // The id goes back into the hand-off field because the opening may have cleared it, and the
    // print window takes the document from there.
    if (!hallado()) return;
    // The header's id: a document without lines prints too.
    if (entrega_) *entrega_ = QString::number(id);
    ventanas::abra_modal(QString::fromLatin1(clase.impresion), this);
}

// Leaves quietly without a document, without a posting for the kind or with the button disabled.
// The next call deals with an existing voucher or an annulled document and returns true when
// nothing is left to post.
void TMarcoConsultaInv::contabilidad() {
    if (!hallado() || !clase.contabilice || (BContabilidad && !BContabilidad->isEnabled())) return;
    if (consulta::comprobante_o_anulado(clase.tipo, id, QString::fromLatin1(clase.tabla), QString::fromLatin1(clase.campo_id),
                                        nombre(clase.prefijo, "ANULADO"), this))
        return;
    // An interface of 0 means there is nothing to post through, so it stops before the kind's
    // posting runs.
    const int interfaz = fdmInv->abre_interfaz(clase.tipo, prefijo_doc(), true);
    if (interfaz == 0) return;
    // With campo_fecha empty the date comes from the prefixed field, for example ENTR_FECHA;
    // otherwise the name is used whole, with no prefix added.
    const QDate fecha = (campo_fecha.isEmpty() ? campo("FECHA") : CEncabezado->field(campo_fecha)).asDate();
    // Calls on fdmInv the member function the kind points to; the test at the top has ruled out a
    // null pointer.
    const int idc = (fdmInv->*clase.contabilice)(id, interfaz, fecha);
    contabilizacion::procese(clase.tipo, id, idc, this);
}

void TMarcoConsultaInv::adicionales() {
    if (!hallado() || CDetalle->isEmpty()) return;
    // The article code is passed through fdm, so it must be set before the window opens.
    fdm->codigo_detalle = CDetalle->field(QStringLiteral("ARTI_COD")).asString();
    ventanas::abra(QStringLiteral("Tfdatosadicart"));
}

// calculo takes no arguments: it works on the current line, which is already in edit when it runs
// and is posted right after. It must not move the dataset itself, or the loop would skip or repeat
// lines.
void TMarcoConsultaInv::recalcule(const std::function<void()>& calculo) {
    if (!hallado()) return;
    const int actual = CDetalle->recNo();
    for (CDetalle->first(); !CDetalle->eof(); CDetalle->next()) {
        CDetalle->edit();
        calculo();
        CDetalle->post();
    }
    // Puts the user back on the line they were on; a negative number means there was no current
    // line to return to.
    if (actual >= 0) CDetalle->setRecNo(actual);
}

bool TMarcoConsultaInv::rejilla_tenia_foco() const { return rejilla_foco_; }

// Every condition is tested before the code is taken, so a refused call leaves it in place for
// another window.
void TMarcoConsultaInv::tome_articulo(const QString& campo_codigo) {
    if (!hallado() || fdm->articulo_elegido.isEmpty() || !rejilla_tenia_foco() || DBGridEh1->isReadOnly()) return;
    acciones([&] {
        // Reading and clearing happen together, so the next activation does not enter the same
        // article twice.
        const QString codigo = kit::take(fdm->articulo_elegido);
        // A line already in edit receives the code as it is. Otherwise a current line with an
        // article is edited and has its code replaced, and an empty grid or a line without an
        // article leads to a new line.
        if (!CDetalle->isEditing()) {
            if (!CDetalle->isEmpty() && !CDetalle->field(QStringLiteral("ARTI_COD")).asString().isEmpty())
                CDetalle->edit();
            else
                CDetalle->append();
        }
        CDetalle->field(campo_codigo) = codigo;
    });
}

// ---------------------------------------------------------------- the copy

copia_existencias::Movimiento TMarcoConsultaInv::movimiento(bool salida, QChar letra, const QString& clave) {
    // Fills only what depends on the direction: an exit gives SALIDAS with SALI_ID and SADE_ID, an
    // entry ENTRADAS with ENTR_ID and ENDE_ID. The values come from the caller, and the check for
    // an existing copy is added by replique.
    copia_existencias::Movimiento m;
    m.tipo = letra;
    m.clave = clave;
    m.tabla = salida ? QStringLiteral("SALIDAS") : QStringLiteral("ENTRADAS");
    m.tabla_lineas = salida ? QStringLiteral("SALIDAS_DETALLE") : QStringLiteral("ENTRADAS_DETALLE");
    m.campo_id = salida ? QStringLiteral("SALI_ID") : QStringLiteral("ENTR_ID");
    m.procedimiento_id = salida ? QStringLiteral("CAMBIE_ID_SALIDA") : QStringLiteral("CAMBIE_ID_ENTRADA");
    m.clave_lineas = salida ? QStringLiteral("SADE_ID") : QStringLiteral("ENDE_ID");
    return m;
}

namespace {
// "=S" gives the text S, while a plain name gives that field's value in the row. A name the
// dataset lacks gives an empty value and no error, so a misspelt field in a map shows up only as
// missing data.
fb::Value valor(const ds::ClientDataset* d, int fila, const char* propio) {
    if (propio[0] == '=') return QString::fromUtf8(propio + 1);
    const ds::Field* f = d->findField(QString::fromLatin1(propio));
    return f ? d->value(fila, f->index()) : fb::Value();
}
} // namespace

// Keeps the order of the map and takes the values from the header's current row, so the document
// must be loaded.
copia_existencias::Valores
TMarcoConsultaInv::valores(std::initializer_list<std::pair<const char*, const char*>> mapa) const {
    copia_existencias::Valores v;
    const int fila = CEncabezado->recNo();
    for (const auto& [destino, propio] : mapa) v.emplace_back(QString::fromLatin1(destino), valor(CEncabezado, fila, propio));
    return v;
}

// Goes by row number, so the line selected in the grid stays selected. A document without lines
// gives an empty list.
std::vector<copia_existencias::Valores>
TMarcoConsultaInv::valores_lineas(std::initializer_list<std::pair<const char*, const char*>> mapa) const {
    std::vector<copia_existencias::Valores> lineas;
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        copia_existencias::Valores v;
        for (const auto& [destino, propio] : mapa) v.emplace_back(QString::fromLatin1(destino), valor(CDetalle, i, propio));
        lineas.push_back(std::move(v));
    }
    return lineas;
}

// The movement is taken by value, so the check added here does not alter the caller's own.
copia_existencias::Resultado TMarcoConsultaInv::replique(const copia_existencias::Destino& d,
                                                        copia_existencias::Movimiento m, bool salida,
                                                        const QString& aviso) {
    if (d.objetivo.isEmpty()) return copia_existencias::Resultado::SinDestino;
    m.existente = salida ? L("SELECT SALI_ID FROM SALIDAS WHERE SALI_TIPOREF = ? AND SALI_IDREF = ? AND PREF_PRE = ?")
                         : L("SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = ? AND ENTR_IDREF = ? AND PREF_PRE = ?");
    // The order must follow the three question marks: reference type, reference id, prefix. The
    // same document may therefore be copied once under each prefix.
    m.valores_existente = {clase.tipo, id, d.prefijo};
    // The copy's own notice is turned off because the caller's text is shown below instead; an
    // empty text keeps an existing copy silent, and the result still tells the caller.
    m.avisa_existente = false;
    const copia_existencias::Resultado r = copia_existencias::copie(d, m);
    if (r == copia_existencias::Resultado::Existente && !aviso.isEmpty()) fdm->mostrar_alerta(aviso);
    return r;
}
