#include "sesion.h"

#include "app/modulos.h"

#include "shell/descifre_clave.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registros.h"

#include "platform/grid/grid.h"
#include "platform/kit/window.h"

#include "support/runner.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <cstdio>

namespace shelltest {

namespace {
// Around every case: the data modules of a session the case left alive go after it (their
// globals free for the next session), and the shell's registries and the main window's
// links to other modules are put back as they were before it.
const bool kEntreCasos = [] {
    testsupport::aroundEachCase([] {
        auto ventanas_ = ventanas::recuerde();
        auto campos = campos_id::recuerde();
        auto tipos = tipos_documento::recuerde();
        auto compania2 = Tfprincipal::Compania2;
        auto sugerido = Tfprincipal::cree_sugerido;
        auto periodo = Tfprincipal::cargue_periodo;
        auto sondeo = Tfprincipal::sondeo_mensajes;
        return std::function<void()>([=] {
            if (const int n = Modulos::libere_todos())
                std::fprintf(stderr, "[runner] the data modules of %d session(s) the case left alive released\n", n);
            ventanas_();
            campos();
            tipos();
            Tfprincipal::Compania2 = compania2;
            Tfprincipal::cree_sugerido = sugerido;
            Tfprincipal::cargue_periodo = periodo;
            Tfprincipal::sondeo_mensajes = sondeo;
        });
    });
    return true;
}();
} // namespace

TipoPrueba::TipoPrueba() {
    EXPECT_TRUE(tipos_documento::registre({kTipo, "DOCUMENTO_PRUEBA", "DOPR_ID", "PREF_PRE", "DOPR_NUMERO",
                                           "Tfdmfact.id_factura", true, true, true, true}));
}

TipoPrueba::~TipoPrueba() {
    tipos_documento::retire(kTipo);
}

Sesion::Sesion(const QString& usuario, Inicio inicio, const QString& plantilla) : layout(QStringLiteral("001"), plantilla) {
    qputenv("VELMORA_DIRECTORIO", directorio.path().toLocal8Bit());

    // The program block's modules, in its order.
    modulos_ = std::make_unique<Modulos>();
    dm = fdm;
    principal = new Tfprincipal;
    principal->resize(800, 600);
    if (inicio == Inicio::SinConectar)
        return;
    principal->primera_activacion = false;   // the start-up below stands for it
    principal->arranque_exitoso = true;

    // What the start-up does with "ENTRADA <user> <company> <password> <location>".
    principal->separador = QStringLiteral("/");
    principal->usuario = usuario;
    principal->compania = layout.company();
    principal->clave = QStringLiteral("clave");
    principal->ubicacion_bd = layout.location();
    dm->modulo = QStringLiteral("COMPRAS");
    const QString sep = principal->separador;
    dm->Velmora.reconnect({principal->ubicacion_bd + sep + "datos" + sep + principal->compania + sep + "velmora.fdb",
                           principal->usuario, principal->clave, {}});
    dm->cargue_configuracion();
    dm->ConGeneral.reconnect({principal->ubicacion_bd + sep + "datos" + sep + "general.fdb", principal->usuario,
                              principal->clave, {}});
    principal->administrador =
        dm->ConGeneral.scalar(QStringLiteral("select usua_admin from usuario where usua_cod = ?"), {usuario})
            .toString() == QLatin1String("S");
    dm->nombre_usuario = dm->valide_usuario(usuario);
    dm->usuario = usuario;
    dm->sucursal = int(dm->Velmora.scalar(QStringLiteral("select sucu_id from usuario where user_cod = ?"), {usuario})
                           .toInt());
}

void Sesion::parametros(const QString& usuario, const QByteArray& clave) {
    principal->parametros = {QByteArray("velmora-compras"), QByteArray("ENTRADA"), usuario.toLocal8Bit(),
                             layout.company().toLocal8Bit(), cifre_clave(clave), layout.location().toLocal8Bit()};
}

Sesion::~Sesion() {
    delete principal;
    modulos_.reset();
    qunsetenv("VELMORA_DIRECTORIO");
}

QString Sesion::archivoErrores() const {
    return directorio.path() + QStringLiteral("/ERRORES.TXT");
}

QStringList Sesion::lineasErrores() const {
    QFile f(archivoErrores());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QStringList Sesion::entradasErrores() const {
    QFile f(archivoErrores());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromUtf8(f.readAll());   // raw: a message's own "\r" stays
#ifdef Q_OS_WIN
    const QString fin = QStringLiteral("\r\n");
#else
    const QString fin = QStringLiteral("\n");
#endif
    if (texto.endsWith(fin))
        texto.chop(fin.size());
    if (texto.isEmpty())
        return {};
    static const QRegularExpression corte(QRegularExpression::escape(fin)
                                          + QStringLiteral("(?=\\d{4}/\\d\\d/\\d\\d,\\d\\d:\\d\\d:\\d\\d,)"));
    return texto.split(corte);
}

void abra_ventana(Sesion& s, kit::Window* w) {
    s.principal->workspace()->open(w);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tecla(QWidget* en, Qt::Key k, Qt::KeyboardModifiers m) {
    QTest::keyClick(en, k, m);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void doble_clic(kit::Grid* g, int fila, int columna) {
    const QModelIndex i = g->model()->index(fila, columna);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    // A click, then the double click on the cell the click pressed.
    const QPointer<kit::Grid> vivo(g);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    // A window shown modally has closed; the cell editor a double click opens on a column
    // the window leaves alone is left without typing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!vivo) return;   // the double click closed the grid's own window
    QApplication::setActiveWindow(g->window());
    QApplication::processEvents();
    if (QWidget* e = QApplication::focusWidget(); e && e->parentWidget() == g->viewport())
        QTest::keyClick(e, Qt::Key_Escape);
}

void vuelva(Sesion& s) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(s.principal);
    QApplication::processEvents();
}

void WindowTest::SetUp() {
    s.principal->primera_activacion = false;   // no start-up from the launcher here
    s.principal->show();
    QApplication::processEvents();
}

void WindowTest::TearDown() {
    for (kit::Window* w : s.principal->workspace()->children())
        w->done(kit::Cancelled);   // never asks
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace shelltest
