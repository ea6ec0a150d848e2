/*
 * Finds route sheets and acts on the current row or the marked ones, and lists the articles of a
 * single sheet. The search text is rebuilt by antes_de_buscar from the window's mode, a setting,
 * the typed text and the order column. The mode is fixed once, in the constructor, from flags that
 * the opener left on fdm and fdmfact. Windows hand a sheet to each other through fields of
 * fdmfact: the id is stored there first and the next window is then opened by name. Annulment goes
 * from anule, by way of the reason panel when one is required, to opere.
 */
#include "field_sales/buscrutero.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "purchasing/panel_razon.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/informe.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// articulos opens Tfruteroart by its class name written as text, so renaming the class means
// changing that string too.
VELMORA_REGISTRE_VENTANA(Tfbuscrutero)
VELMORA_REGISTRE_VENTANA(Tfruteroart)

namespace {

// Reads the bytes as Latin-1, so it suits plain ASCII literals only: a UTF-8 accented letter takes
// two bytes and would come out as two characters. Accented titles go through L instead.
QString C(const char* s) { return QString::fromLatin1(s); }

// What each "Buscar por " option searches and orders by.
struct Opcion {
    const char* busca;
    const char* ordena;
};
// The positions must match the order of the options given to barra_busqueda, since
// busque_por_columna uses the index of the checked option here. The date is searched as text
// through the cast but ordered by the column itself.
const Opcion kOpciones[] = {{"rute_numero", "rute_numero"},
                            {"cast(rute_fecha as varchar(10))", "rute_fecha"},
                            {"rute_nomcond", "rute_nomcond"},
                            {"rute_vehiculo", "rute_vehiculo"}};

// Trimmed so that blanks around the stored value do not spoil the comparison with "SI". That
// comparison is exact: "si", an empty value or anything else counts as not set.
QString ajuste_rutero(const char* propiedad) {
    return fdm->configuracion(C("FACTURACION"), C("RUTERO"), QString::fromUtf8(propiedad)).trimmed();
}

} // namespace

namespace ruteros {

// Describes the table, its key and its flag columns, while opere adds the values of one row in an
// anulacion::Documento. The column names must stay those of RUTERO, of which RUTE_ID and
// RUTE_ANULADO are also read from the search result.
anulacion::Clase clase_anulacion() {
    anulacion::Clase c;
    c.tipo = 37;
    c.tabla = C("RUTERO");
    c.campo_id = C("RUTE_ID");
    c.campo_anulado = C("RUTE_ANULADO");
    c.campo_usuario = C("RUTE_USUARIO");
    c.sustantivo = C("rutero ");
    c.pregunta_anular = C("Esta seguro de anular el rutero ");
    c.pregunta_eliminar = C("Esta seguro de eliminar completamente el rutero ");
    c.prueba_uso = false;
    return c;
}

} // namespace ruteros

// ------------------------------------------------------------------ Tfbuscrutero

Tfbuscrutero::Tfbuscrutero(QWidget* parent) : TMarcoBusqueda(parent, C("Fbuscrutero"), L("Búsqueda de ruteros")) {
    // The flag is read and reset in one step, so a search opened later is not in picking mode
    // unless its opener asks again. It has to be read before the lines below that depend on
    // elegir_.
    elegir_ = std::exchange(fdm->modo_consulta, false);
    // Copied rather than consulted later: a change of the shared flag while this window is open
    // does not switch its filter or the window it consults with.
    liquidar_ = fdmfact->legalizar_rutero;

    barra = barra_busqueda({{"RBNumero", "&Número", kOpciones[0].busca},
                            {"RBFecha", "&Fecha", kOpciones[1].busca},
                            {"RBConductor", "&Conductor", kOpciones[2].busca},
                            {"RBVehiculo", "&Vehículo", kOpciones[3].busca}},
                           2, L("Buscar por "), L("Buscar e&n cualquier posición"), true);
    if (auto* etiqueta = qobject_cast<QLabel*>(campos_criterio->layout()->labelForField(barra.texto)))
        etiqueta->setText(L("Texto a buscar:"));
    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(C("CBFiltros"));
    barra.marcas->addWidget(CBFiltros);
    // Removes the click handlers this window already has on the button before connecting its own.
    // Without this, a handler left in place would run besides busque_por_columna, which must set
    // the order column before the search.
    disconnect(barra.buscar, &QPushButton::clicked, this, nullptr);
    connect(barra.buscar, &QPushButton::clicked, this, [this] { acciones([this] { busque_por_columna(); }); });

    PRazon = new PanelRazon(this);
    cuerpo()->addWidget(PRazon);
    connect(PRazon->BContinuar, &QPushButton::clicked, this, [this] { acciones([this] { continue_razon(); }); });

    resultados({}, C("Ruteros"), C("CResultado"));
    DBGridEh1->addColumn(C("PREF_PRE"), L("Pref."), 40);
    DBGridEh1->addColumn(C("RUTE_NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(C("RUTE_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(C("RUTE_NOMCOND"), L("Conductor"), 180);
    DBGridEh1->addColumn(C("RUTA_NOM"), L("Ruta"), 150);
    DBGridEh1->addColumn(C("RUTE_VEHICULO"), L("Vehículo"), 70);
    DBGridEh1->addColumn(C("RUTE_TOTAL"), L("Total"), 80).setDisplayFormat(C("#,###.00"));
    DBGridEh1->addColumn(C("RUTE_CONFIMADO"), L("Confirm."), 50).setCheckBox();
    DBGridEh1->addColumn(C("RUTE_CERRADO"), L("Cerrado"), 50).setCheckBox();
    DBGridEh1->addColumn(C("RUTE_ANULADO"), L("Anul"), 40).setCheckBox();
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setOddRowColor(QColor(Qt::lightGray));
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    // The target window depends on the mode and both receive the sheet through fdmfact->id_rutero,
    // the same field that picking uses on the next line.
    modo_consulta(liquidar_ ? C("Tflegruteros") : C("Tfruteros"), &fdmfact->id_rutero, C("RUTE_ID"));
    if (elegir_) modo_eleccion(&fdmfact->id_rutero, C("RUTE_ID"));

    // ---- the district export panel
    PZona = new QFrame(this);
    PZona->setObjectName(C("PZona"));
    PZona->setFrameShape(QFrame::StyledPanel);
    auto* caja = new QVBoxLayout(PZona);
    caja->addWidget(new QLabel(L("Reporte consolidado por artículo"), PZona));
    auto* forma = new QFormLayout;
    EFecha = new kit::DateBox(PZona);
    EFecha->setObjectName(C("EFecha"));
    forma->addRow(L("Fecha:"), EFecha);
    CBDistrito = new QComboBox(PZona);
    CBDistrito->setObjectName(C("CBDistrito"));
    forma->addRow(L("Distrito:"), CBDistrito);
    caja->addLayout(forma);
    BExportar = new QPushButton(L("F5:Exportar"), PZona);
    BExportar->setObjectName(C("BExportar"));
    caja->addWidget(BExportar);
    cuerpo()->addWidget(PZona);
    PZona->hide();
    connect(BExportar, &QPushButton::clicked, this, [this] { acciones([this] { exporte_zona(); }); });
    // The column order matters: muestre_zona reads by position, 0 as the id kept behind each entry
    // and 1 as the name shown.
    CZonas = datos(C("CZonas"), C("select zona_id, zona_nom from zonas order by zona_nom"));
    CArticulos = datos(C("CArticulos"), C("select * from rutero_articulo_fecha(:FECHA, :DISTRITO)"));
    // This grid stays hidden and serves only to define which fields are exported and in what
    // order. The field names double as titles, and multiple selection is on because exporte_zona
    // selects all the rows before saving them.
    GrArticulos = rejilla(CArticulos, C("GrArticulos"), C("Artxruta"), false);
    for (const char* campo : {"CODIGO", "DESCRIPCION", "CODFAM", "CODGRP", "CODSUBG", "CODMARC", "CODSUBM", "NOMFAM",
                              "NOMGRP", "NOMSUBG", "NOMMARC", "NOMSUBM", "LOTE", "CANT", "UNIDAD"})
        GrArticulos->addColumn(C(campo), C(campo), 60);
    GrArticulos->setMultiSelect(true);
    GrArticulos->hide();

    separe();
    BConsultar = boton(L("F4: Consultar"), C("BConsultar"), [this] { acciones([this] { abra_rutero(); }); }, Qt::Key_F4);
    BSelecciona = boton(L("Enter: Selecciona"), C("BSelecciona"), [this] { acciones([this] { elija(); }); });
    BSelecciona->setVisible(elegir_);
    BAnular = boton(L("F3: Anular"), C("BAnular"), [this] { acciones([this] { anule(); }); }, Qt::Key_F3);
    BArticulo = boton(L("F8: x Artículo"), C("BArticulo"), [this] { acciones([this] { articulos(); }); }, Qt::Key_F8);
    BValorizado = boton(L("F7: Valorizado"), C("BValorizado"), [this] { acciones([this] { valorizado(); }); });
    otra_barra();
    BConsolidar = boton(L("F9: Consolidar"), C("BConsolidar"), [this] { acciones([this] { consolide(); }); });
    BInforme = boton(L("F11: Informe"), C("BInforme"), [this] { acciones([this] { informe(); }); });
    BZona = boton(L("F12: Inf.Zona"), C("BZona"), [this] { acciones([this] { muestre_zona(); }); });
    BSalir = boton(L("Esc: Salir"), C("BSalir"), [this] { closeWindow(); });
    // F5 serves both panels. If both are showing, the reason panel takes the key and the export
    // has to be started with its button; with neither showing, the key does nothing.
    bindKey(Qt::Key_F5, [this] {
        if (!PRazon->isHidden()) acciones([this] { continue_razon(); });
        else if (!PZona->isHidden()) acciones([this] { exporte_zona(); });
    });
    bindKey(Qt::Key_Escape, [this] { escape(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { barra.texto->setFocus(); });
    // Joins the conditions with "and" and leaves out "where" if there are none. In the normal
    // mode, with the setting off and a text typed for the driver, the result is: where
    // rute_confimado = 'N' and the text condition, order by rute_nomcond desc, rute_id desc. The
    // trailing rute_id gives sheets with the same driver or date a fixed order, highest id first.
    // orden_ is placed in the SQL as it is, so it must hold only column names from kOpciones or
    // its initial value.
    antes_de_buscar = [this] {
        QStringList condiciones;
        if (liquidar_) condiciones << C("rute_confimado = 'S'");
        else if (ajuste_rutero("MOSTRAR RUTEROS CONFIRMADOS EN BUSQUEDA DE RUTEROS") != QLatin1String("SI"))
            condiciones << C("rute_confimado = 'N'");
        const QString texto = condicion_busqueda(false);
        if (!texto.isEmpty()) condiciones << texto;
        QString sql = C("select * from busqueda_ruteros(:SUCURSAL)");
        if (!condiciones.isEmpty()) sql += C(" where ") + condiciones.join(C(" and "));
        resultado->setCommandText(sql + C(" order by ") + orden_ + C(" desc, rute_id desc"));
        resultado->setParam(C("SUCURSAL"), fdm->sucursal);
    };
    // The right is checked before the first read, so a refused user gets the message and no list.
    // The first search still has orden_ at rute_id, whichever option is checked.
    abra({}, {criterios}, [this] {
        if (!fdm->valide_acceso(C("FACTURACION"), 141)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            throw ds::Abort();   // the frame closes a window whose opening failed
        }
        busque();
    });
}

int Tfbuscrutero::id_actual() const {
    return actual(C("RUTE_ID")).toInt();
}

// Takes the order from the checked option and then searches. Until this has run once, through the
// button or Enter, the list stays ordered by id. With no option checked the previous order is
// kept.
void Tfbuscrutero::busque_por_columna() {
    for (size_t i = 0; i < barra.opciones.size(); ++i)
        if (barra.opciones[i]->isChecked()) orden_ = C(kOpciones[i].ordena);
    busque();
}

// Enter in the search box has to be caught here, before the base class sees it, so that it starts
// a search. Anywhere else in the window the key goes on to the base class.
bool Tfbuscrutero::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && e->modifiers() == Qt::NoModifier && QApplication::focusWidget() == barra.texto) {
        acciones([this] { busque_por_columna(); });
        return true;
    }
    return TMarcoBusqueda::keyPreview(e);
}

// The first press only puts the reason panel away, which cancels the annulment without losing the
// list; the text typed there is not cleared. The next press closes the window.
void Tfbuscrutero::escape() {
    if (!PRazon->isHidden()) PRazon->hide();
    else closeWindow();
}

void Tfbuscrutero::abra_rutero() {
    if (id_actual() > 0) consulte();
}

// A missing right closes the whole window, not just the operation. When a reason is required,
// nothing is annulled yet: the panel is shown and continue_razon finishes the work. Otherwise
// opere runs at once with an empty reason.
void Tfbuscrutero::anule() {
    if (!fdm->valide_acceso(C("FACTURACION"), 142)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
        return;
    }
    if (PanelRazon::requerida()) {
        PRazon->muestre();
        return;
    }
    opere({});
}

// A reason made of blanks counts as missing and leaves the panel open. The panel is cleared and
// hidden only after opere returns, so an exception there keeps the typed reason for another
// attempt.
void Tfbuscrutero::continue_razon() {
    if (PRazon->razon().trimmed().isEmpty()) {
        kit::dialogs::information(PanelRazon::kRazon, this);
        return;
    }
    opere(PRazon->razon());
    PRazon->MRazon->clear();
    PRazon->hide();
}

// Acts on the row that is current now, not when F3 was pressed, because the reason panel may have
// been open in between. The braces fill Documento by position: id, prefix, number, annulled flag.
// The list is read again even when there was no row to act on.
void Tfbuscrutero::opere(const QString& razon) {
    if (id_actual() > 0) {
        const anulacion::Documento d{id_actual(), actual(C("PREF_PRE")), actual(C("RUTE_NUMERO")),
                                     actual(C("RUTE_ANULADO"))};
        anulacion::anule(ruteros::clase_anulacion(), d, razon, this);
    }
    relea(C("RUTE_ID"));
}

// The id must be in fdmfact before the window opens, as the constructor of Tfruteroart reads it
// from there.
void Tfbuscrutero::articulos() {
    const int id = id_actual();
    if (id <= 0) return;
    fdmfact->id_rutero = QString::number(id);
    ventanas::abra(C("Tfruteroart"));
}

void Tfbuscrutero::valorizado() {
    const int id = id_actual();
    if (id <= 0) return;
    fdmfact->id_rutero_impr = QString::number(id);
    fdmfact->rutero_valorizado = true;
    ventanas::abra(C("Tfimprutero"));
}

// The limit of five matches the five parameters of the procedure and also keeps ids[i] inside its
// vector. Unused places stay 0: marked sheets 12, 15 and 18 are passed as 12, 15, 18, 0, 0. Too
// many marks leave the marks in place so that some can be removed, while answering No clears them
// just as a consolidation does.
void Tfbuscrutero::consolide() {
    const std::vector<int> filas = DBGridEh1->markedRows();
    if (filas.size() > 5) {
        kit::dialogs::information(L("Puede consolidar máximo 5 ruteros simultáneamente. Desmarque algunos y vuelva a "
                                    "intentar."),
                                  this);
        return;
    }
    if (kit::dialogs::ask(L("Consolidar los ") + QString::number(filas.size()) + L(" ruteros?"), this)) {
        std::vector<fb::Value> ids(5, fb::Value(0));
        const int col = resultado->field(C("RUTE_ID")).index();
        for (size_t i = 0; i < filas.size(); ++i) ids[i] = fb::Value(int(resultado->value(filas[i], col).toInt()));
        fb::Transaction tr(fdm->Velmora);
        fdm->Velmora.exec(tr, C("execute procedure consolide_ruteros(?, ?, ?, ?, ?)"), ids);
        tr.commit();
    }
    DBGridEh1->clearMarks();
    relea(C("RUTE_ID"));
}

void Tfbuscrutero::informe() {
    ventanas::abra(C("Tfrngruteros"));
}

// The districts are read again each time the panel is shown, and the box is emptied first because
// otherwise every showing would add them once more.
void Tfbuscrutero::muestre_zona() {
    EFecha->setDate(QDate::currentDate());
    CZonas->close();
    CZonas->open();
    CBDistrito->clear();
    for (int i = 0; i < CZonas->rowCount(); ++i)
        CBDistrito->addItem(CZonas->value(i, 1).toString(), CZonas->value(i, 0).toString());
    PZona->show();
    EFecha->setFocus();
}

void Tfbuscrutero::exporte_zona() {
    // Hides the panel from its destructor, so it goes away on each way out of the method: after
    // the export, after the message about an invalid date, and when opening the dataset throws.
    struct Oculte {
        QFrame* p;
        ~Oculte() { p->hide(); }
    } oculte{PZona};
    const QDate dia = EFecha->date();
    if (!dia.isValid()) {
        kit::dialogs::information(L("Fecha no válida."), this);
        return;
    }
    CArticulos->close();
    CArticulos->setParam(C("FECHA"), dia);
    CArticulos->setParam(C("DISTRITO"), CBDistrito->currentData().toString());
    CArticulos->open();
    // saveSelection works on the selected rows, so all of them are selected first to export the
    // complete result.
    GrArticulos->selectAllRows();
    GrArticulos->saveSelection();
}

// ------------------------------------------------------------------ Tfruteroart

Tfruteroart::Tfruteroart(QWidget* parent) : TMarco(parent, C("Fruteroart"), L("Rutero por artículo")) {
    // The id is kept for the life of the window, so imprima still prints this sheet after another
    // window has changed fdmfact->id_rutero.
    id_ = fdmfact->id_rutero;
    por_distrito_ = ajuste_rutero("TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO") == QLatin1String("SI");
    CRutero = datos(C("CRutero"), C("select * from rutero_consolidado_articulo(:ID)"));

    auto* cabeza = new QWidget(this);
    auto* forma = new QGridLayout(cabeza);
    // Takes the member pointer by reference, so a single call creates the box, stores it in its
    // member and returns it for placing in the grid. The boxes are for display only and are
    // skipped by the Tab key.
    auto caja = [&](QLineEdit*& e, const char* nombre) {
        e = new QLineEdit(cabeza);
        e->setObjectName(C(nombre));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Puts the label in column 0 and the parts from column 1 on. For the vehicle row that gives
    // the vehicle in 1, the departure time label in 2 and the time in 3. The route row is placed
    // by hand since its box spans columns 1 to 3.
    auto fila = [&](int f, const QString& texto, std::initializer_list<QWidget*> partes) {
        forma->addWidget(new QLabel(texto, cabeza), f, 0);
        int c = 1;
        for (QWidget* w : partes) forma->addWidget(w, f, c++);
    };
    LRuta = new QLabel(por_distrito_ ? L("Distrito:") : L("Ruta:"), cabeza);
    LRuta->setObjectName(C("LRuta"));
    fila(0, L("Rutero:"), {caja(Prefijo, "Prefijo"), caja(Numero, "Numero"), caja(Fecha, "Fecha")});
    forma->addWidget(LRuta, 1, 0);
    forma->addWidget(caja(Ruta, "Ruta"), 1, 1, 1, 3);
    fila(2, L("Vehículo:"), {caja(Vehiculo, "Vehiculo"), new QLabel(L("Hora salida:"), cabeza), caja(Hora, "Hora")});
    fila(3, L("Conductor:"), {caja(Conductor, "Conductor"), caja(NomCond, "NomCond")});
    fila(4, L("Auxiliar 1:"), {caja(Auxiliar1, "Auxiliar1"), caja(NomAux1, "NomAux1")});
    fila(5, L("Auxiliar 2:"), {caja(Auxiliar2, "Auxiliar2"), caja(NomAux2, "NomAux2")});
    fila(6, L("Aseguradora:"), {caja(Asegura, "Asegura")});
    cuerpo()->addWidget(cabeza);

    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(C("CBFiltros"));
    cuerpo()->addWidget(CBFiltros);
    DBGridEh1 = rejilla(CRutero, C("DBGridEh1"), C("Ruteroart"));
    DBGridEh1->addColumn(C("CODIGO"), L("Artículo"), 80);
    DBGridEh1->addColumn(C("DESCRIPCION"), L("Descripción"), 220);
    DBGridEh1->addColumn(C("REFERENCIA"), L("Referencia"), 90);
    DBGridEh1->addColumn(C("BODEGA"), L("Bod."), 35);
    DBGridEh1->addColumn(C("STAND"), L("Stand"), 60);
    DBGridEh1->addColumn(C("CANT"), L("Cantidad"), 70);
    DBGridEh1->addColumn(C("LOTE"), L("Lote"), 80);
    DBGridEh1->addColumn(C("UNIDAD"), L("Unidad"), 55);
    DBGridEh1->addColumn(C("CAJAS"), L("Cajas"), 60);
    DBGridEh1->setReadOnly(true);
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    separe();
    BImprimir = boton(L("F2: Imprimir"), C("BImprimir"), [this] { acciones([this] { imprima(); }); }, Qt::Key_F8);
    BSalir = boton(L("Esc: Salir"), C("BSalir"), [this] { closeWindow(); }, Qt::Key_Escape);
    // The parameter must be set before abra, which opens CRutero and then fills the heading from
    // it. An id that is not a number becomes 0.
    CRutero->setParam(C("ID"), id_.toInt());
    abra({}, {CRutero}, [this] { muestre_encabezado(); });
}

// The heading has no query of its own: it is taken from the current row of the article list. A
// sheet without articles therefore leaves the boxes blank.
void Tfruteroart::muestre_encabezado() {
    if (CRutero->isEmpty()) return;
    auto v = [this](const char* c) { return CRutero->field(C(c)).asString(); };
    Prefijo->setText(v("PREFIJO"));
    Numero->setText(v("NUMERO"));
    Fecha->setText(v("FECHA"));
    Ruta->setText(por_distrito_ ? v("NOMZONA") : v("NOMRUTA"));
    Vehiculo->setText(v("VEHICULO"));
    Hora->setText(v("HORASAL"));
    Conductor->setText(v("CONDUCTOR"));
    NomCond->setText(v("NOMCOND"));
    Auxiliar1->setText(v("AUXILIAR1"));
    NomAux1->setText(v("NOMAUX1"));
    Auxiliar2->setText(v("AUXILIAR2"));
    NomAux2->setText(v("NOMAUX2"));
    Asegura->setText(v("ASEGURA"));
}

void Tfruteroart::imprima() {
    fdmfact->id_rutero_impr = id_;
    ventanas::abra(C("Tfimpruteroart"));
}
