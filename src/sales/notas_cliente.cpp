/*
 * Lists one customer's notes and opens separate windows to write a new note or edit an existing
 * one. The windows pass values through fields of fdmter and fdm instead of arguments: the caller
 * fills them and opens the window by its class name, and the new window takes them over while it
 * is built. Both note windows share a base for the common form, and their constructors run
 * campos(), then botones(), then abra(). The list refreshes each time it is activated, and a new
 * note looks for a document chosen in the receivables window in the same way.
 */
#include "sales/notas_cliente.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "sales/fdmcar.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLineEdit>

// ventanas::abra() is given these class names as text, so renaming a class means changing those
// strings too.
VELMORA_REGISTRE_VENTANA(Tfbuscnotas)
VELMORA_REGISTRE_VENTANA(Tfnotascliente)
VELMORA_REGISTRE_VENTANA(Tfmodnotacliente)

namespace notas {

// Order matters: both lookups below fall back on index 4, so ANTICIPO has to stay last, and the
// document box of a new note lists the names in this order.
const TipoDocumento kTiposDocumento[5] = {
    {"FACTVENT", 31, 8}, {"NOTADBCL", 41, 6}, {"DEVOCHEQ", 77, 6}, {"NOTACRCL", 42, 6}, {"ANTICIPO", 45, 6}};

const TipoDocumento& tipo_documento(const QString& nombre) {
    for (const TipoDocumento& t : kTiposDocumento)
        if (nombre == QLatin1String(t.nombre)) return t;
    return kTiposDocumento[4];
}

const TipoDocumento& tipo_por_codigo(const QString& codigo) {
    // Code "45" is passed over by the loop and still ends on the ANTICIPO row, through the
    // fallback.
    for (const TipoDocumento& t : kTiposDocumento)
        if (codigo == QString::number(t.tipo) && t.tipo != 45) return t;
    return kTiposDocumento[4];
}

} // namespace notas

// ---------------------------------------------------------------- the list

Tfbuscnotas::Tfbuscnotas(QWidget* parent) : TMarco(parent, "Fbuscnotas", "Notas de clientes") {
    nit = kit::take(fdmter->nit_consulta);
    CTipos = datos("CTipos", "SELECT * FROM TIPO_NOTA_CLIENTE ORDER BY TINO_COD");
    // The filter is fixed when the window is built, so a later change of the flag does not alter
    // this list. The flag is only read here, which lets a new note opened from the list still find
    // it.
    CNotas = datos("CNotas", L("SELECT * FROM NOTAS_CLIENTES WHERE TERC_NIT = :NIT") +
                                 (fdmter->notas_cartera ? L(" AND TINO_COD = 3") : QString()) +
                                 L(" ORDER BY NOCL_FECHA DESC, NOCL_ID DESC"));
    CNotas->setParam("NIT", nit);
    DBGridEh1 = rejilla(CNotas, "DBGridEh1", "notas");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn("TINO_COD", "Tipo", 40);
    DBGridEh1->addColumn("NOCL_FECHA", "Fecha", 75);
    DBGridEh1->addColumn("NOCL_TEXTO", "Mensaje", 260);
    DBGridEh1->addColumn("NOCL_ALARMA", "Recordar", 75);
    DBGridEh1->addColumn("NOCL_TIPODOC", "Tipo Doc.", 60);
    DBGridEh1->addColumn("NOCL_NUMDOC", "Numero doc.", 90);
    navegador(CNotas, "DBNavigator1", kit::NavMoves);
    separe();
    boton("F3:&Eliminar", "BEliminar", [this] { borre(); }, Qt::Key_F3);
    boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    boton("F5:&Nueva", "BNueva", [this] { nueva(); }, Qt::Key_F5);
    boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_Return, [this] { acciones([this] { modifique(); }); });
    // Coming back from a note window activates this one, and the refresh shows what was saved
    // there. The guard covers an activation that arrives before the window is built or its dataset
    // open.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida() && CNotas->isActive()) CNotas->refresh();
        });
    });
    abra({655, 284}, {CTipos, CNotas});
}

void Tfbuscnotas::borre() {
    if (CNotas->isEmpty()) return;
    if (!kit::dialogs::askDestructive(L("Desea borrar definitivamente la Nota ") + CNotas->field("NOCL_TEXTO").asString(), this))
        return;
    // The row is deleted straight in the database, past the dataset, so it is the refresh that
    // takes it out of the grid.
    fdm->Velmora.exec(L("delete from notas_clientes where nocl_id = ?"), {CNotas->field("NOCL_ID").value()});
    CNotas->refresh();
}

// The id travels as text in nota_cliente, and Tfmodnotacliente turns it back into a number.
void Tfbuscnotas::modifique() {
    if (nit.isEmpty() || CNotas->isEmpty()) return;
    fdmter->nit_consulta = nit;
    fdmter->nota_cliente = CNotas->field("NOCL_ID").asString();
    ventanas::abra(QStringLiteral("Tfmodnotacliente"));
}

// Unlike the other two actions this one accepts an empty list, or a customer could never get a
// first note.
void Tfbuscnotas::nueva() {
    fdmter->nit_consulta = nit;
    ventanas::abra(QStringLiteral("Tfnotascliente"));
}

// ---------------------------------------------------------------- the note windows

TMarcoNotaCliente::TMarcoNotaCliente(QWidget* parent, const QString& nombre, QSize tamano)
    : TMarcoMaestro(parent, nombre, QStringLiteral("Notas de clientes")) {
    setFixedPlacement(tamano);
    editar_tras_fallo = true;
    CTipos = datos("CTipos", "SELECT * FROM TIPO_NOTA_CLIENTE ORDER BY TINO_COD");
    // The query is only prepared here; each derived constructor sets ID before the dataset opens:
    // -1 for a new note, the id handed over for an existing one.
    maestro = CNota = datos("CNota", "SELECT * FROM NOTAS_CLIENTES WHERE NOCL_ID = :ID");
    FNota = formulario(CNota);
    auto* nit_ = new kit::Box(this);
    ENit = nit_;
    ENit->setObjectName("ENit");
    ENit->setReadOnly(true);
    kit::fitChars(nit_, 20);   // TERC_NIT
    auto* nombre_ = new kit::Box(this);
    ENombre = nombre_;
    ENombre->setObjectName("ENombre");
    ENombre->setReadOnly(true);
    kit::fitChars(nombre_, 60);   // TERC_NOM
}

// Kept apart from botones() so that Tfnotascliente can add its document row after the common
// fields and before the buttons.
void TMarcoNotaCliente::campos() {
    QFormLayout* f = FNota->layout();
    CBTipo = FNota->lookup("TINO_COD", CTipos, "TINO_COD", "TINO_NOM", {}, "CBTipo");
    f->addRow("Tipo de Nota:", CBTipo);
    f->addRow("Cliente:", en_fila({ENit, ENombre}));
    FNota->memo("NOCL_TEXTO", "Mensaje:", "EMensaje");
    FNota->date("NOCL_ALARMA", "Recordar:", "ERecordar");
    FNota->date("NOCL_FECHA", "Fecha:", "EFecha");
}

void TMarcoNotaCliente::botones() {
    cuerpo()->addLayout(FNota->layout());
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
}

Tfnotascliente::Tfnotascliente(QWidget* parent) : TMarcoNotaCliente(parent, "Fnotascliente", {394, 301}) {
    nit = kit::take(fdmter->nit_consulta);
    // Read and reset in one step, so the next note window does not inherit the mode; the lambda
    // below therefore works with this copy.
    const bool cartera = std::exchange(fdmter->notas_cartera, false);
    CNota->setParam("ID", -1);
    campos();
    CBDocumento = new QComboBox(this);
    CBDocumento->setObjectName("CBDocumento");
    for (const notas::TipoDocumento& t : notas::kTiposDocumento) CBDocumento->addItem(QString::fromLatin1(t.nombre));
    ENumero = new QLineEdit(this);
    ENumero->setObjectName("ENumero");
    BBuscar = tres_puntos("BBuscar", [this] { abra_busqueda(); });
    BBuscar->setVisible(!cartera);
    FNota->layout()->addRow("Tipo doc.:", en_fila({CBDocumento, ENumero, BBuscar}));
    // Only typed text triggers the lookup. setText() leaves the box unmodified, so a number filled
    // in by documento_entregado() is not searched again when the focus leaves.
    kit::onEditingFinished(ENumero, this, [this] {
        if (ENumero->isModified()) acciones([this] { busque_documento(); });
        ENumero->setModified(false);
    });
    doble_clic(ENumero, [this] {
        if (ENumero->isEnabled()) abra_busqueda();
    });
    botones();
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) documento_entregado();
        });
    });
    abra({}, {CTipos}, [this, cartera] {
        CNota->open();
        // Attached before the default type is assigned further down, so that assignment already
        // enables or disables the document boxes.
        CNota->field("TINO_COD").onChange = [this](ds::Field&) { tipo_cambiado(); };
        CNota->append();
        CNota->field("NOCL_ID") = 1;
        // CTipos is sorted by code, so an ordinary note starts with the lowest type code.
        if (cartera) CTipos->locate("TINO_COD", 3);
        else CTipos->first();
        CNota->field("TINO_COD") = CTipos->field("TINO_COD").value();
        CBTipo->setEnabled(!cartera);
        CNota->field("NOCL_FECHA") = QDate::currentDate();
        // The reminder defaults to 30 calendar days ahead: a note of 10 March gets 9 April.
        CNota->field("NOCL_ALARMA") = QDate::currentDate().addDays(30);
        // Zeros and an empty number mean no document is tied yet; busque_documento() replaces them
        // together with the branch.
        CNota->field("NOCL_TIPODOC") = 0;
        CNota->field("NOCL_IDDOC") = 0;
        CNota->field("NOCL_NUMDOC") = QString();
        CNota->field("TERC_NIT") = nit;
        CNota->field("CLSU_COD") = "01";
        ENit->setText(nit);
        ENombre->setText(fdmter->nombre_cliente(nit));
    });
}

void Tfnotascliente::tipo_cambiado() {
    const bool cartera = CNota->field("TINO_COD").asInt() == 3;
    CBDocumento->setEnabled(cartera);
    ENumero->setEnabled(cartera);
}

// Runs at every activation; when no number is waiting it only moves the focus to the message.
void Tfnotascliente::documento_entregado() {
    const QString numero = kit::take(fdm->numero_doc);
    if (!numero.isEmpty()) {
        if (!CNota->isEditing()) CNota->edit();
        // Type 3 goes first because its change rule enables the document boxes. Kind and number
        // must both be in place before busque_documento(), which reads them from the boxes.
        CNota->field("TINO_COD") = 3;
        CBDocumento->setCurrentText(QString::fromLatin1(notas::tipo_por_codigo(fdm->tipo_doc_cartera).nombre));
        ENumero->setText(fdm->prefijo_doc + numero);
        busque_documento();
    }
    if (QWidget* mensaje = findChild<QWidget*>(QStringLiteral("EMensaje"))) mensaje->setFocus();
}

void Tfnotascliente::busque_documento() {
    const QString texto = ENumero->text().trimmed();
    if (texto.isEmpty()) return;
    const notas::TipoDocumento& t = notas::tipo_documento(CBDocumento->currentText());
    // The number is cut from the right: for FACTVENT, width 8, "FV00001234" gives prefix "FV" and
    // number "00001234". A text no longer than the width is all number, without prefix and without
    // zeros added.
    const QString prefijo = texto.size() > t.ancho ? texto.left(texto.size() - t.ancho) : QString();
    const QString numero = texto.right(t.ancho);
    const int id = fdmcar->id_doc(t.tipo, prefijo, CNota->field("NOCL_FECHA").value().toDate(), nit, numero);
    if (id == 0) {
        kit::dialogs::warning(L("No existe el documento a pagar"), this);
        ENumero->clear();
        return;
    }
    if (!CNota->isEditing()) CNota->edit();
    CNota->field("NOCL_NUMDOC") = texto;
    CNota->field("NOCL_TIPODOC") = t.tipo;
    CNota->field("NOCL_IDDOC") = id;
    // The branch comes from the document's own movement; a missing or blank one becomes "01", the
    // same default a new note starts with.
    const QString sucursal =
        fdm->Velmora
            .scalar(L("select mvcl_sucursal from movimiento_clientes where mvcl_tiporef = ? and mvcl_idref = ?"), {t.tipo, id})
            .toString();
    CNota->field("CLSU_COD") = sucursal.trimmed().isEmpty() ? QStringLiteral("01") : sucursal;
}

// The window opened here returns nothing directly; documento_entregado() looks for the chosen
// document once this window is active again.
void Tfnotascliente::abra_busqueda() {
    if (!ENumero->isEnabled()) return;
    fdmcar->seleccionar_documento = true;
    fdm->modo_consulta = false;
    fdmter->nit_elegido = nit;
    ventanas::abra(QStringLiteral("Tfcartcliente"));
}

Tfmodnotacliente::Tfmodnotacliente(QWidget* parent) : TMarcoNotaCliente(parent, "Fmodnotacliente", {394, 276}) {
    fdmter->notas_cartera = false;
    CNota->setParam("ID", kit::take(fdmter->nota_cliente).toInt());
    campos();
    CBTipo->setEnabled(false);
    botones();
    abra({}, {CTipos, CNota}, [this] {
        // modifique() filled this, but the editor takes the customer from the note itself, so the
        // value is dropped instead of being left for another window.
        fdmter->nit_consulta.clear();
        if (CNota->isEmpty()) {
            kit::dialogs::information(L("No se encontró la nota de cliente."), this);
            // Leaves the opening before edit() and the customer boxes would work on an empty
            // dataset.
            throw ds::Abort();
        }
        CNota->edit();
        ENit->setText(CNota->field("TERC_NIT").asString());
        ENombre->setText(fdmter->nombre_cliente(ENit->text()));
    });
}
