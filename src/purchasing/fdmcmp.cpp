#include "purchasing/fdmcmp.h"

#include "shell/principal.h"

Tfdmcmp* fdmcmp = nullptr;

Tfdmcmp::Tfdmcmp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcmp"));
    Csugerido = new ds::ClientDataset(this, QStringLiteral("Csugerido"));
    Csugerido->addField(QStringLiteral("Articulo"), ds::FieldType::Text, 15);
    Csugerido->addField(QStringLiteral("Bodega"), ds::FieldType::Text, 2);
    Csugerido->addDecimalField(QStringLiteral("Sugerido"), 4);
    Csugerido->addField(QStringLiteral("Unidad"), ds::FieldType::Text, 8);
    QUtilprov = new ds::ClientDataset(this, QStringLiteral("QUtilprov"), fdm ? &fdm->Velmora : nullptr,
                                      QStringLiteral("SELECT * FROM COMPRAS_ANUALES_PROVEEDOR(:NIT, :FECHA)"));
    auto* bd = fdm ? &fdm->Velmora : nullptr;
    TCriterioprov = new ds::ClientDataset(this, QStringLiteral("TCriterioprov"), bd,
                                          QStringLiteral("SELECT * FROM CRITERIOS_PROVEEDOR ORDER BY CIPR_COD"));
    TProvcalifica = new ds::ClientDataset(this, QStringLiteral("TProvcalifica"), bd,
                                          QStringLiteral("SELECT * FROM PROVEEDOR_CALIFICACION WHERE TERC_NIT = :NIT ORDER BY CRPR_COD"));
    TProvcalifica->addLookupField(QStringLiteral("Criterio"), ds::FieldType::Text, TCriterioprov, QStringLiteral("CRPR_COD"),
                                  QStringLiteral("CIPR_COD"), QStringLiteral("CIPR_NOMBRE"), 60);
    TProvcalifica->addCalcField(QStringLiteral("Pondera"), ds::FieldType::Decimal).setDecimals(4);
    TProvcalifica->addCalcField(QStringLiteral("CalifPond"), ds::FieldType::Decimal).setDecimals(4);
    TProvcalifica->onCalcFields = [](ds::ClientDataset& d) {
        const ds::Field& califica = d.field(QStringLiteral("PRCA_CALIFICA"));
        if (califica.isNull()) return;
        const fb::Value peso = d.database()->scalar(
            QStringLiteral("select cipr_peso from criterios_proveedor where cipr_cod = ?"), {d.field(QStringLiteral("CRPR_COD")).value()});
        if (peso.isNull()) return;
        d.field(QStringLiteral("Pondera")) = peso.toDecimal();
        d.field(QStringLiteral("CalifPond")) = calificacion_ponderada(califica.asDecimal(), peso.toDecimal());
    };
    // The start-up creates the buffer empty.
    Tfprincipal::cree_sugerido = [this] {
        if (Csugerido->isActive())
            Csugerido->close();
        Csugerido->createDataSet();
    };
}

Decimal Tfdmcmp::calificacion_ponderada(Decimal calificacion, Decimal peso) {
    // Both carry four decimals: the product has eight; over 100 and back to four decimals
    // is one division by 10^6, rounded once.
    const __int128 producto = __int128(calificacion.raw()) * peso.raw();
    const __int128 divisor = 1000000;
    __int128 q = producto / divisor, r = producto % divisor;
    if (r < 0) r = -r;
    if (2 * r > divisor || (2 * r == divisor && (q % 2) != 0)) q += producto < 0 ? -1 : 1;
    return Decimal::fromRaw(int64_t(q));
}

Tfdmcmp::~Tfdmcmp() {
    Tfprincipal::cree_sugerido = nullptr;
}
