#pragma once
// Support of the tests of the third-party and supplier windows: a fixture on the test
// company with the charts registered, stand-ins for the windows of other areas that
// record what they took at creation, typing into bound editors, and real PDF files.

#include "support.h"

#include "masterdata/fdmter.h"
#include "platform/kit/form.h"
#include "shell/principal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>

namespace mdtest {

// A window registered under `clase` that records, at its creation, what `lee` reads (the
// hand-off fields it is given).
class Relevo {
public:
    Relevo(const QString& clase, std::function<QString()> lee) : clase_(clase) {
        ventanas::registre(clase, [this, lee] {
            vistos << lee();
            auto* w = new kit::Window;
            w->setObjectName(clase_);
            return static_cast<QWidget*>(w);
        });
    }
    ~Relevo() { ventanas::retire(clase_); }
    Relevo(const Relevo&) = delete;
    Relevo& operator=(const Relevo&) = delete;
    QStringList vistos;

private:
    QString clase_;
};

// The window tests of third parties and suppliers: the charts registered, and the hand-off
// fields left clean for the next test.
class ThirdPartyWindowTest : public shelltest::WindowTest {
protected:
    Catalogos catalogos;
    fb::Database& db = s.dm->Velmora;

    void TearDown() override {
        shelltest::WindowTest::TearDown();
        fdmter->nit_elegido.clear();
        fdmter->nit_consulta.clear();
        fdmter->busqueda_tercero.clear();
        s.dm->modo_consulta = false;
    }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toString();
    }
    QStringList lista(const char* sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(db, QString::fromUtf8(sql));
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList l;
        while (st.next()) l << st.value(0).toString();
        return l;
    }
    void ajuste(const char* propiedad, const char* valor) {
        db.exec("update configuracion set conf_valor = ? where conf_modulo = 'CONTABILIDAD' and conf_categoria = 'TERCEROS' "
                "and conf_propiedad = ?",
                {QString::fromUtf8(valor), QString::fromUtf8(propiedad)});
        s.dm->cargue_configuracion();
    }
    // The user loses the administrator's rights and keeps only these options of COMPRAS.
    void solo_opciones(std::initializer_list<int> opciones) {
        s.principal->administrador = false;
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        for (int o : opciones)
            db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, 'S')",
                    {s.dm->usuario, o});
    }
    // What the user types into a bound editor, handed over as leaving it would.
    static void escriba(kit::Window* w, QLineEdit* e, const QString& texto) {
        e->setText(texto);
        EXPECT_TRUE(kit::commitTyping(w)) << texto.toStdString();
    }
    static void elija_en(QComboBox* c, const QString& codigo) {
        const int i = c->findData(codigo);
        ASSERT_GE(i, 0) << codigo.toStdString();
        c->setCurrentIndex(i);
    }
    static QLineEdit* editor(QWidget* w, const char* nombre) {
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(nombre));
        EXPECT_NE(e, nullptr) << nombre;
        return e;
    }
    static void pulse(QWidget* w, const char* boton) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(boton));
        ASSERT_NE(b, nullptr) << boton;
        b->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A real PDF of one page showing `texto`.
inline QString escriba_pdf(const QString& ruta, const QString& texto) {
    {
        QPdfWriter pdf(ruta);
        QPainter p(&pdf);
        p.drawText(QPointF(200, 400), texto);
    }
    return ruta;
}

} // namespace mdtest
