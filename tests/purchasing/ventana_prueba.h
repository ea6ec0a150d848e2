#pragma once
// A window registered under a class name for a test: it counts its openings and keeps what
// `ver` read (a hand-off field) when it was created; retired with the object.

#include "platform/kit/window.h"
#include "shell/registro_ventanas.h"

#include <QString>
#include <functional>

namespace purchasetest {

struct Ventana {
    QString clase;
    int abiertas = 0;
    QString visto;
    Ventana(const char* nombre, std::function<QString()> ver = {}, ventanas::Modo modo = ventanas::Modo::Hija)
        : clase(QString::fromLatin1(nombre)) {
        ventanas::registre(clase, [this, ver] {
            ++abiertas;
            if (ver) visto = ver();
            auto* v = new kit::Window;
            v->setObjectName(clase);
            return static_cast<QWidget*>(v);
        }, modo);
    }
    ~Ventana() { ventanas::retire(clase); }
};

} // namespace purchasetest
