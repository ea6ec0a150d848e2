// Renders grids in a child window to PNG files, to look at the grid kit under a real X
// server: xvfb-run ./grid_shots <folder>
#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/skin.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a sample window and grabs it in two states, first plain and then filtered. The
// constructor loads nine rows into an in-memory dataset, then attaches a grid and a navigator to
// that one dataset. main() opens the window in a workspace, marks rows, moves the current record
// and saves a picture of the whole main window; it then switches on the filter row and saves a
// second one. Nothing is compared, so a person has to judge the pictures.
class Tfprocusr : public kit::Window {
public:
    ds::ClientDataset cds{this, QStringLiteral("cdsResultado")};
    kit::Grid* grid;
    QCheckBox* filtros;

    Tfprocusr() {
        setWindowTitle(QStringLiteral("Procedimientos de usuario"));
        cds.addField(QStringLiteral("CODIGO"), ds::FieldType::Text, 10);
        cds.addField(QStringLiteral("DES"), ds::FieldType::Text, 40);
        cds.addField(QStringLiteral("SUCURSAL"), ds::FieldType::Integer);
        cds.addDecimalField(QStringLiteral("CANT"), 2);
        cds.addDecimalField(QStringLiteral("TOTAL"), 2);
        cds.addField(QStringLiteral("ESTADO"), ds::FieldType::Text, 1);
        cds.addField(QStringLiteral("ACTIVO"), ds::FieldType::Text, 1);
        cds.createDataSet();
        const char* rows[][7] = {
            {"A100", "Tornillo 1/4", "1", "100", "12000", "A", "S"},
            {"A200", "Tuerca 1/4", "2", "100", "8000", "A", "S"},
            {"B310", "Arandela plana", "1", "200", "3000", "I", "N"},
            {"C020", "Llave fija 10mm", "1", "2", "19000", "A", "S"},
            {"C021", "Llave fija 12mm", "3", "5", "52500", "A", "S"},
            {"D400", "Destornillador de estrella", "1", "12", "54000", "A", "N"},
            {"E150", "Cinta aislante negra", "2", "48", "81600", "A", "S"},
            {"F009", "Broca para concreto 3/8", "1", "30", "96000", "I", "S"},
            {"G777", "Martillo de uña 16 oz", "1", "6", "114000", "A", "S"},
        };
        // Values go in by position: r[0] to r[6] must keep the order of the addField() calls
        // above. Each one is handed over as text, the integer and decimal fields included.
        for (auto& r : rows) {
            cds.append();
            for (int i = 0; i < 7; ++i) cds.field(i).setValue(fb::Value(QString::fromUtf8(r[i])));
            cds.post();
        }
        // The loop leaves the dataset on the last row it appended, so go back to the start before
        // the grid is attached.
        cds.first();

        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Nombre del procedimiento:")));
        top->addWidget(new QLineEdit(QStringLiteral("Ventas por artículo")), 1);
        filtros = new QCheckBox(QStringLiteral("Habilitar filtros"));
        filtros->setObjectName(QStringLiteral("CheckBox1"));
        top->addWidget(filtros);

        grid = new kit::Grid(this, QStringLiteral("DBGridEh1"));
        grid->setDataset(&cds);
        grid->setMultiTitle(true);
        grid->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Artículo|Código"), 70);
        grid->addColumn(QStringLiteral("DES"), QStringLiteral("Artículo|Descripción"), 210);
        grid->addColumn(QStringLiteral("SUCURSAL"), QStringLiteral("Suc."), 45);
        // Over the nine rows the quantities add up to 503 and the totals to 440100, which is what
        // the two Sum footers can be checked against.
        grid->addColumn(QStringLiteral("CANT"), QStringLiteral("Valores|Cantidad"), 80)
            .setDisplayFormat(QStringLiteral("#,###.00"))
            .setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.00"), QColor(192, 220, 192));
        grid->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Valores|Total"), 95)
            .setDisplayFormat(QStringLiteral("#,###.00"))
            .setFooter(kit::FooterKind::Sum, QStringLiteral("#,###.00"), QColor(192, 220, 192));
        grid->addColumn(QStringLiteral("ACTIVO"), QStringLiteral("Activo"), 50).setCheckBox();
        // Index 0 is CODIGO because it was added first; a column inserted before it would take
        // this footer.
        grid->column(0).setFooter(kit::FooterKind::Count);
        grid->setOddRowColor(QColor(192, 192, 192));
        grid->setTitleClick(kit::TitleClick::LocalSort);
        grid->setMultiSelect(true);
        grid->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
        // ESTADO has no column of its own and shows only through this red text, on B310 and F009.
        // The two tests are independent, so a row meeting both would get red text on yellow; in
        // this data only C021, from branch 3, turns yellow and bold.
        grid->onRowStyle = [this](int row, kit::CellStyle& s) {
            if (cds.value(row, cds.field(QStringLiteral("ESTADO")).index()).toString() == QLatin1String("I"))
                s.text = Qt::red;
            if (cds.value(row, cds.field(QStringLiteral("SUCURSAL")).index()).toInt() == 3) {
                s.background = Qt::yellow;
                s.bold = true;
            }
        };
        // main() relies on this link: ticking the box is how it brings up the filter row.
        connect(filtros, &QCheckBox::toggled, grid, &kit::Grid::setFilterRowVisible);

        auto* nav = new kit::Navigator(this, QStringLiteral("DBNavigator1"));
        nav->setDataset(&cds);
        nav->setButtons(kit::NavMoves | kit::NavRefresh);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(nav);
        for (const char* b : {"F5:Generar", "F2:Grabar", "Esc:Salir"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(b)));
        // Installing the layout on the window also gives the parentless widgets and inner layouts
        // their owner. Only the grid has a stretch factor, so it takes the spare height.
        auto* l = new QVBoxLayout(this);
        l->addLayout(top);
        l->addWidget(grid, 1);
        l->addLayout(buttons);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The folder must already exist, since saving a picture creates the file but not its
    // directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    kit::skin().apply();
    kit::skin().setColorSetting(QStringLiteral("8040"));

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Velmora - Compras"));
    for (const char* m : {"Archivo", "Artículos", "Proveedores", "Documentos", "Informes", "Mantenimiento"})
        main.menuBar()->addMenu(QString::fromUtf8(m));
    auto* ws = new kit::Workspace;
    main.setCentralWidget(ws);
    main.resize(900, 560);
    main.show();
    auto* w = new Tfprocusr;
    // Both arguments are ignored: a fixed rectangle keeps the child the same size in each run,
    // within the 900 by 560 main window.
    w->setPlacement([](QSize, int) { return QRect(6, 8, 760, 400); });
    ws->open(w);
    w->grid->markRow(1);
    w->grid->markRow(4);
    w->cds.setRecNo(3);
    w->grid->setCurrentColumn(1);
    w->grid->setFocus();
    // No event loop runs here, so pending layout, focus and paint events are handled by hand
    // before the grab.
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/grid_window.png"));
    w->filtros->setChecked(true);
    // Column 1 is DES. The text is lower case while the two matching descriptions begin with
    // "Llave", so the second picture also shows how the filter treats case.
    w->grid->setFilterText(1, QStringLiteral("llave"));
    w->grid->applyFilter();
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/grid_filter.png"));
    return 0;
}
