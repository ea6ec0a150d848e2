/*
 * Searches customers through the procedure BUSQUEDA_CLIENTES and either returns the chosen NIT or
 * opens other windows on it. Before a search, componga rebuilds the statement with compone_query
 * and binds the values from argumentos, which in turn cuts the text with palabras. The window's
 * mode is fixed at creation from fdm->modo_consulta and decides the statement, the Enter action
 * and the select button. Most actions go through abra_con, which leaves the current row's NIT in a
 * slot of fdmter and opens a window by its class name.
 */
#include "sales/buscclie.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_reglas.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfbuscclie)

namespace {

// The procedure's arguments, as parameters in its order.
const char* const kArgumentos[9] = {"INACTIVOS", "SUCURSAL", "PALABRA1", "CUALQUIERA", "CAMPO",
                                    "PALABRA2",  "PALABRA3", "PALABRA4", "PALABRA5"};

// Captions are read as UTF-8 because they carry accents, as in "Códig&o"; object names are plain
// and read as Latin-1.
QRadioButton* radio(QWidget* duenio, QLayout* l, const char* texto, const char* nombre) {
    auto* r = new QRadioButton(QString::fromUtf8(texto), duenio);
    r->setObjectName(QString::fromLatin1(nombre));
    l->addWidget(r);
    return r;
}

QCheckBox* casilla(QWidget* duenio, const char* texto, const char* nombre) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

} // namespace

Tfbuscclie::Tfbuscclie(QWidget* parent) : TMarcoBusqueda(parent, "Fbuscclie", "Búsqueda de Clientes") {
    // Reading and resetting in one step keeps the flag from reaching the next window created. It
    // must come first, since compone_query and the buttons below depend on consulta_.
    consulta_ = std::exchange(fdm->modo_consulta, false);
    const QString texto_inicial = kit::take(fdmter->busqueda_tercero);
    // Copied, not cleared: the activation handler below empties the shared slot, while the first
    // search still needs the value to find its row.
    nit_inicial_ = fdmter->nit_elegido;

    EBuscar = qobject_cast<QLineEdit*>(criterio("TEXTO", ds::FieldType::Text, 60, "Buscar:"));
    auto* opciones = new QHBoxLayout;
    auto* buscar_en = new QGroupBox("Buscar en:", this);
    buscar_en->setObjectName("RGBuscar");
    auto* radios = new QHBoxLayout(buscar_en);
    RBNit = radio(buscar_en, radios, "&NIT", "RBNit");
    RBNombre = radio(buscar_en, radios, "No&mbre", "RBNombre");
    RBContacto = radio(buscar_en, radios, "Con&tacto", "RBContacto");
    RBCodigo = radio(buscar_en, radios, "Códig&o", "RBCodigo");
    RBNombre->setChecked(true);
    CBTodas = casilla(this, "Traer sólo los clientes con TODAS las palabras", "CBTodas");
    CBInactivos = casilla(this, "Mostrar inactivos", "CBInactivos");
    CBFiltros = casilla(this, "Habilitar filtros", "CBFiltros");
    BBuscar = new QPushButton("&Buscar", this);
    BBuscar->setObjectName("BBuscar");
    // In a dialog an auto-default button can be pressed by Enter, which here belongs to choosing a
    // row.
    BBuscar->setAutoDefault(false);
    opciones->addWidget(buscar_en);
    auto* marcas = new QVBoxLayout;
    marcas->addWidget(CBTodas);
    marcas->addWidget(CBInactivos);
    marcas->addWidget(CBFiltros);
    opciones->addLayout(marcas);
    opciones->addStretch(1);
    opciones->addWidget(BBuscar);
    cuerpo()->addLayout(opciones);

    resultados(compone_query(), "Terceros", "CTerceros");
    DBGridEh1->addColumn("NIT", "NIT", 90).setFooter(kit::FooterKind::Count);
    DBGridEh1->addColumn("CODIGO", "Código", 80);
    DBGridEh1->addColumn("NOMBRE", "Nombre", 220);
    DBGridEh1->addColumn("CONTACTO", "Contacto/Razó n social", 160);
    DBGridEh1->addColumn("DIR", "Dirección", 160);
    DBGridEh1->addColumn("BARRIO", "Barrio", 100);
    DBGridEh1->addColumn("CIUD", "Ciudad", 90);
    DBGridEh1->addColumn("TEL", "Teléfonos", 90);
    DBGridEh1->addColumn("CEL", "Móvil", 90);
    DBGridEh1->addColumn("AGENCIA", "Agencia", 100);
    DBGridEh1->addColumn("ZONA", "Dist", 35);
    DBGridEh1->addColumn("SUBZONA", "Zona", 35);
    DBGridEh1->addColumn("CANAL", "Canal", 35);
    DBGridEh1->addColumn("SUBCANAL", "Subc", 35);
    DBGridEh1->addColumn("VEND", "Vend", 40);
    DBGridEh1->addColumn("COBR", "Cobr", 40);
    DBGridEh1->addColumn("GRUPO", "Tipo", 100);
    DBGridEh1->addColumn("ULTVTA", "Ult.Venta", 70);
    DBGridEh1->addColumn("ESTADO", "Estado", 40);
    DBGridEh1->setFooterVisible(true);

    navegador(resultado, "DBNavigator1", kit::NavMoves | kit::NavRefresh);
    separe();
    BSeleccionar = boton("Enter:Seleccionar", "BSeleccionar", [this] { elija(); });
    BSeleccionar->setVisible(!consulta_);
    BEliminar = boton("F3:&Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BModificar = boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton("F5:&Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BVtasArticulo = boton("F6:V. x Artículo", "BVtasArticulo", [this] { ventas_articulo(); }, Qt::Key_F6);
    BPuntos = boton("F7:Puntos", "BPuntos", [this] { puntos(); }, Qt::Key_F7);
    BCartera = boton("F8:Cartera", "BCartera", [this] { cartera(); }, Qt::Key_F8);
    BMovimiento = boton("F9:Movimiento", "BMovimiento", [this] { movimiento(); }, Qt::Key_F9);
    BAnual = boton("F11:V.año", "BAnual", [this] { ventas_anuales(); });
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    // F12 takes two steps: from elsewhere it moves to the search box, and from the box it runs the
    // search.
    bindKey(QKeyCombination(Qt::NoModifier, Qt::Key_F12), [this] {
        if (EBuscar->hasFocus()) busque();
        else EBuscar->setFocus();
    });

    if (consulta_) modo_consulta("Tfmodcliente", &fdmter->nit_consulta, "NIT");
    else modo_eleccion(&fdmter->nit_elegido, "NIT");
    antes_de_buscar = [this] { componga(); };
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });
    // clicked fires only on a user's action, so setting this box from code does not start a
    // search. The filter box uses toggled and follows changes from either source.
    connect(CBInactivos, &QCheckBox::clicked, this, [this] { busque(); });
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida()) return;
            // On return from another window the list is reread, staying on the same NIT. If
            // nit_elegido still holds a value the reread is skipped this time, and the slot is
            // cleared below so the next activation does it.
            if (resultado->isActive() && fdmter->nit_elegido.isEmpty()) relea("NIT");
            DBGridEh1->setFocus();
            fdmter->nit_elegido.clear();
            DBGridEh1->setCurrentColumn(2);
        });
    });

    // The starting text must be in the criteria row before busque, because componga reads it from
    // there. The row to stand on can be located only after the search has opened the result.
    abra({}, {criterios}, [this, texto_inicial] {
        if (!texto_inicial.isEmpty()) {
            criterios->edit();
            criterios->field("TEXTO").setValue(texto_inicial);
        }
        busque();
        if (!nit_inicial_.isEmpty() && resultado->isActive())
            resultado->locate("NIT", {fb::Value(nit_inicial_)});
    });
}

// Name is the fallback as well as the starting choice, so the procedure always gets an index from
// 0 to 3.
int Tfbuscclie::campo() const {
    if (RBNit->isChecked()) return 0;
    if (RBContacto->isChecked()) return 2;
    if (RBCodigo->isChecked()) return 3;
    return 1;
}

// "juan perez" gives "%juan%", "%perez%" and three empty strings; a sixth word is dropped. The
// final resize guarantees five entries even for an empty text, and argumentos indexes p[0] to p[4]
// relying on it.
std::vector<QString> Tfbuscclie::palabras(const QString& texto) {
    std::vector<QString> out;
    if (!texto.isEmpty())
        for (const QString& w : texto.split(u' ')) {
            if (out.size() == 5) break;
            out.push_back(u'%' + w + u'%');
        }
    out.resize(5);
    return out;
}

// The order must match kArgumentos, since componga pairs names and values by position. CBTodas
// goes in reversed: the parameter CUALQUIERA is "S" when the box is unchecked. With the boxes
// unchecked and "juan perez" searched by name, the values are N, the branch, %juan%, S, 1, %perez%
// and three empty strings.
std::vector<fb::Value> Tfbuscclie::argumentos(const QString& texto) const {
    const std::vector<QString> p = palabras(texto);
    return {fb::Value(QString::fromLatin1(CBInactivos->isChecked() ? "S" : "N")),
            fb::Value(fdm->sucursal),
            fb::Value(p[0]),
            fb::Value(QString::fromLatin1(CBTodas->isChecked() ? "N" : "S")),
            fb::Value(campo()),
            fb::Value(p[1]),
            fb::Value(p[2]),
            fb::Value(p[3]),
            fb::Value(p[4])};
}

// Gives "select * from busqueda_clientes(:INACTIVOS,:SUCURSAL,...,:PALABRA5)", built from
// kArgumentos so that the markers and the names bound in componga cannot drift apart.
QString Tfbuscclie::compone_query() const {
    QStringList marcas;
    for (const char* a : kArgumentos) marcas << u':' + QString::fromLatin1(a);
    QString sql = L("select * from busqueda_clientes(") + marcas.join(u',') + u')';
    // The procedure gives its rows in the searched field's order: no sort here, so the
    // first packet is read without running the search over every customer.
    if (!consulta_) sql += L(" where ESTADO = 'A'");
    return sql;
}

void Tfbuscclie::componga() {
    // A row still being entered counts through isEditing, so text not yet posted is searched too.
    // With no row the search text is empty.
    const bool fila = criterios->isActive() && (!criterios->isEmpty() || criterios->isEditing());
    const QString texto = fila ? criterios->field("TEXTO").asString() : QString();
    resultado->setCommandText(compone_query());
    const std::vector<fb::Value> valores = argumentos(texto);
    for (size_t i = 0; i < valores.size(); ++i) resultado->setParam(QString::fromLatin1(kArgumentos[i]), valores[i]);
}

// destino is the slot of fdmter that the opened window reads, so the slot and the class must be
// chosen as a pair. With no current row the NIT is empty and nothing opens.
void Tfbuscclie::abra_con(QString& destino, const QString& clase) {
    const QString nit = actual("NIT");
    if (!nit.isEmpty()) terceros::entregue(destino, nit, clase);
}

// A user without the right is told and the window closes, whereas a refusal in nuevo leaves it
// open. The right is checked before the row, so even an empty list gives the refusal.
void Tfbuscclie::elimine() {
    if (!fdm->valide_acceso(L("FACTURACION"), 12)) {
        kit::dialogs::information(terceros::rechazo(), this);
        closeWindow();
        return;
    }
    const QString nit = actual("NIT");
    if (nit.isEmpty()) return;
    if (!kit::dialogs::askDestructive(L("Desea borrar definitivamente el tercero con NIT ") + nit + L(" ?"), this)) return;
    // The whole third party goes; one that documents name is refused by the database and
    // the list stays as it was.
    acciones([&] { fdm->CBorrar->execSql(L("delete from terceros where terc_nit = :NIT"), {{"NIT", nit}}); });
    acciones([&] { relea("NIT"); });
}

void Tfbuscclie::modifique() { abra_con(fdmter->nit_consulta, L("Tfmodcliente")); }

void Tfbuscclie::nuevo() {
    // 0 is a real option number, so -1 marks a module that offers no new customer; there F5 does
    // nothing.
    int opcion = -1;
    if (fdm->modulo == QLatin1String("FACTURACION")) opcion = 10;
    else if (fdm->modulo == QLatin1String("CARTERA")) opcion = 0;
    if (opcion < 0) return;
    if (!fdm->valide_acceso(fdm->modulo, opcion)) {
        kit::dialogs::information(terceros::rechazo(), this);
        return;
    }
    ventanas::abra(L("Tfnvocliente"));
}

void Tfbuscclie::ventas_articulo() { abra_con(fdmter->nit_elegido, L("Tfvtasxarticli")); }

void Tfbuscclie::puntos() { abra_con(fdmter->nit_consulta, L("Tfptoscliente")); }

void Tfbuscclie::cartera() {
    // The statement takes the consultation mode at its creation only.
    fdm->modo_consulta = true;
    // The destructor resets the flag on every way out, including an exception or a list with no
    // current row. Left set, it would turn the next Tfbuscclie created into a consultation list.
    struct Fin {
        ~Fin() { fdm->modo_consulta = false; }
    } fin;
    abra_con(fdmter->nit_elegido, L("Tfcartcliente"));
}

void Tfbuscclie::movimiento() { abra_con(fdmter->nit_elegido, L("Tfmovcliente")); }

void Tfbuscclie::ventas_anuales() { abra_con(fdmter->nit_consulta, L("Tfvtasanualesc")); }
