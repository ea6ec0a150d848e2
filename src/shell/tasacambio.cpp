/*
 * Checks whether the default currency has a rate for a date, and provides the window that edits
 * one currency's rate for one day. The static checks query the database directly and need no
 * window. In the window, a change of date or currency reaches `cambio_seleccion`, which calls
 * `posicione` to drop pending changes and put `CTasa` on the matching row, existing or new. The
 * current row of `CTasa` therefore always has to agree with the two selectors, and
 * `cambio_seleccion` relies on this to detect a real change.
 */
#include "shell/tasacambio.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/monedas.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tftasacambiodia)

namespace {

const char* const kMonedaPredeterminada = "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR";

int moneda_predeterminada() {
    return fdm->configuracion_entero(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                     QString::fromLatin1(kMonedaPredeterminada));
}

} // namespace

// Counts the rows for the currency and date: 0 means the rate is missing, 1 or more that it is
// there.
bool Tftasacambiodia::falta_tasa(const QDate& fecha) {
    const int moneda = moneda_predeterminada();
    return fdm->Velmora
               .scalar(QStringLiteral("select count(*) from tasa_cambio_moneda where timo_cod = ? and taca_fecha = ?"),
                       {moneda, fecha})
               .toInt() == 0;
}

bool Tftasacambiodia::tasa_registrada(const QDate& fecha) {
    // Only a setting that cannot be converted is turned into false; other errors, such as a failed
    // query, still reach the caller.
    try {
        return !falta_tasa(fecha);
    } catch (const ErrorConversion&) {
        return false;
    }
}

bool Tftasacambiodia::pedir_tasa_al_iniciar() {
    // The setting is tested first: unless it is "SI", the rate is not queried and the default
    // currency is not read, so a bad currency code cannot throw here.
    return fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                              QStringLiteral("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR")) ==
               QLatin1String("SI") &&
           falta_tasa();
}

Tftasacambiodia::Tftasacambiodia(QWidget* parent) : TMarcoMaestro(parent, "Ftasacambiodia", "Tasa de cambio diaria") {
    CMonedas = datos("CMonedas", "SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_NOMBRE");
    maestro = CTasa = datos("CTasa", "SELECT * FROM TASA_CAMBIO_MONEDA");
    CTasa->addDecimalField("TACA_VALOR", 2).setDisplayFormat("#,###.00").setDisplayLabel("Tasa de cambio");
    editar_tras_fallo = true;

    DTPFecha = new kit::DateBox(this);
    DTPFecha->setObjectName("DTPFecha");
    CBMoneda = new QComboBox(this);
    CBMoneda->setObjectName("CBMoneda");
    BMonedas = new QToolButton(this);
    BMonedas->setObjectName("BMonedas");
    BMonedas->setText("...");
    // Keeps the button out of the tab order, and a click on it does not take the focus from the
    // field being edited.
    BMonedas->setFocusPolicy(Qt::NoFocus);
    BMonedas->setToolTip("Monedas");
    auto* moneda = new QWidget(this);
    auto* fila = new QHBoxLayout(moneda);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(CBMoneda, 1);
    fila->addWidget(BMonedas);
    kit::Form* campos = formulario(CTasa);
    campos->addRow("Fecha:", DTPFecha);
    campos->addRow("Moneda:", moneda);
    ETasa = campos->number("TACA_VALOR", "Tasa de cambio:", "ETasa");
    cuerpo()->addLayout(campos->layout());
    cuerpo()->addStretch(1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    connect(BMonedas, &QToolButton::clicked, this, &Tftasacambiodia::abrir_monedas);

    // The rate must be strictly positive: 0.00 is refused and 0.01 accepted. On refusal the focus
    // goes to the rate so that it can be corrected at once.
    valide = [this] {
        if (CTasa->field("TACA_VALOR").asDecimal() > Decimal()) return true;
        kit::dialogs::warning("Digite una tasa de cambio mayor que cero.", this);
        ETasa->setFocus();
        return false;
    };
    // The currency list may have changed while another window was active.
    connect(this, &kit::Window::activated, this, [this] {
        // Activation can arrive before the window has finished building, when the list is not
        // ready to be refilled.
        if (!construida()) return;
        // The code is remembered rather than the index, because a refreshed list may order its
        // items differently: a currency at index 2 can move to 3 when another is added. If the
        // code is gone, findData gives -1 and nothing stays selected.
        const QVariant actual = CBMoneda->currentData();
        acciones([this] { CMonedas->refresh(); });
        llene_monedas();
        CBMoneda->setCurrentIndex(CBMoneda->findData(actual));
    });

    // A default currency that is not a number, or a database that cannot be read: the
    // error sink reports it and the window goes away.
    abra({286, 178}, {CMonedas, CTasa}, [this] {
        llene_monedas();
        // Read once, so the date box and the row get the same day even if midnight passes in
        // between.
        const QDate hoy = QDate::currentDate();
        DTPFecha->setDate(hoy);
        const int predeterminada = moneda_predeterminada();
        // The code is searched as text, the form in which the list's item data is matched;
        // `moneda_elegida` converts it back to a number.
        CBMoneda->setCurrentIndex(CBMoneda->findData(QString::number(predeterminada)));
        posicione(predeterminada, hoy);
    });
    connect(DTPFecha, &kit::DateBox::dateChanged, this, &Tftasacambiodia::cambio_seleccion);
    connect(CBMoneda, &QComboBox::currentIndexChanged, this, &Tftasacambiodia::cambio_seleccion);
}

void Tftasacambiodia::llene_monedas() {
    kit::fillList(CBMoneda, *CMonedas, "TIMO_COD", "TIMO_NOMBRE");
}

int Tftasacambiodia::moneda_elegida() const {
    // 0 stands for no selection.
    return CBMoneda->currentIndex() < 0 ? 0 : CBMoneda->currentData().toInt();
}

void Tftasacambiodia::posicione(int moneda, const QDate& fecha) {
    // The open edit is cancelled before the cached changes, so nothing half-typed is left when the
    // search below moves to another row.
    if (CTasa->isEditing())
        CTasa->cancel();
    CTasa->cancelUpdates();   // a value left unsaved (or refused by the database) is dropped
    // Both columns must match. A stored pair is edited in place; otherwise a row is appended with
    // id 0 and given the pair at once, which is what `cambio_seleccion` later compares with.
    if (CTasa->locate(QStringLiteral("TIMO_COD;TACA_FECHA"), {moneda, fecha})) {
        CTasa->edit();
    } else {
        CTasa->append();
        CTasa->field(QStringLiteral("TACA_ID")) = 0;
        CTasa->field(QStringLiteral("TACA_FECHA")) = fecha;
        CTasa->field(QStringLiteral("TIMO_COD")) = moneda;
    }
}

void Tftasacambiodia::cambio_seleccion() {
    if (!construida())
        return;
    // When the row already holds this pair the method returns before `posicione`, which would
    // discard a rate typed but not yet saved.
    const int moneda = moneda_elegida();
    const QDate fecha = DTPFecha->date();
    // Dates are compared as the session shows them.
    if (moneda == CTasa->field(QStringLiteral("TIMO_COD")).asInt() &&
        Tfdm::fecha_texto(fecha) == Tfdm::fecha_texto(CTasa->field(QStringLiteral("TACA_FECHA")).asDate()))
        return;
    acciones([&] { posicione(moneda, fecha); });
}

void Tftasacambiodia::abrir_monedas() {
    // No area is passed, so the list opens in the main MDI area when there is one. Currencies
    // changed there show up here when this window is activated again.
    ventanas::muestre(new Tfmonedas);
}
