/*
 * Opens one saved payables, treasury or receivables document for reading, driven by the constants
 * of a ClaseCxp. The constructor builds the dataset, the boxes and the annulled panel; a derived
 * window adds its own controls and ends with abra_consulta(), which checks the right, reads the id
 * from the hand-off field and loads the document. The id and the loaded row are what
 * contabilidad() and notas() work on later, and both do nothing when no document was found.
 */
#include "shell/consulta_cxp.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/consulta_documento.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>

namespace cxp {
// Blanks around the setting are ignored; an answer other than exactly "SI", an empty one included,
// means no.
bool pregunta_tasa() {
    return fdm->configuracion(L("GENERAL"), L("GENERAL"), L("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR"))
               .trimmed() == QLatin1String("SI");
}

QString monto(const Decimal& d) { return ds::formatNumber(d, L("#,###.00")); }
} // namespace cxp

TMarcoConsultaCxp::TMarcoConsultaCxp(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCxp& c)
    : TMarco(parent, nombre, titulo), clase(c) {
    // The pointer may be null, so each later use tests it. Only the address is kept here; the id
    // is read at opening.
    entrega_ = campos_id::campo(QString::fromLatin1(c.entrega));
    // Table and column names are the kind's constants; the id is bound.
    CDocumento = datos(QStringLiteral("CDocumento"), L("SELECT * FROM ") + QString::fromLatin1(c.tabla) + L(" WHERE ") +
                                                         QString::fromLatin1(c.campo_id) + L(" = :ID"));
    cabecera = formulario(CDocumento);
    anulado = consulta::panel_anulado(this, LRazon);
    cuerpo()->addWidget(anulado);
    LabAudit = new QLabel(this);
    LabAudit->setObjectName(QStringLiteral("LabAudit"));
    if (c.tamano.isValid()) {
        setPlacement(kit::centred(c.tamano, c.margen, c.margen));
        resize(c.tamano);
    }
    setEnterAsTab(true);
}

ds::Field& TMarcoConsultaCxp::campo(const char* sufijo) const {
    return CDocumento->field(QString::fromLatin1(clase.prefijo) + QString::fromLatin1(sufijo));
}

bool TMarcoConsultaCxp::hallado() const { return CDocumento->isActive() && !CDocumento->isEmpty(); }

// hallado() goes first, so the flag is not read when there is no row.
bool TMarcoConsultaCxp::anulada() const { return hallado() && campo("ANULADO").asString() == QLatin1String("S"); }

void TMarcoConsultaCxp::tecla(Qt::Key t, const std::function<void()>& accion) {
    // A binding with a modifier acts while it is held, whatever else is: a modifier left out
    // alone finds none.
    switch (clase.teclas) {
    case ClaseCxp::Teclas::SalvoAlt:
        for (Qt::KeyboardModifier m : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
            bindKey(QKeyCombination(m, t), accion);
        break;
    case ClaseCxp::Teclas::SalvoCtrl:
        for (Qt::KeyboardModifier m : {Qt::NoModifier, Qt::ShiftModifier, Qt::AltModifier})
            bindKey(QKeyCombination(m, t), accion);
        break;
    case ClaseCxp::Teclas::SinModificador:
        bindKey(QKeyCombination(Qt::NoModifier, t), accion);
        break;
    }
}

QLineEdit* TMarcoConsultaCxp::caja(const QString& nombre) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}


void TMarcoConsultaCxp::fila_visible(QWidget* caja, bool visible) {
    caja->setVisible(visible);
    // A box without a label in the form gives a null pointer here.
    if (QWidget* etiqueta = cabecera->layout()->labelForField(caja)) etiqueta->setVisible(visible);
}

Decimal TMarcoConsultaCxp::suma(ds::ClientDataset* d, const char* campo) {
    Decimal s(0);
    // A closed dataset sums to zero. Rows are read by index: 100.50 and 200.00 give 300.50.
    if (!d->isActive()) return s;
    const int c = d->field(QString::fromLatin1(campo)).index();
    for (int i = 0; i < d->rowCount(); ++i) s = s + d->value(i, c).toDecimal();
    return s;
}

void TMarcoConsultaCxp::abra_consulta(const std::function<void()>& despues, const std::function<bool()>& acceso) {
    // Added here and not in the constructor, so the audit line comes after the buttons the derived
    // window has already put in the bar.
    barra()->addWidget(LabAudit);
    abra({}, {}, [this, despues, acceso] {
        // A given acceso replaces the kind's right altogether; without either, the window opens
        // for everyone.
        const bool permitido = acceso ? acceso() : (!clase.modulo || fdm->valide_acceso(L(clase.modulo), clase.opcion));
        if (!permitido) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            throw ds::Abort();
        }
        bool numero = false;
        // " 125 " gives 125; "12a", an empty text or a missing field gives 0, which is then looked
        // up like another id.
        id = entrega_ ? entrega_->trimmed().toInt(&numero) : 0;
        if (!numero) id = 0;
        CDocumento->setParam(QStringLiteral("ID"), id);
        CDocumento->open();
        cabecera->setReadOnly(true);
        if (CDocumento->isEmpty()) {
            // Without a message the window stays open and empty. With one it closes, unless
            // queda_abierta keeps it. In neither case are the audit line, the annulled panel or
            // despues reached.
            if (clase.no_encontrado) {
                kit::dialogs::information(QString::fromUtf8(clase.no_encontrado), this);
                if (!clase.queda_abierta) throw ds::Abort();
            }
            return;
        }
        LabAudit->setText(fdm->linea_registro(clase.tipo, id));
        if (anulada()) {
            LRazon->setText(fdm->razon_anulacion(clase.tipo, id));
            anulado->show();
        }
        if (despues) despues();
    });
    // Must come after abra(), whose callback reads the id from this same field.
    if (clase.limpia_entrega && entrega_) entrega_->clear();
}

void TMarcoConsultaCxp::contabilidad(const std::function<int()>& interfaz, const std::function<int(int)>& contabilice) {
    // When the second test is true the user has already been shown the voucher, a refusal or the
    // annulled message, so there is nothing left to do.
    if (!hallado() ||
        consulta::comprobante_o_anulado(clase.tipo, id, QString::fromLatin1(clase.tabla), QString::fromLatin1(clase.campo_id),
                                        QString::fromLatin1(clase.prefijo) + L("ANULADO"), this))
        return;
    const int i = interfaz();
    if (i == 0) return;
    // contabilice(i) is an argument, so the provisional posting is made before procese() starts
    // and its result is handed on.
    contabilizacion::procese(clase.tipo, id, contabilice(i), this);
}

void TMarcoConsultaCxp::notas() {
    if (!hallado()) return;
    // The notes window takes its document from these two fields, so they are set before it is
    // opened.
    fdm->tipo_documento = QString::number(clase.tipo);
    fdm->id_documento = QString::number(id);
    ventanas::abra(QStringLiteral("Tfnotasdoc"));
}
