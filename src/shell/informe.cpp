/*
 * Builds and runs a report window: the user sets ranges, a statement is read into `informe`, and
 * the rows are printed or exported. The window first adds its controls, whose dates become fields
 * of the in-memory set `rangos`, and then abra_informe() creates that set and fills in the
 * defaults. Both buttons lead to ejecute(), which asks the `consulta` callback for the statement,
 * reads the rows, and then picks imprima_listado() or exporte_filas(). Their result decides
 * whether the window closes. Search windows hand back a chosen code through shared fields, which
 * are collected when this window becomes active.
 */
#include "shell/informe.h"

#include "platform/grid/grid_export.h"
#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <optional>

namespace {

// Hides the wait panel on every way out of a run.
struct PanelEspera {
    QLabel* panel;
    QWidget* ventana;
    PanelEspera(QLabel* p, QWidget* v) : panel(p), ventana(v) {
        // Keeps 10 pixels free on each side, up to a width of 320. In a 379 by 412 window the
        // width is min(359, 320) = 320, so the panel sits at x = 29, y = 186.
        const QSize t(std::min(v->width() - 20, 320), 40);
        panel->setGeometry(QRect(QPoint((v->width() - t.width()) / 2, (v->height() - t.height()) / 2), t));
        panel->show();
        // The panel is created in the window's constructor, so controls added later would stack
        // above it.
        panel->raise();
        // Paints now instead of waiting for the event loop, which does not run again until the
        // code that follows gives control back.
        ventana->repaint();
    }
    ~PanelEspera() { panel->hide(); }
};

} // namespace

// The order carries meaning: "Ordenes" at position 2 stands for type 23. Inserting or moving an
// item would shift the types of those after it.
const QStringList VentanaInforme::kComprobantes = {QStringLiteral("Facturas"), QStringLiteral("Remisiones"),
                                                   QStringLiteral("Ordenes"), QStringLiteral("Devoluciones"),
                                                   QStringLiteral("Cotizaciones")};

// The buttons share this box as parent, and Qt makes such radio buttons exclusive, so no button
// group is needed. `nombres` may be shorter than `items`; the remaining buttons are named by their
// captions.
GrupoOpciones::GrupoOpciones(const QString& titulo, const QString& nombre, const QStringList& items, QWidget* padre,
                             Qt::Orientation orientacion, const QStringList& nombres)
    : QGroupBox(titulo, padre) {
    setObjectName(nombre);
    QBoxLayout* l = orientacion == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                                : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], this);
        r->setObjectName(i < nombres.size() ? nombres[i] : items[i]);
        l->addWidget(r);
        botones_ << r;
    }
    if (!botones_.isEmpty()) botones_.first()->setChecked(true);
}

// An empty group also gives 0, so the result is not proof that an item exists; texto() tests for
// that before it indexes.
int GrupoOpciones::indice() const {
    for (int i = 0; i < botones_.size(); ++i)
        if (botones_[i]->isChecked()) return i;
    return 0;
}

QString GrupoOpciones::texto() const { return botones_.isEmpty() ? QString() : botones_[indice()]->text(); }

// Opens no data. The date fields are added to `rangos` afterwards by fechas(), corte() or fecha(),
// and abra_informe() creates the set from them.
VentanaInforme::VentanaInforme(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarco(parent, nombre, titulo) {
    rangos = new ds::ClientDataset(this, QStringLiteral("CRangos"));
    campos = formulario(rangos);
    informe = datos(QStringLiteral("CRep"), QString());
    informe->setPacketSize(0);

    Panel5 = new QLabel(QStringLiteral("Generando informe. espere un momento..."), this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    Panel5->setAutoFillBackground(true);
    Panel5->setStyleSheet(QStringLiteral("color: navy; font-size: 13px; background: palette(window);"
                                         " border: 1px solid gray;"));
    Panel5->hide();

    // A search window only leaves its choice in a shared field; activation is the moment this
    // window looks for it.
    connect(this, &kit::Window::activated, this, [this] { reciba_elegidos(); });
}

VentanaInforme::~VentanaInforme() = default;

QGroupBox* VentanaInforme::grupo(const QString& titulo, const QString& nombre) {
    auto* g = new QGroupBox(titulo, this);
    if (!nombre.isEmpty()) g->setObjectName(nombre);
    cuerpo()->addWidget(g);
    return g;
}

namespace {
// Reuses the form already on g, so several blocks can add rows to one group. g must have no layout
// or a form layout, as Qt refuses a second layout on a widget.
QFormLayout* formulario_de(QWidget* g) {
    if (auto* f = qobject_cast<QFormLayout*>(g->layout())) return f;
    return new QFormLayout(g);
}
} // namespace

// Call before abra_informe(), which creates the set from the fields declared so far. fecha()
// declares FECINI and sets EFecIni too, so a window uses one or the other.
void VentanaInforme::fechas(QWidget* g) {
    rangos->addField(QStringLiteral("FECINI"), ds::FieldType::Date);
    rangos->addField(QStringLiteral("FECFIN"), ds::FieldType::Date);
    EFecIni = campos->date(QStringLiteral("FECINI"), {}, QStringLiteral("EFecIni"));
    EFecFin = campos->date(QStringLiteral("FECFIN"), {}, QStringLiteral("EFecFin"));
    auto* f = formulario_de(g);
    f->addRow(QStringLiteral("Desde:"), EFecIni);
    f->addRow(QStringLiteral("Hasta:"), EFecFin);
}

void VentanaInforme::corte(QWidget* g) {
    rangos->addField(QStringLiteral("CORTE"), ds::FieldType::Date);
    EFecCorte = campos->date(QStringLiteral("CORTE"), {}, QStringLiteral("EFecCorte"));
    formulario_de(g)->addRow(QStringLiteral("Corte:"), EFecCorte);
}

// Without a FECFIN field, abra_informe() sets FECINI to today instead of the first of the month.
void VentanaInforme::fecha(QWidget* g) {
    rangos->addField(QStringLiteral("FECINI"), ds::FieldType::Date);
    EFecIni = campos->date(QStringLiteral("FECINI"), {}, QStringLiteral("EFecIni"));
    formulario_de(g)->addRow(QStringLiteral("Fecha:"), EFecIni);
}

// The panel starts hidden and disabled. Only abra_informe() knows whether the user has a fixed
// branch, and it fills and shows the list when there is none.
void VentanaInforme::agencias(const QString& etiqueta) {
    con_agencias_ = true;
    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto* h = new QHBoxLayout(Panel7);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(etiqueta, Panel7));
    CboAgencia = new QComboBox(Panel7);
    CboAgencia->setObjectName(QStringLiteral("CboAgencia"));
    CboAgencia->setMaxVisibleItems(4);
    CboAgencia->setEnabled(false);
    h->addWidget(CboAgencia, 1);
    cuerpo()->addWidget(Panel7);
    Panel7->hide();
    connect(CboAgencia, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 means no item is selected; it gives 0, the same value as "Todas".
        agencia_ = i < 0 ? 0 : CboAgencia->itemData(i).toInt();
    });
}

void VentanaInforme::titulo(QWidget* g, const QString& nombre) {
    ETit = new QLineEdit(this);
    ETit->setObjectName(nombre);
    if (g) {
        formulario_de(g)->addRow(QStringLiteral("Título:"), ETit);
        return;
    }
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Título:"), this));
    h->addWidget(ETit, 1);
    cuerpo()->addLayout(h);
}

QCheckBox* VentanaInforme::casilla(QWidget* g, const QString& nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, g);
    c->setObjectName(nombre);
    formulario_de(g)->addRow(c);
    return c;
}

GrupoOpciones* VentanaInforme::opciones(const QString& titulo, const QString& nombre, const QStringList& items,
                                        const QStringList& nombres, Qt::Orientation orientacion, QBoxLayout* fila) {
    auto* g = new GrupoOpciones(titulo, nombre, items, this, orientacion, nombres);
    (fila ? fila : cuerpo())->addWidget(g);
    return g;
}

void VentanaInforme::tecla_siempre(Qt::Key tecla, const std::function<void()>& accion) {
    // Each modifier needs its own binding. The bare key and each single modifier are covered; a
    // pair such as Ctrl+Shift gets no binding here.
    for (Qt::KeyboardModifier m : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        bindKey(QKeyCombination(m, tecla), accion);
}

void VentanaInforme::proveedores(QWidget* g, const QString& desde, const QString& hasta) {
    if (!g) g = grupo(QStringLiteral(" Rango de proveedores "), QStringLiteral("GroupBox1"));
    QFormLayout* f = formulario_de(g);
    const auto caja = [&](const QString& nombre, const char* etiqueta, bool es_hasta) {
        auto* c = new QLineEdit(g);
        c->setObjectName(nombre);
        c->setMaxLength(20);
        f->addRow(QString::fromLatin1(etiqueta), c);
        // Registering the box gives it the double click and records its side, which objetivo()
        // later uses to place the chosen supplier.
        seleccionable(c, Elegible::Proveedor, es_hasta);
        return c;
    };
    TerIni = caja(desde, "Desde:", false);
    TerFin = caja(hasta, "Hasta:", true);
}

// The defaults are written into the boxes, so the user sees the range used and a later run finds
// them filled. With "800" and an empty second box the result is "800" and "".
std::pair<QString, QString> VentanaInforme::rango_proveedores() {
    if (TerIni->text().isEmpty() && TerFin->text().isEmpty()) {
        TerIni->setText(QStringLiteral("0"));
        TerFin->setText(QStringLiteral("zz"));
    }
    return {TerIni->text(), TerFin->text()};
}

void VentanaInforme::lista_codigos(QComboBox* c, ds::ClientDataset* d, const QString& codigo, const QString& nombre) {
    // Clearing and refilling would otherwise signal selections the user did not make.
    const QSignalBlocker quieto(c);
    // Remembers the code and not the position, because rows may have moved since the last fill.
    const QString antes = c->currentData().toString();
    c->clear();
    c->addItem(QString(), QString());
    if (d->isActive())
        for (int r = 0; r < d->rowCount(); ++r) {
            const QString cod = d->value(r, d->field(codigo).index()).toString();
            c->addItem(cod + QLatin1Char(' ') + d->value(r, d->field(nombre).index()).toString(), cod);
        }
    // findData() gives -1 when the earlier code is gone, and max() turns that into 0, the empty
    // item. A code that moved from position 3 to 5 is selected at 5.
    c->setCurrentIndex(std::max(0, c->findData(antes)));
}

// Each field's handler holds its own copy of the last value, so a notification that brings the
// same date leaves a typed title alone.
void VentanaInforme::fechas_vacian_titulo() {
    for (const QString& campo : {QStringLiteral("FECINI"), QStringLiteral("FECFIN")})
        rangos->field(campo).onChange = [this, antes = fb::Value()](ds::Field& f) mutable {
            if (f.value() == antes) return;
            antes = f.value();
            ETit->clear();
        };
}

void VentanaInforme::titulo_al_entrar() {
    // `compone_titulo` is tested when the focus arrives, so it may be assigned after this call. A
    // title already typed is kept.
    al_evento(ETit, QEvent::FocusIn, [this] {
        if (ETit->text().isEmpty() && compone_titulo) ETit->setText(compone_titulo());
    });
}

// Call before botones(), which adds the export button only if this grid exists. With three columns
// and two titles, the third column is headed by its field name.
void VentanaInforme::exportacion(const QString& archivo, const QStringList& columnas, const QStringList& titulos) {
    archivo_ = archivo;
    DBGridEh1 = rejilla(informe, QStringLiteral("DBGridEh1"), archivo, false);
    DBGridEh1->hide();
    for (int i = 0; i < columnas.size(); ++i)
        DBGridEh1->addColumn(columnas[i], i < titulos.size() ? titulos[i] : columnas[i], 80);
}

void VentanaInforme::botones() {
    BImprimir = boton(QStringLiteral("F2: Imprimir"), QStringLiteral("SpeedButton1"), [this] { imprima(); },
                      Qt::Key_F2);
    if (DBGridEh1)
        BExportar = boton(texto_exportar, QStringLiteral("botonExportar"), [this] { exporte(); });
    separe();
    BSalir = boton(texto_salir, QStringLiteral("BSalir"), [this] { closeWindow(); });
}

// The order matters: the date fields must exist before the set is created, the defaults are posted
// before the editors load them, and `inicio` runs last so it finds everything filled. Returns
// false if a step failed.
bool VentanaInforme::abra_informe(QSize tamano, std::initializer_list<ds::ClientDataset*> listas,
                                  const std::function<void()>& inicio) {
    setFixedPlacement(tamano);
    bool ok = acciones([&] {
        for (ds::ClientDataset* d : listas) {
            d->setPacketSize(0);
            d->open();
        }
        rangos->createDataSet();
        rangos->append();
        const QDate hoy = QDate::currentDate();
        // FECFIN is tested first because a date range has FECINI as well. On 10 February 2024 the
        // range becomes 1 to 29 February.
        if (rangos->findField(QStringLiteral("FECFIN"))) {
            rangos->field(QStringLiteral("FECINI")) = QDate(hoy.year(), hoy.month(), 1);
            rangos->field(QStringLiteral("FECFIN")) = QDate(hoy.year(), hoy.month(), hoy.daysInMonth());
        } else if (rangos->findField(QStringLiteral("FECINI"))) {
            rangos->field(QStringLiteral("FECINI")) = hoy;
        }
        if (rangos->findField(QStringLiteral("CORTE"))) rangos->field(QStringLiteral("CORTE")) = hoy;
        rangos->post();
        campos->load();
        if (con_agencias_) {
            // A user with a branch is held to it: the panel stays hidden and `agencia_` does not
            // change again.
            if (fdm->sucursal != 0) {
                agencia_ = fdm->sucursal;
            } else {
                ds::ClientDataset* suc = fdm->CAgencia;
                // The branch set belongs to the main data module and may already be open; closing
                // it first makes open() read the list again.
                suc->close();
                suc->open();
                CboAgencia->addItem(QStringLiteral("Todas"), 0);
                for (suc->first(); !suc->eof(); suc->next())
                    CboAgencia->addItem(suc->field(QStringLiteral("SUCU_NOMBRE")).asString(),
                                        int(suc->field(QStringLiteral("SUCU_ID")).asInt()));
                CboAgencia->setCurrentIndex(0);
                agencia_ = 0;
                Panel7->show();
                CboAgencia->setEnabled(true);
            }
        }
        if (inicio) inicio();
    });
    // This may run inside the window's constructor, so the close waits for the event loop. The
    // timer is dropped if the window is destroyed before then.
    if (!ok) QTimer::singleShot(0, this, &kit::Window::closeWindow);
    return ok;
}

// These three read `rangos`, so call only those whose field the window declared.
QDate VentanaInforme::fecha_inicial() const { return rangos->field(QStringLiteral("FECINI")).asDate(); }
QDate VentanaInforme::fecha_final() const { return rangos->field(QStringLiteral("FECFIN")).asDate(); }
QDate VentanaInforme::fecha_corte() const { return rangos->field(QStringLiteral("CORTE")).asDate(); }

// ---------------------------------------------------------------- pickers

void VentanaInforme::seleccionable(QLineEdit* caja, Elegible tipo, bool hasta) {
    // The entry holds a QPointer, which becomes null if the box is destroyed; objetivo() skips
    // such entries.
    cajas_.push_back({caja, tipo, hasta});
    al_evento(caja, QEvent::MouseButtonDblClick, [this, caja, tipo] { abra_selector(caja, tipo); });
}

void VentanaInforme::abra_selector(QLineEdit* caja, Elegible tipo) {
    // The side is stored before the search opens, so it is in place when the choice comes back. It
    // is shared by articles and suppliers.
    for (const Caja& c : cajas_)
        if (c.caja == caja) objetivo_hasta_ = c.hasta;
    acciones([tipo] {
        ventanas::abra(tipo == Elegible::Articulo ? QStringLiteral("TFBuscarti") : QStringLiteral("Tfbuscprove"));
    });
}

// Takes the first registered box of this kind on the current side, else the first "to" box of the
// kind. If the last double click was on a "from" box and suppliers have only a "to" box, that one
// is returned. A kind with only "from" boxes gives null while the side is "to".
QLineEdit* VentanaInforme::objetivo(Elegible tipo) const {
    QLineEdit* hasta = nullptr;
    for (const Caja& c : cajas_) {
        if (c.tipo != tipo || !c.caja) continue;
        if (c.hasta == objetivo_hasta_) return c.caja;
        if (c.hasta && !hasta) hasta = c.caja;
    }
    return hasta;
}

void VentanaInforme::reciba_elegidos() {
    // Activation can arrive while the window is still being built, before its boxes are
    // registered.
    if (!construida() || !fdm) return;
    // The code is taken only when a box can receive it; otherwise it stays in the shared field.
    if (!fdm->articulo_elegido.isEmpty())
        if (QLineEdit* o = objetivo(Elegible::Articulo)) o->setText(kit::take(fdm->articulo_elegido));
    if (QString* nit = campos_id::campo(QStringLiteral("Tfdmter.nit_elegido")); nit && !nit->isEmpty())
        if (QLineEdit* o = objetivo(Elegible::Proveedor)) o->setText(kit::take(*nit));
}

// ---------------------------------------------------------------- run

void VentanaInforme::imprima() { ejecute(false); }
void VentanaInforme::exporte() { ejecute(true); }

void VentanaInforme::ejecute(bool exportar) {
    // Set before any callback runs, so `consulta` and the others can ask exportando().
    exportar_ = exportar;
    // Stays false if the work below is cut short by an error, which leaves the window open with
    // its ranges.
    bool cerrar = false;
    acciones([&] {
        {
            // Lives only in this inner block, so the panel is gone before any message or dialog
            // appears.
            std::optional<PanelEspera> espera;
            if (panel_espera) espera.emplace(Panel5, this);
            // Composed before the old rows are closed, so a failure here leaves `informe` as it
            // was.
            const Consulta c = consulta();
            informe->close();
            informe->setCommandText(c.sql);
            // Drops the values of the previous run, whose statement may have had other parameters.
            informe->clearParams();
            for (const auto& [nombre, valor] : c.parametros) informe->setParam(nombre, valor);
            informe->open();
            informe->fetchAll();   // a window whose datasets fetch in packets reports every row
        }
        // The guard above has just hidden the panel, so it is shown again where the guard placed
        // it.
        if (panel_espera && espera_hasta_cerrar) Panel5->show();
        if (informe->isEmpty() && !mensaje_vacio.isEmpty()) {
            kit::dialogs::information(mensaje_vacio, this);
            cerrar = true;
            return;
        }
        // Fills only an empty title, so one typed by the user reaches the report unchanged.
        if (ETit && ETit->text().isEmpty() && compone_titulo) ETit->setText(compone_titulo());
        cerrar = exportar_ ? exporte_filas() : imprima_listado();
    });
    // Reset before closing, so no member is touched after closeWindow().
    exportar_ = false;
    if (cerrar) closeWindow();
    else Panel5->hide();
}

// True when the window is done (printed, shown, written or cancelled); false after a
// failure, which the job has told.
bool VentanaInforme::imprima_listado() {
    page::Listing l(informe);
    l.setText(QStringLiteral("Compania"),
              fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("NOMBRE COMPAÑIA")));
    // Gives layouts the company name under a second key without reading the configuration again.
    l.setText(QStringLiteral("NomCia"), l.text(QStringLiteral("Compania")));
    l.setText(QStringLiteral("Titulo"), ETit ? ETit->text() : windowTitle());
    l.setText(QStringLiteral("Usuario"), fdm->nombre_usuario);
    // Runs after the common texts are set and before prepare() passes the listing to the job, so
    // columns and levels must be laid out here.
    if (disene) disene(l);
    page::Job job;
    l.prepare(job);
    job.title = QStringLiteral("Reportes de inventario");
    job.setupTitle = QStringLiteral("Opciones");
    job.previewTitle = QStringLiteral("Vista preliminar");
    job.modalPreview = true;
    job.parent = this;
    job.settings.renderers = {page::FileFormat::Txt, page::FileFormat::Pdf, page::FileFormat::Html};
    if (vista_directa) {
        job.setupStep = false;
        job.settings.destination = page::Destination::Preview;
    }
    // Comes after the settings above so that it can replace any of them, including the
    // destination.
    if (ajuste_trabajo) ajuste_trabajo(job);
    // A cancelled dialog is not a failure, so it gives true and the window closes.
    return job.run() != page::Outcome::Failed;
}

// True when written or cancelled; false after a failure (told here).
bool VentanaInforme::exporte_filas() {
    // exportRows() below receives the selected rows, so the whole grid is selected first.
    DBGridEh1->selectAllRows();
    QString elegido;
    const QString nombre = kit::dialogs::saveFileName(QStringLiteral("Guardar"), archivo_,
                                                      kit::exportFilters().join(QLatin1String(";;")), this, &elegido);
    if (nombre.isEmpty()) return true;
    // The filter picked in the dialog decides the format, then the extension of the typed name,
    // and plain text if neither is recognised. withExtension() then fits the file name to that
    // format.
    const kit::ExportFormat formato =
        kit::formatOfFilter(elegido).value_or(kit::formatOfName(nombre).value_or(kit::ExportFormat::Text));
    QString error;
    if (!kit::exportRows(*DBGridEh1, DBGridEh1->selectedRows(), kit::withExtension(nombre, formato), formato,
                         &error)) {
        kit::dialogs::error(error, this);
        return false;
    }
    return true;
}
