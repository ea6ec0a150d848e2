/*
 * Lists a third party's stored PDFs beside a viewer, and registers new ones in a second window.
 * The tax id travels through fdmter->nit_consulta, which each constructor takes and clears. In the
 * list window, moving to a row writes its PDF to a working file and loads it; archivo remembers
 * that file so it can be deleted on leaving the row, re-reading or closing. The new-document
 * window appends a row, keeps the chosen file's bytes in it and leaves storing to the frame's
 * grabar.
 */
#include "masterdata/docsterc.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_comun.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/notasdoc.h"
#include "shell/registro_ventanas.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfdocsterc)
VELMORA_REGISTRE_VENTANA(Tfnvodocterc)

// ---------------------------------------------------------------- documents

Tfdocsterc::Tfdocsterc(QWidget* parent) : TMarco(parent, "Fdocsterc", "Documentos por tercero") {
    nit = kit::take(fdmter->nit_consulta);
    // The PDF column is left out on purpose of this query's list: muestre reads the bytes of one
    // document at a time, so opening the list stays light.
    CDocumentos = datos("CDocumentos", "select terc_nit, tedo_item, tedo_nombre from tercero_documentos "
                                       "where terc_nit = :NIT order by tedo_item");
    CDocumentos->setParam("NIT", nit);
    cabecera("Tercero:", ENit, "ENit", ENombre, "ENombre", nit);

    DBGridEh1 = rejilla(CDocumentos, "DBGridEh1", "Documentos", false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->addColumn("TEDO_ITEM", "#", 35);
    DBGridEh1->addColumn("TEDO_NOMBRE", "Titulo", 220);
    DBNavigator1 = new kit::Navigator(this, "DBNavigator1");
    DBNavigator1->setDataset(CDocumentos);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavRefresh);
    PVisor = new QWidget(this);
    PVisor->setObjectName("PVisor");
    // Documento gets its object from this call, so it has to come before anything that can reach
    // suelte or muestre.
    Visor = notas::visor(PVisor, Documento);
    auto* lista = new QWidget(this);
    auto* l = new QVBoxLayout(lista);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(DBGridEh1, 1);
    l->addWidget(DBNavigator1);
    auto* division = new QSplitter(Qt::Horizontal, this);
    division->addWidget(lista);
    division->addWidget(PVisor);
    division->setStretchFactor(0, 1);
    division->setStretchFactor(1, 3);
    cuerpo()->addWidget(division, 1);

    BNuevo = boton("F5:Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BBorrar = boton("F3:Borrar", "BBorrar", [this] { borre(); }, Qt::Key_F3);
    separe();
    BSalir = boton("Esc:Salir", "BSalir", [this] { closeWindow(); });

    // Leaving a row drops its file and arriving at one shows the new file, so the viewer follows
    // the cursor.
    CDocumentos->beforeScroll = [this](ds::ClientDataset&) { suelte(); };
    CDocumentos->afterScroll = [this](ds::ClientDataset&) { muestre(); };
    connect(this, &kit::Window::closed, this, [this] { suelte(); });
    // Activations during construction are skipped; later ones re-read the list, which is how a
    // document added in the other window appears.
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { lea(); });
    });

    setPlacement(kit::childRule(130, 140));
    abra({}, {CDocumentos}, [this] {
        ENombre->setText(fdmter->nom_tercero(nit));
        muestre();
    });
}

Tfdocsterc::~Tfdocsterc() {
    // Covers destruction without a close. After suelte the name is empty and nothing is removed
    // here.
    if (!archivo.isEmpty()) QFile::remove(archivo);
}

QString Tfdocsterc::archivo_de(const QString& nit, int item) {
    QString limpio;
    // Letters, digits, "-" and "_" stay and the rest become "_": "900.123-4" with item 2 gives
    // "pdf900_123-42.pdf".
    for (QChar c : nit) limpio += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : QChar(u'_');
    return QDir(notas::carpeta_pdf()).filePath("pdf" + limpio + QString::number(item) + ".pdf");
}

void Tfdocsterc::lea() {
    // The file is released before the dataset closes, while the viewer still belongs to the old
    // row.
    suelte();
    CDocumentos->close();
    CDocumentos->open();
    muestre();
}

void Tfdocsterc::suelte() {
    // The viewer must let go first, because some systems refuse to delete an open file. Clearing
    // the name afterwards makes repeated calls harmless, and several paths do call this in a row.
    Documento->close();
    if (archivo.isEmpty()) return;
    QFile::remove(archivo);
    archivo.clear();
}

void Tfdocsterc::muestre() {
    // Released before the checks below, so an empty list or a document without a file leaves the
    // viewer blank instead of showing the previous PDF.
    suelte();
    if (!CDocumentos->isActive() || CDocumentos->isEmpty()) return;
    const int item = int(CDocumentos->field("TEDO_ITEM").asInt());
    const QByteArray pdf =
        fdm->Velmora.scalar("select tedo_archivo from tercero_documentos where terc_nit = ? and tedo_item = ?", {nit, item})
            .toBytes();
    if (pdf.isEmpty()) return;   // a document without a file shows nothing
    const QString ruta = archivo_de(nit, item);
    QSaveFile f(ruta);
    // QSaveFile puts the file at its final name only on commit, so an open error, a short write or
    // a failed commit leaves no half-written PDF there.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit()) {
        fdm->mostrar_advertencia("No se pudo escribir el archivo " + ruta);
        return;
    }
    // Noted only once the file exists, but before loading, so that a file the viewer rejects is
    // still deleted later.
    archivo = ruta;
    if (Documento->load(ruta) != QPdfDocument::Error::None)
        fdm->mostrar_advertencia("El archivo del documento no es un PDF válido.");
}

void Tfdocsterc::nuevo() {
    if (nit.isEmpty()) return;
    // The constructor cleared nit_consulta, so the tax id is handed over again for the new window
    // to take.
    terceros::entregue(fdmter->nit_consulta, nit, "Tfnvodocterc");
}

void Tfdocsterc::borre() {
    // The right is checked before looking at the list, so a refusal closes the window even when
    // there is nothing to delete.
    if (!fdm->valide_acceso(fdm->modulo, 12)) {
        kit::dialogs::information(terceros::rechazo(), this);
        closeWindow();
        return;
    }
    if (!CDocumentos->isActive() || CDocumentos->isEmpty()) return;
    // Title and item are read before asking, so the deletion hits the document named in the
    // question even if the list is re-read meanwhile.
    const QString titulo = CDocumentos->field("TEDO_NOMBRE").asString();
    const int item = int(CDocumentos->field("TEDO_ITEM").asInt());
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el documento " + titulo + "?", this)) return;
    fdm->CBorrar->execSql("delete from tercero_documentos where terc_nit = :NIT and tedo_item = :ITEM",
                          {{"NIT", nit}, {"ITEM", item}});
    lea();
}

// ---------------------------------------------------------------- new document

Tfnvodocterc::Tfnvodocterc(QWidget* parent) : TMarcoMaestro(parent, "Fnvodocterc", "Registrar documento del tercero") {
    const QString nit = kit::take(fdmter->nit_consulta);
    // Item 0: the database gives the tax id's next item when the row is inserted.
    maestro = CDocumento =
        datos("CDocumento", "SELECT * FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = :NIT AND TEDO_ITEM = 0");
    CDocumento->setParam("NIT", nit);
    editar_tras_fallo = true;

    cabecera("Tercero:", ENit, "ENit", ENombre, "ENombre", nit);
    kit::Form* f = formulario(CDocumento);
    ETitulo = f->text("TEDO_NOMBRE", {}, "ETitulo");
    BArchivo = new QPushButton("Archivo...", this);
    BArchivo->setObjectName("BArchivo");
    BArchivo->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addWidget(ETitulo, 1);
    fila->addWidget(BArchivo);
    auto* forma = new QFormLayout;
    forma->addRow("Título doc.:", fila);
    cuerpo()->addLayout(forma);
    PVisor = new QWidget(this);
    PVisor->setObjectName("PVisor");
    Visor = notas::visor(PVisor, Documento);
    cuerpo()->addWidget(PVisor, 1);
    separe();
    BGrabar = boton("F2:Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancela = boton("Esc:Cancela", "BCancela", [this] { closeWindow(); });
    connect(BArchivo, &QPushButton::clicked, this, [this] { acciones([this] { cargue_pdf(); }); });

    setPlacement(kit::childRule(130, 140));
    // nit is a local captured by reference, so this callback must run before the constructor
    // returns.
    abra({}, {CDocumento}, [&] {
        // Without a tax id the opening is aborted before a row without an owner is appended.
        if (nit.isEmpty()) throw ds::Abort();
        ENombre->setText(fdmter->nom_tercero(nit));
        CDocumento->append();
        CDocumento->field("TERC_NIT") = nit;
        CDocumento->field("TEDO_ITEM") = 0;
    });
}

// True only when a PDF was chosen and its bytes are in the row; an early call or a cancelled
// choice changes neither viewer nor row.
bool Tfnvodocterc::cargue_pdf() {
    if (!construida()) return false;
    QString archivo;
    const std::optional<QByteArray> pdf = notas::elija_pdf(this, &archivo);
    if (!pdf) return false;
    Documento->close();
    // The preview reads the user's own file, so no working file is written here and there is none
    // to delete.
    Documento->load(archivo);
    // A field can be assigned only in an editing state, which the appended row may have left by
    // now.
    if (!CDocumento->isEditing()) CDocumento->edit();
    CDocumento->field("TEDO_ARCHIVO") = *pdf;
    return true;
}
