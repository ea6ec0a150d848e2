/*
 * Shows a date-driven stock list built on two datasets: an in-memory row that holds the cut-off
 * date, and a query that takes this date as its parameter. compone_query carries the date from the
 * first to the second and reopens the query. It runs when the window opens, when the date changes
 * while the list is open, and on F2 if the list is closed.
 */
#include "purchasing/artbajomin.h"

#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfartbajomin)

Tfartbajomin::Tfartbajomin(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fartbajomin"), QStringLiteral("Artículos bajo mínimo ")) {
    CFecha = new ds::ClientDataset(this, QStringLiteral("CFecha"));
    CFecha->addField(QStringLiteral("FECINI"), ds::FieldType::Date);
    // FECHA is the one bound parameter. The other arguments are fixed in the text, so narrowing
    // the list is left to the grid's filter row.
    CMovimes = datos(QStringLiteral("CMovimes"),
                     QStringLiteral("select * from existencias_bajo_minimo(:FECHA, '', 'zz', ' ', 'zz', '', 'zz', 'C', 'G')"));

    auto* f = formulario(CFecha);
    Fecini = f->date(QStringLiteral("FECINI"), {}, QStringLiteral("Fecini"));
    ckfiltro = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    ckfiltro->setObjectName(QStringLiteral("ckfiltro"));
    f->addRow(QStringLiteral("Fecha:"), en_fila({Fecini, ckfiltro}));
    cuerpo()->addLayout(f->layout());

    DBGridEh1 = rejilla(CMovimes, QStringLiteral("DBGridEh1"), QStringLiteral("minimos"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 90).setFooter(kit::FooterKind::Count);
    DBGridEh1->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Descripción"), 220);
    DBGridEh1->addColumn(QStringLiteral("CODFAMI"), QStringLiteral("Fam"), 35);
    DBGridEh1->addColumn(QStringLiteral("CODGRUPO"), QStringLiteral("Grp"), 35);
    DBGridEh1->addColumn(QStringLiteral("CODSUBG"), QStringLiteral("Subg"), 35);
    DBGridEh1->addColumn(QStringLiteral("CODMARC"), QStringLiteral("Fabr"), 35);
    DBGridEh1->addColumn(QStringLiteral("CODSUBM"), QStringLiteral("Marca"), 40);
    DBGridEh1->addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 55);
    DBGridEh1->addColumn(QStringLiteral("CODBOD"), QStringLiteral("Bod."), 35);
    DBGridEh1->addColumn(QStringLiteral("STAND"), QStringLiteral("Stand"), 55);
    DBGridEh1->addColumn(QStringLiteral("MINIMO"), QStringLiteral("Mínimo"), 65).setDisplayFormat(QStringLiteral("#,###.##"));
    DBGridEh1->addColumn(QStringLiteral("FALTANTE"), QStringLiteral("Faltante"), 65)
        .setDisplayFormat(QStringLiteral("#,###.##"))
        .setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.##"));
    DBGridEh1->addColumn(QStringLiteral("ULTCOSTO"), QStringLiteral("U.Costo"), 70).setDisplayFormat(QStringLiteral("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("FECHACOSTO"), QStringLiteral("Fec.Ultimo"), 75);
    DBGridEh1->setFooterVisible(true);
    connect(ckfiltro, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    DBNavigator1 = navegador(CMovimes, QStringLiteral("DBNavigator1"), kit::NavMoves);
    separe();
    // An open list is refreshed with the date already bound. A closed one goes through
    // compone_query, which binds the date first.
    SpeedButton3 = boton(QStringLiteral("F2: Actualizar"), QStringLiteral("SpeedButton3"),
                         [this] { acciones([this] { if (CMovimes->isActive()) CMovimes->refresh(); else compone_query(); }); },
                         Qt::Key_F2);
    connect(this, &kit::Window::activated, this, [this] { DBGridEh1->setFocus(); });

    // The opening code below sets the date while CMovimes is still closed. The test for an active
    // list makes that first change do nothing, so the query is not run twice.
    CFecha->field(QStringLiteral("FECINI")).onChange = [this](ds::Field&) {
        if (!CMovimes->isActive()) return;
        // The code is read before compone_query closes the list, because the current row goes with
        // it. An empty list gives an empty code and no search afterwards.
        const QString codigo = CMovimes->isEmpty() ? QString() : CMovimes->field(QStringLiteral("CODIGO")).asString();
        compone_query();
        if (!codigo.isEmpty()) CMovimes->locate(QStringLiteral("CODIGO"), codigo);
    };
    abra({}, {CFecha}, [this, f] {
        // The row must exist before its field can be set, and the date must be set before load()
        // shows it and compone_query reads it.
        CFecha->append();
        CFecha->field(QStringLiteral("FECINI")) = QDate::currentDate();
        f->load();
        compone_query();
    });
}

void Tfartbajomin::compone_query() {
    // Closing first makes open() run the query with the new date. The footers are then recomputed
    // because the count and the sum belong to the new rows.
    CMovimes->close();
    CMovimes->setParam(QStringLiteral("FECHA"), CFecha->field(QStringLiteral("FECINI")).asDate());
    CMovimes->open();
    DBGridEh1->recomputeFooters();
}
