/*
 * Shows one article at a time and keeps it in edit. A code typed, chosen in another window,
 * reached by moving or found by description ends in abra_articulo, which reopens CArticulo for
 * that code and hands over to edite. There the values that the field rules compare against are
 * noted. The rules act only while listo_ is true, so loading and saving switch it off first and
 * edite switches it on last. Moving runs grabe and then puede_dejar, so a refused save or a
 * replication still owed keeps the current article on screen.
 */
#include "masterdata/editararti.h"

#include "masterdata/detalle_articulo.h"
#include "masterdata/fdmart.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

VELMORA_REGISTRE_VENTANA(TFEditararti)

TFEditararti::TFEditararti(QWidget* parent)
    : TMarcoArticulo(parent, "FEditararti", L("Consultar/Modificar artículo"), Ficha::Consulta), modulo(fdm->modulo) {
    // Opened without a fixed statement: mueva and busque_rapido each give it their own SQL and
    // close it once the code is copied out.
    CSig = datos("CSig", {});
    LRegistro = new QLabel(L("Ult.modificación:"), this);
    LRegistro->setObjectName("LRegistro");
    arriba()->addWidget(LRegistro, 0, 2, 1, 2, Qt::AlignRight);
    kit::onEditingFinished(ECodigo, this, [this] {
        // Only what the user typed loads an article; passing through the box does not.
        if (!ECodigo->isModified()) return;
        // Cleared before loading, so a second end of editing without new typing does not load the
        // same code again.
        ECodigo->setModified(false);
        acciones([this] { cargue(ECodigo->text().trimmed()); });
    });

    PBusqueda = new QGroupBox(L("Búsqueda rápida por descripción "), this);
    PBusqueda->setObjectName("PBusqueda");
    EBusqueda = new QLineEdit(PBusqueda);
    EBusqueda->setObjectName("EBusqueda");
    EBusqueda->setMaxLength(60);
    (new QHBoxLayout(PBusqueda))->addWidget(EBusqueda);
    PBusqueda->hide();
    cuerpo()->insertWidget(cuerpo()->indexOf(PDatos), PBusqueda);

    BGrabar = boton(L("F2: Grabar"), "BGrabar", [this] { grabe(); }, Qt::Key_F2);
    BAnterior = boton(L("F4: Anterior"), "BAnterior", [this] { mueva(false); }, Qt::Key_F4);
    BSiguiente = boton(L("F5: Siguiente"), "BSiguiente", [this] { mueva(true); }, Qt::Key_F5);
    BUnidades = boton(L("F6:Unidades"), "BUnidades", [this] { detalle("Tfunidadarticulo"); }, Qt::Key_F6);
    BBarras = boton(L("F7:Cód.barras"), "BBarras", [this] { detalle("Tfcodigosbarrart"); }, Qt::Key_F7);
    // The article travels in fdm->articulo_consulta, set before the window opens and cleared once
    // abra returns, so a later opening of that window from elsewhere does not inherit it.
    BExistencia = boton(L("F8: Existencia"), "BExistencia", [this] {
        if (!hay_articulo()) return;
        fdm->articulo_consulta = valor("ARTI_COD");
        ventanas::abra(L("TFExistencias"));
        fdm->articulo_consulta.clear();
    }, Qt::Key_F8);
    BPrecios = boton(L("F9: Precios"), "BPrecios", [this] {
        if (hay_articulo()) fdmArt->abra_precios(valor("ARTI_COD"), this);
    }, Qt::Key_F9);
    otra_barra();
    BAdicional = boton(L("F3:Adicional"), "BAdicional", [this] { detalle("Tfdatosadicart"); }, Qt::Key_F3);
    BContabil = boton(L("F11:Contabil."), "BContabil", [this] { detalle("Tfcontabilart", true); }, Qt::Key_F11);
    // Needs right 6 of the module as well; without it the detail window is not opened.
    BEnsamble = boton(L("F12:Ensamble"), "BEnsamble", [this] {
        if (fdm->valide_acceso(modulo, 6)) detalle("Tfarticulosprod");
    }, Qt::Key_F12);
    BReplica = boton(L("SF8:Replica"), "BReplica", [this] { replique_articulo(); },
                     QKeyCombination(Qt::AltModifier, Qt::Key_F8));
    const bool replica = replicacion::replica_articulos();
    BReplica->setVisible(replica);
    BReplica->setEnabled(replica);   // its key acts only while it shows
    BEquivale = boton(L("SF5:Equivale"), "BEquivale", [this] { detalle("Tfequivaleart"); });
    BRecordar = boton(L("&Recordar"), "BRecordar", [this] { detalle("Tfalertas"); });
    BDocumento = boton(L("Documento"), "BDocumento", [this] { detalle("Tfdocsarti"); });
    separe();
    BSalir = boton(L("Salir"), "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { acciones([this] { escape(); }); });
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] {
        PBusqueda->show();
        EBusqueda->setFocus();
    });

    // The filter sees the focus enter these two lists, which is when eventFilter renews familia_
    // and grupo_.
    CBFamilia->installEventFilter(this);
    CBGrupo->installEventFilter(this);
    // The answer starts as false and turns true only at the last step of the action, so the window
    // stays open if that step is not reached. A replication still owed refuses at once, without
    // asking about unsaved changes.
    mayClose = [this] {
        bool cierra = false;
        acciones([&] {
            if (!puede_dejar()) return;
            cierra = !pendiente() || kit::dialogs::askDestructive(kSalir, this);
        });
        return cierra;
    };
    // Activation can come before the window is fully built; construida() holds FormActivate back
    // until there are lists and datasets to work on.
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { FormActivate(); });
    });

    // Taken here, before the window is activated, so FormActivate finds nothing left to load and
    // the article is not opened twice.
    const QString codigo = kit::take(fdm->articulo_elegido);
    abra_ficha([this, codigo] {
        // The rules are in place before the first article loads. The data panel stays disabled
        // until abra_articulo finds a row.
        reglas();
        PDatos->setEnabled(false);
        if (!codigo.isEmpty()) cargue(codigo);
    });
}

// Each rule gets the field after its new value is in. They compare with familia_, grupo_ and
// tarifa_, so choosing the same value again does nothing, and they stay silent while listo_ is
// false, when the values come from the database rather than from the user.
void TFEditararti::reglas() {
    regla("ESAR_COD", [this](ds::Field& f) {
        if (!listo_ || f.asString() != QLatin1String("I")) return;
        const fb::Value existencia = fdm->QBorrar().scalar(L("SELECT SUM(EXISTENCIA) FROM EXISTENCIAS_UNIDAD(?, ?, ?)"),
                                                           {valor("ARTI_COD"), QDate::currentDate(), valor("ARTI_UNIDAD")});
        // A null sum means there are no stock rows, so the article may become inactive. The "N"
        // written below fails the first test of this rule, so it cannot start the check again.
        if (existencia.isNull() || existencia.toDecimal() <= Decimal(0)) return;
        kit::dialogs::information(kInactivo, this);
        f = L("N");
    });
    regla("TAIV_COD", [this](ds::Field& f) {
        if (!listo_) return;
        if (f.asString() != tarifa_ && fdmArt->tiene_movimiento(valor("ARTI_COD")))
            kit::dialogs::warning(kIvaMovimientos, this);
        // The new rate becomes the one compared against. Going from A to B warns once, and going
        // back to A warns again, because A now differs from B.
        tarifa_ = f.asString();
    });
    regla("FAIN_COD", [this](ds::Field& f) {
        if (!listo_ || f.asString() == familia_) return;
        grupo_.clear();   // the group cleared below asks nothing more
        CArticulo->field("GRIN_COD").clear();
        CArticulo->field("SGIN_COD").clear();
        if (fdmArt->tiene_movimiento(valor("ARTI_COD"))) kit::dialogs::warning(kClasificacionMovimientos, this);
    });
    regla("GRIN_COD", [this](ds::Field& f) {
        if (!listo_ || f.asString() == grupo_) return;
        CArticulo->field("SGIN_COD").clear();
        if (fdmArt->tiene_movimiento(valor("ARTI_COD"))) kit::dialogs::warning(kClasificacionMovimientos, this);
    });
    regla("MARC_COD", [this](ds::Field&) {
        if (listo_) CArticulo->field("ARTI_SUBM").clear();
    });
}

// Renewing the value on entry makes the rules compare with what the list held at this visit, not
// with what was loaded. The event still goes on to the base class, so the focus change itself is
// not swallowed.
bool TFEditararti::eventFilter(QObject* obj, QEvent* ev) {
    // Entering the family or group list remembers what it holds.
    if (ev->type() == QEvent::FocusIn && hay_articulo()) {
        if (obj == CBFamilia) familia_ = valor("FAIN_COD");
        if (obj == CBGrupo) grupo_ = valor("GRIN_COD");
    }
    return TMarcoArticulo::eventFilter(obj, ev);
}

bool TFEditararti::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) return false;
    if (QApplication::focusWidget() != EBusqueda) return false;
    // Enter is consumed even when the typed text cannot be committed; then no search runs and the
    // focus stays where it was.
    if (kit::commitTyping(this)) acciones([this] { busque_rapido(); });
    return true;
}

// The order matters. A chosen article that loads clears articulo_modificado, so it is not read a
// second time; when puede_dejar refuses it, the flag is still set and relea refreshes the article
// that stays.
void TFEditararti::FormActivate() {
    refresque_listas(familias_abiertas(), marcas_abiertas());
    if (!fdm->articulo_elegido.isEmpty()) cargue(kit::take(fdm->articulo_elegido));
    if (fdmArt->articulo_modificado && hay_articulo()) relea();
    EDescripcion->setFocus();
}

// An empty dataset still counts while a row is being edited in it, so both states are tested.
bool TFEditararti::hay_articulo() const {
    return CArticulo->isActive() && (!CArticulo->isEmpty() || CArticulo->isEditing());
}

bool TFEditararti::pendiente() const {
    return CArticulo->isActive() && !CArticulo->isEmpty() && CArticulo->rowStatus() != ds::RowStatus::Unchanged;
}

// Only immediate replication holds the user here. Without it a detail change has nothing waiting
// on F2, and leaving is free.
bool TFEditararti::puede_dejar() {
    if (fdmArt->articulo_modificado && replicacion::inmediata()) {
        kit::dialogs::information(kNoReplicado, this);
        return false;
    }
    return true;
}

void TFEditararti::cargue(const QString& texto) {
    if (!puede_dejar()) {
        ECodigo->setText(valor("ARTI_COD"));
        return;
    }
    fdmArt->articulo_modificado = false;
    // The text may be a barcode, so the article is opened by the id that comes back and not by
    // what was typed; edite then puts the article's own code in the box. On refusal the box
    // returns to the current code.
    const articulos::Codigo c = articulos::valide_codigo(texto);
    if (c.tipo != QLatin1String("1") && c.tipo != QLatin1String("2")) {
        kit::dialogs::information(L("Código ") + texto + L(" no encontrado"), this);
        ECodigo->setText(valor("ARTI_COD"));
        return;
    }
    abra_articulo(c.id);
}

// listo_ goes off first so that dropping the old changes and loading the new row wake no rule. If
// no row comes back, the panel is disabled and edite returns at once, leaving the rules off.
void TFEditararti::abra_articulo(const QString& codigo) {
    listo_ = false;
    descarte();
    CArticulo->close();
    CArticulo->setParam("COD", codigo);
    CArticulo->open();
    PDatos->setEnabled(!CArticulo->isEmpty());
    edite();
}

void TFEditararti::edite() {
    listo_ = false;
    if (!hay_articulo()) return;
    if (!CArticulo->isEditing()) CArticulo->edit();
    const QString codigo = valor("ARTI_COD");
    // Sorted newest first by date, time and audi_id, so the last one settles rows written in the
    // same second. With no such audit row only the label text shows.
    const QString registro =
        fdm->QBorrar()
            .scalar(L("select first 1 audi_fecha || '-' || substring(audi_hora from 1 for 8) || '-' || audi_usuario "
                      "from auditoria where tido_cod = 101 and ((audi_oper = 'U') or (audi_oper = 'I')) "
                      "and audi_cod = ? order by audi_fecha desc, audi_hora desc, audi_id desc"),
                    {codigo})
            .toString();
    LRegistro->setText(L("Registro: ") + registro);
    // These must be read before listo_ becomes true, or the first change would be compared with
    // the previous article's values.
    familia_ = valor("FAIN_COD");
    grupo_ = valor("GRIN_COD");
    tarifa_ = valor("TAIV_COD");
    ECodigo->setText(codigo);
    ECodigo->setModified(false);
    CBExistencias->setEnabled(!fdmArt->tiene_movimiento(codigo));
    muestre_bono();
    listo_ = true;
}

void TFEditararti::relea() {
    // What was typed and differs from the stored row stays on screen.
    listo_ = false;
    // Values are kept by field position, which holds because the same statement is opened again
    // below. Fields that are not data, such as calculated ones, are left out.
    std::vector<std::pair<int, fb::Value>> tecleado;
    for (int i = 0; i < CArticulo->fieldCount(); ++i) {
        const ds::Field& f = CArticulo->field(i);
        if (f.isData() && !(f.value() == f.oldValue())) tecleado.emplace_back(i, f.value());
    }
    descarte();
    CArticulo->close();
    CArticulo->open();
    PDatos->setEnabled(!CArticulo->isEmpty());
    // The row may have been deleted meanwhile; then what was typed has nowhere to go and the rules
    // stay off.
    if (CArticulo->isEmpty()) return;
    CArticulo->edit();
    {
        // With the rules running, putting back a family would clear the group and subgroup, even
        // those restored or just read. The suspension ends with this block, before edite notes the
        // values.
        ds::RulesSuspended quietas(*CArticulo);
        for (const auto& [i, v] : tecleado) CArticulo->field(i) = v;
    }
    edite();
}

// True means the caller may go on: nothing to save, a clean save, or no right to save, where the
// changes are dropped. False means typing that could not be committed or an apply that was
// refused.
bool TFEditararti::grabe() {
    if (!hay_articulo()) return true;
    if (!kit::commitTyping(this)) return false;
    listo_ = false;
    if (!fdm->valide_acceso(modulo, 0)) {
        kit::dialogs::error(TMarcoDetalle::kSinAcceso, this);
        descarte();
        edite();
        ECodigo->setFocus();
        return true;
    }
    // Copied before saving, so replication uses this code whatever the save does to the row.
    const QString codigo = valor("ARTI_COD");
    const bool grabado = grabar();
    if (grabado) {
        fdmArt->articulo_modificado = false;
        // A company refusing the article leaves it saved here and on screen.
        if (replicacion::inmediata()) acciones([&] { replique(codigo, false); });
    }
    // Runs after a refused save too: it puts the row back in edit and switches the rules on again.
    edite();
    ECodigo->setFocus();
    return grabado;
}

// The neighbour is looked up after grabe, so its starting point is the value just saved. The
// strict comparison leaves the current article out, and the descending order makes F4 take the
// nearest one below rather than the first of all.
void TFEditararti::mueva(bool siguiente) {
    if (!hay_articulo() || !grabe() || !puede_dejar()) return;
    const bool por_codigo = fdm->orden_articulos.compare(L("ARTI_COD"), Qt::CaseInsensitive) == 0;
    const QString columna = por_codigo ? L("arti_cod") : L("arti_des");
    const fb::Value actual = CArticulo->field(por_codigo ? L("ARTI_COD") : L("ARTI_DES")).value();
    CSig->openSql(L("select first 1 arti_cod, arti_des from articulo where ") + columna
                      + (siguiente ? L(" > :VALOR order by ") + columna : L(" < :VALOR order by ") + columna + L(" desc")),
                  {{L("VALOR"), actual}});
    const QString codigo = CSig->isEmpty() ? QString() : CSig->field("ARTI_COD").asString();
    CSig->close();
    if (codigo.isEmpty()) {
        kit::dialogs::beep();
        return;
    }
    abra_articulo(codigo);
}

void TFEditararti::busque_rapido() {
    const QString texto = EBusqueda->text();
    if (!grabe() || !puede_dejar()) return;
    // Finds the first description that sorts after the text, so "TOR" can land on "TORNILLO". If
    // none does, it beeps; either way the search box is hidden again.
    CSig->openSql(L("select first 1 arti_cod, arti_des from articulo where arti_des > :TEXTO order by arti_des"),
                  {{L("TEXTO"), texto}});
    const QString codigo = CSig->isEmpty() ? QString() : CSig->field("ARTI_COD").asString();
    CSig->close();
    if (codigo.isEmpty())
        kit::dialogs::beep();
    else
        abra_articulo(codigo);
    PBusqueda->hide();
}

void TFEditararti::replique_articulo() {
    // What is stored travels; edits not yet saved stay here.
    if (hay_articulo()) replique(CArticulo->field("ARTI_COD").oldValue().toString(), false);
}

void TFEditararti::escape() {
    // cancel drops only the edits not yet posted; edite then starts editing again over the posted
    // values, which still wait for F2.
    if (pendiente()) {
        if (CArticulo->isEditing()) CArticulo->cancel();
        edite();
        return;
    }
    closeWindow();
}

void TFEditararti::detalle(const char* clase, bool contabilidad) {
    if (!hay_articulo()) return;
    // The accounting window needs the family, group and VAT rate as they stand on screen, so they
    // are passed through fdm instead of being looked up by article.
    if (contabilidad) {
        fdm->familia_articulo = valor("FAIN_COD");
        fdm->grupo_articulo = valor("GRIN_COD");
        fdm->tarifa_iva_articulo = valor("TAIV_COD");
    }
    abra_detalle(QString::fromLatin1(clase), valor("ARTI_COD"));
}
