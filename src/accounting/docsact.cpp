/*
 * Gives the shared PDF document windows what is particular to fixed assets: table, columns, texts
 * and the lookup of the asset's description.
 */
#include "accounting/docsact.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfdocsact)
VELMORA_REGISTRE_VENTANA(Tfnvodocact)

namespace {
// Both windows use this one description, so the list reads the same table and columns that the
// entry window writes.
const TablaDocumentos kDocumentos{"ACTIVOS_DOCUMENTOS", "ACFJ_COD", "ACDO_ITEM", "ACDO_NOMBRE", "ACDO_ARCHIVO",
                                  "Activo:"};
}

Tfdocsact::Tfdocsact(QWidget* parent)
    : TMarcoDocumentos(parent, "Fdocsact", "Documentos por activo", kDocumentos, kit::take(fdmcnt->activo_elegido)) {
    DBGridEh1->setExportFileName("DocsActivo");
    DBGridEh1->addColumn("ACDO_ITEM", "Item", 40);
    DBGridEh1->addColumn("ACDO_NOMBRE", "Documento", 400);
    clase_nuevo = "Tfnvodocact";
    // Points to the field from which Tfnvodocact takes its asset, which is how the asset's code
    // passes from the list to the entry window.
    entrega = &fdmcnt->activo_elegido;
    modulo = "CONTABILIDAD";
    opcion = 12;
    setPlacement(kit::childRule(130, 140));
    abra_documentos([this] { return fdmcnt->desc_activo(codigo); });
}

Tfnvodocact::Tfnvodocact(QWidget* parent)
    : TMarcoNuevoDocumento(parent, "Fnvodocact", "Registrar documento al activo", kDocumentos,
                           kit::take(fdmcnt->activo_elegido)) {
    no_pdf = "El archivo seleccionado no es un documento PDF.";
    abra_documento([this] { return fdmcnt->desc_activo(codigo); });
}
