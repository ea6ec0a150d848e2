/*
 * Loads one price revision through a stored procedure as the window opens and turns its rows into
 * a listing on request. The constructor takes the id first and the callback given to abra runs the
 * query with it, so the sales module must hold the id before the window is created.
 * SpeedButton1Click then builds the listing on that same dataset, disene gives it its texts and
 * columns, and the job runs with its setup step on. The dataset is closed only with the window.
 */
#include "printing/imprrevision.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "platform/page/setupform.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QLabel>

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprrevision)

Tfimprrevision::Tfimprrevision(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fimprrevision"), QStringLiteral("Imprimir revisión")) {
    CImpfactura = datos(QStringLiteral("CImpfactura"), {});
    Label1 = new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar la revisión"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    cuerpo()->addWidget(Label1);
    SpeedButton1 = boton(QStringLiteral("F2: Imprimir"), QStringLiteral("SpeedButton1"), [this] { SpeedButton1Click(); },
                         Qt::Key_F2);
    SBSalir = boton(QStringLiteral("ESC: Salir"), QStringLiteral("SBSalir"), [this] { closeWindow(); });
    // Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter), so both are bound.
    for (Qt::Key k : {Qt::Key_F10, Qt::Key_Return, Qt::Key_Enter})
        bindKey(k, [this] { SpeedButton1Click(); });
    id_revision = kit::take(fdmfact->id_revision_impr);
    abra({324, 140}, {}, [this] {
        bool es_numero = false;
        // An id that is empty or not an integer is bound as NULL; toInt alone would pass 0 as if
        // it were a real id.
        const int id = id_revision.trimmed().toInt(&es_numero);
        CImpfactura->openSql(QStringLiteral("select * from impr_revprecios(:ID)"),
                             {{QStringLiteral("ID"), es_numero ? fb::Value(id) : fb::Value()}});
        CImpfactura->fetchAll();
    });
    connect(this, &kit::Window::closed, this, [this] { CImpfactura->close(); });
}

QString Tfimprrevision::numero(const QString& antes) const {
    if (CImpfactura->isEmpty())
        return antes;
    // The first row is read whatever the current one is, so the cursor's place does not matter:
    // PREF "A" and NUMERO "12" after "REVISION No. " give "REVISION No. A12".
    const int fila = 0;
    auto valor = [&](const char* campo) {
        return CImpfactura->value(fila, CImpfactura->field(QString::fromLatin1(campo)).index()).toString();
    };
    return antes + valor("PREF") + valor("NUMERO");
}

void Tfimprrevision::disene(page::Listing& l) const {
    l.setText(QStringLiteral("Compania"),
              fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("NOMBRE COMPAÑIA")));
    l.setText(QStringLiteral("Titulo"), numero(QStringLiteral("REVISION No. ")));
    l.setText(QStringLiteral("Usuario"), fdm->nombre_usuario);
    l.addGroup(QStringLiteral("Revision"), QStringLiteral("PREF;NUMERO"),
               QStringLiteral("Lista: {LISTA} {NOMLISTA}   Vigencia: {FECINI} a {FECFIN}   Confirmada: {CONFIRMA}"));
    l.addColumn(QStringLiteral("ITEM"), QStringLiteral("Item"), 0.45, Qt::AlignRight);
    l.addColumn(QStringLiteral("ARTIC"), QStringLiteral("Artículo"), 1.0).code = true;
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), 2.9);
    l.addColumn(QStringLiteral("CODBAR"), QStringLiteral("Código de barras"), 1.2).code = true;
    l.addColumn(QStringLiteral("PRVIEJO"), QStringLiteral("Precio anterior"), 1.0, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("PRNUEVO"), QStringLiteral("Precio nuevo"), 1.0, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.totals = false;
}

void Tfimprrevision::SpeedButton1Click() {
    acciones([this] {
        if (CImpfactura->isEmpty()) {
            kit::dialogs::information(QStringLiteral("No se encontró la revisión de precios."), this);
            // This leaves only the lambda, so closeWindow below still runs and the window closes
            // after the message too.
            return;
        }
        page::Listing l(CImpfactura);
        disene(l);
        page::Job job;
        job.parent = this;
        job.title = numero(QStringLiteral("Revisión No. "));
        l.prepare(job);
        job.setupStep = true;
        job.onSetup = [](page::Job& j) { return page::runSetupDialog(j); };
        job.run();
    });
    closeWindow();
}
