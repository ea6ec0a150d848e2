/*
 * Three editing windows over client datasets: rows are changed in memory and saved together from
 * the F2 key. The commission and budget windows narrow their dataset with a filter and fill the
 * matching key columns in onNewRecord, so a new row passes the filter it was typed under. In the
 * budget window the year and month boxes drive both, and a change of period goes through relea,
 * which reads the rows again. Its copy panel takes over F2 and Esc while it is visible. The
 * history window has neither filter nor defaults.
 */
#include "sales/presupuesto_ventas.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfcomiventa)
VELMORA_REGISTRE_VENTANA(Tfnvopresup)
VELMORA_REGISTRE_VENTANA(Tfhistoventas)

namespace {

const QString kMonto = QStringLiteral("#,###.00");

QComboBox* meses(QWidget* dueno, const QString& nombre) {
    auto* c = new QComboBox(dueno);
    c->setObjectName(nombre);
    // The names are read from index 1, while the combo counts from 0: January sits at index 0,
    // which is why mes() adds 1.
    for (int i = 1; i <= 12; ++i) c->addItem(fdm->nombres_periodo[size_t(i)]);
    return c;
}

QLineEdit* ano(QWidget* dueno, const QString& nombre) {
    auto* e = new kit::Box(dueno);
    kit::fitText(e, QStringLiteral("9999"));   // a year shows whole
    e->setObjectName(nombre);
    e->setValidator(new QIntValidator(1, 9999, e));
    e->setMaxLength(4);
    return e;
}

} // namespace

// ---------------------------------------------------------------- commission ranges

Tfcomiventa::Tfcomiventa(QWidget* parent) : TMarcoMaestro(parent, QStringLiteral("Fcomiventa"), L("Comisiones ventas")) {
    // Taken once, at construction: the filter, the new rows and the query for the highest number
    // all use this copy, so a later choice of vendor does not affect an open window.
    vendedor = fdmter->vendedor_elegido.trimmed();
    maestro = CComiventa = datos(QStringLiteral("CComiventa"), fdmter->TComiventa->commandText());
    CComiventa->onFilterRecord = [this](ds::ClientDataset& d) {
        return d.field(L("VEND_COD")).asString() == vendedor;
    };
    CComiventa->setFiltered(true);
    CComiventa->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("VEND_COD")) = vendedor.toInt();
        // Counts up from the highest stored number: with 4 stored, the new rows get 5 and 6. The
        // number of a cancelled row is not handed out again while the window is open.
        d.field(L("COMI_ID")) = ++maximo;
    };
    // Ranges are not checked against each other: what is typed is stored.
    CComiventa->beforePost = [](ds::ClientDataset& d) {
        // A row lacking either part of its key is cancelled here.
        if (d.field(L("VEND_COD")).isNull() || d.field(L("COMI_ID")).isNull()) d.cancel();
    };
    DBGridEh1 = rejilla(CComiventa, QStringLiteral("DBGridEh1"), L("Comisiones"));
    // Read-only because the number comes from maximo; a typed one could collide with the next
    // handed out.
    DBGridEh1->addColumn(L("COMI_ID"), L("#"), 30).setReadOnly();
    DBGridEh1->addColumn(L("COMI_INICIAL"), L("Monto inicial"), 90).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("COMI_FINAL"), L("Monto final"), 90).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("COMI_PORC"), L("Comision %"), 60);
    navegador(CComiventa, QStringLiteral("DBNavigator1"), kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton(L("Esc: Cancelar"), QStringLiteral("BCancelar"), [this] {
        descarte();
        closeWindow();
    });
    abra({307, 188}, {CComiventa}, [this] {
        // max() over no rows is null, so a vendor without ranges starts from 0 and the first range
        // gets 1.
        const fb::Value m = fdm->Velmora.scalar(L("select max(comi_id) from comisiones where vend_cod = ?"),
                                                {vendedor.toInt()});
        maximo = m.isNull() ? 0 : m.toInt();
    });
}

// ---------------------------------------------------------------- budget

Tfnvopresup::Tfnvopresup(QWidget* parent) : TMarcoMaestro(parent, QStringLiteral("Fnvopresup"), L("Nuevo presupuesto")) {
    maestro = CPresupuesto = datos(QStringLiteral("CPresupuesto"), fdmfact->TPresventas->commandText());
    CVendedor = datos(QStringLiteral("CVendedor"), fdmter->QVendedores->commandText());
    // The filter reads EAno and EMes whenever it runs. Both boxes are created further down, so the
    // dataset must not be opened or given a new row before they exist.
    CPresupuesto->onFilterRecord = [this](ds::ClientDataset& d) {
        return d.field(L("PRVE_ANO")).asString() == EAno->text().trimmed() && d.field(L("PRVE_MES")).asInt() == mes();
    };
    CPresupuesto->setFiltered(true);
    CPresupuesto->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("PRVE_MES")) = mes();
        d.field(L("PRVE_ANO")) = EAno->text().trimmed().toInt();
        // The pending goal is read-only in the grid, so its starting zero has to be given here.
        d.field(L("PRVE_PENDIENTE")) = Decimal(0);
    };
    sin_codigo_se_descarta(CPresupuesto, L("VEND_COD"));

    // The period: year, month and the arrows.
    EAno = ano(this, L("EAno"));
    EAno->setText(QString::number(QDate::currentDate().year()));
    EMes = meses(this, L("EMes"));
    EMes->setCurrentIndex(QDate::currentDate().month() - 1);
    auto* anterior = new QPushButton(L("<"), this);
    anterior->setObjectName(L("BAnterior"));
    auto* siguiente = new QPushButton(L(">"), this);
    siguiente->setObjectName(L("BSiguiente"));
    connect(anterior, &QPushButton::clicked, this, [this] { acciones([this] { mueva(-1); }); });
    connect(siguiente, &QPushButton::clicked, this, [this] { acciones([this] { mueva(1); }); });
    auto* periodo_ = new QHBoxLayout;
    periodo_->addWidget(new QLabel(L("Año:"), this));
    periodo_->addWidget(EAno);
    periodo_->addWidget(EMes, 1);
    periodo_->addWidget(anterior);
    periodo_->addWidget(siguiente);
    cuerpo()->addLayout(periodo_);
    // Connected after the boxes got today's year and month, so filling them does not reload.
    // Typing does, at each keystroke: 2024 passes through 2, 20 and 202, each read as a year of
    // its own.
    connect(EAno, &QLineEdit::textChanged, this, [this] {
        if (!cambiando_) acciones([this] { relea(); });
    });
    connect(EMes, &QComboBox::currentIndexChanged, this, [this] {
        if (!cambiando_) acciones([this] { relea(); });
    });
    bindKey(QKeyCombination(Qt::AltModifier, Qt::Key_Left), [this] { mueva(-1); });
    bindKey(QKeyCombination(Qt::AltModifier, Qt::Key_Right), [this] { mueva(1); });

    DBGridEh1 = rejilla(CPresupuesto, QStringLiteral("DBGridEh1"), L("PresptoVtas"));
    // The column stores the vendor's code and shows the name found in CVendedor.
    DBGridEh1->addColumn(L("VEND_COD"), L("Vendedor"), 120)
        .setLookupList(CVendedor, L("VEND_COD"), L("VEND_NOMBRE"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("PRVE_VENTA"), L("Meta Ventas"), 80).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("PRVE_RECAUDO"), L("Meta Recaudo"), 80).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("PRVE_PENDIENTE"), L("Pendiente"), 80).setDisplayFormat(kMonto).setReadOnly();
    DBGridEh1->addColumn(L("PRVE_PENDRECA"), L("Pend.Recaudo"), 80).setDisplayFormat(kMonto).setReadOnly();
    DBGridEh1->printOptions().pageHeader = L("%[Today]");

    // "Copiar de:".
    PCopia = new QFrame(this);
    PCopia->setObjectName(L("PCopia"));
    PCopia->setFrameShape(QFrame::Box);
    auto* capa = new QVBoxLayout(PCopia);
    capa->addWidget(new QLabel(L("Copiar de:"), PCopia));
    ECopiaAno = ano(PCopia, L("ECopiaAno"));
    ECopiaMes = meses(PCopia, L("ECopiaMes"));
    auto* f = new QHBoxLayout;
    f->addWidget(ECopiaAno);
    f->addWidget(ECopiaMes, 1);
    capa->addLayout(f);
    BCopiarDe = new QPushButton(L("F2:Copiar"), PCopia);
    BCopiarDe->setObjectName(L("BCopiarDe"));
    BCopiarDe->setAutoDefault(false);
    connect(BCopiarDe, &QPushButton::clicked, this, [this] { acciones([this] { copie(); }); });
    capa->addWidget(BCopiarDe);
    PCopia->hide();
    cuerpo()->addWidget(PCopia);

    // F2 is bound once, to tecla_f2, which chooses between copying and saving by whether the copy
    // panel is visible.
    BGrabar = boton(L("F2: &Grabar"), QStringLiteral("BGrabar"), [this] { tecla_f2(); }, Qt::Key_F2);
    BCopiar = boton(L("F5: &Copiar"), QStringLiteral("BCopiar"), [this] { abra_copia(); });
    boton(L("F8: &Histórico"), QStringLiteral("BHistorico"), [] { ventanas::abra(L("Tfhistoventas")); }, Qt::Key_F8);
    separe();
    boton(L("ESC:Cancela"), QStringLiteral("BCancelar"), [this] { tecla_esc(); });
    bindKey(Qt::Key_Escape, [this] { tecla_esc(); });
    // Only the vendors are listed for opening; CPresupuesto is opened by relea, the same path a
    // change of period takes.
    abra({354, 480}, {CVendedor}, [this] { relea(); });
}

// Closing and reopening makes the filter judge the rows by the period now in the boxes. The order
// by vendor is set again after each opening.
void Tfnvopresup::relea() {
    CPresupuesto->close();
    CPresupuesto->open();
    CPresupuesto->setIndexFieldNames(L("VEND_COD"));
}

// Changing two boxes would reload twice, the first time for a mixed period: from December 2024 to
// January 2025 it would read December 2025. cambiando_ silences both signals and a single relea
// follows.
void Tfnvopresup::periodo(int a, int m) {
    cambiando_ = true;
    EAno->setText(QString::number(a));
    EMes->setCurrentIndex(m - 1);
    cambiando_ = false;
    relea();
}

void Tfnvopresup::mueva(int meses_) {
    // Day 1 exists in each month, so the step never has to shorten a date, and years roll over:
    // January 2025 less one month is December 2024. An empty year reads as 0, which QDate holds
    // invalid, and the period stays as it was.
    const QDate d = QDate(EAno->text().trimmed().toInt(), mes(), 1).addMonths(meses_);
    if (d.isValid()) periodo(d.year(), d.month());
}

// The source starts as the period shown, and the focus goes to the month, the part likeliest to
// change.
void Tfnvopresup::abra_copia() {
    ECopiaAno->setText(EAno->text());
    ECopiaMes->setCurrentIndex(EMes->currentIndex());
    PCopia->show();
    ECopiaMes->setFocus();
}

void Tfnvopresup::copie() {
    if (PCopia->isHidden()) return;
    // A row still being typed is posted first, so the count below works on finished rows.
    if (CPresupuesto->isEditing()) CPresupuesto->tryPost();
    if (CPresupuesto->rowCount() > 0) {
        // A refusal only closes the copy panel; the rows of the month stay as they are.
        if (!kit::dialogs::askDestructive(L("Se borrará el presupuesto previamente digitado para este mes. Continuar?"), this)) {
            PCopia->hide();
            return;
        }
        // At once, whatever happens to the copied rows.
        fdm->Velmora.exec(L("delete from presupuesto_ventas where prve_ano = ? and prve_mes = ?"),
                          {EAno->text().trimmed().toInt(), mes()});
        // The deleted rows are still loaded in the dataset; without this reload the copies would
        // stand beside them.
        relea();
    }
    // Read straight from the table, so the copy takes the saved goals of the source month and not
    // rows pending in a window.
    fb::Statement q(fdm->Velmora, L("select vend_cod, prve_venta, prve_recaudo from presupuesto_ventas "
                                    "where prve_ano = ? and prve_mes = ? order by vend_cod"));
    q.bind(0, ECopiaAno->text().trimmed().toInt());
    q.bind(1, ECopiaMes->currentIndex() + 1);
    q.execute();
    while (q.next()) {
        // The period and the zero pending goal come from onNewRecord; only the vendor and the two
        // goals are copied. Copying March into April thus gives rows with PRVE_MES 4. They stay
        // pending until F2 saves them.
        CPresupuesto->append();
        CPresupuesto->field(L("VEND_COD")) = q.value(0);
        CPresupuesto->field(L("PRVE_VENTA")) = q.value(1);
        CPresupuesto->field(L("PRVE_RECAUDO")) = q.value(2);
        CPresupuesto->post();
    }
    PCopia->hide();
    DBGridEh1->setFocus();
}

void Tfnvopresup::tecla_f2() {
    if (!PCopia->isHidden()) {
        copie();
        return;
    }
    // A row begun without a vendor is dropped, so it does not hinder the saving of the others.
    if (CPresupuesto->isEditing() && CPresupuesto->field(L("VEND_COD")).isNull()) CPresupuesto->cancel();
    grabar();
}

// The first Esc closes an open copy panel and keeps the typed rows; only with the panel hidden
// does Esc discard them and close the window.
void Tfnvopresup::tecla_esc() {
    if (!PCopia->isHidden()) {
        PCopia->hide();
        return;
    }
    descarte();
    closeWindow();
}

// ---------------------------------------------------------------- sales history

Tfhistoventas::Tfhistoventas(QWidget* parent)
    : TMarcoMaestro(parent, QStringLiteral("Fhistoventas"), L("Histórico de ventas")) {
    // The rows are not narrowed to a period or branch: year, month and branch are ordinary columns
    // to be typed.
    maestro = CHistoventas = datos(QStringLiteral("CHistoventas"), fdmfact->THistoventas->commandText());
    CAgencia = datos(QStringLiteral("CAgencia"), fdm->CAgencia->commandText());
    // The column given here is the month's amount, where the budget window gives the vendor's
    // code.
    sin_codigo_se_descarta(CHistoventas, L("HIVE_VENTA"));
    DBGridEh1 = rejilla(CHistoventas, QStringLiteral("DBGridEh1"), L("Historico"));
    DBGridEh1->addColumn(L("HIVE_ANO"), L("Año"), 45);
    DBGridEh1->addColumn(L("HIVE_MES"), L("Mes"), 35);
    DBGridEh1->addColumn(L("SUCU_ID"), L("Agencia"), 120)
        .setLookupList(CAgencia, L("SUCU_ID"), L("SUCU_NOMBRE"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("HIVE_VENTA"), L("Venta mes"), 90).setDisplayFormat(kMonto);
    separe();
    boton(L("F2: &Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton(L("ESC:Cancela"), QStringLiteral("BCancelar"), [this] {
        descarte();
        closeWindow();
    });
    abra({329, 318}, {CAgencia, CHistoventas});
}
