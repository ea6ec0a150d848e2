/*
 * Collects the terms of a price calculation and hands them to listas_precios::calcule. The
 * constructor builds the inputs first and then calls abra, whose callback checks the user's right
 * and fills both list combos from the same CListas rows. Nothing is calculated until grabar runs:
 * it tests the choices in turn, stops with a message at the first one missing, copies the rest
 * into a Formula and closes the window once calcule has returned.
 */
#include "masterdata/calcprecios.h"
#include "platform/core/literal.h"

#include "masterdata/listas_precios.h"
#include "masterdata/rango_precios.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

VELMORA_REGISTRE_VENTANA(Tfcalcprecios)

Tfcalcprecios::Tfcalcprecios(QWidget* parent) : TMarco(parent, "Fcalcprecios", "Cálculo de precios") {
    CListas = datos("CListas", "SELECT LIPR_COD, LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_NOM");
    auto lista = [this](const char* nombre) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    Destino = lista("Destino");
    Origen = lista("Origen");
    Oper = lista("Oper");
    Oper->addItems({L("+"), L("-"), L("*"), L("/")});
    Oper->setCurrentText(L("*"));
    Valor = new QDoubleSpinBox(this);
    Valor->setObjectName("Valor");
    // The C locale makes the decimal separator a point whatever the system's regional settings
    // are.
    Valor->setLocale(QLocale::c());
    Valor->setDecimals(4);
    Valor->setRange(-99999999.0, 99999999.0);
    Iva = lista("Iva");
    Iva->addItems({L("SI"), L("NO")});
    Iva->setCurrentIndex(-1);   // nothing chosen
    Dec = new QSpinBox(this);
    Dec->setObjectName("Dec");
    Dec->setRange(-3, 2);
    Dec->setValue(0);

    auto* f = new QFormLayout;
    f->addRow(L("Lista a calcular:"), Destino);
    f->addRow(L("Lista base:"), Origen);
    f->addRow(L("Operación:"), Oper);
    f->addRow(L("Valor:"), Valor);
    f->addRow(L("Sumar IVA:"), Iva);
    f->addRow(L("Redondeo:"), Dec);
    cuerpo()->addLayout(f);
    Rango = new RangoPrecios(this, L("Fabricantes:"), L("Marcas:"));
    Rango->busque_articulos();
    cuerpo()->addWidget(Rango);
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); });
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
    connect(this, &kit::Window::activated, this, [this] { acciones([this] { Rango->tome_articulo(); }); });

    abra({398, 395}, {CListas, Rango->TFamilia, Rango->TMarcas}, [this] {
        // Without the right, Abort leaves this callback before the combos are filled or the range
        // is loaded.
        if (!listas_precios::con_derecho(this))
            throw ds::Abort();
        for (QComboBox* c : {Destino, Origen}) {
            kit::fillList(c, *CListas, "LIPR_COD", "LIPR_NOM");
            // At index -1 currentData is an invalid QVariant and its toString is empty, which is
            // how grabar detects a list that was not chosen.
            c->setCurrentIndex(-1);
        }
        Rango->llene();
    });
}

void Tfcalcprecios::grabar() {
    listas_precios::Formula f;
    const QString destino = Destino->currentData().toString(), origen = Origen->currentData().toString();
    if (destino.isEmpty() || origen.isEmpty()) {
        kit::dialogs::information(kSinListas, this);
        return;
    }
    if (Iva->currentText().isEmpty()) {
        kit::dialogs::information(kSinIva, this);
        return;
    }
    f.valor = Decimal::fromDouble(Valor->value());
    f.oper = Oper->currentText();
    // Zero is refused for division only; the other three operators accept it.
    if (f.oper == QLatin1String("/") && f.valor == Decimal()) {
        kit::dialogs::information(kDivisionCero, this);
        return;
    }
    f.destino = destino.toInt();
    f.origen = origen.toInt();
    f.iva = Iva->currentText();
    f.decimales = Dec->value();
    f.rango = Rango->valores(false);
    // A calcule that throws skips closeWindow, so the inputs stay on screen for another try.
    listas_precios::calcule(f, Origen->currentText(), Panel1);
    closeWindow();
}
