/*
 * Builds a read-only window entirely in its constructor: it takes the chosen project number once,
 * binds it to the document query, lays out the grid, then opens the set and fills in the
 * description.
 */
#include "field_sales/docxnegocio.h"

#include "field_sales/negocios.h"
#include "sales/fdmfact.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfdocxnegocio)

Tfdocxnegocio::Tfdocxnegocio(QWidget* parent) : TMarco(parent, "Fdocxnegocio", "Documentos por proyecto") {
    const QString numero = kit::take(fdmfact->negocio_elegido);
    CDocumentos = datos("CDocumentos", "SELECT * FROM DOCUMENTOS_PROYECTO(:NUMERO) ORDER BY ID DESC");
    // The parameter has to be bound before abra() opens the set.
    CDocumentos->setParam("NUMERO", numero);
    cabecera("Proyecto:", ENumero, "ENumero", ENombre, "ENombre", numero);
    DBGridEh1 = rejilla(CDocumentos, "DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn("NOMTIPO", "Tipo documento", 110);
    DBGridEh1->addColumn("PREFIJO", "Prefijo", 60);
    DBGridEh1->addColumn("NUMERO", "Número", 90);
    DBGridEh1->addColumn("FECHA", "Fecha", 90);
    abra({445, 250}, {CDocumentos}, [this, numero] { ENombre->setText(negocios::descripcion(numero)); });
}
