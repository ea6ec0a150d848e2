/*
 * Maintains the sales staff's data in a family of windows over editable datasets: vendors, their
 * groups, zones and salary ranges, collectors and their commission ranges, and a vendor's goals
 * for a month. Each constructor makes its main dataset the maestro, sets the rule that discards
 * incomplete rows, builds the grid and buttons, and ends by calling abra. A parent window leaves
 * the chosen code in fdmter before it opens a child, and the child copies it while being
 * constructed, so the code has to be set first. Edits stay pending in the dataset until grabar()
 * saves them or descarte() drops them.
 */
#include "sales/vendedores.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/core/decimal.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/degradado.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

VELMORA_REGISTRE_VENTANA(Tfvendedores)
VELMORA_REGISTRE_VENTANA(Tfgrupvend)
VELMORA_REGISTRE_VENTANA(Tfzonavend)
VELMORA_REGISTRE_VENTANA(Tfsalariovend)
VELMORA_REGISTRE_VENTANA(Tfcobrador)
VELMORA_REGISTRE_VENTANA(Tfcomicobro)
VELMORA_REGISTRE_VENTANA(Tfmetasventas)

namespace {

constexpr int kNavegador = kit::NavMoves | kit::NavInsert | kit::NavDelete;
const QString kMonto = QStringLiteral("#,###.00");

// A row posted with any of `campos` empty is dropped silently.
void sin_claves_se_descarta(ds::ClientDataset* d, QStringList campos) {
    // The field list is captured by value because the hook runs long after this call has returned.
    // A field holding only blanks counts as empty.
    d->beforePost = [campos](ds::ClientDataset& x) {
        for (const QString& c : campos)
            if (x.field(c).asString().trimmed().isEmpty()) {
                // The first empty field settles it: the row is given up and the remaining names
                // are not looked at.
                x.cancel();
                return;
            }
    };
}

// The stored highest value of `sql` (bound to `clave`), 0 without rows.
int maximo_guardado(const QString& sql, const fb::Value& clave) {
    // max() over no rows still returns one row holding null. It becomes 0 here, so a caller that
    // numbers with ++ gives its first row item 1.
    const fb::Value m = fdm->Velmora.scalar(sql, {clave});
    return m.isNull() ? 0 : int(m.toInt());
}

// Esc forgets every unsaved change and closes.
void esc_descarta(TMarcoMaestro* w) {
    w->bindKey(Qt::Key_Escape, [w] {
        w->descarte();
        w->closeWindow();
    });
}

} // namespace

// ---------------------------------------------------------------- frame

bool TMarcoVendedores::aplique() {
    // Saves without letting the window's despues_de_grabar run: an empty function stands in for it
    // while grabar() works. The callers go on to open another window and need this one to stay as
    // it is.
    auto despues = std::exchange(despues_de_grabar, [] {});
    const bool grabado = grabar();
    // Put back whether or not the save succeeded, so a later F2 finds the window's own function
    // again.
    despues_de_grabar = std::move(despues);
    return grabado;
}

// Throws instead of returning a flag, so nothing after the call in an opening function is run for
// a user without the right.
void TMarcoVendedores::exija_derecho(const QString& modulo, int opcion) {
    if (!fdm->valide_acceso(modulo, opcion)) {
        kit::dialogs::information(kRechazo, this);
        throw ds::Abort();   // the window closes
    }
}

QPushButton* TMarcoVendedores::boton_cancelar() {
    QPushButton* b = boton(L("Esc: Cancelar"), QStringLiteral("BCancelar"), [this] {
        descarte();
        closeWindow();
    });
    // The button is created without a key of its own. Esc is bound here to the same discard and
    // close, so a window that calls this method needs no further binding.
    esc_descarta(this);
    return b;
}

// ---------------------------------------------------------------- vendors

Tfvendedores::Tfvendedores(QWidget* parent) : TMarcoVendedores(parent, QStringLiteral("Fvendedores"), L("Vendedores")) {
    // Only the SQL text is taken from the shared dataset. Rows and pending edits live in this
    // window's own one.
    maestro = CVendedores = datos(QStringLiteral("CVendedores"), fdmter->TVendedor->commandText());
    max_errores = -1;
    // Under a branch the list holds that branch's points of sale and those with SUCU_ID 0: branch
    // 3 gives "WHERE SUCU_ID = :SUCU OR SUCU_ID = 0" before the ORDER BY. With sucursal 0 there is
    // no filter, and the parameter must not be set because the text does not contain it.
    QString puntos = L("SELECT * FROM PUNTO_VENTA");
    if (fdm->sucursal != 0) puntos += L(" WHERE SUCU_ID = :SUCU OR SUCU_ID = 0");
    CPtoventa = datos(QStringLiteral("CPtoventa"), puntos + L(" ORDER BY PTVT_ID"));
    if (fdm->sucursal != 0) CPtoventa->setParam(L("SUCU"), fdm->sucursal);
    CAgencia = datos(QStringLiteral("CAgencia"), fdm->CAgencia->commandText());
    CGrupvend = datos(QStringLiteral("CGrupvend"), fdmter->TGrupvend->commandText());

    // A new vendor starts with the "A" that the Activo check box below uses as its checked value,
    // so the two have to change together.
    CVendedores->onNewRecord = [](ds::ClientDataset& d) {
        d.field(L("VEND_ESTADO")) = "A";
        d.field(L("VEND_CONTADO")) = "N";
    };
    sin_claves_se_descarta(CVendedores, {L("VEND_COD"), L("VEND_NOMBRE")});

    DBGridEh1 = rejilla(CVendedores, QStringLiteral("DBGridEh1"), L("Vendedores"));
    DBGridEh1->addColumn(L("VEND_COD"), L("Cód."), 40);
    DBGridEh1->addColumn(L("VEND_NOMBRE"), L("Nombre"), 160);
    DBGridEh1->addColumn(L("VEND_NIT"), L("Identificación"), 80);
    DBGridEh1->addColumn(L("VEND_DIRECCION"), L("Dirección"), 120);
    DBGridEh1->addColumn(L("VEND_TELEFONOS"), L("Teléfonos"), 80);
    DBGridEh1->addColumn(L("VEND_EMAIL"), L("Email"), 100);
    // The choices come from CPtoventa, so its branch filter also limits what can be picked here.
    // PTVT_ID is the value stored; the name is just what the cell shows.
    DBGridEh1->addColumn(L("PTVT_ID"), L("Pt.Vta"), 80).setLookupList(CPtoventa, L("PTVT_ID"), L("PTVT_NOM")).setLookupShowsName();
    DBGridEh1->addColumn(L("SUCU_ID"), L("Agencia"), 80).setLookupList(CAgencia, L("SUCU_ID"), L("SUCU_NOMBRE"));
    // VEND_GRUPO holds a GRVR_COD. The two columns do not share a name, so this pairing is what
    // ties a vendor to its group.
    DBGridEh1->addColumn(L("VEND_GRUPO"), L("Grupo"), 80)
        .setLookupList(CGrupvend, L("GRVR_COD"), L("GRVE_NOM"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("VEND_CONTADO"), L("Contado"), 45).setCheckBox();
    DBGridEh1->addColumn(L("VEND_AHORRO"), L("%Ahorro"), 50);
    DBGridEh1->addColumn(L("VEND_AHORROMIN"), L("Ah.Mínimo"), 70).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VEND_SUBSIDIO"), L("Subsidio"), 70).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VEND_ESTADO"), L("Activo"), 40).setCheckBox(L("A"), L("I"));

    navegador(CVendedores, QStringLiteral("DBNavigator1"), kNavegador);
    BGrabar = boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BComisiones = boton(L("F5:Comisiones"), QStringLiteral("BComisiones"),
                        [this] { aplique_y_abra(L("Tfcomiventa"), true); }, Qt::Key_F5);
    // Opens without saving this window and without handing a vendor over, as the groups button
    // does too.
    BMuestras = boton(L("F6:Ent.Muestra"), QStringLiteral("BMuestras"), [] { ventanas::abra(L("Tfentregamues")); },
                      Qt::Key_F6);
    // Saves first, but the false leaves fdmter->vendedor_elegido as it was.
    BPresupuesto = boton(L("F8:Presupuesto"), QStringLiteral("BPresupuesto"),
                         [this] { aplique_y_abra(L("Tfnvopresup"), false); }, Qt::Key_F8);
    // By mouse only: their keys do nothing here.
    BPuntos = boton(L("F9: Puntos"), QStringLiteral("BPuntos"), [this] { aplique_y_abra(L("Tfptosvend"), true); });
    BGrupos = boton(L("F7:Grupos"), QStringLiteral("BGrupos"), [] { ventanas::abra(L("Tfgrupvend")); });
    // The zones serve the current vendor: its pending changes are applied first.
    BZonas = boton(L("F4:Zonas"), QStringLiteral("BZonas"), [this] { aplique_y_abra(L("Tfzonavend"), true); });
    // Hands over the current vendor without applying the grid's changes, which stay pending while
    // the goals window is opened.
    BMetas = boton(L("F11:Metas"), QStringLiteral("BMetas"), [this] {
        fdmter->vendedor_elegido = actual();
        ventanas::abra(L("Tfmetasventas"));
    });
    separe();
    BCancelar = boton_cancelar();
    // The lookup datasets are listed ahead of the vendors whose columns draw on them. The access
    // check belongs to the opening function, where its exception can still stop the window.
    abra({815, 276}, {CPtoventa, CAgencia, CGrupvend, CVendedores}, [this] { exija_derecho(L("FACTURACION"), 70); });
}

// Gives the code in the current row, or an empty string when there are no rows, so no field is
// read without a row. The child windows here turn that empty string into vendor 0 through toInt().
QString Tfvendedores::actual() const {
    return CVendedores->isEmpty() ? QString() : CVendedores->field(L("VEND_COD")).asString();
}

// The order matters: a failed save stops everything, the code is read from the grid after the
// save, and it must be in fdmter before the window opens because the child's constructor reads it
// there.
void Tfvendedores::aplique_y_abra(const QString& clase, bool entrega_vendedor) {
    if (!aplique()) return;
    if (entrega_vendedor) fdmter->vendedor_elegido = actual();
    ventanas::abra(clase);
}

// ---------------------------------------------------------------- vendor groups

Tfgrupvend::Tfgrupvend(QWidget* parent) : TMarcoVendedores(parent, QStringLiteral("Fgrupvend"), L("Grupos de vendedores")) {
    maestro = CGrupvend = datos(QStringLiteral("CGrupvend"), fdmter->TGrupvend->commandText());
    // Only GRVR_COD is passed, so unlike the rule for vendors the name plays no part here.
    sin_codigo_se_descarta(CGrupvend, L("GRVR_COD"));
    DBGridEh1 = rejilla(CGrupvend, QStringLiteral("DBGridEh1"), L("Grupos vendedores"));
    DBGridEh1->addColumn(L("GRVR_COD"), L("Cód."), 40);
    DBGridEh1->addColumn(L("GRVE_NOM"), L("Nombre"), 150);
    DBGridEh1->addColumn(L("GRVE_GRUPO"), L("Grupo 1"), 90);
    DBGridEh1->addColumn(L("GRVE_GRUPO2"), L("Grupo 2"), 90);
    DBGridEh1->addColumn(L("GRVE_GRUPO3"), L("Grupo 3"), 90);
    navegador(CGrupvend, QStringLiteral("DBNavigator1"), kNavegador);
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton_cancelar();
    abra({510, 213}, {CGrupvend});
}

// ---------------------------------------------------------------- vendor zones

Tfzonavend::Tfzonavend(QWidget* parent) : TMarcoVendedores(parent, QStringLiteral("Fzonavend"), L("Zonas del vendedor")) {
    // Copied once, so a later choice of another vendor does not change a window that is already
    // built. A text that is not an integer becomes 0 in each toInt() below.
    vendedor = fdmter->vendedor_elegido.trimmed();
    maestro = CZonavend = datos(QStringLiteral("CZonavend"), fdmfact->TZonavend->commandText());
    CZonavend->setParam(L("VEND"), vendedor.toInt());
    CZona = datos(QStringLiteral("CZona"), L("SELECT * FROM ZONAS ORDER BY ZONA_ID"));
    CSubzona = datos(QStringLiteral("CSubzona"), L("SELECT * FROM SUBZONA ORDER BY ZONA_ID, SUBZ_COD"));
    CZonavend->addLookupField(L("NOMZONA"), ds::FieldType::Text, CZona, L("ZONA_ID"), L("ZONA_ID"), L("ZONA_NOM"), 60);
    // The subzone is matched by zone and code together, since a code alone may be used in several
    // zones: code 1 of zone 2 and code 1 of zone 5 each find their own name.
    CZonavend->addLookupField(L("NOMSUBZONA"), ds::FieldType::Text, CSubzona, L("ZONA_ID;SUBZ_COD"),
                              L("ZONA_ID;SUBZ_COD"), L("SUBZ_NOM"), 60);
    // VEND_COD has no column in the grid, so a new row gets its vendor here. Without it the row
    // would not come back under the VEND filter.
    CZonavend->onNewRecord = [this](ds::ClientDataset& d) { d.field(L("VEND_COD")) = vendedor.toInt(); };
    sin_claves_se_descarta(CZonavend, {L("ZONA_ID"), L("SUBZ_COD")});

    DBGridEh1 = rejilla(CZonavend, QStringLiteral("DBGridEh1"), L("Zonas vendedor"));
    DBGridEh1->addColumn(L("ZONA_ID"), L("Cód."), 40);
    // Filled by the lookup from the ZONA_ID typed beside it, so there is nothing to edit in this
    // cell.
    DBGridEh1->addColumn(L("NOMZONA"), L("Zona"), 170).setReadOnly();
    DBGridEh1->addColumn(L("SUBZ_COD"), L("Cód."), 40);
    DBGridEh1->addColumn(L("NOMSUBZONA"), L("Nombre"), 170).setReadOnly();
    navegador(CZonavend, QStringLiteral("DBNavigator1"), kNavegador);
    // No vendor is handed over here: the salaries window reads the same fdmter->vendedor_elegido
    // that this window was built from.
    BSalarios = boton(L("F5: Salarios"), QStringLiteral("BSalarios"), [] { ventanas::abra(L("Tfsalariovend")); });
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton_cancelar();
    abra({510, 213}, {CZona, CSubzona, CZonavend});
}

// ---------------------------------------------------------------- vendor salaries

Tfsalariovend::Tfsalariovend(QWidget* parent)
    : TMarcoVendedores(parent, QStringLiteral("Fsalariovend"), L("Salarios del vendedor")) {
    vendedor = fdmter->vendedor_elegido.trimmed();
    maestro = CSalariovend = datos(QStringLiteral("CSalariovend"), fdmfact->TSalariovend->commandText());
    CSalariovend->setParam(L("VEND"), vendedor.toInt());
    // Items are numbered in memory from the highest one stored: with 4 in the table the first new
    // row gets 5. A number is used up even if its row is then cancelled, so the next row gets 6
    // and gaps are normal.
    CSalariovend->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("VEND_COD")) = vendedor.toInt();
        d.field(L("VCSA_ITEM")) = ++maximo;
    };
    sin_claves_se_descarta(CSalariovend, {L("VEND_COD"), L("VCSA_ITEM")});
    DBGridEh1 = rejilla(CSalariovend, QStringLiteral("DBGridEh1"), L("Salarios vendedor"));
    // Read-only because the number is given by onNewRecord and is one of the fields a row cannot
    // be posted without.
    DBGridEh1->addColumn(L("VCSA_ITEM"), L("#"), 30).setReadOnly();
    DBGridEh1->addColumn(L("VCSA_DESDE"), L("Desde"), 110).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VCSA_HASTA"), L("Hasta"), 110).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VCSA_SALARIO"), L("Salario"), 110).setDisplayFormat(kMonto);
    navegador(CSalariovend, QStringLiteral("DBNavigator1"), kNavegador);
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton_cancelar();
    // maximo has to be loaded before the first insert, or new rows would repeat the numbers of
    // stored ones. The query covers this vendor alone, so each vendor has a numbering of its own.
    abra({510, 213}, {CSalariovend}, [this] {
        maximo = maximo_guardado(L("select max(vcsa_item) from vendedor_comision_salario where vend_cod = ?"),
                                 vendedor.toInt());
    });
}

// ---------------------------------------------------------------- collectors

Tfcobrador::Tfcobrador(QWidget* parent) : TMarcoVendedores(parent, QStringLiteral("Fcobrador"), L("Cobradores")) {
    maestro = CCobrador = datos(QStringLiteral("CCobrador"), fdmter->TCobrador->commandText());
    max_errores = -1;
    CAgencia = datos(QStringLiteral("CAgencia"), fdm->CAgencia->commandText());
    // The starting state is "S" here, whereas a new vendor's is "A": the two tables do not share
    // their state codes.
    CCobrador->onNewRecord = [](ds::ClientDataset& d) { d.field(L("COBR_ESTADO")) = "S"; };
    sin_claves_se_descarta(CCobrador, {L("COBR_COD"), L("COBR_NOM")});
    DBGridEh1 = rejilla(CCobrador, QStringLiteral("DBGridEh1"), L("Cobradores"));
    DBGridEh1->addColumn(L("COBR_COD"), L("Cod."), 40);
    DBGridEh1->addColumn(L("COBR_NOM"), L("Nombre"), 160);
    DBGridEh1->addColumn(L("COBR_ESTADO"), L("Estado"), 40);
    DBGridEh1->addColumn(L("COBR_DIRECCION"), L("Dirección"), 130);
    DBGridEh1->addColumn(L("COBR_TELEFONOS"), L("Teléfonos"), 80);
    DBGridEh1->addColumn(L("SUCU_ID"), L("Agencia"), 80).setLookupList(CAgencia, L("SUCU_ID"), L("SUCU_NOMBRE"));
    navegador(CCobrador, QStringLiteral("DBNavigator1"), kNavegador);
    BGrabar = boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    // Saves even while "F2: Grabar" is disabled.
    BComision = boton(L("F8: Comisión"), QStringLiteral("BComision"), [this] {
        // aplique() calls grabar() directly instead of going through the button, so the button's
        // state has no effect on it. If the save fails, the commissions window does not open.
        if (!aplique()) return;
        // Read after the save and before the opening, because Tfcomicobro copies it in its
        // constructor. Without rows an empty string is passed, which becomes collector 0 there.
        fdmter->cobrador_elegido = CCobrador->isEmpty() ? QString() : CCobrador->field(L("COBR_COD")).asString();
        ventanas::abra(L("Tfcomicobro"));
    }, Qt::Key_F8);
    separe();
    BCancelar = boton_cancelar();
    abra({575, 276}, {CAgencia, CCobrador}, [this] {
        // With unified codes collectors follow the vendor codes: they are not saved here.
        if (fdm->configuracion(L("CARTERA"), L("COMISIONES"), L("UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES")) == L("SI"))
            BGrabar->setEnabled(false);
        exija_derecho(L("CARTERA"), 61);
    });
}

// ---------------------------------------------------------------- collection commissions

Tfcomicobro::Tfcomicobro(QWidget* parent) : TMarcoVendedores(parent, QStringLiteral("Fcomicobro"), L("Comisiones cobro")) {
    cobrador = fdmter->cobrador_elegido.trimmed();
    maestro = CComicobro = datos(QStringLiteral("CComicobro"),
                                 L("SELECT * FROM COMISION_COBRO WHERE COBR_COD = :COBR ORDER BY CMCB_ITEM"));
    CComicobro->setParam(L("COBR"), cobrador.toInt());
    // Both fields are filled without the user: the collector has no column in the grid, and the
    // item continues from maximo as in the vendor salaries.
    CComicobro->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("COBR_COD")) = cobrador.toInt();
        d.field(L("CMCB_ITEM")) = ++maximo;
    };
    sin_claves_se_descarta(CComicobro, {L("COBR_COD"), L("CMCB_ITEM")});
    DBGridEh1 = rejilla(CComicobro, QStringLiteral("DBGridEh1"), L("Comisiones cobro"));
    DBGridEh1->addColumn(L("CMCB_ITEM"), L("#"), 30).setReadOnly();
    DBGridEh1->addColumn(L("CMCB_DIASINI"), L("Dias desde"), 70);
    DBGridEh1->addColumn(L("CMCB_DIASFIN"), L("Días hasta"), 70);
    DBGridEh1->addColumn(L("CMCB_PORC"), L("Comisión%"), 70);
    // This window has no navigator bar, unlike the others here, so editing rests on the grid.
    separe();
    boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    boton_cancelar();
    abra({307, 188}, {CComicobro}, [this] {
        // The highest item is taken for this collector only, so two collectors can both have an
        // item 1.
        maximo = maximo_guardado(L("select max(cmcb_item) from comision_cobro where cobr_cod = ?"), cobrador.toInt());
    });
}

// ---------------------------------------------------------------- sales goals

const QStringList Tfmetasventas::kBases = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A")};

// Works with two periods that can drift apart: ano and mes, which the arrows move and calcule()
// uses, and the date range of CMetas, which is set once from the month of opening. Moving the
// arrows therefore does not reload the grid.
Tfmetasventas::Tfmetasventas(QWidget* parent)
    : TMarcoVendedores(parent, QStringLiteral("Fmetasventas"), L("Metas Vendedores")) {
    vendedor = fdmter->vendedor_elegido.trimmed();
    const QDate hoy = QDate::currentDate();
    ano = hoy.year();
    mes = hoy.month();
    max_errores = -1;

    cabecera(L("Vendedor:"), ECodigo, QStringLiteral("ECodigo"), ENombre, QStringLiteral("ENombre"), vendedor);
    // The year and the month the calculation is for; the arrows move it.
    EAno = new QLineEdit(QString::number(ano), this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setValidator(new QIntValidator(1, 9999, EAno));
    // Indexed by the month number itself, not by the number less one: January is read from
    // position 1.
    EMes = new QLineEdit(fdmcnt->nombres_periodo[size_t(mes)], this);
    EMes->setObjectName(QStringLiteral("EMes"));
    EMes->setReadOnly(true);
    BAnterior = new QPushButton(L("<"), this);
    BAnterior->setObjectName(QStringLiteral("BAnterior"));
    BSiguiente = new QPushButton(L(">"), this);
    BSiguiente->setObjectName(QStringLiteral("BSiguiente"));
    // The arrows must not become the button that Enter presses in a dialog, nor take the focus
    // away from the field in use.
    for (QPushButton* b : {BAnterior, BSiguiente}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(BAnterior, &QPushButton::clicked, this, [this] { acciones([this] { mueva(-1); }); });
    connect(BSiguiente, &QPushButton::clicked, this, [this] { acciones([this] { mueva(1); }); });
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(L("Año:"), this));
    periodo->addWidget(EAno);
    periodo->addWidget(new QLabel(L("Mes:"), this));
    periodo->addWidget(EMes, 1);
    periodo->addWidget(BAnterior);
    periodo->addWidget(BSiguiente);
    cuerpo()->addLayout(periodo);

    // The goals of the month the window opened in.
    maestro = CMetas = datos(QStringLiteral("CMetas"),
                             L("SELECT * FROM VENDEDOR_META WHERE VEND_ID = :VEND AND VEME_FECHA BETWEEN :DESDE AND :HASTA "
                               "ORDER BY VEME_FECHA"));
    const QDate primero(ano, mes, 1);
    CMetas->setParam(L("VEND"), vendedor.toInt());
    CMetas->setParam(L("DESDE"), primero);
    // The last day is found by going to the first of the next month and back one day, which copes
    // with any month length: February 2024 gives 1 March less a day, the 29th. BETWEEN includes
    // both ends.
    CMetas->setParam(L("HASTA"), primero.addMonths(1).addDays(-1));
    // VENDEDOR_META keeps the vendor's code under VEND_ID, not VEND_COD. calcule() depends on this
    // hook too, as it appends rows without setting the vendor itself.
    CMetas->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(L("VEND_ID")) = vendedor.toInt();
        d.field(L("VEME_META")) = Decimal(0);
    };
    sin_codigo_se_descarta(CMetas, L("VEME_FECHA"));
    DBGridEh1 = rejilla(CMetas, QStringLiteral("DBGridEh1"), L("Metas"));
    DBGridEh1->addColumn(L("VEME_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(L("VEME_META"), L("Meta"), 80).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VEME_COMIPOR"), L("Porc."), 50);
    DBGridEh1->addColumn(L("VEME_COMIMONTO"), L("Monto"), 70).setDisplayFormat(kMonto);
    DBGridEh1->addColumn(L("VEME_COMIBASE"), L("Base"), 70).setDisplayFormat(kMonto);

    // "Cálculo de meta por vendedor".
    PCalculo = new QFrame(this);
    PCalculo->setObjectName(QStringLiteral("PCalculo"));
    PCalculo->setFrameShape(QFrame::Box);
    auto* capa = new QVBoxLayout(PCalculo);
    capa->addWidget(new QLabel(L("Cálculo de meta por vendedor"), PCalculo));
    auto* form = new QFormLayout;
    CBase = new QComboBox(PCalculo);
    CBase->setObjectName(QStringLiteral("CBase"));
    // The order must follow kBases, because calcule() sends the letter found at the chosen index:
    // 0 is "M", 1 is "T" and 2 is "A".
    CBase->addItems({L("Mes anterior"), L("Promedio trimestre anterior"), L("Año anterior")});
    form->addRow(L("Base:"), CBase);
    // Starts at 0 because calcule() refuses an empty box.
    ECrecimiento = new QLineEdit(QStringLiteral("0"), PCalculo);
    ECrecimiento->setObjectName(QStringLiteral("ECrecimiento"));
    form->addRow(L("Crecimiento:"), ECrecimiento);
    capa->addLayout(form);
    auto* botones = new QHBoxLayout;
    BCalcular = new QPushButton(L("F2:Grabar"), PCalculo);
    BCalcular->setObjectName(QStringLiteral("BCalcular"));
    BSalirCalculo = new QPushButton(L("Esc:Salir"), PCalculo);
    BSalirCalculo->setObjectName(QStringLiteral("BSalirCalculo"));
    for (QPushButton* b : {BCalcular, BSalirCalculo}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    connect(BCalcular, &QPushButton::clicked, this, [this] { acciones([this] { calcule(); }); });
    connect(BSalirCalculo, &QPushButton::clicked, PCalculo, &QWidget::hide);
    capa->addLayout(botones);
    // Stays hidden until F6 shows it, and calcule() hides it again once the rows have been added.
    PCalculo->hide();
    cuerpo()->addWidget(PCalculo);

    navegador(CMetas, QStringLiteral("DBNavigator1"), kNavegador | kit::NavRefresh);
    BGrabar = boton(L("F2:Grabar"), QStringLiteral("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BAsignar = boton(L("F6:Asig.Meta"), QStringLiteral("BAsignar"), [this] {
        PCalculo->show();
        CBase->setFocus();
    }, Qt::Key_F6);
    BReporte = boton(L("F12:Reporte"), QStringLiteral("BReporte"), [] { ventanas::abra(L("Tfrngmetaventas")); });
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] {
        descarte();
        closeWindow();
    });
    // The exit button is built without boton_cancelar() to have its own caption and name, so Esc
    // has to be bound separately.
    esc_descarta(this);
    pinte_degradado(this, fdm->color_ventana);
    abra({394, 442}, {CMetas}, [this] {
        ENombre->setText(fdm->Velmora.scalar(L("select vend_nombre from vendedores where vend_cod = ?"),
                                             {vendedor.toInt()}).toString());
        exija_derecho(L("FACTURACION"), 70);
    });
}

// Counting from day 1 lets addMonths carry the year without adjusting the day: December 2024 plus
// 1 gives January 2025, and January 2025 minus 1 gives December 2024.
void Tfmetasventas::mueva(int meses) {
    const QDate d = QDate(ano, mes, 1).addMonths(meses);
    ano = d.year();
    mes = d.month();
    EAno->setText(QString::number(ano));
    EMes->setText(fdmcnt->nombres_periodo[size_t(mes)]);
}

// Asks the database procedure for suggested goals for the month in ano and mes and appends them to
// CMetas as pending rows. Nothing is stored until the window is saved. A growth that cannot be
// read stops it before any query, with the panel still open.
void Tfmetasventas::calcule() {
    const std::optional<Decimal> crecimiento = Decimal::parseTyped(ECrecimiento->text().trimmed());
    // The empty text is tested on its own, so the outcome does not depend on what parseTyped makes
    // of it.
    if (ECrecimiento->text().trimmed().isEmpty() || !crecimiento) {
        kit::dialogs::warning(L("El crecimiento debe ser un número."), this);
        ECrecimiento->setFocus();
        return;
    }
    // The vendor's first commission range gives the percentage.
    const fb::Value porcentaje = fdm->Velmora.scalar(
        L("select first 1 comi_porc from comisiones where vend_cod = ? order by comi_id"), {vendedor.toInt()});
    const QDate primero(ano, mes, 1);
    fb::Statement q(fdm->Velmora, L("select fecha, ventas from sugiere_metas_ventas(?, ?, ?, ?, ?)"));
    q.bind(0, vendedor.toInt());
    q.bind(1, primero);
    q.bind(2, primero.addMonths(1).addDays(-1));
    // With nothing selected the index is -1, and value() then falls back to the first letter, "M".
    q.bind(3, kBases.value(CBase->currentIndex(), kBases.first()));
    q.bind(4, *crecimiento);
    q.execute();
    // Settles a row still being edited before new ones are appended.
    CMetas->checkBrowseMode();
    while (q.next()) {
        CMetas->append();
        CMetas->field(L("VEME_FECHA")) = q.value(0);
        CMetas->field(L("VEME_META")) = q.value(1);
        // A vendor without commission ranges gives null, and the row then takes 0 as its
        // percentage. The same percentage goes into each suggested row.
        CMetas->field(L("VEME_COMIPOR")) = porcentaje.isNull() ? fb::Value(Decimal(0)) : porcentaje;
        CMetas->post();
    }
    PCalculo->hide();
    // The new rows are still pending, so the focus goes to the grid, where they can be corrected
    // before F2 stores them.
    DBGridEh1->setFocus();
}
