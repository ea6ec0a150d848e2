#include "shell/notasdoc.h"

#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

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

QString L(const char* s) {
    return QString::fromLatin1(s);
}

// Reads a hand-off text as an integer; ErrorConversion when it holds none.
int entero(const QString& texto, const char* que) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("'") + texto + QStringLiteral("' no es un valor entero válido (") +
                              QString::fromLatin1(que) + QStringLiteral(")."));
    return v;
}

// A viewer filling the panel, over its own document.
QPdfView* visor_en(QWidget* panel, QPdfDocument*& documento) {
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

bool es_pdf(const QByteArray& datos) {
    return datos.startsWith("%PDF-");
}

} // namespace

namespace notas {

QString carpeta_pdf() {
    const QString dir = Tfprincipal::Diraplicacion();
    const QFileInfo fi(dir);
    if (!dir.isEmpty() && fi.isDir() && fi.isWritable())
        return dir;
    return QDir::tempPath();
}

QString nombre_pdf(const QString& tipo_nota) {
    QString limpio;
    for (QChar c : tipo_nota.trimmed())
        limpio += c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_');
    if (limpio.isEmpty())
        limpio = L("nota");
    return L("pdf") + limpio.left(100) + L(".pdf");
}

} // namespace notas

// ==================================================================== list window

Tfnotasdoc::Tfnotasdoc(QWidget* parent) : kit::Window(parent) {
    setObjectName(L("Fnotasdoc"));
    setWindowTitle(QStringLiteral("Notas al documento"));

    CNotas = new ds::ClientDataset(this, L("CNotas"));
    CNotas->setDatabase(&fdm->Velmora);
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
    Visor = visor_en(PVisor, Documento);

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
    connect(this, &kit::Window::activated, this, [this] {
        if (CNotas->isActive())
            lea_notas();
    });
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
        valida_ = true;
        muestre_nota();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        QTimer::singleShot(0, this, &Tfnotasdoc::closeWindow);
    }
}

Tfnotasdoc::~Tfnotasdoc() = default;

void Tfnotasdoc::lea_notas() {
    try {
        CNotas->close();
        CNotas->open();
        CNotas->last();   // the newest note
        muestre_nota();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

void Tfnotasdoc::muestre_nota() {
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
    const QString archivo =
        QDir(notas::carpeta_pdf()).filePath(notas::nombre_pdf(CNotas->field(L("TIPONOTA")).asString()));
    // The viewer keeps its file open: let it go before the file is replaced.
    Documento->close();
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit()) {
        fdm->mostrar_advertencia(QStringLiteral("No se pudo escribir el archivo ") + archivo);
        archivo_pdf.clear();
        return;
    }
    archivo_pdf = archivo;
    if (Documento->load(archivo) != QPdfDocument::Error::None)
        fdm->mostrar_advertencia(QStringLiteral("El archivo adjunto a la nota no es un PDF válido."));
}

void Tfnotasdoc::nueva() {
    if (!valida_)
        return;
    fdm->tipo_documento = QString::number(tipo);
    fdm->id_documento = QString::number(documento);
    ventanas::muestre(new Tfnvanotadoc);
}

// ==================================================================== new note

Tfnvanotadoc::Tfnvanotadoc(QWidget* parent) : kit::Window(parent) {
    setObjectName(L("Fnvanotadoc"));
    setWindowTitle(QStringLiteral("Registrar Nota al documento"));

    CTiponota = new ds::ClientDataset(this, L("CTiponota"));
    CTiponota->setDatabase(&fdm->Velmora);
    CTiponota->setCommandText(L("SELECT * FROM TIPO_NOTADOC WHERE TIND_INTERNO = :INTERNO ORDER BY TIND_NOMBRE"));
    CTiponota->setParam(L("INTERNO"), L("N"));
    CNota = new ds::ClientDataset(this, L("CNota"));
    CNota->setDatabase(&fdm->Velmora);
    CNota->setCommandText(L("SELECT * FROM NOTAS_DOCUMENTO WHERE NODO_ID = :NODO_ID"));
    CNota->setParam(L("NODO_ID"), 0);
    SIdnota = new ds::StoredProc(this, L("SIdnota"));
    SIdnota->setDatabase(&fdm->Velmora);
    SIdnota->setProcedureName(L("CAMBIE_IDNOTADOC"));

    EUsuario = new QLineEdit(this);
    EUsuario->setObjectName(L("EUsuario"));
    EFecha = new QLineEdit(this);
    EFecha->setObjectName(L("EFecha"));
    for (QLineEdit* e : {EUsuario, EFecha}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(L("CBTipo"));
    EResumen = new QLineEdit(this);
    EResumen->setObjectName(L("EResumen"));
    EResumen->setMaxLength(60);
    EArchivo = new QLineEdit(this);
    EArchivo->setObjectName(L("EArchivo"));
    EArchivo->setMaxLength(250);
    BArchivo = new QPushButton(QStringLiteral("PDF..."), this);
    BArchivo->setObjectName(L("BArchivo"));
    MTexto = new QPlainTextEdit(this);
    MTexto->setObjectName(L("MTexto"));
    PVisor = new QWidget(this);
    PVisor->setObjectName(L("PVisor"));
    Visor = visor_en(PVisor, Documento);
    BGrabar = new QPushButton(QStringLiteral("F2:Grabar"), this);
    BGrabar->setObjectName(L("BGrabar"));
    BCancela = new QPushButton(QStringLiteral("Esc:Cancela"), this);
    BCancela->setObjectName(L("BCancela"));
    for (QPushButton* b : {BArchivo, BGrabar, BCancela})
        b->setAutoDefault(false);

    auto* quien = new QHBoxLayout;
    quien->addWidget(EUsuario);
    quien->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    quien->addWidget(EFecha);
    auto* archivo = new QHBoxLayout;
    archivo->addWidget(EArchivo, 1);
    archivo->addWidget(BArchivo);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuario:"), quien);
    campos->addRow(QStringLiteral("Tipo nota:"), CBTipo);
    campos->addRow(QStringLiteral("Nota:"), EResumen);
    campos->addRow(QStringLiteral("Archivo:"), archivo);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(campos);
    izquierda->addWidget(MTexto, 1);
    auto* centro = new QHBoxLayout;
    centro->addLayout(izquierda, 3);
    centro->addWidget(PVisor, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BGrabar);
    botones->addWidget(BCancela);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(centro, 1);
    l->addLayout(botones);

    connect(BArchivo, &QPushButton::clicked, this, [this] { cargue_pdf(); });
    connect(BGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    connect(BCancela, &QPushButton::clicked, this, &Tfnvanotadoc::closeWindow);
    bindKey(Qt::Key_F2, [this] { grabar(); });
    connect(this, &kit::Window::closed, this, [this] {
        if (CNota->isActive()) {
            if (CNota->isEditing())
                CNota->cancel();
            CNota->cancelUpdates();
        }
    });

    setPlacement(kit::centred({588, 427}));
    resize(588, 427);

    const QString tipo_texto = kit::take(fdm->tipo_documento);
    const QString id_texto = kit::take(fdm->id_documento);
    try {
        fdm->ConfigurarProviders(this);
        const int tipo = entero(tipo_texto, "tipo de documento");
        const int documento = entero(id_texto, "documento");
        CTiponota->open();
        const int id = CTiponota->field(L("TIND_ID")).index();
        const int nombre = CTiponota->field(L("TIND_NOMBRE")).index();
        for (int r = 0; r < CTiponota->rowCount(); ++r)
            CBTipo->addItem(CTiponota->value(r, nombre).toString(), int(CTiponota->value(r, id).toInt()));
        CBTipo->setCurrentIndex(-1);
        CNota->open();
        CNota->append();
        CNota->field(L("NODO_ID")) = 0;
        CNota->field(L("TIDO_COD")) = tipo;
        CNota->field(L("NODO_IDDOC")) = documento;
        CNota->field(L("NODO_FECHA")) = QDate::currentDate();
        CNota->field(L("NODO_USER")) = fdm->usuario;
        EUsuario->setText(fdm->usuario);
        EFecha->setText(Tfdm::fecha_texto(QDate::currentDate()));
        valida_ = true;
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        QTimer::singleShot(0, this, &Tfnvanotadoc::closeWindow);
    }
}

Tfnvanotadoc::~Tfnvanotadoc() = default;

bool Tfnvanotadoc::cargue_pdf() {
    if (!valida_)
        return false;
    const QString archivo = kit::dialogs::openFileName(QStringLiteral("Abrir"), QString(),
                                                       QStringLiteral("Archivo Adobe PDF (*.pdf)"), this);
    if (archivo.isEmpty())
        return false;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        kit::dialogs::error(QStringLiteral("No se pudo leer el archivo ") + archivo, this);
        return false;
    }
    const QByteArray datos = f.readAll();
    // Checked in a document of its own: a refused file leaves the PDF chosen before (kept
    // in the note) on show.
    QPdfDocument prueba;
    if (!es_pdf(datos) || prueba.load(archivo) != QPdfDocument::Error::None) {
        kit::dialogs::error(QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es un documento PDF."), this);
        return false;
    }
    prueba.close();
    Documento->close();
    Documento->load(archivo);
    CNota->field(L("NODO_ARCHIVO")) = datos;
    if (EArchivo->text().trimmed().isEmpty())
        EArchivo->setText(QFileInfo(archivo).fileName().left(250));
    return true;
}

bool Tfnvanotadoc::grabar() {
    if (!valida_)
        return false;
    if (CBTipo->currentIndex() < 0) {
        kit::dialogs::warning(QStringLiteral("Seleccione el tipo de nota."), this);
        CBTipo->setFocus();
        return false;
    }
    const bool grabada = fdm->grabe_fila(this, *CNota, [this] {
        CNota->field(L("NODO_TIPO")) = CBTipo->currentData().toInt();
        CNota->field(L("NODO_RESUMEN")) = EResumen->text();
        CNota->field(L("NODO_TEXTO")) = MTexto->toPlainText();
        CNota->field(L("NODO_IMAGEN")) = EArchivo->text();
        if (CNota->field(L("NODO_ID")).asInt() == 0) {
            SIdnota->execProc();
            CNota->field(L("NODO_ID")) = SIdnota->param(L("ID"));
        }
    });
    if (!grabada)
        return false;   // a refused note stays as typed
    closeWindow();
    return true;
}
