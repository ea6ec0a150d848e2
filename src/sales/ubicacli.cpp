/*
 * Lets the user see and change one customer's coordinates, by typing them or by clicking a map
 * page. The two text boxes hold the working position: the stored or default values fill them, the
 * page's clicks write into them through the bridge object, and both the browser address and the
 * saved values are read back from them. The embedded page and its channel exist only in builds
 * with VELMORA_MAPA_WEB; otherwise the map is seen in the external browser.
 */
#include "sales/ubicacli.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>

#include <unistd.h>

#ifdef VELMORA_MAPA_WEB
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

VELMORA_REGISTRE_VENTANA(Tfubicacli)

namespace ubicacion {

std::optional<Posicion> lea(const QString& latitud, const QString& longitud) {
    const std::optional<Decimal> lat = Decimal::parse(latitud), lng = Decimal::parse(longitud);
    if (!lat || !lng) return std::nullopt;
    const Decimal lim_lat(90), lim_lng(180);   // degrees
    // The limits themselves are accepted: a latitude of 90 passes and 90.0001 does not. One bad
    // value rejects the pair.
    if (*lat > lim_lat || *lat < -lim_lat || *lng > lim_lng || *lng < -lim_lng) return std::nullopt;
    return Posicion{*lat, *lng};
}

QUrl direccion(const QString& pagina, const Posicion& p, const QString& teselas) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath());
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("lat"), p.latitud.toString());
    q.addQueryItem(QStringLiteral("lng"), p.longitud.toString());
    // Encoded beforehand so that reserved characters in the tiles address stay inside this one
    // query value.
    if (!teselas.isEmpty()) q.addQueryItem(QStringLiteral("tiles"), QString::fromLatin1(QUrl::toPercentEncoding(teselas)));
    url.setQuery(q);
    return url;
}

void prepare_navegador() {
#ifdef VELMORA_MAPA_WEB
    // The effective user decides, and a variable that is set but empty still counts as a choice.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

} // namespace ubicacion

Tfubicacli::Tfubicacli(QWidget* parent) : TMarco(parent, "Fubicacli", L("Ubicación del cliente")) {
    // Read, not taken: the modify-customer window keeps handing it.
    nit = fdmter->nit_consulta;
    auto* campos = new QFormLayout;
    ELatitud = new QLineEdit(this);
    ELatitud->setObjectName("ELatitud");
    ELongitud = new QLineEdit(this);
    ELongitud->setObjectName("ELongitud");
    campos->addRow("Latitud:", ELatitud);
    campos->addRow("Longitud:", ELongitud);
    LSinPagina = new QLabel(this);
    LSinPagina->setObjectName("LSinPagina");
    LSinPagina->setWordWrap(true);
    LSinPagina->hide();
    cuerpo()->addWidget(LSinPagina);
    puente = new PuenteUbicacion(this);
    // setText does not raise textEdited, so a click on the map is not sent back to the page as a
    // marker move. Four fixed decimals match what grabe() stores: 4.59812 becomes 4.5981.
    puente->al_elegir = [this](double lat, double lng) {
        ELatitud->setText(QString::number(lat, 'f', 4));
        ELongitud->setText(QString::number(lng, 'f', 4));
    };
#ifdef VELMORA_MAPA_WEB
    WMapa = new QWebEngineView(this);
    WMapa->setObjectName("WMapa");
    // The local page draws its tiles from the configured address.
    WMapa->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    auto* canal = new QWebChannel(WMapa->page());
    canal->registerObject(QStringLiteral("ubicacion"), puente);
    WMapa->page()->setWebChannel(canal);
    cuerpo()->addWidget(WMapa, 1);
    // A readable position typed in the boxes moves the marker.
    auto mueva = [this] {
        // Only parsed numbers get into the script text. The test of window.mueva keeps an edit
        // made before the page has loaded from raising a script error.
        if (const auto p = ubicacion::lea(ELatitud->text(), ELongitud->text()))
            WMapa->page()->runJavaScript(QStringLiteral("if (window.mueva) mueva(%1, %2);")
                                             .arg(p->latitud.toString(), p->longitud.toString()));
    };
    connect(ELatitud, &QLineEdit::textEdited, this, mueva);
    connect(ELongitud, &QLineEdit::textEdited, this, mueva);
#else
    cuerpo()->addStretch(1);
#endif
    cuerpo()->addLayout(campos);
    BNavegador = boton("Abrir en el navegador", "BNavegador", [this] { QDesktopServices::openUrl(direccion()); });
    separe();
    BGrabar = boton("F2:Grabar", "BGrabar", [this] { grabe(); }, Qt::Key_F2);
    BCancelar = boton("Esc:Cancelar", "BCancelar", [this] { closeWindow(); });
    abra({440, 480}, {}, [this] {
        fb::Statement st(fdm->Velmora, L("select clie_lati, clie_lngt from clientes where terc_nit = ?"));
        st.bind(0, nit);
        st.execute();
        ubicacion::Posicion p = ubicacion::kPredeterminada;
        if (st.next() && !st.value(0).isNull() && !st.value(1).isNull()) {
            const std::optional<Decimal> lat = Decimal::parse(st.value(0).toString()),
                                         lng = Decimal::parse(st.value(1).toString());
            // Replaced as a pair: a customer with one column null or unreadable keeps both default
            // values, not a mix of the two.
            if (lat && lng) p = {*lat, *lng};
        }
        ELatitud->setText(p.latitud.toString(4));
        ELongitud->setText(p.longitud.toString(4));
        // A page that is not there is told in the window, not left to the browser's page.
        const QString falta = pagina_faltante();
        if (!falta.isEmpty()) {
            LSinPagina->setText(L("No se encontró la página del mapa ") + falta +
                                L(". Cópiela en el directorio de la aplicación."));
            LSinPagina->show();
        }
#ifdef VELMORA_MAPA_WEB
        // Comes after the boxes are filled, because direccion() builds the address from their
        // text.
        if (falta.isEmpty()) WMapa->load(direccion());
        else WMapa->setHtml(QStringLiteral("<p>%1</p>").arg(LSinPagina->text().toHtmlEscaped()));
#endif
    });
}

QString Tfubicacli::pagina() {
    return QFileInfo(Tfprincipal::Diraplicacion() + L("/ubicacli.html")).absoluteFilePath();
}

QString Tfubicacli::pagina_faltante() {
    const QString p = pagina();
    return QFileInfo(p).isFile() ? QString() : QDir::toNativeSeparators(p);
}

QUrl Tfubicacli::direccion() const {
    // A pair that does not read, such as one with latitude 95, falls back to the default as a
    // whole.
    const ubicacion::Posicion p =
        ubicacion::lea(ELatitud->text(), ELongitud->text()).value_or(ubicacion::kPredeterminada);
    return ubicacion::direccion(pagina(), p,
                                fdm->configuracion(L("FACTURACION"), L("CLIENTES"), L("URL TESELAS MAPA")));
}

void Tfubicacli::grabe() {
    acciones([this] {
        const QString lat = ELatitud->text().trimmed(), lng = ELongitud->text().trimmed();
        // Tested before the values are read, so that clearing one box leaves the stored position
        // alone and brings no warning.
        if (lat.isEmpty() || lng.isEmpty()) {
            closeWindow();
            return;
        }
        const std::optional<ubicacion::Posicion> p = ubicacion::lea(lat, lng);
        if (!p) {
            kit::dialogs::warning(L("La ubicación no es válida."), this);
            return;
        }
        // Parameters follow the order of the SQL, longitude first. A half is rounded away from
        // zero: -74.07605 is stored as -74.0761.
        fdm->Velmora.exec(L("update clientes set clie_lngt = ?, clie_lati = ? where terc_nit = ?"),
                          {p->longitud.round(4, Decimal::Rounding::HalfAwayFromZero),
                           p->latitud.round(4, Decimal::Rounding::HalfAwayFromZero), nit});
        closeWindow();
    });
}
