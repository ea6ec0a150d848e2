/*
 * Runs selectable stored procedures listed in the table procedimientos_usuario and shows their
 * rows in a read-only grid that can be totalled, filtered and exported. The constructor loads the
 * list into procedimientos_, whose positions match the combo box. Choosing an entry relabels the
 * five parameter boxes, and genere turns that entry, the two dates and the box texts into one
 * parameterised select. Its rows land in CResultado, the dataset behind the grid. grabe and
 * exporte work only while CResultado is open, so a successful genere has to come first.
 */
#include "shell/procusr.h"

#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfprocusr)

namespace procusr {

// Accepts 1 to 63 characters: an unaccented letter, then letters, digits, "_" or "$". Blanks,
// quotes, dots and parentheses fail, which matters because sentencia joins the name into the SQL
// text, where a bound parameter cannot stand for it.
bool identificador_valido(const QString& nombre) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(nombre).hasMatch();
}

// Builds the select with both dates first and one placeholder per titled slot. A placeholder keeps
// its slot's number, so gaps remain: with titles only in slots 1 and 3 and the name VENTAS, the
// result is "select * from VENTAS(:DESDE, :HASTA, :P1, :P3)". Returns nullopt when the trimmed
// name is not a valid identifier.
std::optional<QString> sentencia(const Procedimiento& p) {
    const QString sp = p.sp.trimmed();
    if (!identificador_valido(sp))
        return std::nullopt;
    QString sql = QStringLiteral("select * from ") + sp + QStringLiteral("(:DESDE, :HASTA");
    for (int n = 0; n < 5; ++n)
        if (!p.param[size_t(n)].trimmed().isEmpty())
            sql += QStringLiteral(", :P%1").arg(n + 1);
    return sql + u')';
}

// Must skip the same slots as sentencia, or the names bound here would no longer match the
// placeholders of the statement. Text typed in a box whose slot has no title is therefore not
// sent. The dates go as text from fecha_texto and the slots as typed, with no conversion to a
// number.
std::vector<std::pair<QString, fb::Value>> parametros(const Procedimiento& p, const QDate& desde, const QDate& hasta,
                                                      const std::array<QString, 5>& textos) {
    std::vector<std::pair<QString, fb::Value>> out{{QStringLiteral("DESDE"), fb::Value(Tfdm::fecha_texto(desde))},
                                                   {QStringLiteral("HASTA"), fb::Value(Tfdm::fecha_texto(hasta))}};
    for (int n = 0; n < 5; ++n)
        if (!p.param[size_t(n)].trimmed().isEmpty())
            out.emplace_back(QStringLiteral("P%1").arg(n + 1), fb::Value(textos[size_t(n)]));
    return out;
}

} // namespace procusr

namespace {
// Decides which result columns genere formats and sums; integers count too, so a column of
// whole-number codes also gets a total.
bool numerico(ds::FieldType t) {
    return t == ds::FieldType::Integer || t == ds::FieldType::Decimal || t == ds::FieldType::Float;
}

// The file types the export offers, in the dialog's order.
constexpr kit::ExportFormat tipos_exportacion[] = {kit::ExportFormat::Text, kit::ExportFormat::Csv,
                                                   kit::ExportFormat::Xlsx};
} // namespace

Tfprocusr::Tfprocusr(QWidget* parent) : kit::Window(parent) {
    setObjectName(QStringLiteral("fprocusr"));
    setWindowTitle(QStringLiteral("Procedimientos de usuario"));

    CProcedimientos = new ds::ClientDataset(this, QStringLiteral("CProcedimientos"));
    CProcedimientos->setDatabase(&fdm->Velmora);
    CResultado = new ds::ClientDataset(this, QStringLiteral("CResultado"));
    CResultado->setDatabase(&fdm->Velmora);
    fdm->ConfigurarProviders(this);

    // ---- controls
    CBProcedimiento = new QComboBox(this);
    CBProcedimiento->setObjectName(QStringLiteral("CBProcedimiento"));
    CBProcedimiento->setMinimumWidth(320);
    Desde = new kit::DateBox(this);
    Desde->setObjectName(QStringLiteral("Desde"));
    Hasta = new kit::DateBox(this);
    Hasta->setObjectName(QStringLiteral("Hasta"));
    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Nombre del procedimiento:"), this), 0, 0);
    filtros->addWidget(CBProcedimiento, 0, 1, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Desde:"), this), 1, 0);
    filtros->addWidget(Desde, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Hasta:"), this), 1, 2);
    filtros->addWidget(Hasta, 1, 3);
    for (int n = 0; n < 5; ++n) {
        Etiquetas[size_t(n)] = new QLabel(this);
        Etiquetas[size_t(n)]->setObjectName(QStringLiteral("Etiqueta%1").arg(n + 1));
        Parametros[size_t(n)] = new QLineEdit(this);
        Parametros[size_t(n)]->setObjectName(QStringLiteral("Parametro%1").arg(n + 1));
        Etiquetas[size_t(n)]->setBuddy(Parametros[size_t(n)]);
        filtros->addWidget(Etiquetas[size_t(n)], 2 + n, 0);
        filtros->addWidget(Parametros[size_t(n)], 2 + n, 1, 1, 3);
    }
    filtros->setColumnStretch(4, 1);

    CheckFiltros = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    CheckFiltros->setObjectName(QStringLiteral("CheckFiltros"));
    BotonGenerar = new QPushButton(QStringLiteral("F5:Generar"), this);
    BotonGenerar->setObjectName(QStringLiteral("BotonGenerar"));
    BotonGrabar = new QPushButton(QStringLiteral("F2:Grabar"), this);
    BotonGrabar->setObjectName(QStringLiteral("BotonGrabar"));
    BotonSalir = new QPushButton(QStringLiteral("Esc:Salir"), this);
    BotonSalir->setObjectName(QStringLiteral("BotonSalir"));

    DBGridEh1 = new kit::Grid(this, QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    // Export writes the selected rows, so the grid has to allow more than one.
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setDataset(CResultado);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    DBGridEh1->setSearchTimeout(fdm->duracion_busquedas);
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    DBGridEh1->printOptions().pageHeader = QStringLiteral("%[Today]");
    Navegador = new kit::Navigator(this, QStringLiteral("Navegador"));
    Navegador->setButtons(kit::NavMoves);
    Navegador->setDataset(CResultado);

    PanelEspera = new QLabel(QStringLiteral("Ejecutando procedimiento. espere un momento ..."), this);
    PanelEspera->setObjectName(QStringLiteral("PanelEspera"));
    PanelEspera->setAlignment(Qt::AlignCenter);
    PanelEspera->setFrameShape(QFrame::Panel);
    PanelEspera->setFrameShadow(QFrame::Raised);
    PanelEspera->setAutoFillBackground(true);
    PanelEspera->hide();

    auto* acciones = new QHBoxLayout;
    acciones->addWidget(CheckFiltros);
    acciones->addStretch(1);
    acciones->addWidget(BotonGenerar);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(Navegador);
    abajo->addStretch(1);
    abajo->addWidget(BotonGrabar);
    abajo->addWidget(BotonSalir);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->addLayout(filtros);
    lay->addLayout(acciones);
    lay->addWidget(DBGridEh1, 1);
    lay->addWidget(PanelEspera);
    lay->addLayout(abajo);

    connect(BotonGenerar, &QPushButton::clicked, this, [this] { genere(); });
    connect(BotonGrabar, &QPushButton::clicked, this, [this] { grabe(); });
    connect(BotonSalir, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(CheckFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    connect(CBProcedimiento, &QComboBox::currentIndexChanged, this, &Tfprocusr::elija);
    bindKey(Qt::Key_F5, BotonGenerar);
    bindKey(Qt::Key_F2, BotonGrabar);
    // The popup's "Guardar selección" writes the file types of this window.
    for (QAction* a : DBGridEh1->popupMenu()->actions()) {
        if (a->data().toInt() != kit::PopupSave)
            continue;
        // The grid's own handler is removed first; otherwise one click would run both its save and
        // exporte.
        disconnect(a, &QAction::triggered, DBGridEh1, nullptr);
        connect(a, &QAction::triggered, this, [this] { exporte(); });
    }
    connect(this, &kit::Window::closed, this, [this] {
        CResultado->close();
        CProcedimientos->close();
    });

    // ---- procedures of the module
    QString sql = QStringLiteral("select * from procedimientos_usuario");
    std::vector<std::pair<QString, fb::Value>> params;
    // In the module MANTENIMIENTO the list has no condition and shows the procedures of all
    // modules; elsewhere only those registered for the current one.
    if (fdm->modulo != QLatin1String("MANTENIMIENTO")) {
        sql += QStringLiteral(" where prus_modulo = :MODULO");
        params.emplace_back(QStringLiteral("MODULO"), fb::Value(fdm->modulo));
    }
    sql += QStringLiteral(" order by prus_nombre");
    // If reading fails midway, the procedures already added stay in procedimientos_ and are still
    // offered in the combo box.
    try {
        CProcedimientos->openSql(sql, params);
        for (CProcedimientos->first(); !CProcedimientos->eof(); CProcedimientos->next()) {
            procusr::Procedimiento p;
            p.codigo = int(CProcedimientos->field(QStringLiteral("PRUS_COD")).asInt());
            p.nombre = CProcedimientos->field(QStringLiteral("PRUS_NOMBRE")).asString();
            p.sp = CProcedimientos->field(QStringLiteral("PRUS_SP")).asString().trimmed();
            for (int n = 0; n < 5; ++n)
                p.param[size_t(n)] = CProcedimientos->field(QStringLiteral("PRUS_PARAM%1").arg(n + 1)).asString();
            // The position in this vector is the combo box index that elegido and elija use, so
            // the two must keep the same order; sorting only the combo box would run the wrong
            // procedure.
            procedimientos_.push_back(p);
        }
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }

    const QDate hoy = QDate::currentDate();
    // The range starts as the whole current month: in February of a leap year, from the 1st to the
    // 29th.
    Desde->setDate(QDate(hoy.year(), hoy.month(), 1));
    Hasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    {
        // Adding the first item to an empty combo box changes its index from -1 to 0, which would
        // call elija in the middle of the filling.
        const QSignalBlocker b(CBProcedimiento);
        for (const auto& p : procedimientos_)
            CBProcedimiento->addItem(p.nombre, p.sp);
    }
    CBProcedimiento->setCurrentIndex(procedimientos_.empty() ? -1 : 0);
    // Called directly because the index is usually 0 already after the filling, so setCurrentIndex
    // emits no signal. With an empty list the index is -1 and elija blanks the labels.
    elija(CBProcedimiento->currentIndex());
}

Tfprocusr::~Tfprocusr() = default;

// Returns a copy of the chosen entry, or nullopt when nothing is selected, as with an empty list.
std::optional<procusr::Procedimiento> Tfprocusr::elegido() const {
    const int i = CBProcedimiento->currentIndex();
    if (i < 0 || i >= int(procedimientos_.size()))
        return std::nullopt;
    return procedimientos_[size_t(i)];
}

// Puts the slot titles of the chosen procedure on the labels and its name as the suggested export
// file name. An index outside the list gives empty labels. The texts already typed in the boxes
// are kept, so they carry over to the next procedure.
void Tfprocusr::elija(int indice) {
    for (int n = 0; n < 5; ++n) {
        const QString titulo =
            indice >= 0 && indice < int(procedimientos_.size()) ? procedimientos_[size_t(indice)].param[size_t(n)] : QString();
        Etiquetas[size_t(n)]->setText(titulo);
    }
    DBGridEh1->setExportFileName(CBProcedimiento->currentText());
}

// Checks the input, empties the grid, runs the procedure and rebuilds the columns from what it
// returned. The checks come before anything is cleared, so a refused call leaves the previous
// result on screen. Returns true only when the rows were loaded.
bool Tfprocusr::genere() {
    if (Parametros[0]->text().isEmpty()) {
        kit::dialogs::error(QStringLiteral("Debe indicar un parámetro al procedimiento."), this);
        return false;
    }
    const auto p = elegido();
    if (!p) {
        kit::dialogs::error(QStringLiteral("Debe elegir un procedimiento."), this);
        return false;
    }
    const auto sql = procusr::sentencia(*p);
    if (!sql) {
        kit::dialogs::error(QStringLiteral("El nombre del procedimiento \"%1\" no es válido.").arg(p->sp), this);
        return false;
    }
    std::array<QString, 5> textos;
    for (int n = 0; n < 5; ++n)
        textos[size_t(n)] = Parametros[size_t(n)]->text();

    DBGridEh1->setFilterRowVisible(false);
    // Each procedure can return different columns, so those of the last run are dropped. The grid
    // columns go before clearFields because they lead to the dataset's fields.
    DBGridEh1->clearColumns();
    CResultado->close();
    CResultado->clearFields();
    PanelEspera->show();
    // The query runs in this same thread and holds up the event loop, so show alone would not
    // paint the notice until the work was over.
    PanelEspera->repaint();
    bool ok = true;
    try {
        CResultado->openSql(*sql, procusr::parametros(*p, Desde->date(), Hasta->date(), textos));
        CResultado->fetchAll();
    } catch (const std::exception& e) {
        // A fetch that fails halfway must not leave a partial result open: closed, it is refused
        // by grabe and exporte. The waiting notice is hidden before the error is handled.
        CResultado->close();
        ok = false;
        PanelEspera->hide();
        fdm->ENoManejada(this, e);
    }
    PanelEspera->hide();
    if (!ok)
        return false;

    // The fields are known only once the query is open, so the columns are created here and not in
    // the constructor.
    DBGridEh1->addFieldColumns();
    DBGridEh1->setFooterVisible(false);
    for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
        kit::GridColumn& col = DBGridEh1->column(c);
        ds::Field* f = col.field();
        // A column may have no field behind it, hence the null test before its type is read.
        if (f && numerico(f->type())) {
            f->setDisplayFormat(QStringLiteral("#,###.00"));
            col.setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.00"), QColor(192, 220, 192));
        }
    }
    // The footer row appears only if at least one numeric column received a sum; a result made
    // only of texts or dates shows none.
    DBGridEh1->setFooterVisible(DBGridEh1->hasFooters());
    DBGridEh1->recomputeFooters();
    // The filter row was hidden before the run; the check box decides whether it returns.
    DBGridEh1->setFilterRowVisible(CheckFiltros->isChecked());
    CResultado->first();
    return true;
}

// Selects every row and then exports, whereas the popup entry exports only what the user had
// selected. The full selection is left in place afterwards, even if the file dialog is cancelled.
bool Tfprocusr::grabe() {
    if (!CResultado->isActive())
        return false;
    DBGridEh1->selectAllRows();
    return exporte();
}

// Asks for a file name and type and writes the selected rows. Returns false without a result, on
// cancel and on a write error; only the last shows a message.
bool Tfprocusr::exporte() {
    if (!CResultado->isActive())
        return false;
    QStringList filtros;
    for (kit::ExportFormat f : tipos_exportacion)
        filtros << kit::exportFilter(f);
    // Receives the filter picked in the dialog; inside this method the name hides the method
    // elegido().
    QString elegido;
    const QString nombre = kit::dialogs::saveFileName(QStringLiteral("Guardar selección"), DBGridEh1->exportFileName(),
                                                      filtros.join(QLatin1String(";;")), this, &elegido);
    if (nombre.isEmpty())
        return false;
    // Text is the fallback when the returned filter matches none of the offered ones. The format
    // found here also decides the extension passed through withExtension.
    kit::ExportFormat formato = tipos_exportacion[0];
    for (kit::ExportFormat f : tipos_exportacion)
        if (kit::exportFilter(f) == elegido.trimmed())
            formato = f;
    QString error;
    if (!kit::exportRows(*DBGridEh1, DBGridEh1->selectedRows(), kit::withExtension(nombre, formato), formato, &error)) {
        kit::dialogs::error(error, this);
        return false;
    }
    return true;
}
