#include "shell/tasacambio.h"

#include "platform/dialogs.h"
#include "shell/fdm.h"
#include "shell/monedas.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/window.h"

VELMORA_REGISTRE_VENTANA(Tftasacambiodia)

namespace {

const char* const kMonedaPredeterminada = "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR";

int moneda_predeterminada() {
    return fdm->configuracion_entero(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                     QString::fromLatin1(kMonedaPredeterminada));
}

} // namespace

bool Tftasacambiodia::falta_tasa(const QDate& fecha) {
    const int moneda = moneda_predeterminada();
    return fdm->Velmora
               .scalar(QStringLiteral("select count(*) from tasa_cambio_moneda where timo_cod = ? and taca_fecha = ?"),
                       {moneda, fecha})
               .toInt() == 0;
}

bool Tftasacambiodia::tasa_registrada(const QDate& fecha) {
    try {
        return !falta_tasa(fecha);
    } catch (const ErrorConversion&) {
        return false;
    }
}

bool Tftasacambiodia::pedir_tasa_al_iniciar() {
    return fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                              QStringLiteral("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR")) ==
               QLatin1String("SI") &&
           falta_tasa();
}

Tftasacambiodia::Tftasacambiodia(QWidget* parent) : kit::Window(parent) {
    setObjectName(QStringLiteral("Ftasacambiodia"));
    setWindowTitle(QStringLiteral("Tasa de cambio diaria"));

    CMonedas = new ds::ClientDataset(this, QStringLiteral("CMonedas"));
    CMonedas->setDatabase(&fdm->Velmora);
    CMonedas->setCommandText(QStringLiteral("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_NOMBRE"));
    CTasa = new ds::ClientDataset(this, QStringLiteral("CTasa"));
    CTasa->setDatabase(&fdm->Velmora);
    CTasa->setCommandText(QStringLiteral("SELECT * FROM TASA_CAMBIO_MONEDA"));
    CTasa->addDecimalField(QStringLiteral("TACA_VALOR"), 2)
        .setDisplayFormat(QStringLiteral("#,###.00"))
        .setDisplayLabel(QStringLiteral("Tasa de cambio"));

    DTPFecha = new QDateEdit(this);
    DTPFecha->setObjectName(QStringLiteral("DTPFecha"));
    DTPFecha->setCalendarPopup(true);
    DTPFecha->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    CBMoneda = new QComboBox(this);
    CBMoneda->setObjectName(QStringLiteral("CBMoneda"));
    ETasa = new QLineEdit(this);
    ETasa->setObjectName(QStringLiteral("ETasa"));
    ETasa->setAlignment(Qt::AlignRight);
    BMonedas = new QToolButton(this);
    BMonedas->setObjectName(QStringLiteral("BMonedas"));
    BMonedas->setText(QStringLiteral("..."));
    BMonedas->setToolTip(QStringLiteral("Monedas"));
    BGrabar = new QPushButton(QStringLiteral("F2: Grabar"), this);
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BCancelar = new QPushButton(QStringLiteral("Esc: Cancelar"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    for (QPushButton* b : {BGrabar, BCancelar})
        b->setAutoDefault(false);

    auto* moneda = new QHBoxLayout;
    moneda->addWidget(CBMoneda, 1);
    moneda->addWidget(BMonedas);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Fecha:"), DTPFecha);
    campos->addRow(QStringLiteral("Moneda:"), moneda);
    campos->addRow(QStringLiteral("Tasa de cambio:"), ETasa);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BGrabar);
    botones->addWidget(BCancelar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    l->addLayout(campos);
    l->addStretch(1);
    l->addLayout(botones);

    connect(BGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    connect(BCancelar, &QPushButton::clicked, this, &Tftasacambiodia::closeWindow);
    connect(BMonedas, &QToolButton::clicked, this, &Tftasacambiodia::abrir_monedas);
    bindKey(Qt::Key_F2, [this] { grabar(); });
    connect(this, &kit::Window::closed, this, [this] {
        if (CTasa->isActive()) {
            if (CTasa->isEditing())
                CTasa->cancel();
            CTasa->cancelUpdates();
        }
    });
    // Back from the currency list: its changes show in the drop-down.
    connect(this, &kit::Window::activated, this, [this] {
        if (!creada_)
            return;
        const QSignalBlocker b(CBMoneda);
        const int actual = moneda_elegida();
        CMonedas->refresh();
        llene_monedas();
        CBMoneda->setCurrentIndex(CBMoneda->findData(actual));
    });

    setPlacement(kit::centred({286, 178}));
    resize(286, 178);

    try {
        fdm->ConfigurarProviders(this);
        CMonedas->open();
        CTasa->open();
        llene_monedas();
        const QDate hoy = QDate::currentDate();
        DTPFecha->setDate(hoy);
        const int predeterminada = moneda_predeterminada();
        CBMoneda->setCurrentIndex(CBMoneda->findData(predeterminada));
        posicione(predeterminada, hoy);
        creada_ = true;
    } catch (const std::exception& e) {
        // A default currency that is not a number, or a database that cannot be read:
        // the error sink reports it and the window goes away.
        fdm->ENoManejada(this, e);
        QTimer::singleShot(0, this, &Tftasacambiodia::closeWindow);
    }
    connect(DTPFecha, &QDateEdit::dateChanged, this, &Tftasacambiodia::cambio_seleccion);
    connect(CBMoneda, &QComboBox::currentIndexChanged, this, &Tftasacambiodia::cambio_seleccion);
}

Tftasacambiodia::~Tftasacambiodia() = default;

void Tftasacambiodia::llene_monedas() {
    const QSignalBlocker b(CBMoneda);
    CBMoneda->clear();
    const int cod = CMonedas->field(QStringLiteral("TIMO_COD")).index();
    const int nom = CMonedas->field(QStringLiteral("TIMO_NOMBRE")).index();
    for (int r = 0; r < CMonedas->rowCount(); ++r)
        CBMoneda->addItem(CMonedas->value(r, nom).toString(), int(CMonedas->value(r, cod).toInt()));
}

int Tftasacambiodia::moneda_elegida() const {
    return CBMoneda->currentIndex() < 0 ? 0 : CBMoneda->currentData().toInt();
}

void Tftasacambiodia::posicione(int moneda, const QDate& fecha) {
    if (CTasa->isEditing())
        CTasa->cancel();
    CTasa->cancelUpdates();   // a value left unsaved (or refused by the database) is dropped
    if (CTasa->locate(QStringLiteral("TIMO_COD;TACA_FECHA"), {moneda, fecha})) {
        CTasa->edit();
    } else {
        CTasa->append();
        CTasa->field(QStringLiteral("TACA_ID")) = 0;
        CTasa->field(QStringLiteral("TACA_FECHA")) = fecha;
        CTasa->field(QStringLiteral("TIMO_COD")) = moneda;
    }
    muestre_tasa();
}

void Tftasacambiodia::muestre_tasa() {
    ETasa->setText(CTasa->field(QStringLiteral("TACA_VALOR")).displayText());
}

void Tftasacambiodia::cambio_seleccion() {
    if (!creada_)
        return;
    const int moneda = moneda_elegida();
    const QDate fecha = DTPFecha->date();
    // Dates are compared as the session shows them.
    if (moneda == CTasa->field(QStringLiteral("TIMO_COD")).asInt() &&
        Tfdm::fecha_texto(fecha) == Tfdm::fecha_texto(CTasa->field(QStringLiteral("TACA_FECHA")).asDate()))
        return;
    try {
        posicione(moneda, fecha);
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

bool Tftasacambiodia::grabar() {
    if (!creada_)
        return false;
    // The typed text under the field's own rule; a refused text stays for correction.
    std::optional<Decimal> tasa;
    try {
        const fb::Value v = CTasa->field(QStringLiteral("TACA_VALOR")).typed(ETasa->text());
        if (!v.isNull())
            tasa = v.toDecimal();
    } catch (const ds::DatasetError& e) {
        kit::dialogs::error(e.message(), this);
        ETasa->setFocus();
        return false;
    }
    if (!tasa || *tasa <= Decimal()) {
        kit::dialogs::warning(QStringLiteral("Digite una tasa de cambio mayor que cero."), this);
        ETasa->setFocus();
        return false;
    }
    if (!fdm->grabe_fila(this, *CTasa, [&] { CTasa->field(QStringLiteral("TACA_VALOR")) = *tasa; }))
        return false;
    closeWindow();
    return true;
}

void Tftasacambiodia::abrir_monedas() {
    ventanas::muestre(new Tfmonedas);
}
