/*
 * Builds and drives the supplier search window: SQL text is put together from the chosen options,
 * run into `resultado` and shown in the main grid. The constructor first takes the hand-off values
 * from the shared data modules, then creates the controls, and last opens the list through abra().
 * After that each search goes through busque(), whose hook componga() rebuilds the statement from
 * the radio buttons and check boxes. The commands read the current tax id with nit_actual(), do
 * nothing when it is empty, and pass it on in a field of `fdmter` before the target window opens
 * by class name. The yearly figures are the exception: they load into a panel of this same window.
 */
#include "masterdata/buscprove.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_comun.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "purchasing/fdmcmp.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Windows are opened by class name given as a string, as nuevo() does, so the name registered here
// and the string used by openers have to agree.
VELMORA_REGISTRE_VENTANA(Tfbuscprove)

namespace {

// The text already has a where clause and ends in a blank, so sentencia() can append further
// conditions starting with "and". The join is an inner one: a third party marked as supplier but
// without a row in PROVEEDORES is not listed.
const char* const kBase = "select T.TERC_NIT, TERC_NOM, TERC_CIU, TERC_TEL, PROV_COD, PROV_SIMPLIFICADO, TERC_CONTACTO, "
                          "TERC_ESTADO, GRPR_COD from terceros T, PROVEEDORES P where t.terc_nit = P.terc_nit and "
                          "terc_PROV = 'S' ";

// The four radio buttons share the group box as parent, which makes Qt treat them as one exclusive
// group; columna() relies on that. A button with another parent would stay checked independently
// of the rest.
QRadioButton* radio(QWidget* duenio, QLayout* l, const char* texto, const char* nombre) {
    auto* r = new QRadioButton(QString::fromUtf8(texto), duenio);
    r->setObjectName(QString::fromLatin1(nombre));
    l->addWidget(r);
    return r;
}

} // namespace

Tfbuscprove::Tfbuscprove(QWidget* parent) : TMarcoBusqueda(parent, "Fbuscprove", "Búsqueda de Acreedores") {
    // The flag is read and cleared in one step, so a window created later does not inherit the
    // consultation mode meant for this one.
    consulta_ = std::exchange(fdm->modo_consulta, false);
    inicial_ = kit::take(fdmter->busqueda_tercero);

    EBuscar = qobject_cast<QLineEdit*>(criterio("TEXTO", ds::FieldType::Text, 60, "Buscar:"));
    auto* opciones = new QHBoxLayout;
    auto* buscar_en = new QGroupBox("Buscar en:", this);
    auto* radios = new QHBoxLayout(buscar_en);
    RBNit = radio(buscar_en, radios, "NI&T", "RBNit");
    RBNombre = radio(buscar_en, radios, "Nomb&re", "RBNombre");
    RBCodigo = radio(buscar_en, radios, "Códi&go", "RBCodigo");
    RBContacto = radio(buscar_en, radios, "Contact&o", "RBContacto");
    RBNombre->setChecked(true);
    CBCualquiera = new QCheckBox("Buscar e&n cualquier posición", this);
    CBCualquiera->setObjectName("CBCualquiera");
    CBCualquiera->setChecked(true);
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    CBInactivos = new QCheckBox("Mostrar inactivos", this);
    CBInactivos->setObjectName("CBInactivos");
    BBuscar = new QPushButton("&Buscar", this);
    BBuscar->setObjectName("BBuscar");
    BBuscar->setAutoDefault(false);
    opciones->addWidget(buscar_en);
    auto* marcas = new QVBoxLayout;
    marcas->addWidget(CBCualquiera);
    marcas->addWidget(CBFiltros);
    marcas->addWidget(CBInactivos);
    opciones->addLayout(marcas);
    opciones->addStretch(1);
    opciones->addWidget(BBuscar);
    cuerpo()->addLayout(opciones);

    // This statement is provisional: the opening step at the end of the constructor replaces it
    // with one that takes the initial name and the active rows into account.
    resultados(QString::fromLatin1(kBase) + "order by terc_nom", "Acreedores");
    DBGridEh1->addColumn("TERC_NIT", "NIT", 90);
    DBGridEh1->addColumn("TERC_NOM", "Nombre", 220);
    DBGridEh1->addColumn("TERC_CIU", "Ciudad", 90);
    DBGridEh1->addColumn("TERC_TEL", "Teléfonos", 90);
    DBGridEh1->addColumn("TERC_CONTACTO", "Contacto", 110);
    DBGridEh1->addColumn("GRPR_COD", "Grupo", 40);
    DBGridEh1->addColumn("PROV_COD", "Código", 80);
    DBGridEh1->addColumn("PROV_SIMPLIFICADO", "Simpl.", 40).setCheckBox();
    DBGridEh1->addColumn("TERC_ESTADO", "Activo", 40).setCheckBox();

    // ---- the yearly figures
    PUtilidad = new QFrame(this);
    PUtilidad->setObjectName("PUtilidad");
    PUtilidad->setFrameShape(QFrame::Panel);
    auto* panel = new QVBoxLayout(PUtilidad);
    // The SQL is borrowed from the query in the purchasing data module, so `fdmcmp` must exist
    // before this window is created. Its NIT and FECHA parameters are filled in by utilidad().
    CUtilprov = datos("CUtilprov", fdmcmp->QUtilprov->commandText());
    DBGridEh2 = rejilla(CUtilprov, "DBGridEh2", "Utilidad", false);
    // The grid is moved into the panel so that it shows and hides together with it.
    DBGridEh2->setParent(PUtilidad);
    DBGridEh2->setReadOnly(true);
    DBGridEh2->addColumn("PERIODO", "Mes", 60);
    DBGridEh2->addColumn("FACTURAS", "#Fac", 45).setDisplayFormat("#,###").setFooter(kit::FooterKind::Sum, "#,###");
    DBGridEh2->addColumn("COMPRAS", "Compras", 90).setDisplayFormat("#,###.00").setFooter(kit::FooterKind::Sum, "#,###.00");
    DBGridEh2->addColumn("VENTAS", "Ventas", 90).setDisplayFormat("#,###.00").setFooter(kit::FooterKind::Sum, "#,###.00");
    DBGridEh2->addColumn("UTILM", "Utilidad", 90).setDisplayFormat("#,###.00").setFooter(kit::FooterKind::Sum, "#,###.00");
    // No footer sum from here on: monthly percentages, for instance, do not add up to a yearly
    // one.
    DBGridEh2->addColumn("UTILP", "%", 50).setDisplayFormat("#,###.00");
    DBGridEh2->addColumn("CXPAGAR", "C.x Pagar", 90).setDisplayFormat("#,###.00");
    DBGridEh2->addColumn("INVFIN", "Inventario", 90).setDisplayFormat("#,###.00");
    DBGridEh2->addColumn("RELAC", "Relación", 60).setDisplayFormat("#,###.00");
    DBGridEh2->setFooterVisible(true);
    panel->addWidget(DBGridEh2, 1);
    BSalirUtilidad = new QPushButton("Esc:Salir", PUtilidad);
    BSalirUtilidad->setObjectName("BSalirUtilidad");
    BSalirUtilidad->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(BSalirUtilidad);
    panel->addLayout(pie);
    PUtilidad->hide();
    cuerpo()->addWidget(PUtilidad, 1);
    connect(BSalirUtilidad, &QPushButton::clicked, this, [this] {
        PUtilidad->hide();
        CUtilprov->close();
    });

    DBNavigator1 = navegador(resultado, "DBNavigator1", kit::NavMoves | kit::NavRefresh);
    separe();
    BSeleccionar = boton("Enter:Seleccionar", "BSeleccionar", [this] { elija(); });
    BSeleccionar->setVisible(!consulta_);
    BEliminar = boton("F3:&Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BModificar = boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton("F5:&Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BCompromiso = boton("F6:Compromiso", "BCompromiso", [this] { compromisos(); });
    BArticulos = boton("F7:Artículos", "BArticulos", [this] { articulos(); });
    BCartera = boton("F8:Cartera", "BCartera", [this] { cartera(); }, Qt::Key_F8);
    BMovimiento = boton("F9:Movimiento", "BMovimiento", [this] { movimiento(); }, Qt::Key_F9);
    BUtilidad = boton("F11:Utilidad", "BUtilidad", [this] { utilidad(); });
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });

    // Enter and the double clicks: modify in consultation mode, pick otherwise.
    if (consulta_) modo_consulta("Tfmodproveedor", &fdmter->nit_consulta, "TERC_NIT");
    else modo_eleccion(&fdmter->nit_elegido, "TERC_NIT");
    // The options are read when a search starts, so choosing another radio button changes nothing
    // in the list until then.
    antes_de_buscar = [this] { componga(); };
    doble_clic(DBGridEh2, [this](int) {
        acepte();
        return true;
    });
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });
    // clicked answers the user's click and not a setChecked() from code, so setting the box by
    // program does not launch a search. The filter box uses toggled instead, and its row follows
    // the box however it changes.
    connect(CBInactivos, &QCheckBox::clicked, this, [this] { busque(); });
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            // An activation that arrives before the window is fully built is ignored, since there
            // is no list to read again yet.
            if (!construida()) return;
            relea("TERC_NIT");
            DBGridEh1->setFocus();
            DBGridEh1->setCurrentColumn(1);
        });
    });

    abra({}, {criterios}, [this] {
        // INICIAL is given its value only here; componga() changes the statement without setting
        // it again, so the parameter has to keep its value across later searches.
        resultado->setParam("INICIAL", inicial_);
        resultado->setCommandText(sentencia("terc_nom", false, true));
        resultado->open();
    });
}

QString Tfbuscprove::columna() const {
    // The prefix is needed because both joined tables have a terc_nit column and the bare name
    // would be ambiguous.
    if (RBNit->isChecked()) return "t.terc_nit";
    if (RBCodigo->isChecked()) return "prov_cod";
    if (RBContacto->isChecked()) return "terc_contacto";
    return "terc_nom";
}

// `col` is concatenated into the SQL and must be one of the fixed names from columna(), never
// typed text; what the user types travels as :TEXTO. Example: by code, with text, not in any
// position, no initial name and inactive ones hidden, the base is followed by "and upper(prov_cod)
// >= upper(:TEXTO) AND TERC_ESTADO = 'S' order by prov_cod".
QString Tfbuscprove::sentencia(const QString& col, bool con_texto, bool cualquier_posicion) const {
    QString sql = QString::fromLatin1(kBase);
    if (!inicial_.isEmpty()) sql += " and position(upper(:INICIAL) in upper(TERC_NOM)) > 0 ";
    // The second form is a starting point, not a prefix filter: with "CA" it also keeps names such
    // as "ZAPATA", which sort after it. The first form keeps just the values that contain "CA".
    if (con_texto)
        sql += cualquier_posicion ? " and position(upper(:TEXTO) in upper(" + col + ")) > 0 "
                                  : " and upper(" + col + ") >= upper(:TEXTO) ";
    if (!CBInactivos->isChecked()) sql += "AND TERC_ESTADO = 'S' ";
    return sql + "order by " + col;
}

void Tfbuscprove::componga() {
    // The tests go from outside in, so the field is read only when there is a row to read.
    // isEditing() covers text typed into a new row that has not been posted and may not count as a
    // record yet.
    const bool con_texto = criterios->isActive() && (!criterios->isEmpty() || criterios->isEditing()) &&
                           !criterios->field("TEXTO").asString().isEmpty();
    resultado->setCommandText(sentencia(columna(), con_texto, CBCualquiera->isChecked()));
}

// An empty result means there is no current supplier: the list is missing, closed or without rows.
QString Tfbuscprove::nit_actual() const {
    return resultado && resultado->isActive() && !resultado->isEmpty() ? resultado->field("TERC_NIT").asString()
                                                                       : QString();
}

void Tfbuscprove::modifique() {
    const QString nit = nit_actual();
    if (!nit.isEmpty()) terceros::entregue(fdmter->nit_consulta, nit, "Tfmodproveedor");
}

void Tfbuscprove::nuevo() {
    if (!fdm->valide_acceso(fdm->modulo, 10)) {
        kit::dialogs::information(terceros::rechazo(), this);
        return;
    }
    ventanas::abra("Tfnvoproveedor");
}

void Tfbuscprove::elimine() {
    // Access is checked before looking for a current row, so a refused user gets the message even
    // on an empty list. Unlike nuevo(), a refusal here also closes the window.
    if (!fdm->valide_acceso(fdm->modulo, 12)) {
        kit::dialogs::information(terceros::rechazo(), this);
        closeWindow();
        return;
    }
    // The tax id is copied before the question, so the supplier named in the dialog is the one
    // deleted even if the current row changes meanwhile.
    const QString nit = nit_actual();
    if (nit.isEmpty()) return;
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el tercero con NIT " + nit + " ?", this)) return;
    // The whole third party goes; one that documents name is refused by the database.
    acciones([&] { fdm->CBorrar->execSql("delete from terceros where terc_nit = :NIT", {{"NIT", nit}}); });
    relea("TERC_NIT");
}

void Tfbuscprove::compromisos() {
    const QString nit = nit_actual();
    if (nit.isEmpty() || !fdm->valide_acceso(fdm->modulo, 13)) return;   // refused: nothing happens
    // The id travels in nit_elegido, the field a pick also fills, whereas modifique() uses
    // nit_consulta; each has to match what the opened window reads.
    terceros::entregue(fdmter->nit_elegido, nit, "Tfbusccomproprv");
}

void Tfbuscprove::articulos() {
    const QString nit = nit_actual();
    if (!nit.isEmpty()) terceros::entregue(fdmter->nit_elegido, nit, "TFartxprov");
}

void Tfbuscprove::cartera() {
    const QString nit = nit_actual();
    if (nit.isEmpty()) return;
    // The payables take the consultation mode at their creation only.
    fdm->modo_consulta = true;
    // The destructor lowers the flag on every way out, an exception while opening included. Left
    // raised, it would put the next window that reads it, such as this one, in consultation mode.
    // It is set to false, not to its earlier value.
    struct Fin {
        ~Fin() { fdm->modo_consulta = false; }
    } fin;
    terceros::entregue(fdmter->nit_elegido, nit, "Tfconscxpagar");
}

void Tfbuscprove::movimiento() {
    const QString nit = nit_actual();
    if (!nit.isEmpty()) terceros::entregue(fdmter->nit_elegido, nit, "Tfmovimientos");
}

void Tfbuscprove::utilidad() {
    const QString nit = nit_actual();
    if (nit.isEmpty()) return;
    PUtilidad->show();
    // Closing first makes the open below run the query again with the new parameters, also when
    // the panel was already showing another supplier. Moving to another row afterwards does not
    // reload the figures; the command has to be used again.
    CUtilprov->close();
    CUtilprov->setParam("NIT", nit);
    CUtilprov->setParam("FECHA", QDate::currentDate());
    CUtilprov->open();
}
