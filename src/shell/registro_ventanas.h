#pragma once
// Registry of the program's windows by class name. A window registers itself from its
// own .cpp file; menus and other windows open it by name, so no subsystem needs the
// header of another subsystem's window.
//
//   // tfbuscfactura.cpp
//   VELMORA_REGISTRE_VENTANA(Tfbuscfactura)                  // child window (kit::Window)
//   VELMORA_REGISTRE_VENTANA_MODAL(TFConsecut)               // shown modally
//   // or with a factory of its own:
//   static ventanas::Registro r("Tfejemplo", [] { return new Tfejemplo; });
//
//   ventanas::abra("Tfbuscfactura");         // child window in the main window's MDI area
//   int r = ventanas::abra_modal("TFConsecut"); // kit::Chosen / kit::Cancelled, -1 missing
//   QWidget* w = ventanas::cree("Tfbuscfactura");  // just created, not shown
//
// A name nobody registered is not an error: abra and abra_modal show the status-bar
// warning "La ventana <name> no está disponible." and return nullptr / -1.
//
// The windows of a static library are only linked in when something refers to their
// object file; the program links its subsystem libraries whole (see src/app), and a test
// that opens windows by name must link the library the same way
// (`$<LINK_LIBRARY:WHOLE_ARCHIVE,velmora_xxx>`) or create the window directly.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kit {
class Workspace;
}

namespace ventanas {

enum class Modo {
    Hija,    // opened as a child window of the MDI area (must be a kit::Window)
    Modal,   // shown modally over the main window (kit::Window::showModal or QDialog::exec)
};

using Fabrica = std::function<QWidget*()>;

// Registers (or replaces) the factory of a class name.
void registre(const QString& clase, Fabrica fabrica, Modo modo = Modo::Hija);
// Withdraws a name (tests).
void retire(const QString& clase);
bool registrada(const QString& clase);
Modo modo(const QString& clase);   // Hija for unknown names
QStringList clases();

// Creates the window without showing it; nullptr when the name is not registered.
QWidget* cree(const QString& clase);

// Message shown when a window is not available.
QString mensaje_no_disponible(const QString& clase);

// Opens the window as its registration says: a child window is opened in `area` (the
// main window's MDI area when null) and returned; a modal window is shown modally and
// nullptr is returned once it is closed. nullptr and the status-bar warning when the
// name is not registered.
QWidget* abra(const QString& clase, kit::Workspace* area = nullptr);
// Opens a window already created: a kit::Window as a child window of `area` (the main
// window's MDI area when null); anything else, or without an area, as a top-level window
// released when closed. Returns w.
QWidget* muestre(QWidget* w, kit::Workspace* area = nullptr);
// Shows the window modally over `dueno` (the main window when null) and gives its
// result; -1 and the status-bar warning when the name is not registered.
int abra_modal(const QString& clase, QWidget* dueno = nullptr);

// The MDI area abra uses when none is passed (the main window sets it).
void fije_area(kit::Workspace* area);
kit::Workspace* area();

// Static registrar for a window's .cpp file.
struct Registro {
    Registro(const char* clase, Fabrica fabrica, Modo modo = Modo::Hija) {
        registre(QString::fromLatin1(clase), std::move(fabrica), modo);
    }
};

} // namespace ventanas

#define VELMORA_REGISTRE_VENTANA(Clase) \
    static ::ventanas::Registro registro_ventana_##Clase(#Clase, [] { return static_cast<QWidget*>(new Clase); });
#define VELMORA_REGISTRE_VENTANA_MODAL(Clase)                                                   \
    static ::ventanas::Registro registro_ventana_##Clase(                                       \
        #Clase, [] { return static_cast<QWidget*>(new Clase); }, ::ventanas::Modo::Modal);
