#include "app/informes_propios.h"

#include "masterdata/calificaprov.h"
#include "printing_sales/impresion_ruteros.h"
#include "purchasing/informe_sugerido.h"
#include "reports/rngarticulos.h"

#include <QDir>
#include <QFile>

namespace informes_propios {

std::vector<Informe> todos() {
    std::vector<Informe> out;
    out.push_back({Tfcalificaprov::kPlantilla, Tfcalificaprov::diseno_propio()});
    out.push_back({sugeridos::kPlantillaCompras, sugeridos::diseno_propio(false)});
    out.push_back({sugeridos::kPlantillaProveedor, sugeridos::diseno_propio(true)});
    for (const QString& n : Tfrngarticulos::kPlantillas)
        out.push_back({Tfrngarticulos::ruta_plantilla(n), Tfrngarticulos::diseno_propio(n)});
    using D = Tfimpruteroart::Disposicion;
    // Each layout gives both its path and its design, so the two cannot drift apart.
    for (D d : {D::Grupos, D::Separadas, D::Cantidades})
        out.push_back({Tfimpruteroart::plantilla(d), Tfimpruteroart::diseno_propio(d)});
    // The administrators' design template starts as the grouped loading list.
    out.push_back({Tfimpruteroart::kPlantillaDiseno, Tfimpruteroart::diseno_propio(D::Grupos)});
    return out;
}

int instale(const QString& directorio, bool reemplace, QString* error) {
    int escritos = 0;
    for (const Informe& i : todos()) {
        const QString archivo = QDir(directorio).filePath(i.relativa);
        // A skipped file is not counted: when all are present and reemplace is false, the result
        // is 0, which is not an error.
        if (!reemplace && QFile::exists(archivo)) continue;
        // The first failure ends the run; the templates written before it stay on disk.
        if (!report::guardar(i.plantilla, archivo, error)) return -1;
        ++escritos;
    }
    return escritos;
}

} // namespace informes_propios
