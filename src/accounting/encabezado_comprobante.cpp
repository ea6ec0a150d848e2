/*
 * Builds the voucher heading rows on a form and keeps the type, prefix, number and date of its
 * dataset row in step with them. Choosing a type moves fdm->TTipocomp to it, and the prefixes are
 * then read from fdm->TPrefconta; choosing a prefix copies that series' number into the row.
 * Values go to the dataset first and the form then loads its editors again. Both lookup datasets
 * belong to fdm, so their current position matters: a series is searched under the type last
 * located.
 */
#include "accounting/encabezado_comprobante.h"

#include "accounting/fdmcnt.h"
#include "platform/kit/leave.h"
#include "shell/fdm.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace {

// Runs `accion` when `w` gets the focus.
class AlEntrar : public QObject {
public:
    // Owned by `w` and deleted with it, so the creator need not keep the pointer.
    AlEntrar(QWidget* w, std::function<void()> accion) : QObject(w), accion_(std::move(accion)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) accion_();
        // False lets the widget still handle its own focus event.
        return false;
    }
private:
    std::function<void()> accion_;
};

} // namespace

EncabezadoComprobante::EncabezadoComprobante(kit::Form* forma, const QString& campo_fecha)
    : QObject(forma), forma_(forma), campo_fecha_(campo_fecha) {
    QWidget* duenio = forma->owner();
    CBTipo = new QComboBox(duenio);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBPrefijo = new QComboBox(duenio);
    CBPrefijo->setObjectName(QStringLiteral("CBPrefijo"));
    forma->addRow(QStringLiteral("Tipo:"), CBTipo);
    forma->addRow(QString(), CBPrefijo);
    ENumero = forma->text(QStringLiteral("ENCO_NUMERO"), QStringLiteral("Número:"), QStringLiteral("ENumero"));
    LFecha = new QLabel(duenio);
    LFecha->setObjectName(QStringLiteral("LFecha"));
    forma->addRow(QStringLiteral("Fecha :"), LFecha);
    EDia = new QLineEdit(duenio);
    EDia->setObjectName(QStringLiteral("EDia"));
    forma->addRow(QStringLiteral("Día:"), EDia);

    connect(CBTipo, qOverload<int>(&QComboBox::activated), this, [this](int i) { tipo_elegido(i); });
    connect(CBPrefijo, qOverload<int>(&QComboBox::activated), this, [this](int i) { prefijo_elegido(i); });
    // Entering the box with no type in the row takes the first one. setCurrentIndex does not emit
    // activated, so tipo_elegido is called directly.
    new AlEntrar(CBTipo, [this] {
        if (fila()->field(QStringLiteral("TICO_COD")).isNull() && CBTipo->count() > 0) {
            CBTipo->setCurrentIndex(0);
            tipo_elegido(0);
        }
    });
    // A number already in the row is kept; only a blank one takes the series' number.
    kit::onLeave(CBPrefijo, this, [this] {
        if (fila()->field(QStringLiteral("ENCO_NUMERO")).asString().trimmed().isEmpty()) numero_de_serie();
    });
    // An exception must not escape a Qt event handler, so a bad day is reported here; direct
    // callers of ponga_fecha() receive the exception.
    kit::onLeave(EDia, this, [this] {
        try {
            ponga_fecha();
        } catch (const std::exception& e) {
            fdm->ENoManejada(forma_->owner(), e);
        }
    });
}

void EncabezadoComprobante::refresque() {
    LFecha->setText(fdmcnt->ano_trabajo + QStringLiteral("  ") +
                    fdmcnt->nombres_periodo[size_t(std::clamp(fdmcnt->mes_trabajo + 1, 0, 14))]);
    if (EDia->text().trimmed().isEmpty()) EDia->setText(QStringLiteral("1"));
    const QString tipo = fila()->field(QStringLiteral("TICO_COD")).asString();
    fdm->TTipocomp->close();
    fdm->TTipocomp->open();
    // While set, tipo_elegido and prefijo_elegido return at once, so refilling the boxes cannot
    // overwrite the row.
    llenando_ = true;
    kit::fillList(CBTipo, *fdm->TTipocomp, QStringLiteral("TICO_COD"), QStringLiteral("TICO_NOM"));
    CBTipo->setCurrentIndex(CBTipo->findData(tipo));
    if (!tipo.isEmpty() && fdm->TTipocomp->locate(QStringLiteral("TICO_COD"), tipo))
        kit::fillList(CBPrefijo, *fdm->TPrefconta, QStringLiteral("PRCO_PREF"), QStringLiteral("PRCO_PREF"));
    CBPrefijo->setCurrentIndex(CBPrefijo->findData(fila()->field(QStringLiteral("PRCO_PREF")).asString()));
    llenando_ = false;
}

// With one series numbered 120, the prefix and 120 go into the row and the prefix box is disabled.
// With two, the first prefix is written but the number stays empty until a prefix is chosen or its
// box is left.
void EncabezadoComprobante::tipo_elegido(int indice) {
    if (llenando_ || indice < 0) return;
    const QString tipo = CBTipo->itemData(indice).toString();
    if (!fdm->TTipocomp->locate(QStringLiteral("TICO_COD"), tipo)) return;
    ds::ClientDataset* d = fila();
    if (d->state() == ds::State::Browse) d->edit();
    d->field(QStringLiteral("TICO_COD")) = tipo;
    // The old number and prefix belong to the previous type's series, so they are cleared before
    // the new series are known.
    d->field(QStringLiteral("ENCO_NUMERO")) = fb::Value();
    d->field(QStringLiteral("PRCO_PREF")) = fb::Value();
    kit::fillList(CBPrefijo, *fdm->TPrefconta, QStringLiteral("PRCO_PREF"), QStringLiteral("PRCO_PREF"));
    forma_->load();
    if (fdm->TPrefconta->isEmpty()) {
        CBPrefijo->setEnabled(false);
        fdm->ENoManejada(forma_->owner(), QStringLiteral("@Debe registrar antes los prefijos."));
        return;
    }
    CBPrefijo->setEnabled(fdm->TPrefconta->rowCount() != 1);
    CBPrefijo->setCurrentIndex(0);
    fdm->TPrefconta->first();
    d->field(QStringLiteral("PRCO_PREF")) = fdm->TPrefconta->field(QStringLiteral("PRCO_PREF")).value();
    if (fdm->TPrefconta->rowCount() == 1) numero_de_serie();
    forma_->load();
}

void EncabezadoComprobante::prefijo_elegido(int indice) {
    if (llenando_ || indice < 0) return;
    ds::ClientDataset* d = fila();
    if (d->state() == ds::State::Browse) d->edit();
    d->field(QStringLiteral("PRCO_PREF")) = CBPrefijo->itemData(indice).toString();
    numero_de_serie();
}

// Replaces whatever number the row has, so callers decide whether that is wanted. A prefix that is
// empty or not among the current series leaves the row as it was.
void EncabezadoComprobante::numero_de_serie() {
    ds::ClientDataset* d = fila();
    const QString prefijo = d->field(QStringLiteral("PRCO_PREF")).asString();
    if (prefijo.isEmpty() || !fdm->TPrefconta->locate(QStringLiteral("PRCO_PREF"), prefijo)) return;
    if (d->state() == ds::State::Browse) d->edit();
    d->field(QStringLiteral("ENCO_NUMERO")) = fdm->TPrefconta->field(QStringLiteral("PREF_NUMERO")).asString().trimmed();
    forma_->load();
}

void EncabezadoComprobante::ponga_fecha() {
    const QString texto = EDia->text().trimmed();
    bool ok = false;
    const int dia = (texto.isEmpty() ? QStringLiteral("1") : texto).toInt(&ok);
    // Thrown before the row enters edit state, so text such as "abc" or "1.5" leaves the stored
    // date unchanged.
    if (!ok) throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
    ds::ClientDataset* d = fila();
    if (d->state() == ds::State::Browse) d->edit();
    d->field(campo_fecha_) = fdmcnt->compone_fecha(dia);
}
