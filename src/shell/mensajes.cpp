#include "shell/mensajes.h"

#include "platform/kit/alertwindow.h"
#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfmensaje)

// The main window's poll: one Mensajeria per main window, over its Timer3 and its alert
// window, created at the first poll.
static const bool sondeo_registrado = [] {
    Tfprincipal::sondeo_mensajes = [](Tfprincipal& p) {
        auto* m = p.findChild<Mensajeria*>(QStringLiteral("Mensajeria"), Qt::FindDirectChildrenOnly);
        if (!m)
            m = new Mensajeria(p.Timer3, p.Alerta, &p);
        m->consulte();
    };
    return true;
}();

// ================================================================== poll

Mensajeria::Mensajeria(QTimer* temporizador, kit::AlertWindow* alerta, QObject* parent)
    : QObject(parent), temporizador_(temporizador), alerta_(alerta), propia_(alerta == nullptr) {
    setObjectName(QStringLiteral("Mensajeria"));
    if (propia_) {
        alerta_ = new kit::AlertWindow;
        alerta_->setObjectName(QStringLiteral("Alerta"));
    }
    alerta_->setWindowTitle(QStringLiteral("Mensajes"));
    alerta_->setPositionFormat(QStringLiteral("%1 of %2"));
    alerta_->setReplyVisible(true);
    connect(alerta_, &kit::AlertWindow::indexChanged, this, [this](int i) { indice_alerta = i; });
    connect(alerta_, &kit::AlertWindow::messageClicked, this, &Mensajeria::clic_mensaje);
    connect(alerta_, &kit::AlertWindow::replyClicked, this, &Mensajeria::contestar);
    connect(alerta_, &kit::AlertWindow::closed, this, &Mensajeria::reanude);
}

Mensajeria::~Mensajeria() {
    if (propia_)
        delete alerta_;
}

QString Mensajeria::texto_alerta(int id, const QString& mensaje, const QString& autor, const QDate& fecha,
                                 const QTime& hora) {
    return QString::number(id) + QStringLiteral("<br><b>") + kit::escapeRich(mensaje) + QStringLiteral("<br>De : ") +
           kit::escapeRich(autor) + QStringLiteral("</b><br>Fecha : ") + Tfdm::fecha_texto(fecha) + u'-' +
           hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("<br>Haga clic para marcar como leído");
}

QColor Mensajeria::color_nivel(int nivel) {
    switch (nivel) {
    case 1: return QColor(255, 128, 255);
    case 2: return QColor(255, 255, 128);
    default: return QColor(128, 255, 255);
    }
}

void Mensajeria::marque_leido(int id) {
    fdm->Velmora.exec(QStringLiteral("update mensajeria set mens_leido = 'S' where mens_id = ?"), {id});
}

void Mensajeria::reanude() {
    if (temporizador_ && !temporizador_->isActive())
        temporizador_->start();
}

void Mensajeria::consulte() {
    if (temporizador_)
        temporizador_->stop();
    indice_alerta = 0;
    if (alerta_->isVisible()) {
        // Still showing the previous poll's messages: its own events resume the poll.
        return;
    }
    bool mostrada = false;
    try {
        // A connection found lost is tried again at every poll; while it stays away the
        // attempt fails quietly (below).
        if (fdm) {
            for (fb::Database* db : {&fdm->Velmora, &fdm->ConGeneral})
                if (db->isLost())
                    db->attach(db->params());
        }
        if (fdm && fdm->Velmora.isAttached()) {
            alerta_->clear();
            struct Fila {
                int id;
                QString autor, mensaje;
                int nivel;
                QDate fecha;
                QTime hora;
            };
            std::vector<Fila> filas;
            {
                fb::Statement st(fdm->Velmora,
                                 QStringLiteral("select mens_id, mens_autor, mens_mensaje, mens_nivel, mens_fecha, "
                                                "mens_hora from mensajeria where mens_destino = ? and mens_leido = 'N' "
                                                "order by mens_id"));
                st.bind(0, fb::Value(fdm->usuario));
                st.execute();
                while (st.next())
                    filas.push_back({int(st.value(0).toInt()), st.value(1).toString(), st.value(2).toString(),
                                     int(st.value(3).toInt()), st.value(4).toDate(), st.value(5).toTime()});
            }
            if (!filas.empty()) {
                alerta_->setBackground(Qt::white);
                for (const Fila& f : filas) {
                    const QString autor = fdm->valide_usuario(f.autor.trimmed());
                    alerta_->add(texto_alerta(f.id, f.mensaje, autor, f.fecha, f.hora), color_nivel(f.nivel), f.id);
                }
                alerta_->setIndex(0);
                alerta_->popup();
                mostrada = true;
            }
        }
        callado_ = false;   // the poll works: its next failure is told again
    } catch (const std::exception& e) {
        // Told once; the polls that fail after it say nothing until one has worked.
        if (!callado_) {
            callado_ = true;
            fdm->ENoManejada(this, e);
        }
    }
    if (!mostrada)
        reanude();
}

void Mensajeria::clic_mensaje(int indice, const QVariant& etiqueta) {
    indice_alerta = indice;
    try {
        marque_leido(etiqueta.toInt());
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
    alerta_->hide();
    reanude();
}

void Mensajeria::contestar(int indice, const QVariant& etiqueta) {
    indice_alerta = indice;
    const int id = etiqueta.toInt();
    alerta_->hide();
    reanude();
    try {
        fdm->mensaje_respuesta = QString::number(id);
        fdm->autor_mensaje =
            fdm->Velmora.scalar(QStringLiteral("select mens_autor from mensajeria where mens_id = ?"), {id})
                .toString()
                .trimmed();
        marque_leido(id);
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        return;
    }
    emit ventanaAbierta(ventanas::muestre(new Tfmensaje));
}

// ================================================================== message window

namespace {

QIcon punto(const QColor& color) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(color.darker(140));
    g.setBrush(color);
    g.drawEllipse(QRectF(2.5, 2.5, 9, 9));
    return QIcon(p);
}

QIcon flecha(bool salida) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor c = salida ? QColor(30, 110, 200) : QColor(30, 150, 60);
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    QPolygonF t;
    if (salida)
        t << QPointF(3, 3) << QPointF(12, 7) << QPointF(3, 11);
    else
        t << QPointF(11, 3) << QPointF(2, 7) << QPointF(11, 11);
    g.drawPolygon(t);
    return QIcon(p);
}

} // namespace

Tfmensaje::Tfmensaje(QWidget* parent) : kit::Window(parent) {
    setObjectName(QStringLiteral("fmensaje"));
    setWindowTitle(QStringLiteral("Mensaje instantáneo"));
    setPlacement(kit::centred({795, 357}));
    resize(795, 357);

    CUsuarios = new ds::ClientDataset(this, QStringLiteral("CUsuarios"));
    CUsuarios->setDatabase(&fdm->ConGeneral);
    CUsuarios->setCommandText(QStringLiteral("SELECT USUA_COD USUARIO, USUA_NOMBRE NOMBRE, FECCON FROM USUARIO "
                                             "ORDER BY USUA_NOMBRE"));
    CUsuarios->setKeyFields(QStringLiteral("USUARIO"));
    CUsuarios->addCalcField(QStringLiteral("CONECTADO"), ds::FieldType::Text, 1);
    CUsuarios->onCalcFields = [](ds::ClientDataset& d) {
        const QDate feccon = d[QStringLiteral("FECCON")].asDate();
        d[QStringLiteral("CONECTADO")] =
            fb::Value(feccon.isValid() && feccon == QDate::currentDate() ? QStringLiteral("S") : QStringLiteral("N"));
    };

    CHistoria = new ds::ClientDataset(this, QStringLiteral("CHistoria"));
    CHistoria->setDatabase(&fdm->Velmora);
    CHistoria->setCommandText(
        QStringLiteral("select * from historia_mensajes(:USUARIO) order by FECHA DESC, HORA DESC"));

    CMensaje = new ds::ClientDataset(this, QStringLiteral("CMensaje"));
    CMensaje->setDatabase(&fdm->Velmora);
    CMensaje->setCommandText(QStringLiteral("select * from mensajeria where mens_id = :ID"));
    CMensaje->setUpdateTable(QStringLiteral("MENSAJERIA"));
    CMensaje->setKeyFields(QStringLiteral("MENS_ID"));

    fdm->ConfigurarProviders(this);

    // ---- users and history
    GridUsuarios = new kit::Grid(this, QStringLiteral("GridUsuarios"));
    GridUsuarios->setReadOnly(true);
    GridUsuarios->setRowSelect(true);
    GridUsuarios->setDataset(CUsuarios);
    GridUsuarios->addColumn(QStringLiteral("CONECTADO"), QStringLiteral("Conectado"), 66)
        .setIcon(QStringLiteral("S"), punto(QColor(40, 180, 70)))
        .setIcon(QStringLiteral("N"), punto(QColor(200, 200, 200)));
    GridUsuarios->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 170);

    GridHistoria = new kit::Grid(this, QStringLiteral("GridHistoria"));
    GridHistoria->setReadOnly(true);
    GridHistoria->setRowSelect(true);
    GridHistoria->setDataset(CHistoria);
    GridHistoria->addColumn(QStringLiteral("EOS"), QStringLiteral(" "), 24)
        .setIcon(QStringLiteral("S"), flecha(true))
        .setIcon(QStringLiteral("E"), flecha(false));
    GridHistoria->addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 86);
    GridHistoria->addColumn(QStringLiteral("HORA"), QStringLiteral("Hora"), 78);
    GridHistoria->addColumn(QStringLiteral("MENSAJE"), QStringLiteral("Mensaje"), 250);
    GridHistoria->addColumn(QStringLiteral("LEIDO"), QStringLiteral("Leído"), 40);
    connect(GridHistoria, &QAbstractItemView::doubleClicked, this, [this] { muestre_mensaje(); });

    PanelMensaje = new QWidget(this);
    PanelMensaje->setObjectName(QStringLiteral("PanelMensaje"));
    PanelMensaje->setAutoFillBackground(true);
    auto* lpm = new QVBoxLayout(PanelMensaje);
    lpm->setContentsMargins(6, 6, 6, 6);
    auto* tituloPm = new QLabel(QStringLiteral("<b>Mensaje</b>"), PanelMensaje);
    TextoMensaje = new QPlainTextEdit(PanelMensaje);
    TextoMensaje->setObjectName(QStringLiteral("TextoMensaje"));
    TextoMensaje->setReadOnly(true);
    BotonCerrarMensaje = new QPushButton(QStringLiteral("cerrar"), PanelMensaje);
    BotonCerrarMensaje->setObjectName(QStringLiteral("BotonCerrarMensaje"));
    lpm->addWidget(tituloPm);
    lpm->addWidget(TextoMensaje, 1);
    lpm->addWidget(BotonCerrarMensaje, 0, Qt::AlignRight);
    PanelMensaje->hide();
    connect(BotonCerrarMensaje, &QPushButton::clicked, PanelMensaje, &QWidget::hide);

    auto* historia = new QWidget(this);
    auto* lh = new QVBoxLayout(historia);
    lh->setContentsMargins(0, 0, 0, 0);
    lh->addWidget(GridHistoria, 1);
    lh->addWidget(PanelMensaje, 1);

    // ---- new message
    auto* nuevo = new QWidget(this);
    nuevo->setObjectName(QStringLiteral("PanelNuevo"));
    auto* ln = new QFormLayout(nuevo);
    ln->setContentsMargins(0, 4, 0, 0);
    auto* tituloN = new QLabel(QStringLiteral("<b>Nuevo mensaje</b>"), nuevo);
    ln->addRow(tituloN);
    EMensaje = new QLineEdit(nuevo);
    EMensaje->setObjectName(QStringLiteral("EMensaje"));
    EMensaje->setMaxLength(255);
    ln->addRow(QStringLiteral("Mensaje:"), EMensaje);
    CBPrioridad = new QComboBox(nuevo);
    CBPrioridad->setObjectName(QStringLiteral("CBPrioridad"));
    CBPrioridad->addItem(QStringLiteral("Normal"), 3);
    CBPrioridad->addItem(QStringLiteral("Media"), 2);
    CBPrioridad->addItem(QStringLiteral("Alta"), 1);
    ln->addRow(QStringLiteral("Prioridad:"), CBPrioridad);

    BotonEnviar = new QPushButton(QStringLiteral("F2:Enviar"), this);
    BotonEnviar->setObjectName(QStringLiteral("BotonEnviar"));
    BotonCancelar = new QPushButton(QStringLiteral("Esc:Cancela"), this);
    BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
    connect(BotonEnviar, &QPushButton::clicked, this, &Tfmensaje::envie);
    connect(BotonCancelar, &QPushButton::clicked, this, &Tfmensaje::cancele);
    bindKey(Qt::Key_F2, BotonEnviar);

    auto* derecha = new QWidget(this);
    auto* ld = new QVBoxLayout(derecha);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(historia, 1);
    ld->addWidget(nuevo);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BotonEnviar);
    botones->addWidget(BotonCancelar);
    ld->addLayout(botones);

    auto* division = new QSplitter(Qt::Horizontal, this);
    division->addWidget(GridUsuarios);
    division->addWidget(derecha);
    division->setStretchFactor(1, 1);
    division->setSizes({250, 530});
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addWidget(division);

    // ---- data
    CHistoria->setParam(QStringLiteral("USUARIO"), fb::Value(fdm->usuario));
    CHistoria->onFilterRecord = [this](ds::ClientDataset& d) {
        if (!CUsuarios->isActive() || CUsuarios->isEmpty())
            return true;
        return d[QStringLiteral("REMITE")].asString().trimmed() ==
               CUsuarios->field(QStringLiteral("USUARIO")).asString().trimmed();
    };
    CHistoria->open();
    CUsuarios->afterScroll = [this](ds::ClientDataset&) { filtre_historia(); };
    CUsuarios->open();
    CMensaje->setParam(QStringLiteral("ID"), fb::Value(0));
    CMensaje->open();
    CMensaje->append();
    (*CMensaje)[QStringLiteral("MENS_ID")] = fb::Value(0);
    (*CMensaje)[QStringLiteral("MENS_LEIDO")] = fb::Value(QStringLiteral("N"));
    (*CMensaje)[QStringLiteral("MENS_RESPUESTA")] = fb::Value(0);
    (*CMensaje)[QStringLiteral("MENS_NIVEL")] = fb::Value(3);
    if (!fdm->autor_mensaje.isEmpty()) {
        CUsuarios->locate(QStringLiteral("USUARIO"), fb::Value(fdm->autor_mensaje.trimmed().toUpper()));
        (*CMensaje)[QStringLiteral("MENS_DESTINO")] = fb::Value(fdm->autor_mensaje.trimmed().toUpper());
    }
    if (!fdm->mensaje_respuesta.isEmpty())
        (*CMensaje)[QStringLiteral("MENS_RESPUESTA")] = fb::Value(fdm->mensaje_respuesta.toInt());
    filtre_historia();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(15000);
    connect(Timer1, &QTimer::timeout, this, &Tfmensaje::Timer1Timer);
    Timer1->start();
}

Tfmensaje::~Tfmensaje() = default;

void Tfmensaje::filtre_historia() {
    CHistoria->setFiltered(true);
    CHistoria->refilter();
}

void Tfmensaje::Timer1Timer() {
    try {
        CUsuarios->refresh();
        filtre_historia();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

void Tfmensaje::muestre_mensaje() {
    if (CHistoria->isEmpty())
        return;
    TextoMensaje->setPlainText(CHistoria->field(QStringLiteral("MENSAJE")).asString());
    PanelMensaje->show();
}

void Tfmensaje::envie() {
    const bool enviado = fdm->grabe_fila(this, *CMensaje, [this] {
        if (!CUsuarios->isEmpty())
            (*CMensaje)[QStringLiteral("MENS_DESTINO")] = CUsuarios->field(QStringLiteral("USUARIO")).value();
        (*CMensaje)[QStringLiteral("MENS_MENSAJE")] = fb::Value(EMensaje->text());
        (*CMensaje)[QStringLiteral("MENS_NIVEL")] = fb::Value(CBPrioridad->currentData().toInt());
    });
    // A refused send was reported by the error sink: the window stays open with the
    // message as typed, so it can be sent again.
    if (!enviado)
        return;
    Timer1->stop();
    closeWindow();
}

void Tfmensaje::cancele() {
    CMensaje->cancel();
    Timer1->stop();
    closeWindow();
}

bool Tfmensaje::keyPreview(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        if (!PanelMensaje->isHidden())
            PanelMensaje->hide();
        else
            cancele();
        return true;
    }
    return false;
}
