/*
 * Builds the text options of a search window and turns them into an SQL condition. The constructor
 * registers the criterion TEXTO with the window and lays out the controls. From then on
 * condicion() combines the checked column with the tick box, while hay_texto() and escriba() read
 * and write the window's criterios dataset, where the text itself lives.
 */
#include "shell/busqueda_texto.h"

#include "shell/marcos.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

BusquedaTexto::BusquedaTexto(TMarcoBusqueda* ventana, QBoxLayout* donde, const std::vector<Columna>& columnas,
                             int marcada, int tamano)
    : QObject(ventana), ventana_(ventana), columnas_(columnas) {
    setObjectName(QStringLiteral("BusquedaTexto"));
    EBuscar = qobject_cast<QLineEdit*>(ventana->criterio(QStringLiteral("TEXTO"), ds::FieldType::Text, tamano,
                                                         QStringLiteral("Buscar:")));
    auto* buscar_en = new QGroupBox(QStringLiteral("Buscar en:"), ventana);
    auto* l = new QHBoxLayout(buscar_en);
    for (const Columna& c : columnas) {
        auto* r = new QRadioButton(c.titulo, buscar_en);
        r->setObjectName(c.nombre);
        l->addWidget(r);
        radios.push_back(r);
    }
    // An index outside the list, such as -1, checks no button; columna() then answers the first
    // column.
    if (marcada >= 0 && marcada < int(radios.size())) radios[size_t(marcada)]->setChecked(true);
    CBCualquiera = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"), ventana);
    CBCualquiera->setObjectName(QStringLiteral("CBCualquiera"));
    CBCualquiera->setChecked(true);
    BBuscar = new QPushButton(QStringLiteral("&Buscar"), ventana);
    BBuscar->setObjectName(QStringLiteral("BBuscar"));
    BBuscar->setAutoDefault(false);
    auto* opciones = new QHBoxLayout;
    opciones->addWidget(buscar_en);
    opciones->addWidget(CBCualquiera);
    opciones->addStretch(1);
    opciones->addWidget(BBuscar);
    donde->addLayout(opciones);
    connect(BBuscar, &QPushButton::clicked, ventana, [ventana] { ventana->busque(); });
}

QString BusquedaTexto::columna() const {
    // radios and columnas_ are filled from the same list in the same order, so one index serves
    // both.
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) return columnas_[i].columna;
    return columnas_.empty() ? QString() : columnas_.front().columna;
}

bool BusquedaTexto::hay_texto() const {
    const ds::ClientDataset* c = ventana_->criterios;
    return c->isActive() && (!c->isEmpty() || c->isEditing()) && !c->field(QStringLiteral("TEXTO")).asString().isEmpty();
}

QString BusquedaTexto::condicion() const {
    const QString col = columna();
    // The column expression goes into the SQL as it stands, so it must be a constant of the
    // window; only the text is bound. For terc_nom, ticked gives "position(:TEXTO in terc_nom) >
    // 0" and unticked "terc_nom >= :TEXTO".
    return CBCualquiera->isChecked() ? QStringLiteral("position(:TEXTO in %1) > 0").arg(col)
                                     : QStringLiteral("%1 >= :TEXTO").arg(col);
}

void BusquedaTexto::escriba(const QString& texto) {
    ds::ClientDataset* c = ventana_->criterios;
    // The assignment below needs an open dataset with a row in edit: create it, then append the
    // first row or edit the present one.
    if (!c->isActive()) c->createDataSet();
    if (c->isEmpty() && !c->isEditing()) c->append();
    else if (!c->isEditing()) c->edit();
    c->field(QStringLiteral("TEXTO")) = texto;
}
