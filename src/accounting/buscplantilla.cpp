/*
 * Builds the SQL of a template search from whatever criteria are filled in. The constructor
 * creates the criteria, the grid and the buttons, hands componga to the base frame as its
 * antes_de_buscar hook, and gives abra a callback that fills the type list, creates the criteria
 * row and runs the first search. componga turns that one row into a statement for resultado,
 * leaving the values as named parameters. tipo writes to the same row, so a preset and what the
 * user types meet in one place.
 */
#include "accounting/buscplantilla.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QHBoxLayout>

VELMORA_REGISTRE_VENTANA_MODAL(Tfbuscplantilla)

namespace {
// The opening statement and those of componga share this order, so filtering does not change the
// sequence of the rows. It has no leading space: the text joined before it must end in one.
const char* const kOrden = "order by tico_cod, prco_pref";
} // namespace

Tfbuscplantilla::Tfbuscplantilla(QWidget* parent)
    : TMarcoBusqueda(parent, L("Fbuscplantilla"), L("Búsqueda de plantillas")) {
    fdm->modo_consulta = false;
    CTipos = new ds::ClientDataset(this, L("CTipos"));
    CTipos->addField(L("TICO_COD"), ds::FieldType::Text, 3);
    CTipos->addField(L("TICO_NOM"), ds::FieldType::Text, 60);
    CTipos->createDataSet();

    criterios->addField(L("TIPO"), ds::FieldType::Text, 3);
    CBTipo = campos_criterio->lookup(L("TIPO"), CTipos, L("TICO_COD"), L("TICO_NOM"), L("Tipo:"), L("CBTipo"));
    EPrefijo = qobject_cast<QLineEdit*>(criterio(L("PREFIJO"), ds::FieldType::Text, 4, L("Prefijo:")));
    EConcepto = qobject_cast<QLineEdit*>(criterio(L("CONCEPTO"), ds::FieldType::Text, 60, L("Concepto:")));
    EReferencia = qobject_cast<QLineEdit*>(criterio(L("REFERENCIA"), ds::FieldType::Text, 8, L("Referencia:")));
    BBuscar = new QPushButton(L("&Buscar"), this);
    BBuscar->setObjectName(L("BBuscar"));
    BBuscar->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(BBuscar);
    cuerpo()->addLayout(fila);
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });

    resultados(L("select * from plantilla_encabezado ") + L(kOrden), L("Plantillas"));
    DBGridEh1->addColumn(L("TICO_COD"), L("Tipo"), 40);
    DBGridEh1->addColumn(L("PRCO_PREF"), L("Prefijo"), 50);
    DBGridEh1->addColumn(L("PLAN_CONCEPTO"), L("Concepto"), 300);
    DBGridEh1->addColumn(L("PLAN_REFER"), L("Ref."), 70);
    DBGridEh1->setOddRowColor(Qt::lightGray);

    separe();
    BSeleccionar = boton(L("Enter: Seleccionar"), L("BSeleccionar"), [this] { elija(); });
    BSalir = boton(L("Esc: Salir"), L("BSalir"), [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { CBTipo->setFocus(); });
    modo_eleccion(&fdmcnt->plantilla_elegida, L("PLAN_ID"));
    antes_de_buscar = [this] { componga(); };
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            // An activation that comes while construida() is still false does not touch the
            // results.
            if (construida()) relea(L("PLAN_ID"));
        });
    });

    setPlacement(kit::centred({553, 351}, 80, 80));
    abra({}, {criterios}, [this] {
        CTipos->append();
        CTipos->field(L("TICO_COD")) = L(kTodos);
        CTipos->field(L("TICO_NOM")) = L("Todos");
        CTipos->post();
        // This dataset belongs to fdm and not to the window, so it is read to its end and closed
        // before the first search starts.
        ds::ClientDataset& b = *fdm->CBorrar;
        b.openSql(L("select tico_cod, tico_nom from tipo_comprobante order by tico_cod"));
        for (b.first(); !b.eof(); b.next()) {
            CTipos->append();
            CTipos->field(L("TICO_COD")) = b.field(0).value();
            CTipos->field(L("TICO_NOM")) = b.field(1).value();
            CTipos->post();
        }
        b.close();
        // The criteria row has to exist before busque(). Holding only "__", it adds no condition,
        // and the first search lists every template.
        criterios->append();
        criterios->field(L("TIPO")) = L(kTodos);
        criterios->post();
        busque();
    });
    resize(553, 351);
}

void Tfbuscplantilla::tipo(const QString& codigo) {
    acciones([&] {
        // The user may be halfway through typing in the row; edit() is called only when no edit is
        // open.
        if (!criterios->isEditing()) criterios->edit();
        // A type not in the list leaves the search over every type.
        criterios->field(L("TIPO")) = CTipos->locate(L("TICO_COD"), codigo) ? codigo : L(kTodos);
        criterios->post();
    });
}

void Tfbuscplantilla::componga() {
    QStringList condiciones;
    // A row still being inserted counts too, even though the dataset is empty until it is posted.
    // Without any row, dado answers false and no field is read.
    const bool fila = criterios->isActive() && (!criterios->isEmpty() || criterios->isEditing());
    auto dado = [&](const char* campo) { return fila && !criterios->field(L(campo)).asString().isEmpty(); };
    if (dado("TIPO") && criterios->field(L("TIPO")).asString() != QLatin1String(kTodos))
        condiciones << L("tico_cod = :TIPO");
    if (dado("PREFIJO")) condiciones << L("prco_pref = :PREFIJO");
    if (dado("CONCEPTO")) condiciones << L("position(:CONCEPTO in plan_concepto) > 0");
    if (dado("REFERENCIA")) condiciones << L("position(:REFERENCIA in plan_refer) > 0");
    QString sql = L("select * from plantilla_encabezado ");
    // The parameters carry the names of the criteria fields. With a type and a prefix given, the
    // result is "select * from plantilla_encabezado where tico_cod = :TIPO and prco_pref =
    // :PREFIJO order by tico_cod, prco_pref".
    if (!condiciones.isEmpty()) sql += L("where ") + condiciones.join(L(" and ")) + u' ';
    resultado->setCommandText(sql + L(kOrden));
}
