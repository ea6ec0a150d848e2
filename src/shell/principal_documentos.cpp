// The main menu's way to the documents that no list of this module leads to: an
// inventory document by its number, and the route sheets.

#include "shell/principal.h"

#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QMenu>

void Tfprincipal::construya_menu_documentos(QMenu* documentos) {
    documentos->addSeparator();
    accion(documentos, QStringLiteral("Abrirdocumento1"), QStringLiteral("Documento de inventario"),
           [this] { ventanas::abra(QStringLiteral("Tfabrirdoc"), workspace_); });
    QMenu* ruteros = documentos->addMenu(QStringLiteral("Ruteros"));
    ruteros->setObjectName(QStringLiteral("Ruteros1"));
    accion(ruteros, QStringLiteral("Nuevorutero1"), QStringLiteral("Nuevo rutero"), [this] { Nuevo_rutero(); });
    accion(ruteros, QStringLiteral("Busquedaruteros1"), QStringLiteral("Búsqueda ruteros"),
           [this] { Busqueda_ruteros(false); });
    accion(ruteros, QStringLiteral("Legalizarruteros1"), QStringLiteral("Legalizar ruteros"),
           [this] { Busqueda_ruteros(true); });
}

void Tfprincipal::Nuevo_rutero() {
    // "0": the capture starts a new sheet.
    if (QString* id = campos_id::campo(QStringLiteral("Tfdmfact.id_rutero")))
        *id = QStringLiteral("0");
    ventanas::abra(QStringLiteral("Tfruteros"), workspace_);
}

void Tfprincipal::Busqueda_ruteros(bool legalizar) {
    if (legalizar_rutero)
        *legalizar_rutero = legalizar;
    ventanas::abra(QStringLiteral("Tfbuscrutero"), workspace_);
}
