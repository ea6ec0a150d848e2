/*
 * Builds the main window of the purchasing module and runs its session from start-up to exit. The
 * constructor lays out the panels and the menu; the session itself starts later, when the first
 * showing or activation leads to FormActivate, which checks the launch parameters and has arranque
 * connect the databases and load user, company and settings. Menu entries and buttons then open
 * child windows by class name inside one MDI area, mostly after asking the shared data module fdm
 * for the user's right. Timers, scanner events and the alert window run alongside. Both an
 * ordinary close and a termination signal end in FormClose, which does its work once.
 */
#include "shell/principal.h"

#include "platform/kit/alertwindow.h"
#include "platform/pos/devices.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/skin.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"
#include "platform/page/setupform.h"
#include "shell/acercade.h"
#include "shell/descifre_clave.h"
#include "shell/fdm.h"
#include "shell/menumant.h"
#include "shell/registro_ventanas.h"
#include "shell/senales.h"
#include "shell/tasacambio.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

// Points to the first Tfprincipal built: a later instance does not replace it, and the destructor
// clears it only when it still refers to the window being destroyed.
Tfprincipal* fprincipal = nullptr;

namespace {
// Serves two purposes: the module name passed to valide_acceso with every access check here, and
// the first key of several settings read through configuracion.
const QString kCompras = QStringLiteral("COMPRAS");
const QString kGeneral = QStringLiteral("GENERAL");
// Prefix of the revision label. arranque sets the label again as this text plus revi_fecha from
// the company database, so until a connection succeeds the label shows the prefix alone.
const QString kRevision = QStringLiteral("Rev: 2016/11/17 BD: ");
} // namespace

// The panels must come before the menu and the timers: construya_menu uses workspace_, and Timer2
// is taken from StatusBar1, both created by construya_paneles. No database is used here;
// connections wait for FormActivate.
Tfprincipal::Tfprincipal(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fprincipal"));
    setWindowTitle(QStringLiteral("Velmora - Compras 2016"));
    if (!fprincipal)
        fprincipal = this;
    construya_paneles();
    construya_menu();

    // Borrowed from the status bar, not created here, so it exists only once construya_paneles has
    // run.
    Timer2 = StatusBar1->timer();
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Milliseconds, so messages are polled every ten seconds. The timer already runs before the
    // user is accepted; Timer3Timer ignores those early ticks by testing arranque_exitoso.
    Timer3->setInterval(10000);
    connect(Timer3, &QTimer::timeout, this, &Tfprincipal::Timer3Timer);
    Timer3->start();

    Alerta = new kit::AlertWindow(this);
    Alerta->setObjectName(QStringLiteral("Alerta"));
    // Having a parent would otherwise make a plain widget appear inside the main window; the flag
    // gives the alert a top-level window of its own while the parent still owns it.
    Alerta->setWindowFlag(Qt::Window);
    Alerta->hide();
    // The poll waits while the alert window is open and starts again when it closes.
    connect(Alerta, &kit::AlertWindow::closed, Timer3, qOverload<>(&QTimer::start));

    // Registers the MDI area with the window registry, for calls to ventanas::abra that pass no
    // area themselves. The destructor withdraws it again.
    ventanas::fije_area(workspace_);
    FormCreate();
}

// The area is withdrawn only if it is still this window's own, so destroying one main window does
// not take away an area that another has registered since.
Tfprincipal::~Tfprincipal() {
    if (ventanas::area() == workspace_)
        ventanas::fije_area(nullptr);
    if (fprincipal == this)
        fprincipal = nullptr;
}

void Tfprincipal::FormCreate() {
    version_programa = QStringLiteral("Velmora 2010");
    if (fdm)
        fdm->modulo = kCompras;
    // Arms the one-time start: changeEvent and showEvent queue FormActivate while this is true,
    // and FormActivate clears it.
    primera_activacion = true;
}

// ------------------------------------------------------------------ panels and menu

QPushButton* Tfprincipal::boton(QWidget* padre, const QString& nombre, const QString& texto,
                                std::function<void()> f) {
    // The padre widget owns the button, so callers need not delete it. The object name matters
    // beyond styling, since two menu entries find their button by it.
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // A click leaves the keyboard focus where it was, so the field being edited in a child window
    // does not lose it to the button.
    b->setFocusPolicy(Qt::NoFocus);
    // The inner lambda drops the checked flag that the clicked signal carries, which lets f take
    // no arguments. With this as context, the connection also ends when the main window is
    // destroyed.
    connect(b, &QPushButton::clicked, this, [f = std::move(f)] { f(); });
    return b;
}

// Stacks three bands: company and user data on top, button bar and MDI area in the middle, message
// bar and revision label below. Only the middle band has a stretch factor, so extra height goes to
// the child windows. The member pointers set here are used by the constructor, construya_menu and
// arranque.
void Tfprincipal::construya_paneles() {
    auto* central = new QWidget(this);
    central->setMinimumSize(640, 400);   // the panels squeeze rather than widen the window
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    // Top panel: company, user, branch, the NIIF mark, the consultation buttons and the
    // maker's logo and page.
    auto* superior = new QFrame(central);
    superior->setObjectName(QStringLiteral("Panelsuperior"));
    superior->setFrameShape(QFrame::StyledPanel);
    auto* exterior = new QHBoxLayout(superior);
    exterior->setContentsMargins(8, 4, 8, 4);
    auto* filas = new QVBoxLayout;
    filas->setSpacing(4);
    auto* fila = new QHBoxLayout;
    auto* botones_consulta = new QHBoxLayout;
    // Creates a display-only field: arranque fills it, while the user can neither type in it nor
    // reach it with Tab. ancho is a minimum width, and the layout may widen the field.
    auto campo = [&](const QString& nombre, int ancho) {
        auto* e = new QLineEdit(superior);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(ancho);
        return e;
    };
    auto* lc = new QLabel(QStringLiteral("Compañia:"), superior);
    Edcompania = campo(QStringLiteral("Edcompania"), 180);
    auto* lu = new QLabel(QStringLiteral("Usuario:"), superior);
    Edusuario = campo(QStringLiteral("Edusuario"), 120);
    Lbagencia = new QLabel(QStringLiteral("Agencia"), superior);
    Lbagencia->setObjectName(QStringLiteral("Lbagencia"));
    Edagencia = campo(QStringLiteral("Edagencia"), 100);
    // The branch starts hidden, because until arranque has read the user's row it is unknown
    // whether there is one. arranque shows both widgets when the branch number is not 0.
    Lbagencia->setVisible(false);
    Edagencia->setVisible(false);
    auto* niif = new QLabel(QStringLiteral("N I I F"), superior);
    niif->setObjectName(QStringLiteral("Lbniif"));
    QFont fn = niif->font();
    fn.setBold(true);
    niif->setFont(fn);
    fila->addWidget(lc);
    // Stretch 2 against 1 favours the company name when width is shared out with the user and
    // branch fields.
    fila->addWidget(Edcompania, 2);
    fila->addSpacing(8);
    fila->addWidget(lu);
    fila->addWidget(Edusuario, 1);
    fila->addWidget(Lbagencia);
    fila->addWidget(Edagencia, 1);
    fila->addSpacing(12);
    fila->addWidget(niif);
    fila->addStretch(1);
    botones_consulta->addWidget(boton(superior, QStringLiteral("BtComprasarticulo"), QStringLiteral("Compras x artículo"),
                          [this] { abra_con_acceso(111, QStringLiteral("Tfcmpxarticulo"), kRechazo1); }));
    botones_consulta->addWidget(boton(superior, QStringLiteral("BtComprasproveedor"), QStringLiteral("Compras x proveedor"),
                          [this] { abra_con_acceso(110, QStringLiteral("Tfcmpxproveedor"), kRechazo1); }));
    // This button and the next one ask for the same option, 112, so a single right opens or
    // refuses both suggestion windows.
    botones_consulta->addWidget(boton(superior, QStringLiteral("BtSugeridocompras"), QStringLiteral("Sugerido compras"),
                          [this] { abra_con_acceso(112, QStringLiteral("Tfsugcompras"), kRechazo1); }));
    botones_consulta->addWidget(boton(superior, QStringLiteral("BtSugeridoproveedor"), QStringLiteral("Sugerido proveedor"),
                          [this] { abra_con_acceso(112, QStringLiteral("Tfsugproveedor"), kRechazo1); }));
    botones_consulta->addStretch(1);
    filas->addLayout(fila);
    filas->addLayout(botones_consulta);
    exterior->addLayout(filas, 1);
    exterior->addSpacing(12);
    auto* logo = new QLabel(QStringLiteral("<a href=\"%1\" style=\"text-decoration:none\">"
                                           "<span style=\"font-size:15pt; font-weight:bold; color:#2e5f8a\">"
                                           "Velmora</span></a>")
                                .arg(kPaginaFabricante),
                            superior);
    logo->setObjectName(QStringLiteral("Imglogo"));
    // Links react to the mouse only and take no keyboard focus. Since the label is not told to
    // open external links, a click just emits linkActivated, and Abrir_pagina_fabricante does the
    // opening.
    logo->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(kPaginaFabricante, QUrl(kPaginaFabricante).host()),
                           superior);
    web->setObjectName(QStringLiteral("Lbweb"));
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(web, &QLabel::linkActivated, this, [this] { Abrir_pagina_fabricante(); });
    auto* marca = new QVBoxLayout;
    marca->setSpacing(0);
    marca->addWidget(logo, 0, Qt::AlignRight);
    marca->addWidget(web, 0, Qt::AlignRight);
    exterior->addLayout(marca);
    connect(logo, &QLabel::linkActivated, this, [this] { Abrir_pagina_fabricante(); });
    vertical->addWidget(superior);

    // Middle: the left button bar and the MDI area.
    auto* medio = new QHBoxLayout;
    medio->setContentsMargins(0, 0, 0, 0);
    medio->setSpacing(0);
    auto* barra = new QFrame(central);
    barra->setObjectName(QStringLiteral("Panelbotones"));
    barra->setFrameShape(QFrame::StyledPanel);
    auto* columna = new QVBoxLayout(barra);
    columna->setContentsMargins(4, 6, 4, 6);
    columna->setSpacing(4);
    // The row order is the order on the bar, and the ampersand in a text marks its Alt key.
    // BtArticulos and BtProveedores are also object names that construya_menu looks up with
    // findChild: renaming one here without changing the menu would leave that entry calling
    // click() on a null pointer.
    const struct {
        const char* nombre;
        const char* texto;
        std::function<void()> f;
    } botones[] = {
        {"BtArticulos", "Artic&ulos",
         [this] {
             if (fdm && fdm->valide_acceso(kCompras, 1)) {
                 // The mode is set before the window is created, so that it already holds when the
                 // window's own code first runs. The supplier button below follows the same order.
                 fdm->modo_consulta = true;
                 ventanas::abra(QStringLiteral("TFBuscarti"));
             } else {
                 kit::dialogs::information(kRechazo1);
             }
         }},
        {"BtProveedores", "Prov&eedores",
         [this] {
             if (fdm && fdm->valide_acceso(kCompras, 11)) {
                 fdm->modo_consulta = true;
                 ventanas::abra(QStringLiteral("Tfbuscprove"));
             } else {
                 kit::dialogs::information(kRechazo1);
             }
         }},
        {"BtFacturas", "&Facturas",
         [this] { abra_documento(20, QStringLiteral("Tffactcomp"), 21, QStringLiteral("Tfbuscfactura")); }},
        {"BtRemisiones", "Remi&siones",
         [this] { abra_documento(30, QStringLiteral("Tfremiprov"), 31, QStringLiteral("Tfbuscremision")); }},
        {"BtDevoluciones", "Devo&luciones",
         [this] { abra_documento(40, QStringLiteral("Tfdevolcomp"), 41, QStringLiteral("Tfbuscdevolucion")); }},
        {"BtCotizaciones", "&Cotizaciones",
         [this] { abra_documento(50, QStringLiteral("Tfcoticomp"), 51, QStringLiteral("Tfbusccotizaci")); }},
        {"BtOrdenes", "&Ordenes compra",
         [this] { abra_documento(60, QStringLiteral("Tfordencomp"), 61, QStringLiteral("Tfbuscpedido")); }},
        {"BtMantenimiento", "Man&tenimiento", [this] { Mantenimiento(); }},
        {"BtInformes", "I&nformes", [] { ventanas::abra(QStringLiteral("Tfmnuinformes")); }},
    };
    for (const auto& b : botones) {
        // Names are plain ASCII, but the texts may hold accented letters and are therefore decoded
        // as UTF-8.
        QPushButton* pb = boton(barra, QString::fromLatin1(b.nombre), QString::fromUtf8(b.texto), b.f);
        pb->setMinimumHeight(34);
        pb->setMinimumWidth(120);
        columna->addWidget(pb);
    }
    columna->addStretch(1);
    medio->addWidget(barra);
    // Must exist before construya_menu runs, which hands the Ventana menu to it. Stretch 1 gives
    // it the width that the button bar leaves free.
    workspace_ = new kit::Workspace(central);
    workspace_->setObjectName(QStringLiteral("Workspace"));
    medio->addWidget(workspace_, 1);
    vertical->addLayout(medio, 1);

    // Bottom panel: the message bar and the revision label.
    auto* inferior = new QFrame(central);
    inferior->setObjectName(QStringLiteral("Panelinferior"));
    auto* pie = new QHBoxLayout(inferior);
    pie->setContentsMargins(0, 0, 6, 0);
    StatusBar1 = new kit::StatusBar(inferior);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    pie->addWidget(StatusBar1, 1);
    Lbrevision = new QLabel(kRevision, inferior);
    Lbrevision->setObjectName(QStringLiteral("Lbrevision"));
    pie->addWidget(Lbrevision);
    vertical->addWidget(inferior);
    // From here the main window owns central and, through it, the panels built above.
    setCentralWidget(central);
}

// Adds an entry to menu, which owns the action. An empty tecla means no shortcut. As in boton, the
// inner lambda drops the checked flag of the signal, so f takes no arguments.
QAction* Tfprincipal::accion(QMenu* menu, const QString& nombre, const QString& texto, std::function<void()> f,
                             const QKeySequence& tecla) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        // The shortcut works while any window of the application is active, including a separate
        // top-level one; the default context would limit it to the window that holds the menu.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    return a;
}

// Builds the menus, partly from local tables whose rows become entries. Rights are not consulted
// here, because no session exists yet: the entries are always present and the check happens when
// one is chosen.
void Tfprincipal::construya_menu() {
    QMenuBar* mb = menuBar();
    // Returns the handler for an entry guarded by one option. The handler keeps clase as a bare
    // pointer and outlives this method, so callers must pass string literals; the literals in the
    // tables below remain valid even though the table arrays themselves do not.
    auto acceso = [this](int opcion, const char* clase, const QString& rechazo) {
        return [this, opcion, clase, rechazo] { abra_con_acceso(opcion, QString::fromLatin1(clase), rechazo); };
    };
    // Like acceso, but with a second option and class to fall back on through abra_documento. The
    // same rule holds: both class names must be string literals.
    auto documento = [this](int opcion, const char* clase, int busqueda, const char* clase_busqueda) {
        return [=, this] {
            abra_documento(opcion, QString::fromLatin1(clase), busqueda, QString::fromLatin1(clase_busqueda));
        };
    };

    QMenu* archivo = mb->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("Archivo1"));
    accion(archivo, QStringLiteral("Configurarimpresora1"), QStringLiteral("Configurar impresora"),
           [this] { Configurar_impresora(); });
    archivo->addSeparator();
    // Goes through closeEvent like the window's own close button, so a child window with unsaved
    // work can still prevent the exit.
    accion(archivo, QStringLiteral("Salir1"), QStringLiteral("Salir"), [this] { close(); },
           QKeySequence(Qt::CTRL | Qt::Key_S));

    QMenu* articulos = mb->addMenu(QStringLiteral("A&rtículos"));
    articulos->setObjectName(QStringLiteral("Articulos1"));
    accion(articulos, QStringLiteral("NuevoArticulo1"), QStringLiteral("Nuevo Artículo"),
           acceso(0, "TFNuevoarti", kRechazo1), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Clicks the panel button instead of repeating its code, so the access check, the consultation
    // mode and the refusal message stay in one place. The button must keep the name BtArticulos
    // and stay enabled, since click() does nothing on a disabled button.
    accion(articulos, QStringLiteral("Busquedaarticulos1"), QStringLiteral("Busqueda artículos"),
           [this] { findChild<QPushButton*>(QStringLiteral("BtArticulos"))->click(); },
           QKeySequence(Qt::CTRL | Qt::Key_F2));
    accion(articulos, QStringLiteral("Vermovimientoarticulo1"), QStringLiteral("Ver movimiento"),
           acceso(111, "Tfcmpxarticulo", kRechazo1), QKeySequence(Qt::SHIFT | Qt::Key_F9));

    QMenu* proveedores = mb->addMenu(QStringLiteral("&Proveedores"));
    proveedores->setObjectName(QStringLiteral("Proveedores1"));
    accion(proveedores, QStringLiteral("NuevoProveedor1"), QStringLiteral("Nuevo Proveedor"),
           acceso(10, "Tfnvoproveedor", kRechazo1), QKeySequence(Qt::CTRL | Qt::Key_R));
    accion(proveedores, QStringLiteral("Busquedaproveedor1"), QStringLiteral("Busqueda proveedor"),
           [this] { findChild<QPushButton*>(QStringLiteral("BtProveedores"))->click(); },
           QKeySequence(Qt::CTRL | Qt::Key_F));
    accion(proveedores, QStringLiteral("Vermovimientoproveedor1"), QStringLiteral("Ver movimiento"),
           acceso(110, "Tfcmpxproveedor", kRechazo1), QKeySequence(Qt::SHIFT | Qt::Key_F10));

    QMenu* documentos = mb->addMenu(QStringLiteral("&Documentos"));
    documentos->setObjectName(QStringLiteral("Documentos1"));
    // Each row becomes a submenu with a create entry and a search entry. The Facturas row, for
    // example, creates with option 20 and class Tffactcomp, searches with option 21 and class
    // Tfbuscfactura, and puts Shift+F1 on the search.
    const struct {
        const char* menu;
        const char* nombre;
        const char* crear;
        const char* nombre_crear;
        int opcion;
        const char* clase;
        const char* buscar;
        const char* nombre_buscar;
        int opcion_buscar;
        const char* clase_buscar;
        Qt::Key tecla;
    } docs[] = {
        {"Facturas", "Facturas1", "Realizar factura compra", "Realizarfactura1", 20, "Tffactcomp",
         "Busqueda facturas", "Busquedafacturas1", 21, "Tfbuscfactura", Qt::Key_F1},
        {"Remisiones", "Remisiones1", "Registrar una remisión", "Registrarremision1", 30, "Tfremiprov",
         "Busqueda remisiones", "Busquedaremisiones1", 31, "Tfbuscremision", Qt::Key_F2},
        {"Devoluciones", "Devoluciones1", "Registrar una devolución", "Registrardevolucion1", 40, "Tfdevolcomp",
         "Busqueda devoluciones", "Busquedadevoluciones1", 41, "Tfbuscdevolucion", Qt::Key_F3},
        {"Cotizaciones", "Cotizaciones1", "Realizar una cotización", "Realizarcotizacion1", 50, "Tfcoticomp",
         "Buscar cotizaciones", "Buscarcotizaciones1", 51, "Tfbusccotizaci", Qt::Key_F4},
        {"Ordenes compra", "Ordenescompra1", "Realizar orden compra", "Realizarorden1", 60, "Tfordencomp",
         "Buscar ordenes", "Buscarordenes1", 61, "Tfbuscpedido", Qt::Key_F5},
    };
    for (const auto& d : docs) {
        QMenu* sub = documentos->addMenu(QString::fromUtf8(d.menu));
        sub->setObjectName(QString::fromLatin1(d.nombre));
        // The create entry may end up opening the search window when the user lacks the first
        // right; the search entry below has no such fallback and is refused directly.
        accion(sub, QString::fromLatin1(d.nombre_crear), QString::fromUtf8(d.crear),
               documento(d.opcion, d.clase, d.opcion_buscar, d.clase_buscar));
        accion(sub, QString::fromLatin1(d.nombre_buscar), QString::fromUtf8(d.buscar),
               acceso(d.opcion_buscar, d.clase_buscar, kRechazo1), QKeySequence(Qt::SHIFT | d.tecla));
    }
    documentos->addSeparator();
    accion(documentos, QStringLiteral("Tasacambio1"), QStringLiteral("Tasa de cambio"), [this] { TasaCambio(); });
    construya_menu_documentos(documentos);

    QMenu* informes = mb->addMenu(QStringLiteral("&Informes"));
    informes->setObjectName(QStringLiteral("Informes1"));
    // Rows of one submenu must stand together, because the loop compares each title only with that
    // of the row before. As ordered, options 80 to 83, 90 to 94 and 100 to 103 give three
    // submenus; a row placed out of its group would open a second submenu with the same title.
    const struct {
        const char* submenu;
        const char* texto;
        int opcion;
        const char* clase;
    } reportes[] = {
        {"Informes por artículo", "Catalogo artículos", 80, "Tfrngarticulos"},
        {"Informes por artículo", "Artículos por proveedor", 81, "Tfrngprovarticulo"},
        {"Informes por artículo", "Compras por artículo", 82, "Tfrngcmprasxarti"},
        {"Informes por artículo", "Faltentes por artículo", 83, "Tfrngfaltaarti"},
        {"Informes por proveedore", "Directorio", 90, "Tfcataterceros"},
        {"Informes por proveedore", "Compras por proveedor", 91, "Tfrngcmpxprov"},
        {"Informes por proveedore", "Artículos por proveedor", 92, "Tfrngartiprov"},
        {"Informes por proveedore", "Artículos comprados", 93, "Tfrngarticompra"},
        {"Informes por proveedore", "Faltantes por proveedor", 94, "Tfrngfaltaprov"},
        {"Documentos", "Cronológico", 100, "Tfrngcronologico"},
        {"Documentos", "Consecutivos", 101, "Tfrngconsecutivo"},
        {"Documentos", "Faltantes compras", 102, "Tfrngfaltantes"},
        {"Documentos", "Impuestos compras", 103, "Tfimpoventas"},
    };
    QMenu* actual = nullptr;
    QString titulo;
    for (const auto& r : reportes) {
        if (!actual || titulo != QString::fromUtf8(r.submenu)) {
            titulo = QString::fromUtf8(r.submenu);
            actual = informes->addMenu(titulo);
        }
        // The object name comes from the option number, as in Informe80, so a repeated option in
        // the table would produce two actions with one name.
        accion(actual, QStringLiteral("Informe%1").arg(r.opcion), QString::fromUtf8(r.texto),
               acceso(r.opcion, r.clase, kRechazo2));
    }

    QMenu* mant = mb->addMenu(QStringLiteral("&Mantenimiento"));
    mant->setObjectName(QStringLiteral("Mantenimiento1"));
    // The last column picks the refusal text: true gives kRechazo1, false gives kRechazo2. Only
    // the user procedures entry uses the first.
    const struct {
        const char* nombre;
        const char* texto;
        int opcion;
        const char* clase;
        bool rechazo1;
    } mantenimiento[] = {
        {"Gruposinventario1", "Grupos inventario", 70, "TFGrupinve", false},
        {"Marcas1", "Marcas", 71, "TFMarcas", false},
        {"Bodegas1", "Bodegas", 72, "TFBodega", false},
        {"Gruposacreedor1", "Grupos acreedor", 73, "Tfgruprov", false},
        {"Numeracion1", "Numeración", 74, "TFConsecut", false},
        {"Interfazcontable1", "Interfaz contable", 75, "Tfinterfaces", false},
        {"Formatosimpresion1", "Formatos impresión", 76, "Tfformatos", false},
        {"Cambiarvencimiento1", "Cambiar vencimiento", 74, "Tfcambiavence", false},
        {"ProcedimientosUsuario1", "Procedimientos Usuario", 78, "Tfprocusr", true},
    };
    for (const auto& m : mantenimiento)
        accion(mant, QString::fromLatin1(m.nombre), QString::fromUtf8(m.texto),
               acceso(m.opcion, m.clase, m.rechazo1 ? kRechazo1 : kRechazo2));

    Ventana1 = mb->addMenu(QStringLiteral("&Ventana"));
    Ventana1->setObjectName(QStringLiteral("Ventana1"));
    accion(Ventana1, QStringLiteral("Mensaje1"), QStringLiteral("Mensaje"),
           [] { ventanas::abra(QStringLiteral("Tfmensaje")); }, QKeySequence(Qt::CTRL | Qt::Key_M));
    Ventana1->addSeparator();
    // The workspace receives the menu after the fixed entry and the separator are in place, so
    // what it adds at this point follows them.
    workspace_->fillWindowMenu(Ventana1);

    QMenu* ayuda = mb->addMenu(QStringLiteral("A&yuda"));
    ayuda->setObjectName(QStringLiteral("Ayuda1"));
    accion(ayuda, QStringLiteral("Contenido1"), QStringLiteral("Contenido"), [] {});
    accion(ayuda, QStringLiteral("Buscar1"), QStringLiteral("Buscar"), [] {});
    ayuda->addSeparator();
    accion(ayuda, QStringLiteral("Acercade1"), QStringLiteral("Acerca de"), [this] { Acerca_de(); });

    // Ctrl+F1 (no menu entry) reloads the settings.
    auto* recargar = new QAction(this);
    recargar->setObjectName(QStringLiteral("Recargarconfiguracion"));
    recargar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    recargar->setShortcutContext(Qt::ApplicationShortcut);
    connect(recargar, &QAction::triggered, this, [this] { Recargar_configuracion(); });
    // An action that sits in no menu has to be added to a widget, or its shortcut is never active.
    addAction(recargar);
}

// ------------------------------------------------------------------ entries

bool Tfprincipal::abra_con_acceso(int opcion, const QString& clase, const QString& rechazo) {
    // Common gate for windows that need a right. A missing data module counts as a refusal, so
    // nothing opens before fdm exists. The result tells whether access was granted; it does not
    // report whether the window really opened, as what abra returns is not looked at.
    if (!fdm || !fdm->valide_acceso(kCompras, opcion)) {
        kit::dialogs::information(rechazo, this);
        return false;
    }
    ventanas::abra(clase, workspace_);
    return true;
}

// Tries to open the document itself and, without that right, its search. A user with option 21 but
// not 20 who presses Facturas gets Tfbuscfactura; one with neither sees kRechazo1 once, from
// abra_con_acceso, because the first check fails silently.
void Tfprincipal::abra_documento(int opcion, const QString& clase, int opcion_busqueda,
                                 const QString& clase_busqueda) {
    if (fdm && fdm->valide_acceso(kCompras, opcion))
        ventanas::abra(clase, workspace_);
    else
        abra_con_acceso(opcion_busqueda, clase_busqueda, kRechazo1);
}

void Tfprincipal::TasaCambio() {
    // The window opens only when falta_tasa() returns true. The start-up uses a different test,
    // pedir_tasa_al_iniciar(), so the two can decide differently on the same day.
    if (Tftasacambiodia::falta_tasa())
        ventanas::abra(QStringLiteral("Tftasacambiodia"), workspace_);
}

void Tfprincipal::Recargar_configuracion() {
    if (fdm)
        fdm->cargue_configuracion();
}

void Tfprincipal::Configurar_impresora() { page::configurePrinter(this); }

void Tfprincipal::Acerca_de() {
    (new Tfacercade)->muestre();
}

void Tfprincipal::Mantenimiento() {
    workspace_->open(new TFMenumant);
}

void Tfprincipal::Abrir_pagina_fabricante() {
    QDesktopServices::openUrl(QUrl(kPaginaFabricante));
}

// ------------------------------------------------------------------ directory and location

QString Tfprincipal::Diraplicacion() {
    // Looks first in the environment variable, then in the stored settings, the 2016 entry before
    // the 2015 one. Returns an empty string after showing an error when none gives a directory, so
    // callers must test for that before building a path.
    QString dir = qEnvironmentVariable("VELMORA_DIRECTORIO");
    if (dir.isEmpty()) {
        const QString valor = QStringLiteral("Directorio");
        for (const char* aplicacion : {"VelmoraERP2016", "VelmoraERP2015"}) {
            QSettings s(QStringLiteral("Dalvo"), QString::fromLatin1(aplicacion));
            // Presence decides, not content: a 2016 entry that exists but is empty ends the search
            // without trying 2015, and the error below follows.
            if (s.contains(valor)) {
                dir = s.value(valor).toString();
                break;
            }
        }
        if (dir.isEmpty()) {
            kit::dialogs::error(
                QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Dalvo\\VelmoraERP2016\\Directorio"));
            return {};
        }
    }
    // Removes trailing separators, since callers append "/" and a name: "/opt/app//" becomes
    // "/opt/app". The size test leaves a lone "/" as it is instead of turning the root into an
    // empty string, which would mean no directory.
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

// Takes off a single line ending, whether CR LF, LF or CR. "abc\r\n" gives "abc", while "abc\n\n"
// keeps one line feed, and spaces are left alone. The bytes are then decoded with the local 8-bit
// encoding.
QString Tfprincipal::quite_fin_linea(const QByteArray& contenido) {
    QByteArray t = contenido;
    if (t.endsWith("\r\n"))
        t.chop(2);
    else if (t.endsWith('\n') || t.endsWith('\r'))
        t.chop(1);
    return QString::fromLocal8Bit(t);
}

// For callers that need only the location: without a reason pointer, a failure shows as an empty
// or blank result, plus the dialog when the file could not be opened.
QString Tfprincipal::ubicaciondb() {
    return lea_ubicacion(nullptr);
}

// Gives the place of the databases: the launch parameter if there was one, otherwise the content
// of conexion.cfg. The content is not stored in ubicacion_bd, so without the parameter each call
// reads the file again. motivo may be null and is written only on failure.
QString Tfprincipal::lea_ubicacion(QString* motivo) {
    if (!ubicacion_bd.isEmpty())
        return ubicacion_bd;
    // Without an application directory there is no file to read: "/conexion.cfg" at the
    // root of the disc is nobody's.
    const QString dir = Diraplicacion();
    // With an empty dir this would name a file at the root; the test of dir comes first in the
    // condition below, so that path is never opened.
    const QString archivo = dir + QStringLiteral("/conexion.cfg");
    const QFileInfo info(archivo);
    QFile f(archivo);
    if (dir.isEmpty() || info.isDir() || !f.open(QIODevice::ReadOnly)) {
        kit::dialogs::error(QStringLiteral("No se encontró el archivo de conexión con la base de datos."));
        if (motivo)
            *motivo = dir.isEmpty()
                          ? QStringLiteral("No se conoce la ubicación de las bases de datos: falta la carpeta de la "
                                           "aplicación, donde está el archivo conexion.cfg.")
                      : info.isDir()
                          ? QStringLiteral("No se conoce la ubicación de las bases de datos: %1 es una carpeta, no "
                                           "el archivo de conexión.").arg(archivo)
                          : QStringLiteral("No se conoce la ubicación de las bases de datos: falta el archivo %1.")
                                .arg(archivo);
        return {};
    }
    const QString ubicacion = quite_fin_linea(f.readAll());
    // A file holding only blanks is returned as read, with a reason but no dialog. Callers
    // therefore have to trim before testing for emptiness, as arranque does.
    if (ubicacion.trimmed().isEmpty() && motivo)
        *motivo = QStringLiteral("No se conoce la ubicación de las bases de datos: el archivo %1 está vacío.")
                      .arg(archivo);
    return ubicacion;
}

// Accepts one or more letters or digits and nothing else. "01" and "Ñ2" pass; "..", "a/b", "a b"
// and the empty string fail. ruta_compania depends on this, because it inserts the code into a
// path unchanged.
bool Tfprincipal::codigo_compania_valido(const QString& codigo) {
    if (codigo.isEmpty())
        return false;
    for (QChar c : codigo)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

// Joins the parts without checking them: "/srv/bd" and "01" give "/srv/bd/datos/01/velmora.fdb".
// The caller must already have validated the company code.
QString Tfprincipal::ruta_compania(const QString& ubicacion, const QString& compania_) {
    return ubicacion + QStringLiteral("/datos/") + compania_ + QStringLiteral("/velmora.fdb");
}

QString Tfprincipal::ruta_general(const QString& ubicacion) {
    return ubicacion + QStringLiteral("/datos/general.fdb");
}

// The stock setting may hold a company code or a full path. A colon, as in a drive letter or a
// host prefix, or a leading slash marks a path, which is returned untouched; "02" with "/srv/bd"
// becomes "/srv/bd/datos/02/velmora.fdb". An empty setting gives an empty path.
QString Tfprincipal::ruta_existencias(const QString& ubicacion, const QString& valor) {
    if (valor.isEmpty())
        return {};
    if (valor.contains(u':') || valor.startsWith(u'/'))
        return valor;
    return ruta_compania(ubicacion, valor);
}

// ------------------------------------------------------------------ start-up

QString Tfprincipal::parametro(int i) const {
    // A position past the end reads as an empty string, which makes the trailing parameter 5
    // optional. i must not be negative, as only the upper bound is tested.
    return i < parametros.size() ? QString::fromLocal8Bit(parametros.at(i)) : QString();
}

// The start is queued, not called, so that it runs from the event loop after this event has been
// fully handled; FormActivate opens dialogs, which would otherwise run inside the event handler.
void Tfprincipal::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && primera_activacion)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Showings that come from the window system, such as a restore after minimising, do not ask for
// activation. Both this method and changeEvent may queue FormActivate for the same showing; the
// second call finds primera_activacion cleared and returns.
void Tfprincipal::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The keys of the menu and of the child windows reach the program only while one of
    // its windows is active: without a window manager none becomes active by itself.
    if (!e->spontaneous())
        activateWindow();
    // Without a window manager the window may never be activated: the first showing
    // starts the session as well.
    if (primera_activacion)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// close() takes the ordinary path through closeEvent and FormClose. If the refusal came before the
// company database was connected, FormClose finds it detached and writes no audit row.
void Tfprincipal::rechace_entrada() {
    kit::dialogs::error(kRechazoEntrada, this);
    close();
}

// Runs the session start once: parameters, company code, arranque, then the work that needs an
// accepted user. At least five parameters are required, positions 0 to 4, with ENTRADA at 1, the
// user at 2, the company at 3 and the password at 4; the location at 5 may be missing.
void Tfprincipal::FormActivate() {
    if (!primera_activacion)
        return;
    // Cleared before any dialog can appear: a dialog runs its own event loop, and the activation
    // changes it causes would otherwise start the session a second time.
    primera_activacion = false;   // once, whatever happens below
    // 1. The launcher's keyword and the password: nothing is touched without them.
    if (parametros.size() < 5 || parametros.at(4).isEmpty() || parametros.at(1) != "ENTRADA") {
        rechace_entrada();
        return;
    }
    // 2. The session from the parameters. User codes are stored in upper case.
    separador = QStringLiteral("/");
    usuario = parametro(2).toUpper();
    compania = parametro(3);
    // Works on the raw bytes of the parameter, not on the text from parametro(). The Latin-1
    // conversion maps each resulting byte to the character of the same code, independent of the
    // local encoding.
    clave = QString::fromLatin1(descifre_clave(parametros.at(4)));
    // Empty when the parameter is absent, and lea_ubicacion then turns to conexion.cfg.
    ubicacion_bd = parametro(5);
    // The company code becomes a folder name: nothing is opened for one that could name
    // another folder.
    if (!codigo_compania_valido(compania)) {
        kit::dialogs::error(QStringLiteral("El código de compañía «%1» no es válido: solo puede tener letras y números.")
                                .arg(compania),
                            this);
        rechace_entrada();
        return;
    }

    try {
        // Two kinds of failure come back: false when the user or the location was refused and the
        // reason has been shown, an exception when a connection or query failed. The first adds
        // the refusal message, the second shows its own.
        arranque_exitoso = arranque();
    } catch (const std::exception& e) {
        // A connection or query that failed (the company open in another program, a
        // database out of reach): its message is all the user sees, over no empty main
        // window, and the program ends.
        arranque_exitoso = false;
        hide();
        fdm->ENoManejada(this, e);
        close();
        return;
    }
    if (!arranque_exitoso) {
        // A refused user: no message poll and no devices, the program is closing.
        rechace_entrada();
        return;
    }
    // cargue_periodo, contabilice_debidas, cree_sugerido and sondeo_mensajes are replaceable
    // calls: one that is not set is skipped, and the session works without that step.
    if (cargue_periodo)
        cargue_periodo();
    // Documents stored by a session that ended before their posting, or whose posting
    // failed in a book: posted now and listed, those still failing with their errors.
    if (contabilice_debidas) {
        try {
            contabilice_debidas();
        } catch (const std::exception& e) {
            fdm->ENoManejada(this, e);
        }
    }
    // Polls at once, without waiting for the first tick of a working session. It has to follow the
    // assignment of arranque_exitoso, or Timer3Timer would return without doing anything.
    Timer3Timer();
    configure_dispositivos();
    abra_consultas_inicio();
    if (cree_sugerido)
        cree_sugerido();
    qInfo("Sesión iniciada: usuario %s, compañía %s.", qPrintable(usuario), qPrintable(compania));
}

// Connects and loads everything the session depends on; the order of the steps matters, since
// later ones read what earlier ones loaded. It needs fdm to exist. Conversion errors in steps 12
// and 14 and database errors in step 13 are reported here and the start goes on, while a failed
// main connection throws to FormActivate.
bool Tfprincipal::arranque() {
    // The database client takes SIGINT and SIGTERM at its first attachment: taken back
    // however the start-up ends.
    struct Senales {
        // As a destructor it runs on every way out: the successful return, the early refusals and
        // an exception from a connection.
        ~Senales() { senales::reafirme(); }
    } senales_de_vuelta;
    QString motivo;
    const QString ubicacion = lea_ubicacion(&motivo);
    if (ubicacion.trimmed().isEmpty()) {
        kit::dialogs::error(motivo, this);
        return false;
    }
    // 3. Company database and 4. the settings.
    fdm->Velmora.reconnect({ruta_compania(ubicacion, compania), usuario, clave, {}});
    // Comes before steps 12 to 15, which ask fdm for single settings.
    fdm->cargue_configuracion();
    // 5. Entry audit row.
    fdm->grabe_auditoria(true);
    // 6. Revision of the database.
    const fb::Value revision = fdm->Velmora.scalar(QStringLiteral("select revi_fecha from revision"));
    Lbrevision->setText(kRevision + revision.toString());
    // 7. General database.
    fdm->ConGeneral.reconnect({ruta_general(ubicacion), usuario, clave, {}});
    // 8. Administrator flag and 9. the user's name.
    administrador = fdm->ConGeneral
                        .scalar(QStringLiteral("select usua_admin from usuario where usua_cod = ?"), {usuario})
                        .toString() == QLatin1String("S");
    // An empty name means an unknown user, but it is judged only in step 15. Until then the steps
    // go on, and the entry audit row has already been written.
    fdm->nombre_usuario = fdm->valide_usuario(usuario);
    // 10. Vendor, and the branch of step 15 (one row of the company's USUARIO).
    std::optional<int> sucursal;
    {
        fb::Statement st(fdm->Velmora, QStringLiteral("select vend_cod, sucu_id from usuario where user_cod = ?"));
        st.bind(0, fb::Value(usuario));
        st.execute();
        if (st.next()) {
            vendedor = st.value(0).toString();
            sucursal = int(st.value(1).toInt());
            st.close();
        } else {
            vendedor.clear();
        }
    }
    // Covers both a user row without a vendor and a missing row: each leaves the code empty, and
    // "0" takes its place.
    if (vendedor.isEmpty())
        vendedor = QStringLiteral("0");
    // 11. Company data.
    cargue_compania();
    // 12. Search duration.
    try {
        // The setting is multiplied by 1000, so 5 is kept as 5000. If the text is no number, the
        // exception comes before the assignment and the previous duration stays.
        fdm->duracion_busquedas =
            fdm->configuracion_entero(kGeneral, kGeneral, QStringLiteral("DURACION DE LAS BUSQUEDAS")) * 1000;
    } catch (const ErrorConversion& e) {
        fdm->ENoManejada(this, e);
    }
    // 13. Stock company.
    const QString existencias = fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                                                   QStringLiteral("CODIGO COMPAÑIA CONSULTA EXISTENCIAS"));
    // The second connection is optional: without a configured code, or without a Compania2 object,
    // the step is skipped silently.
    if (!existencias.isEmpty() && Compania2) {
        // Out of reach, it is told and the session goes on; stock queries of that company
        // then find it not connected.
        const QString ruta = ruta_existencias(ubicacion, existencias);
        try {
            Compania2->reconnect({ruta, usuario, clave, {}});
        } catch (const fb::Error& e) {
            kit::dialogs::error(QStringLiteral("No se pudo conectar con la compañía de existencias %1 (%2): %3 Las "
                                               "consultas de existencias de esa compañía no estarán disponibles.")
                                    .arg(existencias, ruta, e.userMessage()),
                                this);
        }
    }
    // 14. Skin colour.
    fdm->color_ventana = fdm->configuracion(kCompras, kGeneral, QStringLiteral("COLOR VENTANA PRINCIPAL"));
    try {
        const int color = fdm->configuracion_entero(kCompras, kGeneral, QStringLiteral("COLOR VENTANA PRINCIPAL"));
        // One number carries both values: the last two digits are the saturation and the rest is
        // the hue, so 21045 means hue 210 and saturation 45. If the conversion fails, the skin
        // keeps the colours it had.
        kit::skin().setHueSaturation(color / 100, color % 100);
    } catch (const ErrorConversion& e) {
        fdm->ENoManejada(this, e);
    }
    fdm->usuario = usuario;
    // 15. The user in this company.
    if (fdm->nombre_usuario.isEmpty()) {
        kit::dialogs::error(QStringLiteral("Usuario no registrado."), this);
        return false;
    }
    if (!sucursal) {
        kit::dialogs::error(QStringLiteral("Usuario no registrado en la compañía."), this);
        return false;
    }
    fdm->sucursal = *sucursal;
    Edusuario->setText(fdm->nombre_usuario);
    // Shows the beginning of a name too long for the field; otherwise the cursor stays at the end
    // and the start scrolls out of view.
    Edusuario->setCursorPosition(0);
    Edcompania->setText(fdm->configuracion(kGeneral, kGeneral, QStringLiteral("NOMBRE COMPAÑIA")));
    Edcompania->setCursorPosition(0);
    fdm->CAgencia->close();
    fdm->CAgencia->open();
    const bool con_agencia = fdm->sucursal != 0;
    if (con_agencia) {
        QString nombre;
        if (fdm->CAgencia->locate(QStringLiteral("SUCU_ID"), fb::Value(fdm->sucursal)))
            nombre = fdm->CAgencia->field(QStringLiteral("SUCU_NOMBRE")).asString();
        // Branch 3 named Norte reads "3-Norte". If CAgencia has no such branch, the name stays
        // empty and the field shows "3-"; the session still goes on.
        Edagencia->setText(QString::number(fdm->sucursal) + QStringLiteral("-") + nombre);
    }
    Lbagencia->setVisible(con_agencia);
    Edagencia->setVisible(con_agencia);
    return true;
}

// Fills the company fields and leaves the dataset open. A company without a row is only warned
// about: the method returns normally, and arranque does not treat it as a refusal.
void Tfprincipal::cargue_compania() {
    // Only the company's own row: a code the general database does not hold leaves the
    // dataset empty, so no print takes another company's name, tax id or logo.
    ds::ClientDataset* c = fdm->CCompania;
    c->close();
    c->setCommandText(QStringLiteral("SELECT * FROM COMPANIA WHERE COMP_COD = :COMP_COD"));
    c->setParam(QStringLiteral("COMP_COD"), fb::Value(compania));
    c->open();
    // Also moves the dataset to the row found, which the field reads below rely on. When it fails,
    // the members are cleared so that no values from an earlier load remain.
    if (!c->locate(QStringLiteral("COMP_COD"), fb::Value(compania))) {
        nombre_compania.clear();
        direccion_compania.clear();
        telefonos_compania.clear();
        nit_compania.clear();
        encabezado_compania.clear();
        logo_compania = QPixmap();
        fdm->mostrar_advertencia(QStringLiteral("La compañía ") + compania
                                 + QStringLiteral(" no está registrada en la base de datos general."));
        return;
    }
    nombre_compania = c->field(QStringLiteral("COM_NOMBRE")).asString();
    direccion_compania = c->field(QStringLiteral("COMP_DIR")).asString();
    telefonos_compania = c->field(QStringLiteral("COMP_TELS")).asString();
    nit_compania = c->field(QStringLiteral("COMP_NIT")).asString();
    encabezado_compania = c->field(QStringLiteral("COMP_ENCABEZADO")).asString();
    // Reset first, so a company without a logo ends with a null pixmap and not with one loaded
    // before. Image data that cannot be decoded is no error either: the result of loadFromData is
    // ignored.
    logo_compania = QPixmap();
    const QByteArray logo = c->field(QStringLiteral("COMP_LOGO")).asBytes();
    if (!logo.isEmpty())
        logo_compania.loadFromData(logo);
}

// Opens up to three windows according to the settings. The first decision is wrapped on its own,
// so a conversion error there does not stop the other two.
void Tfprincipal::abra_consultas_inicio() {
    // A default currency that is no number is reported; the other start-up windows and the
    // suggestion buffer still follow.
    try {
        if (Tftasacambiodia::pedir_tasa_al_iniciar())
            ventanas::abra(QStringLiteral("Tftasacambiodia"), workspace_);
    } catch (const ErrorConversion& e) {
        fdm->ENoManejada(this, e);
    }
    // Only the exact text "SI" opens the window; an unset or differently written value counts as
    // no. Option 111 is still checked, so with the setting on, a user without that right sees the
    // refusal message at start-up.
    if (fdm->configuracion(kCompras, kGeneral,
                           QStringLiteral("MOSTRAR LA CONSULTA DE COMPRAS X ARTICULO AL ENTRAR AL MODULO"))
        == QLatin1String("SI"))
        abra_con_acceso(111, QStringLiteral("Tfcmpxarticulo"), kRechazo1);
    if (fdm->configuracion(kCompras, kGeneral,
                           QStringLiteral("MOSTRAR LA CONSULTA DE ARTICULOS BAJO MINIMO AL ENTRAR AL MODULO"))
        == QLatin1String("SI"))
        ventanas::abra(QStringLiteral("Tfartbajomin"), workspace_);
}

// ------------------------------------------------------------------ devices

void Tfprincipal::configure_dispositivos() {
    // Scanner and scale follow the same sequence: open by profile name, claim, enable. An empty
    // profile means that no device is wanted and nothing is said; a failure is told and the
    // session goes on without the device.
    perfil_scanner = fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("POS"),
        QStringLiteral("NOMBRE DEL PERFIL DEL DRIVER OPOS PARA EL SCANNER DE CODIGO DE BARRAS SERIAL O USB"));
    if (!perfil_scanner.isEmpty()) {
        pos::Scanner* s = pos::createScanner(perfil_scanner, this);
        if (s->open(perfil_scanner) != pos::Result::Success) {
            kit::dialogs::information(
                QStringLiteral("Error abriendo el scanner. Revise las conexiones y el nombre del perfil OPOS. "
                               "Actualmente usando el perfil:")
                    + perfil_scanner + QStringLiteral(". Continuando sin lector de código de barras."),
                this);
            delete s;
        } else {
            s->setDecodeData(true);
            s->setDataEventEnabled(true);
            // Claiming asks for exclusive use of the device and waits up to 1000 milliseconds for
            // another program to give it up.
            if (s->claimDevice(1000) != pos::Result::Success) {
                kit::dialogs::information(QStringLiteral("Error accediendo al scanner. Puede haber otra aplicación "
                                                         "activa usándolo. Continuando sin lector de código de barras."),
                                          this);
                // open() has already succeeded on this branch, so it is undone before the object
                // is deleted. The branch above, where open() failed, has nothing to close.
                s->close();
                delete s;
            } else {
                s->setDeviceEnabled(true);
                // Stored only after open and claim have both succeeded, so a pointer that is not
                // null has gone through the whole sequence. The failed branches delete the object
                // and leave the member alone.
                OPOSScanner1 = s;
                connect(s, &pos::Scanner::dataEvent, this, [this] { OPOSScanner1DataEvent(); });
            }
        }
    }

    perfil_balanza = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                                        QStringLiteral("NOMBRE DEL PERFIL DEL DRIVER OPOS PARA LA BALANZA SERIAL/USB"));
    if (!perfil_balanza.isEmpty()) {
        pos::Scale* b = pos::createScale(perfil_balanza, this);
        if (b->open(perfil_balanza) != pos::Result::Success) {
            kit::dialogs::information(
                QStringLiteral("Error abriendo la balanza. Revise las conexiones y el nombre del perfil OPOS de la "
                               "balanza. Actualmente usando el perfil:")
                    + perfil_balanza + QStringLiteral(". Continuando sin balanza."),
                this);
            delete b;
        } else if (b->claimDevice(1000) != pos::Result::Success) {
            kit::dialogs::information(QStringLiteral("Error accediendo a la balanza. Puede haber otra aplicación "
                                                     "activa usándola. Continuando sin balanza."),
                                      this);
            b->close();
            delete b;
        } else {
            b->setDeviceEnabled(true);
            // No event is connected for the scale, unlike the scanner: the pointer is only kept,
            // and FormClose releases the device through it.
            OPOSScale1 = b;
        }
    }
}

// Delivers a scanned code. It is stored in fdm->articulo_elegido first; then the active child
// window gets it, either as text in its search field or by running its activation again.
void Tfprincipal::OPOSScanner1DataEvent() {
    if (!OPOSScanner1)
        return;
    const QString codigo = OPOSScanner1->scanData();
    if (fdm)
        fdm->articulo_elegido = codigo;
    OPOSScanner1->clearInput();
    // Under the OPOS rules, delivering a data event switches further events off, so without this
    // line only the first scan would arrive. The code is read and the input cleared before that.
    OPOSScanner1->setDataEventEnabled(true);
    kit::Window* activa = workspace_->activeChild();
    if (!activa)
        return;   // the code waits in articulo_elegido for the next window that reads it
    // The comparison uses the exact class name, so a class derived from TFBuscarti would not
    // match. A TFBuscarti without a TxBuscar field falls through to runActivation like the other
    // windows.
    if (qstrcmp(activa->metaObject()->className(), "TFBuscarti") == 0) {
        if (auto* buscar = activa->findChild<QLineEdit*>(QStringLiteral("TxBuscar"))) {
            buscar->setText(codigo);
            return;
        }
    }
    // Repeats the window's activation code, which gives it the chance to pick up articulo_elegido
    // as if it had just become active.
    activa->runActivation();
}

// ------------------------------------------------------------------ timers

void Tfprincipal::Timer2Timer() {
    StatusBar1->expire();
}

// Called by the timer and once directly by FormActivate. The two early returns leave the timer
// running, so the next tick simply tests again.
void Tfprincipal::Timer3Timer() {
    if (!arranque_exitoso)
        return;   // no session yet, or a refused one: nobody's messages to show
    if (Alerta && Alerta->isVisible())
        return;   // the alert window is open: the same messages must not be added twice
    if (sondeo_mensajes)
        sondeo_mensajes(*this);
}

// ------------------------------------------------------------------ closing

void Tfprincipal::termine_por_senal(int senal) {
    // senal_ has two roles: a value other than 0 means that the ending is under way, and the same
    // number later forms the exit code. Repeated signals thus do not start a second ending.
    if (senal_)
        return;   // already ending
    senal_ = senal;
    // A FormActivate that is still queued now returns at once, so no session starts while the
    // program is ending.
    primera_activacion = false;
    qInfo("Señal %d recibida: la sesión termina.", senal);
    termine_sesion();
}

// Ends the session without asking anything. It may run several times: each pass dismisses what is
// still open, then schedules itself again until the nested event loops have returned or the limit
// is reached.
void Tfprincipal::termine_sesion() {
    // Boxes, modal windows and menus first: each returns as dismissed. The session ends
    // once control is back in the main loop (a bounded wait: then it ends anyway).
    bool esperar = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        // A modal kit::Window is ended through done(), other modal dialogs through reject(), so
        // the code waiting on them receives a cancelled result. Menus and other popups are simply
        // closed.
        if (auto* v = qobject_cast<kit::Window*>(w); v && v->isShownModally()) {
            v->done(kit::Cancelled);
            esperar = true;
        } else if (auto* d = qobject_cast<QDialog*>(w); d && d->isModal()) {
            d->reject();
            esperar = true;
        } else if (w->windowType() == Qt::Popup) {
            w->close();
            esperar = true;
        }
    }
    // A loop level above 1 means that some modal call is still running on top of the main loop and
    // must return first. The counter grows only on passes that need to wait, so 100 waits of 10
    // milliseconds bound the delay to about one second of timer time.
    if ((esperar || QThread::currentThread()->loopLevel() > 1) && esperas_senal_++ < 100) {
        QTimer::singleShot(10, this, [this] { termine_sesion(); });
        return;
    }
    // Child windows close as a close does; nothing is asked and nothing is saved.
    for (kit::Window* w : workspace_->children())
        w->done(kit::Cancelled);
    // Has to come before the databases are detached, because it writes the exit audit row through
    // the company connection. It is called directly, as this ending does not go through
    // closeEvent.
    FormClose();
    if (Alerta)
        Alerta->close();
    if (fdm) {
        // The first three are members of fdm and so have an address, but Compania2 may be null,
        // hence the test inside the loop.
        for (fb::Database* db : {&fdm->Velmora, &fdm->ConGeneral, &fdm->ConReplica, Compania2})
            if (db)
                db->detach();
    }
    hide();
    // Follows the shell convention for a program ended by a signal: SIGINT, number 2, gives 130
    // and SIGTERM, number 15, gives 143.
    QCoreApplication::exit(128 + senal_);
}

void Tfprincipal::closeEvent(QCloseEvent* e) {
    // Asks each child window to close. Those that agree are gone even if another refuses, in which
    // case the main window stays open with what is left.
    workspace_->closeAllSubWindows();
    if (!workspace_->subWindowList().isEmpty()) {
        e->ignore();   // a child window kept itself open (unsaved work)
        return;
    }
    // Reached only when no child window remains: FormClose stops the poll and releases the
    // devices, so it must not run for a close that is still refused.
    FormClose();
    if (Alerta)
        Alerta->close();
    e->accept();
}

// Shared by closeEvent and termine_sesion. It stops the poll, writes the exit audit row and frees
// the devices.
void Tfprincipal::FormClose() {
    if (cerrado_)
        return;
    // Set before the work starts, so a second call returns even if it arrives while an error
    // message below is still on screen.
    cerrado_ = true;
    Timer3->stop();
    // A failed audit row is reported and does not prevent the devices below from being released.
    // Without an attached company database, as after an early refusal, no row is attempted.
    try {
        if (fdm && fdm->Velmora.isAttached())
            fdm->grabe_auditoria(false);
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
    // Undoes configure_dispositivos in reverse: disable, give up the claim, close. A device that
    // is not enabled is left alone, and the scale below follows the same rule.
    if (OPOSScanner1 && OPOSScanner1->deviceEnabled()) {
        OPOSScanner1->setDeviceEnabled(false);
        OPOSScanner1->releaseDevice();
        OPOSScanner1->close();
    }
    if (OPOSScale1 && OPOSScale1->deviceEnabled()) {
        OPOSScale1->setDeviceEnabled(false);
        OPOSScale1->releaseDevice();
        OPOSScale1->close();
    }
}
