#pragma once
// Support of the article detail window tests: a session fixture that opens a window on an
// article as the article windows do (Tfdm.codigo_detalle), a stand-in article search, and
// helpers to read back rows and to press keys in a window.

#include "support.h"

#include "masterdata/fdmart.h"

#include <QMdiSubWindow>
#include <QTest>

namespace mdtest {

// The article search, registered while it lives: it records how it was opened; a test
// writes the pick into Tfdm.articulo_elegido and activates the opener (elija).
struct Buscador {
    int abiertas = 0;
    QString texto;          // TfdmArt.busqueda_articulo at creation
    bool consulta = true;   // Tfdm.modo_consulta at creation

    Buscador() {
        ventanas::registre("TFBuscarti", [this] {
            ++abiertas;
            texto = fdmArt->busqueda_articulo;
            consulta = fdm->modo_consulta;
            auto* w = new kit::Window;
            w->setObjectName("TFBuscarti");
            return w;
        });
    }
    ~Buscador() { ventanas::retire("TFBuscarti"); }
};

// Presses a key where the user would: the window's focused control (the window itself
// when the focus is elsewhere).
inline void pulse(QWidget* w, QKeyCombination k) {
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && w->isAncestorOf(f) ? f : w, k.key(), k.keyboardModifiers());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pick of the article search (or a scan) arriving at a window.
inline void elija(kit::Window* w, const QString& codigo) {
    fdm->articulo_elegido = codigo;
    w->runActivation();
}

// Rows of a query, each row's columns joined by "|" (NULL as "").
inline QStringList filas(fb::Database& db, const QString& sql, const std::vector<fb::Value>& p = {}) {
    QStringList out;
    fb::Statement st(db, sql);
    for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
    st.execute();
    while (st.next()) {
        QStringList fila;
        for (int i = 0; i < int(st.columns().size()); ++i) fila << st.value(i).toString();
        out << fila.join(u'|');
    }
    return out;
}

inline void cambie(ds::ClientDataset* d, const QString& campo, const fb::Value& v) {
    if (!d->isEditing()) d->edit();
    d->field(campo) = v;
}

struct DetalleTest : ::testing::Test {
    shelltest::Sesion s;
    shelltest::Guion guion;
    fb::Database& db = s.dm->Velmora;

    explicit DetalleTest(const QString& usuario = QStringLiteral("ADMIN")) : s(usuario) {}
    void SetUp() override {
        s.principal->show();
        QApplication::processEvents();
        fdmArt->articulo_modificado = false;
    }
    void TearDown() override {
        for (kit::Window* w : s.principal->workspace()->children()) w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A detail window opened on `articulo`.
    template <class W>
    QPointer<W> detalle(const QString& articulo) {
        s.dm->codigo_detalle = articulo;
        return abra<W>(s);
    }
    QStringList lea(const QString& sql, const std::vector<fb::Value>& p = {}) { return filas(db, sql, p); }
    QString valor(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    void configure(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update configuracion set conf_valor = ? where conf_modulo = ? and conf_categoria = ? and conf_propiedad = ?",
                {QString::fromUtf8(valor), QString::fromUtf8(modulo), QString::fromUtf8(categoria),
                 QString::fromUtf8(propiedad)});
        s.dm->cargue_configuracion();
    }
};

} // namespace mdtest
