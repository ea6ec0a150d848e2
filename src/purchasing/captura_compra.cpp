#include "purchasing/captura_compra.h"

#include "platform/core/literal.h"
#include "platform/pos/devices.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"

TMarcoCompra::TMarcoCompra(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoCaptura(parent, nombre, titulo) {
    al_activar = [this] {
        if (campos_sugerido && fdmcmp && fdmcmp->copiar_sugerido) copiesugerido();
    };
}

bool TMarcoCompra::si(const QString& modulo, const QString& categoria, const QString& propiedad) {
    return fdm->configuracion(modulo, categoria, propiedad) == QLatin1String("SI");
}

void TMarcoCompra::abra_listas() {
    abra_prefijos(si(L("COMPRAS"), L("DOCUMENTOS"), L("FILTRAR PREFIJOS POR USUARIO")));
    abra_bodegas(si(L("INVENTARIO"), L("EXISTENCIAS"), L("FILTRAR BODEGAS POR USUARIO")));
}

void TMarcoCompra::copiesugerido() {
    if (!campos_sugerido || !lineas) return;
    const CamposSugerido& c = *campos_sugerido;
    ds::ClientDataset& s = *fdmcmp->Csugerido;
    if (lineas->isEditing()) lineas->cancel();
    if (s.isActive()) {
        for (s.first(); !s.eof(); s.next()) {
            lineas->append();
            const QString articulo = s.field(L("Articulo")).asString();
            lineas->field(c.articulo) = articulo;
            lineas->field(c.codigo) = articulo;
            lineas->field(c.bodega) = s.field(L("Bodega")).value();
            lineas->field(c.cantidad) = s.field(L("Sugerido")).value();
            lineas->field(c.unidad) = s.field(L("Unidad")).value();
            // A line its rules drop (quantity 0) is gone; one they refuse stops the copy.
            if (!lineas->tryPost() && lineas->isEditing()) throw ds::Abort();
        }
        s.close();
        s.createDataSet();
    }
    fdmcmp->copiar_sugerido = false;
}

void TMarcoCompra::defina_campos(ds::ClientDataset* d, std::initializer_list<Campo> campos) {
    for (const Campo& c : campos) {
        if (c.tipo == ds::FieldType::Decimal) d->addDecimalField(L(c.nombre), c.tamano).setRequired(c.requerido);
        else d->addField(L(c.nombre), c.tipo, c.tamano).setRequired(c.requerido);
    }
}

bool TMarcoCompra::vacio_o_cero(const ds::Field& f) {
    return f.isNull() || f.asDecimal().isZero();
}

QString TMarcoCompra::cifra(Decimal v) {
    return ds::formatNumber(v, QStringLiteral("#,##0.00"));
}

void TMarcoCompra::recorra_lineas(const std::function<void()>& cada) {
    if (lineas->isEditing() && !lineas->tryPost() && lineas->isEditing()) throw ds::Abort();
    if (lineas->isEmpty()) return;
    const auto marca = lineas->bookmark();
    {
        Bandera b(recorriendo_);
        for (lineas->first(); !lineas->eof(); lineas->next()) {
            lineas->edit();
            cada();
            lineas->post();
        }
    }
    lineas->gotoBookmark(marca);
}

std::optional<qint64> TMarcoCompra::peso_balanza() {
    pos::Scale* balanza = fprincipal ? fprincipal->OPOSScale1 : nullptr;
    if (!balanza) return std::nullopt;
    qint64 peso = 0;
    if (balanza->readWeight(peso, 1000) != pos::Result::Success || peso == 0) return std::nullopt;
    return peso;
}
