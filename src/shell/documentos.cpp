/*
 * Lists, shows, deletes and adds the PDF documents of one record, over whichever table a
 * TablaDocumentos names. In the list window the dataset's scroll and close events drive the
 * viewer, and archivo_pdf remembers the file on disk that has to go before another row is shown.
 * The new-document window keeps the chosen bytes in its single appended row until the inherited
 * grabar stores them; the list picks them up when it is next activated. The concrete window sets
 * its protected fields first and calls abra_documentos or abra_documento last.
 */
#include "shell/documentos.h"

#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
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

namespace {

// For table and column names, which are plain ASCII. The caption `etiqueta` may hold accents
// ("Artículo:") and goes through fromUtf8 instead.
QString L1(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

// ==================================================================== the documents of a record

TMarcoDocumentos::TMarcoDocumentos(QWidget* parent, const QString& nombre, const QString& titulo,
                                   const TablaDocumentos& t, const QString& cod)
    : TMarco(parent, nombre, titulo), tabla(t), codigo(cod) {
    // Names cannot be bound as parameters, so they are put into the text and only the record's
    // code is bound. For articles: SELECT * FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = :COD ORDER
    // BY ARDO_ITEM.
    CDocumentos = datos(QStringLiteral("CDocumentos"), QStringLiteral("SELECT * FROM %1 WHERE %2 = :COD ORDER BY %3")
                                                           .arg(L1(tabla.tabla), L1(tabla.clave), L1(tabla.item)));
    CDocumentos->setParam(QStringLiteral("COD"), codigo);
    // The old row's file goes before the cursor moves and the new row's is made after it, so two
    // working files never coexist.
    CDocumentos->beforeScroll = [this](ds::ClientDataset&) { quite_archivo(); };
    CDocumentos->afterScroll = [this](ds::ClientDataset&) { muestre(); };
    CDocumentos->beforeClose = [this](ds::ClientDataset&) { quite_archivo(); };

    cabecera(QString::fromUtf8(tabla.etiqueta), ECodigo, QStringLiteral("ECodigo"), EDescripcion,
             QStringLiteral("EDescripcion"), codigo);
    DBGridEh1 = rejilla(CDocumentos, QStringLiteral("DBGridEh1"), {}, false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    PVisor = new QWidget(this);
    PVisor->setObjectName(QStringLiteral("PVisor"));
    Visor = notas::visor(PVisor, Documento);
    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(DBGridEh1);
    division->addWidget(PVisor);
    division->setStretchFactor(0, 1);
    division->setStretchFactor(1, 3);
    cuerpo()->addWidget(division, 1);
    BNuevo = boton(QStringLiteral("F5:Nuevo"), QStringLiteral("BNuevo"), [this] { nuevo(); }, Qt::Key_F5);
    BBorrar = boton(QStringLiteral("F3:Borrar"), QStringLiteral("BBorrar"), [this] { borre(); }, Qt::Key_F3);
    separe();
    BSalir = boton(QStringLiteral("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    connect(this, &kit::Window::activated, this, [this] {
        // An activation that comes before the window is built is ignored. Later ones bring in a
        // document just stored by the new-document window.
        if (construida()) acciones([this] { lea(); });
    });
    connect(this, &kit::Window::closed, this, [this] { quite_archivo(); });
}

// The dataset's hooks capture `this`. They are cleared so that a scroll or close after this point
// cannot reach members already destroyed.
TMarcoDocumentos::~TMarcoDocumentos() {
    quite_archivo();
    CDocumentos->beforeScroll = CDocumentos->afterScroll = CDocumentos->beforeClose = nullptr;
}

void TMarcoDocumentos::abra_documentos(const std::function<QString()>& descripcion) {
    abra({}, {CDocumentos}, [this, descripcion] {
        EDescripcion->setText(descripcion());
        muestre();
    });
}

void TMarcoDocumentos::lea() {
    const QString item = QLatin1String(tabla.item);
    // The item is copied before close(), which drops the rows; it stays null for a closed or empty
    // list, and then nothing is located.
    const fb::Value actual =
        CDocumentos->isActive() && !CDocumentos->isEmpty() ? CDocumentos->field(item).value() : fb::Value();
    CDocumentos->close();
    CDocumentos->open();
    if (!actual.isNull()) CDocumentos->locate(item, actual);
    // The item may no longer exist, as after borre(); whatever row is then current is shown.
    muestre();
}

// Safe to call repeatedly: an empty path means no file is on show, and a document shown from
// memory is left alone. The viewer lets go of the file before it is removed, and the path is
// emptied in the same step.
void TMarcoDocumentos::quite_archivo() {
    if (archivo_pdf.isEmpty()) return;
    Documento->close();
    QFile::remove(std::exchange(archivo_pdf, QString()));
}

void TMarcoDocumentos::muestre() {
    quite_archivo();
    const bool fila = CDocumentos->isActive() && !CDocumentos->isEmpty();
    const QByteArray pdf = fila ? CDocumentos->field(L1(tabla.archivo)).asBytes() : QByteArray();
    if (!archivo_vista) {
        // An empty `pdf` is passed on too, so that the viewer does not keep the previous row's
        // document.
        notas::muestre_pdf(Documento, pdf);
        return;
    }
    if (pdf.isEmpty()) return;   // a row without file shows nothing and writes none
    archivo_pdf = notas::muestre_pdf(Documento, pdf, archivo_vista(CDocumentos->field(L1(tabla.item)).asString()));
}

void TMarcoDocumentos::nuevo() {
    // The code must be in the hand-off field before the window opens, since that window takes it
    // from there.
    if (entrega) *entrega = codigo;
    ventanas::abra(clase_nuevo);
}

void TMarcoDocumentos::borre() {
    // Checked before looking for a row, so a user without the right loses the window even when the
    // list is empty.
    if (!fdm->valide_acceso(modulo, opcion)) {
        kit::dialogs::error(kSinAcceso, this);
        closeWindow();
        return;
    }
    if (!CDocumentos->isActive() || CDocumentos->isEmpty()) return;
    if (!kit::dialogs::askDestructive(QStringLiteral("Desea borrar definitivamente el documento ") +
                                          CDocumentos->field(L1(tabla.titulo)).asString() + QStringLiteral("?"),
                                      this))
        return;
    // Deletes by record code and item together, because an item number identifies a document only
    // within its record.
    fdm->CBorrar->execSql(
        QStringLiteral("delete from %1 where %2 = :COD and %3 = :ITEM").arg(L1(tabla.tabla), L1(tabla.clave), L1(tabla.item)),
        {{QStringLiteral("COD"), codigo}, {QStringLiteral("ITEM"), CDocumentos->field(L1(tabla.item)).value()}});
    lea();
}

// ==================================================================== a new document

TMarcoNuevoDocumento::TMarcoNuevoDocumento(QWidget* parent, const QString& nombre, const QString& titulo,
                                           const TablaDocumentos& t, const QString& cod)
    : TMarcoMaestro(parent, nombre, titulo), tabla(t), codigo(cod) {
    // Only the new row: no stored document is read.
    maestro = CDocumento = datos(QStringLiteral("CDocumento"), QStringLiteral("SELECT * FROM %1 WHERE %2 = :COD AND %3 = 0")
                                                                   .arg(L1(tabla.tabla), L1(tabla.clave), L1(tabla.item)));
    CDocumento->setParam(QStringLiteral("COD"), codigo);
    editar_tras_fallo = true;

    cabecera(QString::fromUtf8(tabla.etiqueta), ECodigo, QStringLiteral("ECodigo"), EDescripcion,
             QStringLiteral("EDescripcion"), codigo);
    kit::Form* f = formulario(CDocumento);
    ETitulo = f->text(L1(tabla.titulo), {}, QStringLiteral("ETitulo"));
    BArchivo = new QPushButton(QStringLiteral("PDF..."), this);
    BArchivo->setObjectName(QStringLiteral("BArchivo"));
    BArchivo->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Título doc.:"), this));
    fila->addWidget(ETitulo, 1);
    fila->addWidget(BArchivo);
    cuerpo()->addLayout(fila);
    PVisor = new QWidget(this);
    PVisor->setObjectName(QStringLiteral("PVisor"));
    Visor = notas::visor(PVisor, Documento);
    cuerpo()->addWidget(PVisor, 1);
    separe();
    BGrabar = boton(QStringLiteral("F2:Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BCancela = boton(QStringLiteral("Esc:Cancela"), QStringLiteral("BCancela"), [this] { closeWindow(); });
    connect(BArchivo, &QPushButton::clicked, this, [this] { acciones([this] { cargue_pdf(); }); });
}

void TMarcoNuevoDocumento::abra_documento(const std::function<QString()>& descripcion) {
    abra({}, {CDocumento}, [this, descripcion] {
        EDescripcion->setText(descripcion());
        CDocumento->append();
        // The form edits only the title, so the key columns are filled in here.
        CDocumento->field(L1(tabla.clave)) = codigo;
        CDocumento->field(L1(tabla.item)) = 0;   // the record's next item when stored
    });
}

// A cancelled or refused choice returns before anything is touched, so a file picked earlier stays
// in the row and in the viewer.
bool TMarcoNuevoDocumento::cargue_pdf() {
    if (!construida()) return false;
    const std::optional<QByteArray> pdf = notas::elija_pdf(this, nullptr, no_pdf);
    if (!pdf) return false;
    // The row may have left its editing state since the append, and a field can only be assigned
    // while editing.
    if (!CDocumento->isEditing()) CDocumento->edit();
    CDocumento->field(L1(tabla.archivo)) = *pdf;
    notas::muestre_pdf(Documento, *pdf);
    return true;
}
