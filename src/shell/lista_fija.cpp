#include "shell/lista_fija.h"

ds::ClientDataset* lista_fija(QObject* dueno, const QString& nombre, const std::vector<std::pair<int, QString>>& filas) {
    auto* d = new ds::ClientDataset(dueno, nombre);
    int ancho = 1;
    for (const auto& f : filas) ancho = std::max(ancho, int(f.second.size()));
    d->addField(QStringLiteral("CODIGO"), ds::FieldType::Integer);
    d->addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, ancho);
    d->createDataSet();
    for (const auto& [codigo, texto] : filas) {
        d->append();
        d->field(QStringLiteral("CODIGO")) = codigo;
        d->field(QStringLiteral("NOMBRE")) = texto;
        d->post();
    }
    d->first();
    return d;
}
