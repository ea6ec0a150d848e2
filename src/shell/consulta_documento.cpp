#include "shell/consulta_documento.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace consulta {

QFrame* panel_anulado(QWidget* dueno, QLabel*& razon) {
    auto* panel = new QFrame(dueno);
    panel->setObjectName(QStringLiteral("anulado"));
    panel->setStyleSheet(QStringLiteral("QFrame#anulado { background: red; } QLabel { color: white; font-weight: bold; }"));
    auto* caja = new QHBoxLayout(panel);
    razon = new QLabel(panel);
    razon->setObjectName(QStringLiteral("LRazon"));
    razon->setWordWrap(true);
    caja->addWidget(new QLabel(L("ANULADO"), panel));
    caja->addWidget(razon, 1);
    panel->hide();
    return panel;
}

bool abra_comprobante(int tipo, int id, QWidget* dueno) {
    const fb::Value consecutivo = fdm->Velmora.scalar(
        L("select first 1 enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?"), {tipo, id});
    if (consecutivo.isNull()) return false;
    if (!fdm->acceso_editacomproba(fdm->usuario, L("CONTABILIDAD"), 31)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, dueno);
        return true;
    }
    if (QString* campo = campos_id::campo(QStringLiteral("Tfdmcnt.consecutivo_comprobante")))
        *campo = consecutivo.toString();
    ventanas::abra(QStringLiteral("Tfedtmovimien"));
    return true;
}

} // namespace consulta
