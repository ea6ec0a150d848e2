#pragma once
// Tfubicacli, "Ubicación del cliente": the customer's map position (CLIENTES.CLIE_LATI,
// CLIE_LNGT) shown and edited in "Latitud:" and "Longitud:" ("." decimals, 4 places).
// A customer without both values opens at the default position. F2 stores both numbers
// (bound) and closes: an empty box stores nothing and closes; a value that is not a
// number within ±90 / ±180 is told and nothing is stored. "Abrir en el navegador" opens the
// local map page ubicacli.html of the application directory at the boxes' position. With Qt
// WebEngine the page shows above the boxes: a click on the map fills them, a position typed
// in them moves the marker; nothing waits for the page. Without the page in the application
// directory the window says so, naming the file it looked for.

#include "platform/core/decimal.h"
#include "shell/marcos.h"

#include <QUrl>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QWebEngineView;

namespace ubicacion {

struct Posicion {
    Decimal latitud, longitud;
};
inline const Posicion kPredeterminada{*Decimal::parse(QStringLiteral("4.598")), *Decimal::parse(QStringLiteral("-74.076"))};

// The position typed: "." decimals (more than four rounded), latitude within ±90,
// longitude within ±180; nullopt otherwise.
std::optional<Posicion> lea(const QString& latitud, const QString& longitud);
// The map page at a position: `pagina` (made absolute: the browser finds no page by a
// relative address) with lat, lng and, when set, the tiles address.
QUrl direccion(const QString& pagina, const Posicion& p, const QString& teselas);

// Before the application object exists: the embedded browser refuses to run its sandbox in
// a process of the superuser and ends the whole program when asked to, so there (and only
// there) the sandbox is switched off. A choice the environment already made is kept.
void prepare_navegador();

} // namespace ubicacion

// What the map page calls over the web channel (object "ubicacion").
class PuenteUbicacion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(double, double)> al_elegir;
public slots:
    void posicion(double latitud, double longitud) {
        if (al_elegir) al_elegir(latitud, longitud);
    }
};

class Tfubicacli : public TMarco {
    Q_OBJECT
public:
    explicit Tfubicacli(QWidget* parent = nullptr);

    QString nit;
    QLineEdit* ELatitud;
    QLineEdit* ELongitud;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BNavegador;
    QLabel* LSinPagina;                // shown when the map page is missing
    QWebEngineView* WMapa = nullptr;   // the map page (when the program has Qt WebEngine)
    PuenteUbicacion* puente;

    void grabe();                 // F2
    QUrl direccion() const;       // the page at the boxes' position (the default when they do not read)
    // The map page in the application directory, as an absolute path.
    static QString pagina();
    // The map page's path when it is not in the application directory; "" when it is.
    static QString pagina_faltante();
};
