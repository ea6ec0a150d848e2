/*
 * Lists a document's notes with their text and PDF, and registers new ones. Both windows take the
 * document's type and id from the shared fields of fdm when they are built, so an opener must fill
 * those fields first. The list refills them before it creates the new-note window, and reads its
 * rows again when it is activated, which is how a saved note appears. The functions in notas pick,
 * check and show PDFs; the list shows them through a file, the new note straight from the chosen
 * path.
 */
#include "shell/notasdoc.h"
#include "platform/core/literal.h"

#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfnotasdoc)
VELMORA_REGISTRE_VENTANA(Tfnvanotadoc)

namespace {


// Reads a hand-off text as an integer; ErrorConversion when it holds none.
int entero(const QString& texto, const char* que) {
    // Outer spaces are accepted, so " 12 " gives 12, while an empty text or "12a" throws with
    // `que` in the message.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("'") + texto + QStringLiteral("' no es un valor entero válido (") +
                              QString::fromLatin1(que) + QStringLiteral(")."));
    return v;
}

// Tests just the leading marker; elija_pdf also loads the file to find out whether the rest can be
// read.
bool es_pdf(const QByteArray& datos) {
    return datos.startsWith("%PDF-");
}

} // namespace

namespace notas {

QString carpeta_pdf() {
    const QString dir = Tfprincipal::Diraplicacion();
    const QFileInfo fi(dir);
    // An empty path, a plain file or a read-only directory all lead to the temporary folder.
    if (!dir.isEmpty() && fi.isDir() && fi.isWritable())
        return dir;
    return QDir::tempPath();
}

QString nombre_pdf(const QString& tipo_nota) {
    QString limpio;
    // Dots and slashes become "_" too, so the name cannot climb out of the folder: "Carta/2" gives
    // "pdfCarta_2.pdf". Accented letters stay.
    for (QChar c : tipo_nota.trimmed())
        limpio += c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_');
    if (limpio.isEmpty())
        limpio = L("nota");
    // Notes of one type share this name, so showing one replaces the file of the one shown before.
    return L("pdf") + limpio.left(100) + L(".pdf");
}

// The panel owns both the document and the view, so callers delete neither. It must not have a
// layout yet, since one is installed here.
QPdfView* visor(QWidget* panel, QPdfDocument*& documento) {
    documento = new QPdfDocument(panel);
    auto* v = new QPdfView(panel);
    v->setObjectName(L("Visor"));
    v->setDocument(documento);
    v->setPageMode(QPdfView::PageMode::MultiPage);
    v->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(v);
    return v;
}

std::optional<QByteArray> elija_pdf(QWidget* parent, QString* ruta, const QString& no_pdf) {
    const QString archivo = kit::dialogs::openFileName(QStringLiteral("Abrir"), QString(),
                                                       QStringLiteral("Archivo Adobe PDF (*.pdf)"), parent);
    // Cancelling gives the same empty result as a failure, but without an error box.
    if (archivo.isEmpty())
        return std::nullopt;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        kit::dialogs::error(QStringLiteral("No se pudo leer el archivo ") + archivo, parent);
        return std::nullopt;
    }
    const QByteArray datos = f.readAll();
    // Checked in a document of its own, so that a refused file leaves the one on show.
    QPdfDocument prueba;
    // The cheap marker test runs first, so a file without it is never parsed.
    if (!es_pdf(datos) || prueba.load(archivo) != QPdfDocument::Error::None) {
        kit::dialogs::error(no_pdf.isEmpty() ? QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es un documento PDF.")
                                             : no_pdf,
                            parent);
        return std::nullopt;
    }
    // Set only on success; after a refusal the caller's variable keeps its value.
    if (ruta)
        *ruta = archivo;
    return datos;
}

QString muestre_pdf(QPdfDocument* documento, const QByteArray& pdf, const QString& nombre) {
    const QString archivo = QDir(carpeta_pdf()).filePath(nombre);
    // The viewer keeps its file open: let it go before the file is replaced.
    documento->close();
    // The bytes go to a temporary file that takes the final name at commit, so a failed write
    // leaves any earlier file of that name whole.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit()) {
        fdm->mostrar_advertencia(QStringLiteral("No se pudo escribir el archivo ") + archivo);
        // The document was closed above, so after a failed write the viewer is empty rather than
        // showing the previous PDF.
        return {};
    }
    // A PDF that does not load still returns its path, because the file itself was written.
    if (documento->load(archivo) != QPdfDocument::Error::None)
        fdm->mostrar_advertencia(QStringLiteral("El archivo adjunto no es un PDF válido."));
    return archivo;
}

bool muestre_pdf(QPdfDocument* documento, const QByteArray& pdf) {
    // The document reads from the buffer while it is open: the one it showed goes after
    // it is closed.
    documento->close();
    // The buffer is found by the name given to it below. On the first call there is none, and
    // deleting null does nothing.
    delete documento->findChild<QBuffer*>(QStringLiteral("pdf_en_memoria"), Qt::FindDirectChildrenOnly);
    if (pdf.isEmpty())
        return true;
    // As a child of the document, the buffer outlives this call and goes with the document at the
    // latest.
    auto* b = new QBuffer(documento);
    b->setObjectName(QStringLiteral("pdf_en_memoria"));
    b->setData(pdf);
    b->open(QIODevice::ReadOnly);
    documento->load(b);
    // Loading from a device returns no error code, so the outcome is read from the status.
    if (documento->status() == QPdfDocument::Status::Error) {
        fdm->mostrar_advertencia(QStringLiteral("El archivo adjunto no es un PDF válido."));
        return false;
    }
    return true;
}

} // namespace notas

// ==================================================================== list window

Tfnotasdoc::Tfnotasdoc(QWidget* parent) : kit::Window(parent) {
    setObjectName(L("Fnotasdoc"));
    setWindowTitle(QStringLiteral("Notas al documento"));

    CNotas = new ds::ClientDataset(this, L("CNotas"));
    CNotas->setDatabase(&fdm->Velmora);
    // The two parameters get their values further down, once the hand-off texts have been
    // converted.
    CNotas->setCommandText(L("SELECT * FROM BUSQUEDA_NOTASDOC(:TIPO, :IDDOC)"));

    DBGridEh1 = new kit::Grid(this, L("DBGridEh1"));
    DBGridEh1->setDataset(CNotas);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->addColumn(L("USUARIO"), L("Usuario"), 70);
    DBGridEh1->addColumn(L("FECHA"), L("Fecha"), 76);
    DBGridEh1->addColumn(L("TIPONOTA"), L("Tipo nota"), 100);
    DBGridEh1->addColumn(L("RESUMEN"), L("Resumen"), 220);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(L("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBNavigator1 = new kit::Navigator(this, L("DBNavigator1"));
    DBNavigator1->setDataset(CNotas);
    DBNavigator1->setButtons(kit::NavMoves);
    PVisor = new QWidget(this);
    PVisor->setObjectName(L("PVisor"));
    Visor = notas::visor(PVisor, Documento);

    BNueva = new QPushButton(QStringLiteral("F5:Nueva"), this);
    BNueva->setObjectName(L("BNueva"));
    BCancela = new QPushButton(QStringLiteral("Esc:Cancela"), this);
    BCancela->setObjectName(L("BCancela"));
    for (QPushButton* b : {BNueva, BCancela})
        b->setAutoDefault(false);

    auto* izquierda = new QWidget(this);
    auto* li = new QVBoxLayout(izquierda);
    li->setContentsMargins(0, 0, 0, 0);
    li->addWidget(DBGridEh1, 3);
    li->addWidget(DBMemo1, 2);
    li->addWidget(DBNavigator1);
    auto* division = new QSplitter(Qt::Horizontal, this);
    division->addWidget(izquierda);
    division->addWidget(PVisor);
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(BNueva);
    botones->addStretch(1);
    botones->addWidget(BCancela);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(division, 1);
    l->addLayout(botones);

    connect(BNueva, &QPushButton::clicked, this, &Tfnotasdoc::nueva);
    connect(BCancela, &QPushButton::clicked, this, &Tfnotasdoc::closeWindow);
    bindKey(Qt::Key_F5, BNueva);
    // The window can be activated before the first open, or after it failed; the check keeps such
    // an activation from opening the dataset.
    connect(this, &kit::Window::activated, this, [this] {
        if (CNotas->isActive())
            lea_notas();
    });
    // Each move in the grid or navigator refreshes the text and the PDF through this hook.
    CNotas->afterScroll = [this](ds::ClientDataset&) { muestre_nota(); };

    setPlacement(kit::centred({674, 474}));
    resize(674, 474);

    // The opener names the document in the hand-off fields; they are cleared here.
    const QString tipo_texto = kit::take(fdm->tipo_documento);
    const QString id_texto = kit::take(fdm->id_documento);
    try {
        fdm->ConfigurarProviders(this);
        tipo = entero(tipo_texto, "tipo de documento");
        documento = entero(id_texto, "documento");
        CNotas->setParam(L("TIPO"), tipo);
        CNotas->setParam(L("IDDOC"), documento);
        CNotas->open();
        // Set only once both numbers are valid and the query has opened; until then nueva does
        // nothing.
        valida_ = true;
        muestre_nota();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        // The constructor is still running, so closing is left to the event loop's next turn.
        QTimer::singleShot(0, this, &Tfnotasdoc::closeWindow);
    }
}

Tfnotasdoc::~Tfnotasdoc() = default;

void Tfnotasdoc::lea_notas() {
    try {
        // Closing and reopening runs the query again with the parameters set in the constructor.
        // The earlier selection is not kept.
        CNotas->close();
        CNotas->open();
        CNotas->last();   // the newest note
        // Called directly so that the panes are also cleared when the list comes back empty.
        muestre_nota();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

void Tfnotasdoc::muestre_nota() {
    // With no row there are no fields to read, so text, viewer and path are all emptied.
    if (CNotas->isEmpty()) {
        DBMemo1->clear();
        Documento->close();
        archivo_pdf.clear();
        return;
    }
    DBMemo1->setPlainText(CNotas->field(L("TEXTO")).asString());
    const QByteArray pdf = CNotas->field(L("IMAGEN")).asBytes();
    if (pdf.isEmpty()) {
        // A note without PDF shows none (not the previous note's).
        Documento->close();
        archivo_pdf.clear();
        return;
    }
    // Becomes "" when the file cannot be written, which matches the emptied viewer.
    archivo_pdf = notas::muestre_pdf(Documento, pdf, notas::nombre_pdf(CNotas->field(L("TIPONOTA")).asString()));
}

void Tfnotasdoc::nueva() {
    if (!valida_)
        return;
    // Must come before the new window is created, as its constructor takes and clears both fields.
    fdm->tipo_documento = QString::number(tipo);
    fdm->id_documento = QString::number(documento);
    ventanas::muestre(new Tfnvanotadoc);
}

// ==================================================================== new note

Tfnvanotadoc::Tfnvanotadoc(QWidget* parent) : TMarcoMaestro(parent, "Fnvanotadoc", "Registrar Nota al documento") {
    CTiponota = datos("CTiponota", "SELECT * FROM TIPO_NOTADOC WHERE TIND_INTERNO = :INTERNO ORDER BY TIND_NOMBRE");
    // Limits the choice to types whose TIND_INTERNO is "N".
    CTiponota->setParam("INTERNO", "N");
    maestro = CNota = datos("CNota", "SELECT * FROM NOTAS_DOCUMENTO WHERE NODO_ID = :NODO_ID");
    // Id 0 stands for a note not yet numbered; the row appended below carries it too.
    CNota->setParam("NODO_ID", 0);
    campo_id = "NODO_ID";
    procedimiento_id = "CAMBIE_IDNOTADOC";
    editar_tras_fallo = true;

    kit::Form* f = formulario(CNota);
    EUsuario = f->text("NODO_USER", {}, "EUsuario");
    EFecha = f->date("NODO_FECHA", {}, "EFecha");
    // User and date are filled in with the new row; without focus, the Tab key passes over them.
    for (QLineEdit* e : {EUsuario, EFecha}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* quien = new QWidget(this);
    auto* fila = new QHBoxLayout(quien);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(EUsuario);
    fila->addWidget(new QLabel("Fecha:", quien));
    fila->addWidget(EFecha);
    f->addRow("Usuario:", quien);
    CBTipo = f->lookup("NODO_TIPO", CTiponota, "TIND_ID", "TIND_NOMBRE", "Tipo nota:", "CBTipo");
    EResumen = f->text("NODO_RESUMEN", "Nota:", "EResumen");
    // NODO_IMAGEN holds the file's name as text. The PDF's bytes go to NODO_ARCHIVO, which has no
    // control of its own.
    EArchivo = f->text("NODO_IMAGEN", {}, "EArchivo");
    BArchivo = new QPushButton("PDF...", this);
    BArchivo->setObjectName("BArchivo");
    BArchivo->setAutoDefault(false);
    auto* archivo = new QWidget(this);
    auto* fila2 = new QHBoxLayout(archivo);
    fila2->setContentsMargins(0, 0, 0, 0);
    fila2->addWidget(EArchivo, 1);
    fila2->addWidget(BArchivo);
    f->addRow("Archivo:", archivo);
    MTexto = f->memo("NODO_TEXTO", {}, "MTexto");
    PVisor = new QWidget(this);
    PVisor->setObjectName("PVisor");
    Visor = notas::visor(PVisor, Documento);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(f->layout());
    izquierda->addWidget(MTexto, 1);
    auto* centro = new QHBoxLayout;
    centro->addLayout(izquierda, 3);
    centro->addWidget(PVisor, 2);
    cuerpo()->addLayout(centro, 1);
    separe();
    BGrabar = boton("F2:Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancela = boton("Esc:Cancela", "BCancela", [this] { closeWindow(); });
    connect(BArchivo, &QPushButton::clicked, this, [this] { cargue_pdf(); });

    // A note must have a type: a combo box with nothing chosen has index -1, which gives the
    // warning and returns the focus there.
    valide = [this] {
        if (CBTipo->currentIndex() >= 0) return true;
        kit::dialogs::warning("Seleccione el tipo de nota.", this);
        CBTipo->setFocus();
        return false;
    };

    const QString tipo_texto = kit::take(fdm->tipo_documento);
    const QString id_texto = kit::take(fdm->id_documento);
    // The block uses the constructor's local texts by reference, so it has to run before the
    // constructor ends.
    abra({588, 427}, {CTiponota, CNota}, [&] {
        // Both texts are converted before the append, so a bad one throws without leaving a
        // half-filled row.
        const int tipo = entero(tipo_texto, "tipo de documento");
        const int documento = entero(id_texto, "documento");
        CNota->append();
        CNota->field("NODO_ID") = 0;
        CNota->field("TIDO_COD") = tipo;
        CNota->field("NODO_IDDOC") = documento;
        CNota->field("NODO_FECHA") = QDate::currentDate();
        CNota->field("NODO_USER") = fdm->usuario;
    });
}

bool Tfnvanotadoc::cargue_pdf() {
    if (!construida())
        return false;
    QString archivo;
    const std::optional<QByteArray> datos = notas::elija_pdf(this, &archivo);
    if (!datos)
        return false;
    // Shows the file from where the user keeps it; no copy is written to carpeta_pdf().
    Documento->close();
    Documento->load(archivo);
    // Relies on the row appended at opening. The bytes are those elija_pdf checked, not a second
    // reading.
    CNota->field(L("NODO_ARCHIVO")) = *datos;
    // A name already in the box is kept, even when another PDF is chosen later; an empty box gets
    // the file name, without its folder, cut to 250 characters.
    if (EArchivo->text().trimmed().isEmpty())
        EArchivo->setText(QFileInfo(archivo).fileName().left(250));
    return true;
}
