/*
 * Changes the due date of one purchase invoice. The boxes show a single row of the in-memory
 * CFactura, while CBorrar does the database work: busque fills that row from the invoice found,
 * and cambie writes the new date back by id. The two share id_ and buscado_, which tell whether
 * the invoice shown still matches the number box.
 */
#include "purchasing/cambiavence.h"

#include "platform/kit/dialogs.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VELMORA_REGISTRE_VENTANA(Tfcambiavence)

Tfcambiavence::Tfcambiavence(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fcambiavence"), QStringLiteral("Cambiar vencimiento factura")) {
    CFactura = new ds::ClientDataset(this, QStringLiteral("CFactura"));
    CFactura->addField(QStringLiteral("NROPROV"), ds::FieldType::Text, 20);
    CFactura->addField(QStringLiteral("FECHA"), ds::FieldType::Date);
    CFactura->addField(QStringLiteral("VENCE"), ds::FieldType::Date);
    CFactura->addField(QStringLiteral("NOMPROV"), ds::FieldType::Text, 60);
    CFactura->addField(QStringLiteral("NVOVENCE"), ds::FieldType::Date);
    CBorrar = datos(QStringLiteral("CBorrar"), {});

    auto* texto = new QLabel(QStringLiteral("Esta opción permite a un administrador cambiar el vencimiento de una factura "
                                            "de compra previamente registrada"),
                             this);
    texto->setWordWrap(true);
    cuerpo()->addWidget(texto);
    campos = formulario(CFactura);
    NroFac = new QLineEdit(this);
    NroFac->setObjectName(QStringLiteral("NroFac"));
    NroFac->setMaxLength(10);
    campos->addRow(QStringLiteral("Número de factura:"), NroFac);
    NroProv = campos->text(QStringLiteral("NROPROV"), QStringLiteral("Nro. Fac. proveedor:"), QStringLiteral("NroProv"));
    Fecha = campos->date(QStringLiteral("FECHA"), QStringLiteral("Fecha:"), QStringLiteral("Fecha"));
    Vence = campos->date(QStringLiteral("VENCE"), QStringLiteral("Vencimiento:"), QStringLiteral("Vence"));
    NomProv = campos->text(QStringLiteral("NOMPROV"), QStringLiteral("Proveedor:"), QStringLiteral("NomProv"));
    // What busque finds is only for display; NroFac and NvoVence remain the two boxes to type in.
    for (QLineEdit* e : {NroProv, Fecha, Vence, NomProv}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    NvoVence = campos->date(QStringLiteral("NVOVENCE"), QStringLiteral("Nuevo Vencimiento:"), QStringLiteral("NvoVence"));
    cuerpo()->addLayout(campos->layout());

    al_evento(NroFac, QEvent::FocusOut, [this] {
        // Skipped when the text is the one already found, because another look-up would put the
        // stored due date over a new date already typed.
        if (!NroFac->text().trimmed().isEmpty() && NroFac->text() != buscado_) acciones([this] { busque(); });
    });
    SBCopiar = boton(QStringLiteral("F5: Cambiar"), QStringLiteral("SBCopiar"), [this] { cambie(); }, Qt::Key_F5);
    separe();
    BSalir = boton(QStringLiteral("Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    abra({403, 263}, {CFactura}, [this] {
        CFactura->append();
        campos->load();
    });
}

bool Tfcambiavence::busque() {
    const QString tecleado = NroFac->text().trimmed();
    // "AB001234" gives number "001234" and prefix "AB". With six characters or fewer the whole
    // text is the number and the prefix is empty.
    const QString numero = tecleado.right(6);
    const QString prefijo = tecleado.left(tecleado.size() - numero.size());
    // Cleared before the query, so a look-up that fails or finds nothing leaves no earlier invoice
    // for cambie to update.
    id_ = 0;
    buscado_.clear();
    // If several invoices share prefix and number, the one with the lowest id is taken.
    CBorrar->openSql(QStringLiteral("select first 1 f.faco_id, f.faco_fecha, f.faco_vence, f.faco_numprov, t.terc_nom "
                                    "from facturas_compra f join terceros t on f.terc_nit = t.terc_nit "
                                    "where f.faco_numero = :NUMERO and f.pref_pre = :PREFIJO order by f.faco_id"),
                     {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("PREFIJO"), prefijo}});
    if (CBorrar->isEmpty()) {
        CBorrar->close();
        for (const char* c : {"NROPROV", "FECHA", "VENCE", "NOMPROV", "NVOVENCE"}) CFactura->field(QLatin1String(c)).clear();
        campos->load();
        kit::dialogs::information(kNoEncontrada);
        NroFac->clear();
        return false;
    }
    id_ = CBorrar->field(QStringLiteral("FACO_ID")).asInt();
    // Stored untrimmed, because both comparisons with it use the raw text of the box.
    buscado_ = NroFac->text();
    CFactura->field(QStringLiteral("FECHA")) = CBorrar->field(QStringLiteral("FACO_FECHA")).value();
    CFactura->field(QStringLiteral("VENCE")) = CBorrar->field(QStringLiteral("FACO_VENCE")).value();
    // The new date starts as the present due date.
    CFactura->field(QStringLiteral("NVOVENCE")) = CBorrar->field(QStringLiteral("FACO_VENCE")).value();
    CFactura->field(QStringLiteral("NROPROV")) = CBorrar->field(QStringLiteral("FACO_NUMPROV")).value();
    CFactura->field(QStringLiteral("NOMPROV")) = CBorrar->field(QStringLiteral("TERC_NOM")).value();
    CBorrar->close();
    campos->load();
    return true;
}

void Tfcambiavence::cambie() {
    acciones([this] {
        // Moves what is still being typed into CFactura before the checks read it; a refused value
        // stops the change.
        if (!campos->commit()) return;
        if (NroFac->text().trimmed().isEmpty() || CFactura->field(QStringLiteral("NVOVENCE")).isNull()) {
            kit::dialogs::information(kIncompleto);
            return;
        }
        if (NroFac->text() != buscado_ || id_ == 0) {
            // The box shows another number than the one found: that invoice, shown now,
            // takes the date typed.
            const QDate tecleada = CFactura->field(QStringLiteral("NVOVENCE")).asDate();
            // busque overwrites NVOVENCE with the stored due date, which is why the typed one was
            // taken out first and goes back afterwards. When nothing is found, busque has already
            // shown its message.
            if (!busque()) return;
            CFactura->field(QStringLiteral("NVOVENCE")) = tecleada;
            campos->load();
        }
        // Updates by the id found rather than by prefix and number, so exactly one recorded
        // invoice is addressed.
        CBorrar->execSql(QStringLiteral("update facturas_compra set faco_vence = :VENCE where faco_id = :ID"),
                         {{QStringLiteral("VENCE"), CFactura->field(QStringLiteral("NVOVENCE")).asDate()},
                          {QStringLiteral("ID"), id_}});
        closeWindow();
    });
}
