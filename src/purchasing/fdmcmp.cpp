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
    // The start-up creates the buffer empty.
    Tfprincipal::cree_sugerido = [this] {
        if (Csugerido->isActive())
            Csugerido->close();
        Csugerido->createDataSet();
    };
}

Tfdmcmp::~Tfdmcmp() {
    Tfprincipal::cree_sugerido = nullptr;
}
