// Renders a main window with a child window and the alert window to PNG files, to look
// at the kit under a real X server: xvfb-run ./windowkit_shots <folder>
#include "platform/kit/alertwindow.h"
#include "platform/kit/calendar.h"
#include "platform/kit/datebox.h"
#include "platform/kit/skin.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sample window built wholly in its constructor: a captioned form, a grid filled with fixed rows
// and a line of buttons. Everything shown is literal text, so the shots need no data source.
class Tfejemplo : public kit::Window {
public:
    Tfejemplo() {
        setWindowTitle(QStringLiteral("Factura de compra"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Proveedor:"), new QLineEdit(QStringLiteral("900123456 - Distribuidora Andina")));
        // A fixed date keeps the box's text the same from run to run.
        fecha = new kit::DateBox(this, QDate(2016, 11, 17));
        form->addRow(QStringLiteral("Fecha:"), fecha);
        form->addRow(QStringLiteral("Número:"), new QLineEdit(QStringLiteral("000123")));
        auto* grid = new QTableWidget(4, 5);
        grid->setHorizontalHeaderLabels({QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                                         QStringLiteral("Cantidad"), QStringLiteral("Precio"),
                                         QStringLiteral("Total")});
        // Each row follows the header order, and nothing computes the totals: 100 at 120.00 is
        // typed as 12,000.00. The accented literals here are UTF-8, hence fromUtf8.
        const char* rows[][5] = {{"A100", "Tornillo 1/4", "100.0000", "120.00", "12,000.00"},
                                 {"A200", "Tuerca 1/4", "100.0000", "80.00", "8,000.00"},
                                 {"B310", "Arandela plana", "200.0000", "15.00", "3,000.00"},
                                 {"C020", "Llave fija 10mm", "2.0000", "9,500.00", "19,000.00"}};
        // The bounds must match both the array and the 4 by 5 table; the table takes ownership of
        // the items.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->selectRow(1);
        auto* buttons = new QHBoxLayout;
        for (const char* b : {"F2:Grabar", "F3:Borrar línea", "F9:Artículos", "Esc:Cancelar"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(b)));
        buttons->addStretch(1);
        // Created on this window, the layout becomes its own, and adding the parts gives the
        // editors, grid and buttons their parent.
        auto* l = new QVBoxLayout(this);
        l->addLayout(form);
        l->addWidget(grid, 1);
        l->addLayout(buttons);
        setAskBeforeCancel(true);
    }
    // Child of the window, kept so that main can open its calendar.
    kit::DateBox* fecha = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Compras Velmora"));
    // The folder must already exist, because saving an image does not create it.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    kit::skin().apply();
    kit::skin().setColorSetting(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("8040"));

    // Declared after app, so it is destroyed before it, as widgets must be.
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Velmora - Compras 2016"));
    for (const char* m : {"Archivo", "Artículos", "Proveedores", "Documentos", "Informes", "Mantenimiento"})
        main.menuBar()->addMenu(QString::fromUtf8(m));
    // Made without a parent; the central widget's layout adopts it below, and the main window then
    // owns that widget.
    auto* ws = new kit::Workspace;
    ws->fillWindowMenu(main.menuBar()->addMenu(QStringLiteral("Ventana")));
    auto* central = new QWidget;
    auto* bar = new kit::StatusBar;
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(ws, 1);
    v->addWidget(bar);
    main.setCentralWidget(central);
    main.resize(1100, 720);
    main.show();
    auto* ejemplo = new Tfejemplo;
    ws->open(ejemplo);
    bar->showWarning(QStringLiteral("El artículo C020 no tiene existencia en la bodega 01"), 60000);

    kit::AlertWindow alert;
    // Only the data part is escaped, so <urgente> shows as typed while the tags around it still
    // format the text.
    alert.add(QStringLiteral("15<br><b>") + kit::escapeRich(QStringLiteral("Revisar la orden 0000-000045 <urgente>")) +
                  QStringLiteral("<br>De : ANA MARÍA RUIZ</b><br>Fecha : 2016/11/17-10:42:05<br>Haga clic para marcar como leído"),
              QColor(255, 128, 255), 15);
    alert.add(QStringLiteral("16<br><b>Listo</b>"), QColor(128, 255, 255), 16);

    // Each step waits 300 ms for the event loop to lay out and paint what the one before opened.
    // The captures by reference hold because main stays inside exec() until the last step quits.
    QTimer::singleShot(300, [&] {
        main.grab().save(out + QStringLiteral("/shot_mdi.png"));
        // The date box's calendar, open over the window.
        ejemplo->fecha->setFocus();
        kit::openCalendar(ejemplo->fecha);
        QTimer::singleShot(300, [&] {
            // The calendar is a popup with its own top-level window, which main.grab() would leave
            // out, so the whole screen is taken.
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/shot_calendar.png"));
            // Closed before the alert comes up, since an open popup keeps taking the mouse and
            // keyboard.
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            alert.popup();
            QTimer::singleShot(300, [&] {
                alert.grab().save(out + QStringLiteral("/shot_alert.png"));
                app.quit();
            });
        });
    });
    return app.exec();
}
