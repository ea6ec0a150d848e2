#include "shell/menumant.h"

#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>
#include <QVBoxLayout>

QRect TFMenumant::geometria(QSize cliente) {
    return QRect(1, cliente.height() - 288 - 120, 194, 288);
}

TFMenumant::TFMenumant(QWidget* parent) : kit::Window(parent) {
    setObjectName(QStringLiteral("FMenumant"));
    setWindowTitle(QStringLiteral("Mantenimiento"));
    setPlacement([](QSize cliente, int) { return geometria(cliente); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(4);
    const struct {
        const char* nombre;
        const char* texto;
        int opcion;
        const char* clase;
    } botones[] = {
        {"BtGrupos", "&Grupos inventario", 70, "TFGrupinve"},
        {"BtMarcas", "&Marcas", 71, "TFMarcas"},
        {"BtBodegas", "&Bodegas", 72, "TFBodega"},
        {"BtGruposacreedor", "Grupos &acreedor", 73, "Tfgruprov"},
        {"BtNumeracion", "&Numeración", 74, "TFConsecut"},
        {"BtInterfaz", "&Interfaz contable", 75, "Tfinterfaces"},
        {"BtFormatos", "&Formatos", 76, "Tfformatos"},
        {"BtImportar", "Importar &datos", 77, "Tfimportarcmp1"},
    };
    for (const auto& b : botones) {
        auto* pb = new QPushButton(QString::fromUtf8(b.texto), this);
        pb->setObjectName(QString::fromLatin1(b.nombre));
        const int opcion = b.opcion;
        const QString clase = QString::fromLatin1(b.clase);
        connect(pb, &QPushButton::clicked, this, [this, opcion, clase] { abra(opcion, clase); });
        v->addWidget(pb);
    }
    v->addStretch(1);
}

bool TFMenumant::abra(int opcion, const QString& clase) {
    if (!fdm || !fdm->valide_acceso(QStringLiteral("COMPRAS"), opcion)) {
        kit::dialogs::information(kRechazo, this);
        return false;
    }
    ventanas::abra(clase);
    return true;
}

VELMORA_REGISTRE_VENTANA(TFMenumant)
