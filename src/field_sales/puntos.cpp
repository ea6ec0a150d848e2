/*
 * Captures, searches, annuls, reprints and posts redemptions of loyalty points, and reads files of
 * initial points. The windows hand a customer or a redemption to one another through fields of
 * fdmter, which the windows here pick up with kit::take. In the capture window field changes drive
 * the work: the customer sets the points limit, the limit filters the prizes, a prize fills the
 * points, and the points are checked against a freshly read total. Saving runs antes_de_grabar,
 * then the write, then tras_grabar, which relies on the interface chosen in the first step. The
 * search takes its SQL and columns from a ClaseRedencion.
 */
#include "field_sales/puntos.h"

#include "masterdata/fdmter.h"
#include "platform/core/delimited.h"
#include "platform/core/literal.h"
#include "sales/fdmfact.h"
#include "shell/consulta_documento.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QLabel>
#include <QTimer>

// Windows are opened by class name as text, as in ventanas::abra("Tfbuscredencion") or the
// `consulta` member of ClaseRedencion, so renaming a class means changing those strings too.
VELMORA_REGISTRE_VENTANA(Tfredimirptos)
VELMORA_REGISTRE_VENTANA(Tfbuscredencion)
VELMORA_REGISTRE_VENTANA(Tfconsrediptos)

// ---------------------------------------------------------------- shared

kit::DateBox* puntos::fecha(QWidget* dueno, const char* nombre, const QDate& dia) {
    auto* d = new kit::DateBox(dueno, dia);
    d->setObjectName(QString::fromLatin1(nombre));
    return d;
}

// The group owns its boxes and buttons, and they become members that stay null until this has run.
// The caller keeps the returned balance box itself, since there is no member for it.
QLineEdit* TMarcoPuntos::importacion(const QDate& hoy, bool saldo, const std::function<void()>& importar) {
    PImportar = new QGroupBox("Importación de puntos iniciales", this);
    PImportar->setObjectName("PImportar");
    EArchivo = new QLineEdit(PImportar);
    EArchivo->setObjectName("EArchivo");
    BExplorar = new QPushButton("Explorar", PImportar);
    BExplorar->setObjectName("BExplorar");
    EFecha = puntos::fecha(PImportar, "EFecha", hoy);
    QLineEdit* ESaldo = nullptr;
    if (saldo) {
        ESaldo = new QLineEdit(PImportar);
        ESaldo->setObjectName("ESaldo");
    }
    PBProgreso = new QProgressBar(PImportar);
    PBProgreso->setObjectName("PBProgreso");
    // A percentage: lea_iniciales moves the bar over 0 to 50 while reading, which leaves the upper
    // half to the code that then writes the records.
    PBProgreso->setRange(0, 100);
    SpeedButton6 = new QPushButton("F2: Importar", PImportar);
    SpeedButton6->setObjectName("SpeedButton6");
    BCancelarImp = new QPushButton("Esc: Cancelar", PImportar);
    BCancelarImp->setObjectName("BCancelarImp");
    auto* fi = new QFormLayout(PImportar);
    fi->addRow("Archivo:", en_fila({EArchivo, BExplorar}));
    fi->addRow("Fecha:", EFecha);
    if (ESaldo) fi->addRow("Saldo inicial:", ESaldo);
    fi->addRow(PBProgreso);
    fi->addRow(en_fila({SpeedButton6, BCancelarImp}));
    PImportar->hide();
    cuerpo()->addWidget(PImportar);
    connect(BExplorar, &QPushButton::clicked, this, [this] {
        const QString f = kit::dialogs::openFileName(
            "Abrir", {}, "Archivos de texto (*.txt);;Archivos de valores separados por comas (*.csv)", this);
        // An empty name means the dialog was cancelled; the path already typed then stays.
        if (!f.isEmpty()) EArchivo->setText(f);
    });
    // The lambda holds its own copy of `importar`, so the caller may pass a temporary even though
    // the click comes long after this method has returned.
    connect(SpeedButton6, &QPushButton::clicked, this, [this, importar] { acciones(importar); });
    // Only hides the group: file, date and balance keep their contents for the next time it is
    // shown.
    connect(BCancelarImp, &QPushButton::clicked, PImportar, &QWidget::hide);
    return ESaldo;
}

// Asks the database on each call and keeps nothing, so callers get the total as it stands now for
// the given date.
std::optional<puntos::Totales> puntos::totales(const QString& nit, const QDate& fecha) {
    fb::Statement q(fdm->Velmora, L("select ptacum, ptvencer from consulta_puntos_cliente(0, ?, ?)"));
    q.bind(0, nit);
    q.bind(1, fecha);
    q.execute();
    // No row and a null total both mean that the customer has no points on record, which callers
    // treat differently from a total of zero: revise_puntos has a message of its own for it.
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return Totales{q.value(0).toDecimal(), q.value(1).toDecimal()};
}

// For a redemption already written. The capture window does not use it, because there the
// interface has to be chosen before the write, so that a refusal can still stop the save.
bool puntos::contabilice(int id, const QString& prefijo, QWidget* dueno) {
    const int interfaz = fdmfact->abre_interfaz(81, prefijo, true);
    if (interfaz == 0) return false;
    const int idc = fdmfact->contabilice_redencion(id, interfaz);
    contabilizacion::procese(81, id, idc, dueno);
    return true;
}

// All or nothing: the first bad record drops what was read so far and returns nullopt, so the
// caller never gets part of a file. A file without usable records is no failure and gives an empty
// vector.
std::optional<std::vector<puntos::Inicial>> puntos::lea_iniciales(const QString& archivo, QProgressBar* barra,
                                                                 bool clave_numerica, const QString& clave_mala,
                                                                 QWidget* dueno) {
    QFile f(archivo);
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        kit::dialogs::information("Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté "
                                  "abierto en otra aplicación en este momento.",
                                  dueno);
        return std::nullopt;
    }
    std::vector<Inicial> filas;
    core::DelimitedReader r(f, ',', '"');
    r.onProgress = [barra](qint64 leidos, qint64 total) {
        // Reading fills half the bar: 300 of 1200 bytes give 300 * 50 / 1200 = 12. The product is
        // taken before the division, or integer arithmetic would give 0 until the end. An empty
        // file has total 0 and goes straight to 50, avoiding a division by zero.
        barra->setValue(total > 0 ? int(leidos * 50 / total) : 50);
    };
    core::DelimitedRecord rec;
    while (r.next(rec)) {
        const QString clave = rec.text(1).trimmed();
        // Comes before the other checks, so a record without a key is passed over even when its
        // points are not a number.
        if (clave.isEmpty()) continue;
        if (clave_numerica) {
            bool ok = false;
            // Only the verdict counts: the number is discarded and the key is kept as text, so
            // "007" is stored as "007". toInt also refuses whole numbers beyond the range of int,
            // such as 3000000000.
            clave.toInt(&ok);
            if (!ok) {
                kit::dialogs::information(QStringLiteral("Línea %1: ").arg(rec.line) + clave_mala, dueno);
                return std::nullopt;
            }
        }
        const std::optional<Decimal> p = Decimal::parseTyped(rec.text(2).trimmed(), 2);
        if (!p) {
            kit::dialogs::information(QStringLiteral("Línea %1: los puntos no son un número.").arg(rec.line), dueno);
            return std::nullopt;
        }
        filas.push_back({rec.line, clave, *p});
    }
    // next() returning false ends the loop both at the end of the file and on a read failure; this
    // check tells them apart, and without it a file cut short would pass as complete.
    if (!r.error().isEmpty()) {
        kit::dialogs::error(r.error(), dueno);
        return std::nullopt;
    }
    return filas;
}

// The base query must end inside its WHERE, because the search appends " and " plus its condition
// to it. The join is an inner one, so a redemption whose customer is not in terceros is not
// listed. `columnas` follows the order of the radio items, which the search matches by position.
const puntos::ClaseRedencion puntos::kClientes = {
    "Fbuscredencion", "Búsqueda de redenciones",
    "select ptre_id, ptre_numero, ptre_fecha, terc_nom, ptre_puntos, ptre_anulado "
    "from puntos_redencion p, terceros t where t.terc_nit = p.ptre_nit",
    {"ptre_numero", "ptre_fecha", "terc_nom"}, "cast(ptre_fecha as varchar(10))", "&Cliente", "RBCliente",
    "PTRE_ID", "PTRE_NUMERO", "PTRE_FECHA", "TERC_NOM", "PTRE_PUNTOS", "PTRE_ANULADO", "Cliente",
    "puntos_redencion", "Tfconsrediptos", false};

// Same layout as kClientes over the vendors' tables. The last member is true here, so the annulled
// flag appears as its stored text instead of a check box.
const puntos::ClaseRedencion puntos::kVendedores = {
    "Fbuscredencionv", "Búsqueda de redenciones vendedor",
    "select ptvr_id, ptvr_numero, ptvr_fecha, vend_nombre, ptvr_puntos, ptvr_anulado "
    "from puntos_vend_redencion p, vendedores v where v.vend_cod = p.ptvr_vend",
    {"ptvr_numero", "ptvr_fecha", "vend_nombre"}, "cast(ptvr_fecha as varchar(10))", "&Vendedor", "RBVendedor",
    "PTVR_ID", "PTVR_NUMERO", "PTVR_FECHA", "VEND_NOMBRE", "PTVR_PUNTOS", "PTVR_ANULADO", "Vendedor",
    "puntos_vend_redencion", "Tfconsrediptosv", true};

namespace {

QLabel* etiqueta(QWidget* dueno, const char* objeto, const QString& texto = {}) {
    auto* l = new QLabel(texto, dueno);
    l->setObjectName(QString::fromLatin1(objeto));
    return l;
}

// The 81 here is the same document type that the calls to abre_interfaz, procese and
// linea_registro pass; they have to stay in step.
const char* const kSeries = "select * from prefijos p where p.tido_cod = 81 and pref_activo = 'S'";

} // namespace

// ---------------------------------------------------------------- capture

Tfredimirptos::Tfredimirptos(QWidget* parent) : TMarcoMaestro(parent, "Fredimirptos", "Redimir puntos") {
    cliente_ = kit::take(fdmter->nit_consulta);
    fdmter->redencion_elegida.clear();
    maestro = CRedeptos = datos("CRedeptos", "SELECT * FROM PUNTOS_REDENCION WHERE PTRE_ID = :ID");
    // Rows are appended with id 0 and get their real id when saved, so opening with 0 finds
    // exactly a redemption whose save was not completed. No row found means a clean start.
    CRedeptos->setParam("ID", 0);
    editar_tras_fallo = true;
    campo_id = "PTRE_ID";
    procedimiento_id = "CAMBIE_ID_REDIPTOS";
    CPrefijos = datos("CPrefijos", kSeries);
    // The list shows each prize's name with its points.
    CPremios = datos("CPremios", "SELECT P.*, TRIM(COALESCE(P.PTPR_NOMBRE, '')) || ' (' || COALESCE(P.PTPR_PUNTOS, 0) "
                                 "|| ')' AS PTPR_TEXTO FROM PUNTOS_PREMIOS P WHERE P.PTPR_ACTIVO = 'S' "
                                 "ORDER BY P.PTPR_COD");
    // Three states: before any customer is known every active prize passes; with a limit, prizes
    // up to it pass, so a limit of 100 admits 0 and 100 but not 101; with a customer who has no
    // total, only prizes of 0 points pass.
    CPremios->onFilterRecord = [this](ds::ClientDataset& d) {
        return sin_tope_ || (tope_ && Decimal(d.field("PTPR_PUNTOS").asInt()) <= *tope_) ||
               (!tope_ && d.field("PTPR_PUNTOS").asInt() == 0);
    };

    FRedencion = formulario(CRedeptos);
    CBPrefijo = FRedencion->lookup("PREF_PRE", CPrefijos, "PREF_PRE", "PREF_PRE", {}, "CBPrefijo");
    ENumero = FRedencion->text("PTRE_NUMERO", {}, "ENumero");
    BBuscar = tres_puntos("BBuscar", [] { ventanas::abra("Tfbuscredencion"); });
    EFecha = FRedencion->date("PTRE_FECHA", {}, "EFecha");
    ENit = FRedencion->text("PTRE_NIT", {}, "ENit");
    BCliente = tres_puntos("BCliente", [this] { busque_cliente(); });
    LNomCliente = etiqueta(this, "LNomCliente");
    LNomCliente->setMinimumWidth(200);
    CBPremio = FRedencion->lookup("PTPR_COD", CPremios, "PTPR_COD", "PTPR_TEXTO", {}, "CBPremio");
    EPuntos = FRedencion->number("PTRE_PUNTOS", {}, "EPuntos");

    auto* filas = new QFormLayout;
    filas->addRow(QStringLiteral("Prefijo:"), CBPrefijo);
    filas->addRow(QStringLiteral("Número:"), en_fila({ENumero, BBuscar}));
    filas->addRow(QStringLiteral("Fecha:"), EFecha);
    filas->addRow(QStringLiteral("Cliente:"), en_fila({ENit, BCliente, LNomCliente}));
    filas->addRow(QStringLiteral("Premio:"), CBPremio);
    filas->addRow(QStringLiteral("Puntos:"), EPuntos);
    cuerpo()->addLayout(filas);
    doble_clic(ENit, [this] { busque_cliente(); });

    separe();
    SpeedButton1 = boton("F2: Grabar", "SpeedButton1", [this] { grabar(); }, Qt::Key_F2);
    SpeedButton2 = boton("ESC: Cancelar", "SpeedButton2", [this] {
        descarte();
        closeWindow();
    }, Qt::Key_Escape);
    bindKey(Qt::Key_F6, [this] { acciones([this] { busque_cliente(); }); });
    valide = [this] { return antes_de_grabar(); };
    despues_de_grabar = [this] { tras_grabar(); };

    // A customer picked in the customer search replaces the redemption's.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida() || !CRedeptos->isActive() || fdmter->nit_elegido.isEmpty()) return;
            const QString nit = kit::take(fdmter->nit_elegido);
            // A recovered or freshly read row may be in browse state, and the dataset has to be
            // editing before the field is assigned.
            if (!CRedeptos->isEditing()) CRedeptos->edit();
            CRedeptos->field("PTRE_NIT") = nit;
        });
    });

    abra({508, 211}, {CPrefijos, CPremios}, [this] {
        CPremios->setFiltered(true);
        CRedeptos->open();
        // The handlers are attached after the open and before nueva(), whose assignments count on
        // them to propose the number and load the customer.
        CRedeptos->field("PREF_PRE").onChange = [this](ds::Field&) { prefijo_cambiado(); };
        CRedeptos->field("PTRE_NIT").onChange = [this](ds::Field&) { cliente_cambiado(); };
        CRedeptos->field("PTPR_COD").onChange = [this](ds::Field&) { premio_cambiado(); };
        CRedeptos->field("PTRE_PUNTOS").onChange = [this](ds::Field&) { revise_puntos(); };
        if (CRedeptos->isEmpty()) return nueva();
        switch (kit::dialogs::abortRetry("Se encontró un documento de redención previo que no está correctamente "
                                         "registrado. Desea Eliminarlo o Recuperarlo?",
                                         this)) {
        case kit::dialogs::Answer::Abort:
            // Deletes by the id 0 of the unfinished row; redemptions that were saved have other
            // ids and are untouched.
            fdm->Velmora.exec("delete from puntos_redencion where ptre_id = ?", {0});
            CRedeptos->close();
            QTimer::singleShot(0, this, &kit::Window::closeWindow);   // not shown yet
            break;
        case kit::dialogs::Answer::Retry:
            CRedeptos->edit();
            // The recovered values came from the database, not through field assignments, so the
            // customer's name and the prize limit have to be worked out by an explicit call.
            cliente_cambiado();
            break;
        default:
            break;
        }
    });
}

// Starts a row with id 0. The order of the assignments matters, since each one may run a handler
// that reads fields set before it.
void Tfredimirptos::nueva() {
    // Read again so that PREF_ACTUAL, which prefijo_cambiado copies as the proposed number, is
    // current.
    CPrefijos->close();
    CPrefijos->open();
    CRedeptos->append();
    CRedeptos->field("PTRE_ID") = 0;
    if (!CPrefijos->isEmpty()) {
        CPrefijos->first();
        CRedeptos->field("PREF_PRE") = CPrefijos->field("PREF_PRE").asString();
    }
    CRedeptos->field("PTRE_FECHA") = QDate::currentDate();
    CRedeptos->field("PTRE_ANULADO") = QStringLiteral("N");
    // Comes after the date, because cliente_cambiado asks for the customer's points at PTRE_FECHA.
    CRedeptos->field("PTRE_NIT") = cliente_;
}

// locate also moves CPrefijos to the chosen series, and the two reads after it depend on that. An
// unknown prefix leaves the number and its read-only state as they were.
void Tfredimirptos::prefijo_cambiado() {
    const QString prefijo = CRedeptos->field("PREF_PRE").asString();
    if (!CPrefijos->locate("PREF_PRE", prefijo)) return;
    CRedeptos->field("PTRE_NUMERO") = CPrefijos->field("PREF_ACTUAL").asString();
    ENumero->setReadOnly(CPrefijos->field("PREF_AUTO").asString() == QLatin1String("S"));
    // The result is not used here; the interface that counts is the one antes_de_grabar asks for
    // with true.
    fdmfact->abre_interfaz(81, prefijo, false);
}

// Shows the name and resets the prize limit for the customer in the row. Emptying the customer
// clears only the name; the prizes offered stay as they were.
void Tfredimirptos::cliente_cambiado() {
    const QString nit = CRedeptos->field("PTRE_NIT").asString();
    if (nit.isEmpty()) {
        LNomCliente->clear();
        return;
    }
    // A leading question mark asks for a search: "?perez" opens the customer search with "perez".
    // The text stays in the field until a picked customer replaces it.
    if (nit.startsWith(u'?')) return busque_cliente();
    const QString nombre = fdmter->nombre_cliente(nit);
    LNomCliente->setText(nombre);
    if (nombre.isEmpty()) {
        kit::dialogs::information("Cliente no encontrado.", this);
        {
            // The field is cleared with the rules suspended, because this method is itself the
            // field's change rule. The inner block ends the suspension before the focus moves.
            ds::RulesSuspended sin_reglas(*CRedeptos);
            CRedeptos->field("PTRE_NIT").clear();
        }
        ENit->setFocus();
        return;
    }
    const std::optional<puntos::Totales> t = puntos::totales(nit, CRedeptos->field("PTRE_FECHA").asDate());
    // Keeps "no total" apart from a total of zero, and passes it on as an empty limit.
    ofrezca_premios(t ? std::optional<Decimal>(t->acumulados) : std::nullopt);
}

// After the first call sin_tope_ stays false, so the prizes remain limited for the rest of the
// window's life.
void Tfredimirptos::ofrezca_premios(std::optional<Decimal> tope) {
    sin_tope_ = false;
    tope_ = tope;
    // The filter reads tope_, which the dataset knows nothing about; switching it off and on makes
    // it test the rows against the new limit.
    CPremios->setFiltered(false);
    CPremios->setFiltered(true);
}

QStringList Tfredimirptos::premios_ofrecidos() const {
    QStringList l;
    const int f = CPremios->field("PTPR_COD").index();
    // Reads by row number instead of stepping through the dataset, so the current prize is not
    // moved.
    for (int i = 0; i < CPremios->rowCount(); ++i) l << CPremios->value(i, f).toString();
    return l;
}

// A prize worth 250 writes 250 into the points and locks the box, and that assignment in turn runs
// revise_puntos. A prize of 0 points, or none, unlocks the box and keeps the amount already there.
void Tfredimirptos::premio_cambiado() {
    const QString premio = CRedeptos->field("PTPR_COD").asString();
    if (premio.isEmpty() || !CPremios->locate("PTPR_COD", premio)) {
        EPuntos->setReadOnly(false);
        return;
    }
    const int p = int(CPremios->field("PTPR_PUNTOS").asInt());
    if (p != 0) {
        CRedeptos->field("PTRE_PUNTOS") = p;
        EPuntos->setReadOnly(true);
    } else {
        EPuntos->setReadOnly(false);
    }
}

// Runs both when the points change and just before saving. It corrects the field itself: with 120
// accumulated and 150 typed it warns, writes 120 and returns false, and a second run then passes.
// Null or 0 counts as correct here, which is why antes_de_grabar tests for it separately.
bool Tfredimirptos::revise_puntos() {
    ds::Field& f = CRedeptos->field("PTRE_PUNTOS");
    if (f.isNull() || f.asInt() == 0) return true;
    const std::optional<puntos::Totales> t =
        puntos::totales(CRedeptos->field("PTRE_NIT").asString(), CRedeptos->field("PTRE_FECHA").asDate());
    // Lasts to the end of the method: the assignments below change the very field whose rule this
    // is, and would otherwise call it again.
    ds::RulesSuspended sin_reglas(*CRedeptos);
    if (!t) {
        kit::dialogs::information("No hay puntos acumulados.", this);
        f = 0;
        return false;
    }
    if (Decimal(f.asInt()) > t->acumulados) {
        kit::dialogs::information("El acumulado de puntos " + t->acumulados.toString() +
                                      "es insuficiente para esta redención.",
                                  this);
        f = int(t->acumulados.toInt64());
        return false;
    }
    return true;
}

bool Tfredimirptos::antes_de_grabar() {
    // F2 does not take the focus from the box being typed in, so it is moved before the fields are
    // read.
    EFecha->setFocus();
    if (!CRedeptos->isEditing() && CRedeptos->isEmpty()) return false;
    const ds::Field& p = CRedeptos->field("PTRE_PUNTOS");
    if (p.isNull() || p.asInt() == 0) {
        kit::dialogs::information("Debe indicar los puntos a redimir.", this);
        return false;
    }
    if (CRedeptos->field("PTRE_NIT").asString().isEmpty()) {
        kit::dialogs::information("Debe indicar el cliente.", this);
        return false;
    }
    // The customer or the date may have changed since the points were typed.
    if (!revise_puntos()) return false;
    // Left for last so that the user is asked only about a redemption that passed the checks. 0
    // refuses the save before anything is written; another value is kept for tras_grabar.
    interfaz_ = fdmfact->abre_interfaz(81, CRedeptos->field("PREF_PRE").asString(), true);
    return interfaz_ != 0;
}

// Needs the id given by the save and the interface_ chosen before it, so it is only valid as the
// step after a successful write.
void Tfredimirptos::tras_grabar() {
    const int id = int(CRedeptos->field("PTRE_ID").asInt());
    const int idc = fdmfact->contabilice_redencion(id, interfaz_);
    contabilizacion::procese(81, id, idc, this);
    // Set before the print window opens, since that is how it learns which redemption to print;
    // the call names only the class.
    fdmter->redencion_elegida = QString::number(id);
    ventanas::abra_modal("Tfimpredencion", this);
    closeWindow();
}

// Opens the search without waiting; the choice comes back through nit_elegido when this window is
// activated. Text without the question mark is not passed on as a search.
void Tfredimirptos::busque_cliente() {
    // The field is read only when there is a row: an open dataset that is neither editing nor
    // holding rows has no customer to look at.
    const QString texto = CRedeptos->isActive() && (CRedeptos->isEditing() || !CRedeptos->isEmpty())
                              ? CRedeptos->field("PTRE_NIT").asString()
                              : QString();
    if (texto.startsWith(u'?')) fdmter->busqueda_tercero = texto.mid(1);
    ventanas::abra("Tfbuscclie");
}

// ---------------------------------------------------------------- search

Tfbuscredencion::Tfbuscredencion(QWidget* parent, const puntos::ClaseRedencion& clase)
    : TMarcoBusqueda(parent, QString::fromLatin1(clase.nombre), QString::fromUtf8(clase.titulo)),
      clase_(clase),
      orden_(QString::fromLatin1(clase.columnas[1])) {
    // The three items stand in the order of clase.columnas, because the handler below uses the
    // position of the checked item as its index there. The date is searched through its text form
    // but sorted by the real column.
    auto barra = barra_busqueda({{"RBNumero", "&Número", clase.columnas[0]},
                                 {"RBFecha", "&Fecha", clase.fecha_texto},
                                 {clase.nombre_opcion, clase.opcion, clase.columnas[2]}},
                                0, "Buscar por ", "Buscar e&n cualquier posición", false);
    auto* filtros = new QCheckBox("Habilitar filtros", this);
    filtros->setObjectName("CBFiltros");
    barra.marcas->addWidget(filtros);
    // Removes the button's existing connections to this window so that the sort column is set
    // before the search runs. It has to precede the connect below, or it would remove that one
    // too.
    disconnect(barra.buscar, &QPushButton::clicked, this, nullptr);
    connect(barra.buscar, &QPushButton::clicked, this, [this, barra] {
        for (size_t i = 0; i < barra.opciones.size(); ++i)
            if (barra.opciones[i]->isChecked()) orden_ = QString::fromLatin1(clase_.columnas[i]);
        busque();
    });
    const QString id = QString::fromLatin1(clase.id);
    resultados({}, "Redenciones");
    DBGridEh1->addColumn(clase.numero, "Número", 70);
    DBGridEh1->addColumn(clase.fecha, "Fecha", 75);
    DBGridEh1->addColumn(clase.persona, QString::fromUtf8(clase.titulo_persona), 220);
    DBGridEh1->addColumn(clase.puntos, "Puntos", 60);
    if (clase.anulado_texto)
        DBGridEh1->addColumn(clase.anulado, "Anul.", 40);
    else
        DBGridEh1->addColumn(clase.anulado, "Anulado", 50).setCheckBox();
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    DBGridEh1->onTitleClick = [this, id](const kit::GridColumn& c, bool) {
        // The grid's fields carry upper-case names and the query is written in lower case: a click
        // on PTRE_NUMERO sorts by ptre_numero.
        orden_ = c.fieldName().toLower();
        relea(id);
    };
    connect(filtros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    modo_consulta(QString::fromLatin1(clase.consulta), &fdmter->redencion_elegida, id);

    separe();
    SBEdit = boton("F4: Consultar", "SBEdit", [this, id] {
        // With no current row the id converts to 0, so F4 does nothing on an empty list.
        if (actual(id).toInt() > 0) consulte();
    }, Qt::Key_F4);
    SBBorrar = boton("F3: Anular", "SBBorrar", [this] { anule(); }, Qt::Key_F3);
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); }, Qt::Key_Escape);
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [barra] { barra.texto->setFocus(); });

    // Builds the whole statement anew for each search. By default it ends in "order by ptre_fecha
    // desc, ptre_id desc": newest first, with the id settling the order of redemptions on the same
    // day.
    antes_de_buscar = [this, id] {
        QString sql = QString::fromLatin1(clase_.base);
        const QString condicion = condicion_busqueda();
        if (!condicion.isEmpty()) sql += " and " + condicion;
        resultado->setCommandText(sql + " order by " + orden_ + " desc, " + id.toLower() + " desc");
    };
    // Coming back from another window shows what changed there, such as a new redemption. It also
    // returns to date order, dropping a sort chosen by radio item or column title.
    connect(this, &kit::Window::activated, this, [this, id] {
        acciones([this, id] {
            // Activation can arrive before abra has finished, when there is no list to read again
            // yet.
            if (!construida()) return;
            orden_ = QString::fromLatin1(clase_.columnas[1]);
            relea(id);
            DBGridEh1->setFocus();
        });
    });
    abra({}, {criterios}, [this] { busque(); });
}

// Works in two stages on the current row: F3 on a live redemption marks it annulled, and F3 on the
// annulled one deletes the row, which needs an administrator. Table and column names come from
// clase_, while the id travels as a parameter.
void Tfbuscredencion::anule() {
    const QString campo_id = QString::fromLatin1(clase_.id);
    const int id = actual(campo_id).toInt();
    if (id <= 0) return;
    const QString numero = actual(clase_.numero);
    const QString tabla = QString::fromLatin1(clase_.tabla);
    const QString donde = " where " + campo_id.toLower() + " = ?";
    if (actual(clase_.anulado) == QLatin1String("N")) {
        // The question governs only the update; the list is read again whatever the answer, unlike
        // in the deletion below, where a refusal leaves at once.
        if (kit::dialogs::askDestructive("Esta seguro de anular la Redención " + numero + "?", this))
            fdm->Velmora.exec("update " + tabla + " set " + QString::fromLatin1(clase_.anulado).toLower() + " = 'S'" +
                                  donde,
                              {id});
        relea(campo_id);
        return;
    }
    if (!fprincipal || !fprincipal->administrador) return;
    if (!kit::dialogs::askDestructive("Esta seguro de eliminar completamente la Redención " + numero + "?", this)) return;
    fdm->Velmora.exec("delete from " + tabla + donde, {id});
    relea(campo_id);
}

// ---------------------------------------------------------------- consultation

Tfconsrediptos::Tfconsrediptos(QWidget* parent)
    : TMarcoMaestro(parent, "Fconsrediptos", "Consulta de Redención de puntos") {
    maestro = CRedeptos = datos("CRedeptos", "SELECT * FROM PUNTOS_REDENCION WHERE PTRE_ID = :ID");
    CPremios = datos("CPremios", "SELECT * FROM PUNTOS_PREMIOS ORDER BY PTPR_COD");
    const QString id = kit::take(fdmter->redencion_elegida);
    bool ok = false;
    CRedeptos->setParam("ID", id.toInt(&ok));
    // Text that is not a number converts to 0, and 0 is the id of an unfinished redemption, which
    // would then be shown. With -1 the query finds nothing and the window reports that and closes.
    if (!ok) CRedeptos->setParam("ID", -1);

    FRedencion = formulario(CRedeptos);
    auto* filas = new QFormLayout;
    LRegistro = etiqueta(this, "LRegistro");
    LNomCliente = etiqueta(this, "LNomCliente");
    auto* prefijo = FRedencion->text("PREF_PRE", {}, "EPrefijo");
    auto* numero = FRedencion->text("PTRE_NUMERO", {}, "ENumero");
    auto* nit = FRedencion->text("PTRE_NIT", {}, "ENit");
    auto* puntos_ = FRedencion->number("PTRE_PUNTOS", {}, "EPuntos");
    for (QLineEdit* e : {prefijo, numero, nit, puntos_}) e->setReadOnly(true);
    filas->addRow(QStringLiteral("Prefijo:"), prefijo);
    filas->addRow(QStringLiteral("Número:"), numero);
    filas->addRow(QStringLiteral("Fecha:"), FRedencion->date("PTRE_FECHA", {}, "EFecha"));
    filas->addRow(QStringLiteral("Cliente:"), en_fila({nit, LNomCliente}));
    filas->addRow(QStringLiteral("Premio:"), FRedencion->lookup("PTPR_COD", CPremios, "PTPR_COD", "PTPR_NOMBRE", {},
                                                                "CBPremio"));
    filas->addRow(QStringLiteral("Puntos:"), puntos_);
    cuerpo()->addLayout(filas);
    cuerpo()->addWidget(LRegistro);

    separe();
    SpeedButton1 = boton("F2: Imprimir", "SpeedButton1", [this] {
        // Put back because the constructor emptied it, and the print window takes its redemption
        // from there.
        fdmter->redencion_elegida = CRedeptos->field("PTRE_ID").asString();
        ventanas::abra_modal("Tfimpredencion", this);
        descarte();
        closeWindow();
    }, Qt::Key_F2);
    SpeedButton3 = boton("F11:Contabilidad", "SpeedButton3", [this] { contabilidad(); });
    SpeedButton2 = boton("ESC: Cancelar", "SpeedButton2", [this] {
        descarte();
        closeWindow();
    }, Qt::Key_Escape);

    abra({508, 211}, {CPremios, CRedeptos}, [this] {
        if (CRedeptos->isEmpty()) {
            kit::dialogs::information("No se encontró el documento de redención.", this);
            QTimer::singleShot(0, this, &kit::Window::closeWindow);   // not shown yet
            return;
        }
        const int n = int(CRedeptos->field("PTRE_ID").asInt());
        LRegistro->setText(fdm->linea_registro(81, n));
        LNomCliente->setText(fdmter->nombre_cliente(CRedeptos->field("PTRE_NIT").asString()));
        CRedeptos->edit();
    });
}

// comprobante_o_anulado goes first and ends the matter when it returns true; only otherwise is the
// redemption posted, under its own prefix and with the interface asked for at that moment.
void Tfconsrediptos::contabilidad() {
    if (CRedeptos->isEmpty()) return;
    const int id = int(CRedeptos->field("PTRE_ID").asInt());
    if (consulta::comprobante_o_anulado(81, id, "PUNTOS_REDENCION", "PTRE_ID", "PTRE_ANULADO", this)) return;
    puntos::contabilice(id, CRedeptos->field("PREF_PRE").asString(), this);
}
