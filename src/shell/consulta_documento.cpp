/*
 * Pieces shared by the document consultations: the annulled panel, the way to a document's voucher
 * and the audit line. comprobante_o_anulado() builds on abra_comprobante(), and both answer true
 * when the request has been dealt with, even by a refusal, so a caller goes on to post only on
 * false.
 */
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
    // The rule names the panel because QLabel is itself a QFrame: a plain QFrame rule would also
    // apply to the labels inside.
    panel->setStyleSheet(QStringLiteral("QFrame#anulado { background: %1; } QLabel { color: white; font-weight: bold; }")
                             .arg(QLatin1String(kRojoAnulado)));
    auto* caja = new QHBoxLayout(panel);
    razon = new QLabel(panel);
    razon->setObjectName(QStringLiteral("LRazon"));
    razon->setWordWrap(true);
    caja->addWidget(new QLabel(L("ANULADO"), panel));
    caja->addWidget(razon, 1);
    // Starts hidden; the caller fills razon and shows the panel once it knows the document is
    // annulled.
    panel->hide();
    return panel;
}

QHBoxLayout* junto_al_panel(QLayout* cabecera, QFrame* panel) {
    // The reason wraps in a column of some forty characters: the boxes keep the rest.
    panel->setMaximumWidth(40 * panel->fontMetrics().averageCharWidth());
    auto* fila = new QHBoxLayout;
    fila->addLayout(cabecera, 1);
    fila->addWidget(panel, 0, Qt::AlignTop);
    return fila;
}

bool abra_comprobante(int tipo, int id, QWidget* dueno) {
    const fb::Value consecutivo = fdm->Velmora.scalar(
        L("select first 1 consec from comprobante_documento(?, ?)"), {tipo, id});
    if (consecutivo.isNull()) return false;
    // The right is checked only once a voucher exists, so a document without one returns false
    // whatever the user's rights.
    if (!fdm->acceso_editacomproba(fdm->usuario, L("CONTABILIDAD"), 31)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, dueno);
        return true;
    }
    // The editor is told which voucher to show before it is opened.
    if (QString* campo = campos_id::campo(QStringLiteral("Tfdmcnt.consecutivo_comprobante")))
        *campo = consecutivo.toString();
    ventanas::abra(QStringLiteral("Tfedtmovimien"));
    return true;
}

bool comprobante_o_anulado(int tipo, int id, const QString& tabla, const QString& campo_id,
                           const QString& campo_anulado, QWidget* dueno) {
    // The voucher goes first: an annulled document that has one still leads to it, and the message
    // below is for those without.
    if (abra_comprobante(tipo, id, dueno)) return true;
    // Table and column names become part of the statement and must be constants of the caller;
    // only the id is bound.
    const fb::Value anulado = fdm->Velmora.scalar(
        L("select ") + campo_anulado + L(" from ") + tabla + L(" where ") + campo_id + L(" = ?"), {id});
    if (anulado.isNull() || anulado.toString().trimmed() != QLatin1String("S")) return false;
    kit::dialogs::information(L("No se contabiliza un documento anulado."), dueno);
    return true;
}

QString linea_registro(int tipo, int id, bool con_modificaciones) {
    // This dataset belongs to the data module and its statement is replaced here, so it is closed
    // before the change and again after reading.
    ds::ClientDataset* audit = fdm->CAudit;
    audit->close();
    // The newest matching row wins. With an insert at 09:00 and an update at 15:00 the same day,
    // MODIF = 0 gives the insert and MODIF = 1 the update.
    audit->setCommandText(QStringLiteral(
        "select first 1 audi_fecha || '-' || substring(audi_hora from 1 for 8) || '-' || audi_usuario AUDIT "
        "from auditoria where tido_cod = :TIPO and (audi_oper = 'I' or (audi_oper = 'U' and :MODIF = 1)) "
        "and audi_iddoc = :ID order by audi_fecha desc, audi_hora desc"));
    audit->setParam(QStringLiteral("TIPO"), tipo);
    audit->setParam(QStringLiteral("MODIF"), con_modificaciones ? 1 : 0);
    audit->setParam(QStringLiteral("ID"), id);
    audit->open();
    // The text is copied out before the dataset closes; without an audit row only the caption
    // remains.
    const QString texto = audit->isEmpty() ? QString() : audit->field(QStringLiteral("AUDIT")).asString();
    audit->close();
    return QStringLiteral("Registro: ") + texto;
}

} // namespace consulta
