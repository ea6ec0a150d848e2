/*
 * The article versions of the shared document list and new-document windows. Both use one table
 * description and take the article code from fdm->codigo_detalle; the frames do the listing,
 * viewing and storing, and these constructors supply only what is particular to articles.
 */
#include "masterdata/docsarti.h"

#include "masterdata/fdmart.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/notasdoc.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfdocsarti)
VELMORA_REGISTRE_VENTANA(Tfnvodocarti)

namespace {
const TablaDocumentos kDocumentos{"ARTICULO_DOCUMENTOS", "ARTI_COD", "ARDO_ITEM", "ARDO_NOMBRE", "ARDO_ARCHIVO",
                                  "Artículo:"};
}

Tfdocsarti::Tfdocsarti(QWidget* parent)
    : TMarcoDocumentos(parent, "Fdocsarti", "Documentos por artículo", kDocumentos, kit::take(fdm->codigo_detalle)) {
    DBGridEh1->setExportFileName("DocsArticulo");
    DBGridEh1->addColumn("ARDO_ITEM", "#", 40);
    DBGridEh1->addColumn("ARDO_NOMBRE", "Titulo", 400);
    clase_nuevo = "Tfnvodocarti";
    // Points at the same field the new-document constructor takes its code from, which is how that
    // window learns the article.
    entrega = &fdm->codigo_detalle;
    modulo = "FACTURACION";
    opcion = 1;
    // Code and item are joined before naming: article "A1" with item "3" passes "A13".
    archivo_vista = [this](const QString& item) { return notas::nombre_pdf(codigo + item); };
    abra_documentos([this] { return fdmArt->desc_articulo(codigo); });
}

Tfnvodocarti::Tfnvodocarti(QWidget* parent)
    : TMarcoNuevoDocumento(parent, "Fnvodocarti", "Registrar documento al articulo", kDocumentos,
                           kit::take(fdm->codigo_detalle)) {
    abra_documento([this] { return fdmArt->desc_articulo(codigo); });
}
