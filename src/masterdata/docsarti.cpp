#include "masterdata/docsarti.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/notasdoc.h"
#include "shell/registro_ventanas.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QSplitter>

VELMORA_REGISTRE_VENTANA(Tfdocsarti)
VELMORA_REGISTRE_VENTANA(Tfnvodocarti)

// ==================================================================== documents of an article

Tfdocsarti::Tfdocsarti(QWidget* parent)
    : TMarco(parent, "Fdocsarti", "Documentos por artículo"), articulo(kit::take(fdm->codigo_detalle)) {
    CDocumentos = datos("CDocumentos", "SELECT * FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = :ARTI ORDER BY ARDO_ITEM");
    CDocumentos->setParam("ARTI", articulo);
    CDocumentos->beforeScroll = [this](ds::ClientDataset&) { quite_archivo(); };
    CDocumentos->afterScroll = [this](ds::ClientDataset&) { muestre(); };
    CDocumentos->beforeClose = [this](ds::ClientDataset&) { quite_archivo(); };

    cabecera("Artículo:", EArticulo, "EArticulo", EDescripcion, "EDescripcion", articulo);
    DBGridEh1 = rejilla(CDocumentos, "DBGridEh1", "DocsArticulo", false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->addColumn("ARDO_ITEM", "#", 40);
    DBGridEh1->addColumn("ARDO_NOMBRE", "Titulo", 400);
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
    connect(this, &kit::Window::closed, this, [this] { quite_archivo(); });
    abra({}, {CDocumentos}, [this] { EDescripcion->setText(fdmArt->desc_articulo(articulo)); });
}

Tfdocsarti::~Tfdocsarti() {
    quite_archivo();
    CDocumentos->beforeScroll = CDocumentos->afterScroll = CDocumentos->beforeClose = nullptr;
}

void Tfdocsarti::lea() {
    const fb::Value item = CDocumentos->isActive() && !CDocumentos->isEmpty() ? CDocumentos->field("ARDO_ITEM").value()
                                                                                : fb::Value();
    CDocumentos->close();
    CDocumentos->open();
    if (!item.isNull()) CDocumentos->locate("ARDO_ITEM", item);
}

void Tfdocsarti::quite_archivo() {
    if (archivo_pdf.isEmpty()) return;
    Documento->close();
    QFile::remove(std::exchange(archivo_pdf, QString()));
}

void Tfdocsarti::muestre() {
    quite_archivo();
    if (CDocumentos->isEmpty()) return;
    const QByteArray pdf = CDocumentos->field("ARDO_ARCHIVO").asBytes();
    if (pdf.isEmpty()) return;   // a row without file shows nothing and writes none
    archivo_pdf = notas::muestre_pdf(Documento, pdf,
                                     notas::nombre_pdf(articulo + CDocumentos->field("ARDO_ITEM").asString()));
}

void Tfdocsarti::nuevo() {
    fdm->codigo_detalle = articulo;
    ventanas::muestre(new Tfnvodocarti);
}

void Tfdocsarti::borre() {
    if (!fdm->valide_acceso(QStringLiteral("FACTURACION"), 1)) {
        kit::dialogs::error(kSinAcceso, this);
        closeWindow();
        return;
    }
    if (CDocumentos->isEmpty()) return;
    if (!kit::dialogs::ask(QStringLiteral("Desea borrar definitivamente el documento ") +
                               CDocumentos->field("ARDO_NOMBRE").asString() + QStringLiteral("?"),
                           this))
        return;
    fdm->CBorrar->execSql("delete from articulo_documentos where arti_cod = :ARTI and ardo_item = :ITEM",
                          {{"ARTI", articulo}, {"ITEM", CDocumentos->field("ARDO_ITEM").value()}});
    lea();
}

// ==================================================================== new document

Tfnvodocarti::Tfnvodocarti(QWidget* parent)
    : TMarcoMaestro(parent, "Fnvodocarti", "Registrar documento al articulo"), articulo(kit::take(fdm->codigo_detalle)) {
    // Only the new row: no stored document is read.
    maestro = CDocumento = datos("CDocumento", "SELECT * FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = :COD AND ARDO_ITEM = 0");
    CDocumento->setParam("COD", articulo);
    editar_tras_fallo = true;

    cabecera("Artículo:", EArticulo, "EArticulo", EDescripcion, "EDescripcion", articulo);
    kit::Form* f = formulario(CDocumento);
    ETitulo = f->text("ARDO_NOMBRE", {}, "ETitulo");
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
        EDescripcion->setText(fdmArt->desc_articulo(articulo));
        CDocumento->append();
        CDocumento->field("ARTI_COD") = articulo;
        CDocumento->field("ARDO_ITEM") = 0;   // the article's next item when stored
    });
}

bool Tfnvodocarti::cargue_pdf() {
    if (!construida()) return false;
    QString archivo;
    const std::optional<QByteArray> pdf = notas::elija_pdf(this, &archivo);
    if (!pdf) return false;
    if (!CDocumento->isEditing()) CDocumento->edit();
    CDocumento->field("ARDO_ARCHIVO") = *pdf;
    Documento->close();
    Documento->load(archivo);
    return true;
}
