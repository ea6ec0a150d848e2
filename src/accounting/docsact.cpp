#include "accounting/docsact.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/notasdoc.h"
#include "shell/registro_ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QSplitter>

VELMORA_REGISTRE_VENTANA(Tfdocsact)
VELMORA_REGISTRE_VENTANA(Tfnvodocact)

// ==================================================================== documents of an asset

Tfdocsact::Tfdocsact(QWidget* parent)
    : TMarco(parent, "Fdocsact", "Documentos por activo"), activo(kit::take(fdmcnt->activo_elegido)) {
    CDocumentos = datos("CDocumentos", "SELECT * FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = :COD ORDER BY ACDO_ITEM");
    CDocumentos->setParam("COD", activo);
    CDocumentos->afterScroll = [this](ds::ClientDataset&) { muestre(); };

    cabecera("Activo:", EActivo, "EActivo", EDescripcion, "EDescripcion", activo);
    DBGridEh1 = rejilla(CDocumentos, "DBGridEh1", "DocsActivo", false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->addColumn("ACDO_ITEM", "Item", 40);
    DBGridEh1->addColumn("ACDO_NOMBRE", "Documento", 400);
    PVisor = new QWidget(this);
    PVisor->setObjectName("PVisor");
    Visor = notas::visor(PVisor, Documento);
    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(DBGridEh1);
    division->addWidget(PVisor);
    division->setStretchFactor(0, 1);
    division->setStretchFactor(1, 3);
    cuerpo()->addWidget(division, 1);
    BNuevo = boton("F5:Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BBorrar = boton("F3:Borrar", "BBorrar", [this] { borre(); }, Qt::Key_F3);
    separe();
    BSalir = boton("Esc:Salir", "BSalir", [this] { closeWindow(); });

    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { lea(); });
    });
    setPlacement(kit::childRule(130, 140));
    abra({}, {CDocumentos}, [this] { EDescripcion->setText(fdmcnt->desc_activo(activo)); });
}

void Tfdocsact::lea() {
    const fb::Value item = CDocumentos->isActive() && !CDocumentos->isEmpty() ? CDocumentos->field("ACDO_ITEM").value()
                                                                                : fb::Value();
    CDocumentos->close();
    CDocumentos->open();
    if (!item.isNull()) CDocumentos->locate("ACDO_ITEM", item);
    muestre();
}

void Tfdocsact::muestre() {
    // A row without file shows nothing.
    notas::muestre_pdf(Documento, CDocumentos->isActive() && !CDocumentos->isEmpty()
                                      ? CDocumentos->field("ACDO_ARCHIVO").asBytes()
                                      : QByteArray());
}

void Tfdocsact::nuevo() {
    fdmcnt->activo_elegido = activo;
    ventanas::muestre(new Tfnvodocact);
}

void Tfdocsact::borre() {
    if (!fdm->valide_acceso(QStringLiteral("CONTABILIDAD"), 12)) {
        kit::dialogs::error(QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."), this);
        closeWindow();
        return;
    }
    if (CDocumentos->isEmpty()) return;
    if (!kit::dialogs::ask(QStringLiteral("Desea borrar definitivamente el documento ") +
                               CDocumentos->field("ACDO_NOMBRE").asString() + QStringLiteral("?"),
                           this))
        return;
    fdm->CBorrar->execSql("delete from activos_documentos where acfj_cod = :COD and acdo_item = :ITEM",
                          {{"COD", activo}, {"ITEM", CDocumentos->field("ACDO_ITEM").value()}});
    lea();
}

// ==================================================================== new document

Tfnvodocact::Tfnvodocact(QWidget* parent)
    : TMarcoMaestro(parent, "Fnvodocact", "Registrar documento al activo"), activo(kit::take(fdmcnt->activo_elegido)) {
    // Only the new row: no stored document is read.
    maestro = CDocumento = datos("CDocumento", "SELECT * FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = :COD AND ACDO_ITEM = 0");
    CDocumento->setParam("COD", activo);
    editar_tras_fallo = true;

    cabecera("Activo:", EActivo, "EActivo", EDescripcion, "EDescripcion", activo);
    kit::Form* f = formulario(CDocumento);
    ETitulo = f->text("ACDO_NOMBRE", {}, "ETitulo");
    BArchivo = new QPushButton("PDF...", this);
    BArchivo->setObjectName("BArchivo");
    BArchivo->setAutoDefault(false);
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel("Título doc.:", this));
    titulo->addWidget(ETitulo, 1);
    titulo->addWidget(BArchivo);
    cuerpo()->addLayout(titulo);
    PVisor = new QWidget(this);
    PVisor->setObjectName("PVisor");
    Visor = notas::visor(PVisor, Documento);
    cuerpo()->addWidget(PVisor, 1);
    separe();
    BGrabar = boton("F2:Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancela = boton("Esc:Cancela", "BCancela", [this] { closeWindow(); });
    connect(BArchivo, &QPushButton::clicked, this, [this] { acciones([this] { cargue_pdf(); }); });

    abra({}, {CDocumento}, [this] {
        EDescripcion->setText(fdmcnt->desc_activo(activo));
        CDocumento->append();
        CDocumento->field("ACFJ_COD") = activo;
        CDocumento->field("ACDO_ITEM") = 0;   // the asset's next item when stored
    });
}

bool Tfnvodocact::cargue_pdf() {
    if (!construida()) return false;
    const std::optional<QByteArray> pdf =
        notas::elija_pdf(this, nullptr, QStringLiteral("El archivo seleccionado no es un documento PDF."));
    if (!pdf) return false;
    if (!CDocumento->isEditing()) CDocumento->edit();
    CDocumento->field("ACDO_ARCHIVO") = *pdf;
    notas::muestre_pdf(Documento, *pdf);
    return true;
}
