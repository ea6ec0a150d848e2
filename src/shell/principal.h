#pragma once
// Main window of the program: holds the session (who is working in which company) and
// the message bar that the main data module drives. The menu, the buttons, the timers of
// the instant messages and the start-up from the launcher's parameters are built on top
// of this class (see the marked section below).

#include <QMainWindow>
#include <QPixmap>
#include <QString>

class QTimer;

namespace kit {
class StatusBar;
class Workspace;
} // namespace kit

class Tfprincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfprincipal(QWidget* parent = nullptr);
    ~Tfprincipal() override;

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
    QString perfil_scanner;
    QString perfil_balanza;

    // Application directory, without a trailing separator; read anew on every call:
    // the environment variable VELMORA_DIRECTORIO, else the setting "Directorio" of
    // organisation "Dalvo", application "VelmoraERP2016". Empty when neither is set.
    static QString Diraplicacion();

    // ---- message bar
    kit::StatusBar* StatusBar1 = nullptr;   // idle / waiting / warning / reminder
    QTimer* Timer2 = nullptr;               // the bar's timer: ends a warning or a reminder
    void Timer2Timer();

    kit::Workspace* workspace() const { return workspace_; }

    // ---- menu, buttons, timers and start-up (built by the main window's own code)
    // ...

private:
    kit::Workspace* workspace_ = nullptr;
};

// The program's main window; nullptr while none exists.
extern Tfprincipal* fprincipal;
