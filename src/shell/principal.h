#pragma once
// Main window of the program: the MDI frame holding every work window, the main menu and
// the button bars (each entry guarded by an access right of module "COMPRAS"), the
// session (who is working in which company), the message bar, the instant-message poll
// timer, the point-of-sale devices, and the start-up from the launcher's parameters on
// its first activation.

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace fb {
class Database;
}
namespace kit {
class AlertWindow;
class StatusBar;
class Workspace;
} // namespace kit
namespace pos {
class Scale;
class Scanner;
} // namespace pos

class Tfprincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfprincipal(QWidget* parent = nullptr);
    ~Tfprincipal() override;

    // ---- launcher parameters, as bytes: 1 "ENTRADA", 2 user, 3 company, 4 scrambled
    // password, 5 database location (optional). Index 0 is the program itself. The
    // password must reach here untouched (argv bytes, never decoded text). The program
    // block copies them from argv before the application object takes its own options out.
    QList<QByteArray> parametros;
    QString parametro(int i) const;   // text of parameter i (local 8-bit), "" when missing

    // ---- session (filled at start-up, read everywhere)
    QString usuario;        // user code (launcher parameter 2)
    QString compania;       // company code (launcher parameter 3)
    QString clave;          // plain password: only for opening connections, never shown
    QString ubicacion_bd;   // database location (launcher parameter 5)
    QString separador = QStringLiteral("/");
    bool administrador = false;
    QString vendedor = QStringLiteral("0");

    // ---- company, from the general database's COMPANIA row
    QString nombre_compania;
    QString direccion_compania;
    QString telefonos_compania;
    QString nit_compania;
    QString encabezado_compania;
    QPixmap logo_compania;

    QString version_programa = QStringLiteral("Velmora 2010");
    bool primera_activacion = true;
    bool arranque_exitoso = false;   // the start-up ended with a registered user
    QString perfil_scanner;
    QString perfil_balanza;

    // Application directory, without a trailing separator; read anew on every call:
    // the environment variable VELMORA_DIRECTORIO, else the value "Directorio" of
    // organisation "Dalvo", application "VelmoraERP2016" (or "VelmoraERP2015" when the
    // former holds nothing). Empty, after a message, when none is found.
    static QString Diraplicacion();
    // Database location: ubicacion_bd when given, else the content of "conexion.cfg" in
    // the application directory without its trailing line end; empty, after a message,
    // when that file cannot be read.
    QString ubicaciondb();
    // Text of "conexion.cfg": only a trailing CR LF, LF or CR is dropped.
    static QString quite_fin_linea(const QByteArray& contenido);
    // A company code names a folder under "datos": letters and digits only.
    static bool codigo_compania_valido(const QString& codigo);
    // Database paths, joined with "/".
    static QString ruta_compania(const QString& ubicacion, const QString& compania_);
    static QString ruta_general(const QString& ubicacion);
    // The stock company: a value with ":" or an absolute path ("/...") is a full path;
    // otherwise a company code under the location's "datos" folder. "" for an empty value.
    static QString ruta_existencias(const QString& ubicacion, const QString& valor);

    // ---- links to other subsystems' data modules, set by the program block (the shell
    // includes no other subsystem)
    inline static fb::Database* Compania2 = nullptr;           // TfdmArt.Compania2
    inline static std::function<void()> cree_sugerido;         // Tfdmcmp.Csugerido, created empty
    inline static std::function<void()> cargue_periodo;        // Tfdmcnt: the user's working period
    inline static bool* legalizar_rutero = nullptr;             // Tfdmfact.legalizar_rutero
    inline static std::function<void()> contabilice_debidas;   // Tfdmcmp: the postings owed, posted and listed
    // The instant-message poll; run by Timer3 and once at the end of the start-up, only in
    // a session whose start-up succeeded. Set by the messages code; nothing happens while
    // it is unset.
    inline static std::function<void(Tfprincipal&)> sondeo_mensajes;

    // ---- start-up and closing
    void FormCreate();
    void FormActivate();      // the start-up; does its work only while primera_activacion
    void FormClose();         // exit audit row, devices released (once)
    // SIGTERM, SIGINT or SIGHUP (senales.h): the session ends in order and asks nothing.
    // Open boxes and modal windows are dismissed, child windows close as a close does
    // (what was not saved is discarded), the exit audit row is written, the connections are
    // detached and the event loop ends with 128 + the signal's number.
    void termine_por_senal(int senal);

    // ---- message bar
    kit::StatusBar* StatusBar1 = nullptr;   // idle / waiting / warning / reminder
    QTimer* Timer2 = nullptr;               // the bar's timer: ends a warning or a reminder
    void Timer2Timer();
    QTimer* Timer3 = nullptr;               // instant-message poll, 10 s
    void Timer3Timer();
    kit::AlertWindow* Alerta = nullptr;     // unread instant messages; Timer3 waits while open

    kit::Workspace* workspace() const { return workspace_; }

    // ---- devices (null when not configured or not available)
    pos::Scanner* OPOSScanner1 = nullptr;
    pos::Scale* OPOSScale1 = nullptr;
    void configure_dispositivos();
    void OPOSScanner1DataEvent();

    // ---- access-checked opening
    // Opens the window `clase` when the user holds right `opcion` of "COMPRAS"; else shows
    // `rechazo` (information box). False when refused.
    bool abra_con_acceso(int opcion, const QString& clase, const QString& rechazo);
    // A document window: the capture window with right `opcion`, else its search with
    // right `opcion_busqueda` and its refusal.
    void abra_documento(int opcion, const QString& clase, int opcion_busqueda, const QString& clase_busqueda);
    void TasaCambio();              // Documentos / Tasa de cambio
    void Recargar_configuracion();  // Ctrl+F1
    void Configurar_impresora();
    void Acerca_de();
    void Mantenimiento();
    void Abrir_pagina_fabricante();
    // Documentos: an inventory document by its number (Tfabrirdoc) and the route sheets
    // (a new one, the search, the search in settlement mode); each window checks its own
    // rights.
    void Nuevo_rutero();
    void Busqueda_ruteros(bool legalizar);

    static inline const QString kRechazo1 =
        QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
    static inline const QString kRechazo2 =
        QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");
    static inline const QString kRechazoEntrada = QStringLiteral(
        "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");
    // Address opened by the maker's logo and web label.
    static inline const QString kPaginaFabricante = QStringLiteral("https://www.velmora.example/");

    // ---- visible parts (objectNames as the fields)
    QLineEdit* Edcompania = nullptr;
    QLineEdit* Edusuario = nullptr;
    QLabel* Lbagencia = nullptr;
    QLineEdit* Edagencia = nullptr;
    QLabel* Lbrevision = nullptr;   // "Rev: 2016/11/17 BD: " + the database's revision date
    QMenu* Ventana1 = nullptr;      // window menu

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construya_menu();
    void construya_menu_documentos(QMenu* documentos);
    void construya_paneles();
    QAction* accion(QMenu* menu, const QString& nombre, const QString& texto, std::function<void()> f,
                    const QKeySequence& tecla = {});
    QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, std::function<void()> f);
    bool arranque();          // steps of the start-up up to the user check; false when refused
    // ubicaciondb; when it is empty, *motivo says why in a sentence that names the place
    // the location was looked for.
    QString lea_ubicacion(QString* motivo);
    void termine_sesion();
    void rechace_entrada();
    void cargue_compania();
    void abra_consultas_inicio();

    kit::Workspace* workspace_ = nullptr;
    bool cerrado_ = false;
    int senal_ = 0;           // the signal that is ending the session
    int esperas_senal_ = 0;   // passes spent waiting for modal loops to end
};

// The program's main window; nullptr while none exists.
extern Tfprincipal* fprincipal;
