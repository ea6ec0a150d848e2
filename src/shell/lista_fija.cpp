/*
 * Builds an in-memory dataset of code and name rows: each public overload settles the type and
 * width of the code column, and one template defines the fields, creates the dataset and fills it
 * in the given order.
 */
#include "shell/lista_fija.h"

namespace {

template <class Codigo>
ds::ClientDataset* lista(QObject* dueno, const QString& nombre, const std::vector<std::pair<Codigo, QString>>& filas,
                         ds::FieldType tipo, int ancho_codigo) {
    auto* d = new ds::ClientDataset(dueno, nombre);
    // Starts at 1 so that an empty list still gets a usable width; the names "Caja" and "Bancos"
    // give 6.
    int ancho = 1;
    for (const auto& f : filas) ancho = std::max(ancho, int(f.second.size()));
    d->addField(QStringLiteral("CODIGO"), tipo, ancho_codigo);
    d->addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, ancho);
    d->createDataSet();
    for (const auto& [codigo, texto] : filas) {
        d->append();
        d->field(QStringLiteral("CODIGO")) = codigo;
        d->field(QStringLiteral("NOMBRE")) = texto;
        d->post();
    }
    // Without this the cursor would stay on the last row posted.
    d->first();
    return d;
}

} // namespace

ds::ClientDataset* lista_fija(QObject* dueno, const QString& nombre, const std::vector<std::pair<int, QString>>& filas) {
    return lista(dueno, nombre, filas, ds::FieldType::Integer, 0);
}

ds::ClientDataset* lista_fija(QObject* dueno, const QString& nombre, const std::vector<std::pair<QString, QString>>& filas) {
    int ancho = 1;
    for (const auto& f : filas) ancho = std::max(ancho, int(f.first.size()));
    return lista(dueno, nombre, filas, ds::FieldType::Text, ancho);
}
