/*
 * Answers lookups on third parties, suppliers, customers and drivers by tax id, and sets up the
 * master datasets that windows open themselves. Most services build a statement from shared SQL
 * fragments and pass it to `lea`, which runs it on the single dataset `CTercero`; they copy out
 * what they need and close it again. Because that dataset is shared, a service must finish reading
 * its row before it calls another one. Three lookups use prepared datasets of their own instead:
 * supplier cost, overdue balance and the existence check. The `valide_` services that take
 * `Campos` also write rates, seller or collector into the caller's row, and do so only after the
 * lookup has succeeded.
 */
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"

#include "platform/kit/dialogs.h"

#include <optional>

Tfdmter* fdmter = nullptr;

namespace {


// Widths of the columns the services look up: a longer text cannot match anything, and
// binding it to a parameter of the column's width would fail.
constexpr int kNit = 20;        // TERC_NIT
constexpr int kArticulo = 15;   // ARTI_COD

// Gate for tax ids before they are bound: an id of 20 characters passes, one of 21 is answered as
// not found without running a statement.
bool valido(const QString& nit) {
    return !nit.isEmpty() && nit.size() <= kNit;
}

// Closes a service's dataset when the service is done with it.
struct Cierre {
    // Declared before the row is read, so the dataset is closed on an early return or an exception
    // too. A value in a return expression is built before the destructor runs, so reading a column
    // in the return statement still sees the open row.
    ds::ClientDataset& d;
    ~Cierre() { d.close(); }
};


// A rate the caller's row does not carry yet: no value, blank text or zero.
bool sin_valor(const ds::Field& f) {
    const fb::Value v = f.value();
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return true;
    const std::optional<Decimal> d = v.tryDecimal();
    return d && d->isZero();
}

// A null pointer means the caller has no field for that role, so the value is dropped. This lets
// windows with different columns share the same services.
void escriba(ds::Field* campo, const fb::Value& valor) {
    if (campo)
        *campo = valor;
}

// The rates of a supplier or customer row, in the roles' order.
struct Tasas {
    Decimal retefte, reteiva, reteica, retecree;
};

// Overwrites whatever the row held, unlike the fill-if-missing step in `valide_proveedor_ret`.
void escriba_tasas(const Tfdmter::Campos& c, const Tasas& t) {
    escriba(c.retefte, t.retefte);
    escriba(c.reteiva, t.reteiva);
    escriba(c.reteica, t.reteica);
    escriba(c.retecree, t.retecree);
}

// Ends inside the WHERE clause so that a caller can append another condition, which must start
// with a space and "and". It admits active third parties that have a supplier row, without asking
// for the supplier mark `terc_prov`.
const char* const kProveedorActivo =
    "select t.terc_nom, p.prov_retefte, p.prov_rteiva, p.prov_rteica, p.prov_rtcree, p.prov_simplificado "
    "from terceros t join proveedores p on p.terc_nit = t.terc_nit "
    "where t.terc_nit = :NIT and t.terc_estado = 'S'";
// Only the tail of a statement: the caller puts a select list in front, ending in a space and
// using the aliases t and p. It requires the supplier mark but not an active state, so inactive
// suppliers are still found.
const char* const kProveedor =
    "from terceros t join proveedores p on p.terc_nit = t.terc_nit where t.terc_nit = :NIT and t.terc_prov = 'S'";
// Has no filter on `terc_clie`, so a third party with a customer row matches even when it is not
// marked as a customer. `valide_cliente` appends that condition; `valide_retenCartera` does not.
const char* const kClienteColumnas =
    "select t.terc_nom, c.clie_estado, c.clie_rtefte, c.clie_rteiva, c.clie_rteica, c.clie_rtcree, c.vend_cod, "
    "c.cobr_cod from terceros t join clientes c on c.terc_nit = t.terc_nit where t.terc_nit = :NIT";
// Tail for single-column customer lookups, with aliases t and c. It tests neither `terc_estado`
// nor `clie_estado`, so names, limits and balances of inactive or blocked customers can still be
// read.
const char* const kCliente =
    "from terceros t join clientes c on c.terc_nit = t.terc_nit where t.terc_nit = :NIT and t.terc_clie = 'S'";

} // namespace

Tfdmter::Tfdmter(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmter"));
    // Evaluated once, here: if the main data module does not exist yet, the datasets below are
    // built with a null connection. Create `fdm` before this object.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;   // the main data module comes first

    // ---- services
    CTercero = new ds::ClientDataset(this, "CTercero", bd);
    CCostoprov = new ds::ClientDataset(this, "CCostoprov", bd, L("select costo from costo_proveedor(:NIT, :ARTI, :FECHA)"));
    CCostoprov->addDecimalField(L("COSTO"), 2);
    // An aggregate without GROUP BY gives one row even when nothing is overdue; the sum is then
    // null rather than the result being empty.
    CVencido = new ds::ClientDataset(this, "CVencido", bd, L("select sum(saldo) as saldo from vencido_cliente(:NIT, :FECHA, 0, 'S')"));
    CVencido->addDecimalField(L("SALDO"), 2);
    CExistetercero = new ds::ClientDataset(this, "CExistetercero", bd, L("select ok from existe_tercero(:NIT)"));
    CExistetercero->addField(L("OK"), ds::FieldType::Text, 1);

    // ---- datasets of the windows
    TTercero = new ds::ClientDataset(this, "TTercero", bd, L("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT"));
    TProveedor = new ds::ClientDataset(this, "TProveedor", bd, L("SELECT * FROM PROVEEDORES WHERE TERC_NIT = :TERC_NIT"));
    // The detail's parameter carries the name of the master's column, here TERC_NIT. A master must
    // be constructed before the details that point to it, so keep that order when adding datasets.
    TProveedor->setMaster(TTercero, L("TERC_NIT"));
    TCiudades = new ds::ClientDataset(this, "TCiudades", bd, L("SELECT * FROM CIUDADES ORDER BY CIUD_NOM"));
    TBarrios = new ds::ClientDataset(this, "TBarrios", bd, L("SELECT * FROM BARRIOS WHERE CIUD_COD = :CIUD_COD"));
    TBarrios->setMaster(TCiudades, L("CIUD_COD"));
    TPaises = new ds::ClientDataset(this, "TPaises", bd, L("SELECT * FROM PAISES ORDER BY PAIS_NOM"));
    Ttipoid = new ds::ClientDataset(this, "Ttipoid", bd, L("SELECT * FROM TIPO_ID"));
    TGruposprv = new ds::ClientDataset(this, "TGruposprv", bd, L("SELECT * FROM GRUPOS_PROVEEDORES ORDER BY GRPR_COD"));
    TDocsterc = new ds::ClientDataset(this, "TDocsterc", bd, L("SELECT * FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = :NIT"));
    TDesctos = new ds::ClientDataset(this, "TDesctos", bd, L("SELECT * FROM DESCUENTOS ORDER BY DCTO_ID"));
    TVendedor = new ds::ClientDataset(this, "TVendedor", bd, L("SELECT * FROM VENDEDORES ORDER BY VEND_COD"));
    TComiventa = new ds::ClientDataset(this, "TComiventa", bd, L("SELECT * FROM COMISIONES ORDER BY VEND_COD, COMI_ID"));
    TTermpago = new ds::ClientDataset(this, "TTermpago", bd, L("SELECT * FROM TERMINOS_PAGO ORDER BY TEPA_ID"));
    QVendedores = new ds::ClientDataset(this, "QVendedores", bd,
        L("select VEND_COD, VEND_NOMBRE from vendedores where vend_estado = 'A' order by vend_cod"));
    QTercero = new ds::ClientDataset(this, "QTercero", bd, L("select terc_nit,terc_nom from terceros "));
    // This dataset and the next two have no statement here; one must be set before they are
    // opened.
    QTerceros = new ds::ClientDataset(this, "QTerceros", bd);
    QProveedores = new ds::ClientDataset(this, "QProveedores", bd);
    QDoscterc = new ds::ClientDataset(this, "QDoscterc", bd);

    // ---- customer masters
    TCliente = new ds::ClientDataset(this, "TCliente", bd, L("SELECT * FROM CLIENTES WHERE TERC_NIT = :TERC_NIT"));
    TCliente->setMaster(TTercero, L("TERC_NIT"));
    TSucursalescli = new ds::ClientDataset(this, "TSucursalescli", bd,
        L("SELECT * FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :TERC_NIT ORDER BY CLCU_COD"));
    TSucursalescli->setMaster(TTercero, L("TERC_NIT"));
    TContactos = new ds::ClientDataset(this, "TContactos", bd,
        L("SELECT * FROM TERCEROS_CONTACTOS WHERE TERC_NIT = :TERC_NIT ORDER BY TECC_ITEM"));
    TContactos->setMaster(TTercero, L("TERC_NIT"));
    TZona = new ds::ClientDataset(this, "TZona", bd, L("SELECT * FROM ZONAS ORDER BY ZONA_ID"));
    TSubzona = new ds::ClientDataset(this, "TSubzona", bd,
        L("SELECT * FROM SUBZONA WHERE ZONA_ID = :ZONA_ID ORDER BY SUBZ_COD"));
    TSubzona->setMaster(TZona, L("ZONA_ID"));
    TZonaleg = new ds::ClientDataset(this, "TZonaleg", bd, L("SELECT * FROM ZONA_LEGALIZA ORDER BY ZONA_ID, ZOLE_DIA"));
    TCobrador = new ds::ClientDataset(this, "TCobrador", bd, L("SELECT * FROM COBRADORES ORDER BY COBR_COD"));
    TGrupvend = new ds::ClientDataset(this, "TGrupvend", bd, L("SELECT * FROM GRUPO_VENDEDOR ORDER BY GRVR_COD"));
    TComicobro = new ds::ClientDataset(this, "TComicobro", bd,
        L("SELECT * FROM COMISION_COBRO ORDER BY COBR_COD, CMCB_ITEM"));
    TCanal = new ds::ClientDataset(this, "TCanal", bd, L("SELECT * FROM CANAL ORDER BY CANA_COD"));
    TSubcanal = new ds::ClientDataset(this, "TSubcanal", bd,
        L("SELECT * FROM SUBCANAL WHERE CANA_COD = :CANA_COD ORDER BY SUBC_COD"));
    TSubcanal->setMaster(TCanal, L("CANA_COD"));
    TSector = new ds::ClientDataset(this, "TSector", bd, L("SELECT * FROM SECTOR ORDER BY SECT_ID"));
    TSubsector = new ds::ClientDataset(this, "TSubsector", bd,
        L("SELECT * FROM SUBSECTOR WHERE SECT_ID = :SECT_ID ORDER BY SSEC_ID"));
    TSubsector->setMaster(TSector, L("SECT_ID"));
    TMicrosector = new ds::ClientDataset(this, "TMicrosector", bd,
        L("SELECT * FROM MICROSECTOR WHERE SECT_ID = :SECT_ID AND SSEC_ID = :SSEC_ID ORDER BY MSEC_ID"));
    // Microsectors are keyed by two columns, so both are linked, separated by a semicolon. The
    // master is the subsector, itself a detail of the sector, which makes a chain of three levels.
    TMicrosector->setMaster(TSubsector, L("SECT_ID;SSEC_ID"));
    TGrupocart = new ds::ClientDataset(this, "TGrupocart", bd, L("SELECT * FROM GRUPO_CARTERA ORDER BY GRCA_COD"));
    TRelacion = new ds::ClientDataset(this, "TRelacion", bd, L("SELECT * FROM CONTACTOS_RELACION ORDER BY CORE_ID"));
    TTiponota = new ds::ClientDataset(this, "TTiponota", bd, L("SELECT * FROM TIPO_NOTA_CLIENTE ORDER BY TINO_COD"));
    TNotacliente = new ds::ClientDataset(this, "TNotacliente", bd, L("SELECT * FROM NOTAS_CLIENTES WHERE NOCL_ID = :ID"));
    TCliactivos = new ds::ClientDataset(this, "TCliactivos", bd,
        L("SELECT * FROM CLIENTE_ACTIVOS WHERE TERC_NIT = :TERC_NIT"));

}

Tfdmter::~Tfdmter() = default;

// ---------------------------------------------------------------- helpers

bool Tfdmter::lea(const QString& sql, const QString& nit) {
    // Closing comes before the check of the id, so a rejected id also leaves the dataset closed
    // and no row of the previous lookup can be read by mistake. When the answer is true the
    // dataset stays open on the first row and the caller must close it, usually through `Cierre`.
    CTercero->close();
    if (!valido(nit))
        return false;
    CTercero->openSql(sql, {{L("NIT"), nit}});
    if (CTercero->isEmpty()) {
        CTercero->close();
        return false;
    }
    return true;
}

// `columna` must be a column of the select list in `sql`. An id that matches nothing gives "", so
// the caller cannot tell it from a row whose column is empty.
QString Tfdmter::texto_de(const QString& sql, const QString& nit, const char* columna) {
    if (!lea(sql, nit))
        return {};
    Cierre c{*CTercero};
    return (*CTercero)[L(columna)].asString();
}

// Numeric twin of `texto_de`: an unmatched id gives a default Decimal, not an error.
Decimal Tfdmter::cifra_de(const QString& sql, const QString& nit, const char* columna) {
    if (!lea(sql, nit))
        return {};
    Cierre c{*CTercero};
    return (*CTercero)[L(columna)].asDecimal();
}

// Writes the collector's code only if that collector exists with state "S", and otherwise clears
// the field, so an old code never stays behind. It reopens `CTercero`, so callers must have copied
// the customer's columns first.
void Tfdmter::cobrador_activo(int cobrador, ds::Field& campo) {
    bool activo = false;
    {
        Cierre c{*CTercero};
        CTercero->openSql(L("select cobr_estado from cobradores where cobr_cod = :COBR"), {{L("COBR"), cobrador}});
        activo = !CTercero->isEmpty() && (*CTercero)[L("COBR_ESTADO")].asString() == L("S");
    }
    if (activo)
        campo = cobrador;
    else
        campo.clear();
}

// ---------------------------------------------------------------- third parties

bool Tfdmter::existe_nit(const QString& nit) {
    if (!lea(L("select terc_nit from terceros where terc_nit = :NIT"), nit))
        return false;
    CTercero->close();
    return true;
}

// Modulo 11 check digit: digits are weighted from the right with `kPesos` and added up. For "123"
// the sum is 3x3 + 2x7 + 1x13 = 36, the remainder is 3 and the answer 11 - 3 = 8. Remainders 0 and
// 1 are answered as they are, which keeps the result a single digit. Empty text gives 0.
int Tfdmter::dv(const QString& nit) {
    static constexpr int kPesos[15] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    // Keeps at most the last 15 characters, so the index into the 15 weights cannot run past the
    // table.
    const QString cifras = nit.right(15);
    int suma = 0;
    for (qsizetype i = 0; i < cifras.size(); ++i) {
        const QChar c = cifras[cifras.size() - 1 - i];
        // A character that is not a digit adds nothing but still uses up its position's weight, so
        // a separator shifts the weights of the digits to its left.
        if (c >= u'0' && c <= u'9')
            suma += (c.unicode() - u'0') * kPesos[i];
    }
    const int r = suma % 11;
    return r < 2 ? r : 11 - r;
}

// Answers "" for an inactive third party as well as for an unknown one.
QString Tfdmter::nom_tercero(const QString& nit) {
    return texto_de(L("select terc_nom from terceros where terc_nit = :NIT and terc_estado = 'S'"), nit, "TERC_NOM");
}

// An empty or overlong id skips the procedure and falls through to the same message box as a
// refused one. Callers that accept an empty id must test for it first.
bool Tfdmter::valide_tercero(const QString& nit) {
    QString ok;
    if (valido(nit)) {
        Cierre c{*CExistetercero};
        CExistetercero->close();
        CExistetercero->setParam(L("NIT"), nit);
        CExistetercero->open();
        if (!CExistetercero->isEmpty())
            ok = (*CExistetercero)[L("OK")].asString();
    }
    if (ok == L("S"))
        return true;
    kit::dialogs::information(L("Tercero Inactivo o no encontrado."));
    return false;
}

// ---------------------------------------------------------------- suppliers

QString Tfdmter::nombre_proveedor(const QString& nit) {
    return texto_de(L("select t.terc_nom ") + L(kProveedor), nit, "TERC_NOM");
}

// Answers the supplier mark itself, not a name: callers compare the text. "" means the third party
// is unknown, inactive or has no mark.
QString Tfdmter::valide_proveedor(const QString& nit) {
    return texto_de(L("select terc_prov from terceros where terc_nit = :NIT and terc_estado = 'S'"), nit, "TERC_PROV");
}

// Completes the rates the caller's row lacks and answers the supplier's name. A row with retefte
// 2.5 and reteica 0, for a supplier with 3.5 and 1, ends with 2.5 and 1. For the simplified regime
// the configured VAT withholding then replaces reteiva even when the row already had one.
QString Tfdmter::valide_proveedor_ret(const QString& nit, const Campos& campos) {
    QString nombre, simplificado;
    Tasas tasas;
    if (!lea(L(kProveedorActivo) + L(" and t.terc_prov = 'S'"), nit))
        return {};
    {
        Cierre c{*CTercero};
        nombre = (*CTercero)[L("TERC_NOM")].asString();
        tasas = {(*CTercero)[L("PROV_RETEFTE")].asDecimal(), (*CTercero)[L("PROV_RTEIVA")].asDecimal(),
                 (*CTercero)[L("PROV_RTEICA")].asDecimal(), (*CTercero)[L("PROV_RTCREE")].asDecimal()};
        simplificado = (*CTercero)[L("PROV_SIMPLIFICADO")].asString();
    }

    // The simplified regime's rate is read first: a setting that is no number leaves the
    // caller's row as it was.
    std::optional<Decimal> tasa_simplificado;
    if (simplificado == L("S")) {
        const QString valor = fdm->configuracion(L("COMPRAS"), L("FACTURAS"),
                                                 L("PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO"));
        tasa_simplificado = Decimal::parse(valor);
        if (!tasa_simplificado) {
            // The bad setting is reported through the main module's handler instead of being
            // thrown, and the caller gets "", the same answer as for a supplier that was not
            // found.
            fdm->ENoManejada(this, ErrorConversion(L("'%1' no es un valor de punto flotante válido").arg(valor)));
            return {};
        }
    }

    auto complete = [](ds::Field* campo, Decimal tasa) {
        if (campo && sin_valor(*campo))
            *campo = tasa;
    };
    complete(campos.retefte, tasas.retefte);
    complete(campos.reteiva, tasas.reteiva);
    complete(campos.reteica, tasas.reteica);
    complete(campos.retecree, tasas.retecree);
    escriba(campos.simplificado, simplificado);
    // Must come after the completion above: done earlier, a configured rate of zero would look
    // missing and be replaced by the supplier's own rate.
    if (tasa_simplificado)
        escriba(campos.reteiva, *tasa_simplificado);
    return nombre;
}

// Unlike `valide_proveedor_ret`, it replaces all four rates, ignores the simplified regime and
// does not require the supplier mark. When the id finds nothing, the row is left unchanged.
QString Tfdmter::valide_retenciones(const QString& nit, const Campos& campos) {
    if (!lea(L(kProveedorActivo), nit))
        return {};
    QString nombre;
    Tasas tasas;
    {
        Cierre c{*CTercero};
        nombre = (*CTercero)[L("TERC_NOM")].asString();
        tasas = {(*CTercero)[L("PROV_RETEFTE")].asDecimal(), (*CTercero)[L("PROV_RTEIVA")].asDecimal(),
                 (*CTercero)[L("PROV_RTEICA")].asDecimal(), (*CTercero)[L("PROV_RTCREE")].asDecimal()};
    }
    escriba_tasas(campos, tasas);
    return nombre;
}

Decimal Tfdmter::base_rtfte(const QString& nit) {
    return cifra_de(L("select p.prov_rtftebase ") + L(kProveedor), nit, "PROV_RTFTEBASE");
}

Decimal Tfdmter::base_rtica(const QString& nit) {
    return cifra_de(L("select p.prov_rticabase ") + L(kProveedor), nit, "PROV_RTICABASE");
}

Decimal Tfdmter::precio_proveedor(const QString& nit, const QString& articulo, const QDate& fecha) {
    // The article code is held to its column width of 15 for the same reason as the tax id, so a
    // longer one gives a default Decimal without running the procedure.
    if (!valido(nit) || articulo.isEmpty() || articulo.size() > kArticulo)
        return {};
    Cierre c{*CCostoprov};
    // Closed before the parameters change, so that opening runs the procedure again with the new
    // values.
    CCostoprov->close();
    CCostoprov->setParam(L("NIT"), nit);
    CCostoprov->setParam(L("ARTI"), articulo);
    CCostoprov->setParam(L("FECHA"), fecha);
    CCostoprov->open();
    return CCostoprov->isEmpty() ? Decimal() : (*CCostoprov)[L("COSTO")].asDecimal();
}

// ---------------------------------------------------------------- customers

QString Tfdmter::valide_cliente(const QString& nit, const Campos& campos) {
    if (!lea(L(kClienteColumnas) + L(" and t.terc_clie = 'S'"), nit))
        return {};
    QString nombre, estado;
    Tasas tasas;
    fb::Value vendedor;
    {
        Cierre c{*CTercero};
        nombre = (*CTercero)[L("TERC_NOM")].asString();
        estado = (*CTercero)[L("CLIE_ESTADO")].asString();
        tasas = {(*CTercero)[L("CLIE_RTEFTE")].asDecimal(), (*CTercero)[L("CLIE_RTEIVA")].asDecimal(),
                 (*CTercero)[L("CLIE_RTEICA")].asDecimal(), (*CTercero)[L("CLIE_RTCREE")].asDecimal()};
        vendedor = (*CTercero)[L("VEND_COD")].value();
    }
    const bool facturacion = fdm && fdm->modulo == L("FACTURACION");
    // In the FACTURACION module only state "A" passes; elsewhere only "I" is refused. A customer
    // with state "B" or an empty state is therefore stopped in FACTURACION but accepted in other
    // modules.
    if ((facturacion && estado != L("A")) || estado == L("I")) {
        kit::dialogs::information(L("Cliente inactivo o bloqueado. consulte el estado del cliente."));
        // Callers must compare with this exact text before using the answer as a name; changing it
        // here means changing it there.
        return L("**__INACTIVO__**");
    }
    escriba_tasas(campos, tasas);
    // Carried as a raw value rather than a number, so a customer without a seller can pass on a
    // null instead of a code 0.
    escriba(campos.vendedor, vendedor);
    return nombre;
}

QString Tfdmter::nombre_cliente(const QString& nit) {
    return texto_de(L("select t.terc_nom ") + L(kCliente), nit, "TERC_NOM");
}

Decimal Tfdmter::base_rtfte_cli(const QString& nit) {
    return cifra_de(L("select c.clie_rtftebase ") + L(kCliente), nit, "CLIE_RTFTEBASE");
}

Decimal Tfdmter::descuento_max(const QString& nit) {
    return cifra_de(L("select c.clie_dtomax ") + L(kCliente), nit, "CLIE_DTOMAX");
}

Decimal Tfdmter::cupo_credito(const QString& nit) {
    return cifra_de(L("select c.clie_cupo ") + L(kCliente), nit, "CLIE_CUPO");
}

// 0 stands for an unknown customer. The collector's own state is not checked here, unlike in
// `valide_clientCartera`.
int Tfdmter::cobrador_cliente(const QString& nit) {
    if (!lea(L("select c.cobr_cod ") + L(kCliente), nit))
        return 0;
    Cierre c{*CTercero};
    return int((*CTercero)[L("COBR_COD")].asInt());
}

// Answers the customer mark of the third party whatever its state, whereas `valide_proveedor`
// looks at active ones only.
QString Tfdmter::valide_solocliente(const QString& nit) {
    return texto_de(L("select terc_clie from terceros where terc_nit = :NIT"), nit, "TERC_CLIE");
}

Decimal Tfdmter::cartera_vencida_cliente(const QString& nit, const QDate& fecha) {
    if (!valido(nit))
        return {};
    Cierre c{*CVencido};
    CVencido->close();
    CVencido->setParam(L("NIT"), nit);
    CVencido->setParam(L("FECHA"), fecha);
    CVencido->open();
    return CVencido->isEmpty() ? Decimal() : (*CVencido)[L("SALDO")].asDecimal();
}

// An unknown customer leaves `cobrador` untouched, but a known one whose collector is missing or
// inactive gets the field cleared.
QString Tfdmter::valide_clientCartera(const QString& nit, ds::Field& cobrador) {
    if (!lea(L("select t.terc_nom, c.cobr_cod ") + L(kCliente), nit))
        return {};
    QString nombre;
    int codigo = 0;
    {
        Cierre c{*CTercero};
        nombre = (*CTercero)[L("TERC_NOM")].asString();
        codigo = int((*CTercero)[L("COBR_COD")].asInt());
    }
    cobrador_activo(codigo, cobrador);
    return nombre;
}

// Gives rates and collector without checking the customer's state or mark, so blocked customers
// are served here although `valide_cliente` may refuse them.
QString Tfdmter::valide_retenCartera(const QString& nit, const Campos& campos) {
    if (!lea(L(kClienteColumnas), nit))
        return {};
    QString nombre;
    Tasas tasas;
    int codigo = 0;
    {
        Cierre c{*CTercero};
        nombre = (*CTercero)[L("TERC_NOM")].asString();
        tasas = {(*CTercero)[L("CLIE_RTEFTE")].asDecimal(), (*CTercero)[L("CLIE_RTEIVA")].asDecimal(),
                 (*CTercero)[L("CLIE_RTEICA")].asDecimal(), (*CTercero)[L("CLIE_RTCREE")].asDecimal()};
        codigo = int((*CTercero)[L("COBR_COD")].asInt());
    }
    escriba_tasas(campos, tasas);
    // `cobrador_activo` takes a reference, so the optional field has to be tested before it is
    // dereferenced; without it the collector query is skipped.
    if (campos.cobrador)
        cobrador_activo(codigo, *campos.cobrador);
    return nombre;
}

// ---------------------------------------------------------------- drivers

bool Tfdmter::valide_conductor(const QString& nit) {
    if (!lea(L("select terc_nit from terceros where terc_nit = :NIT and terc_conductor = 'S'"), nit))
        return false;
    CTercero->close();
    return true;
}

QString Tfdmter::nombre_conductor(const QString& nit) {
    return texto_de(L("select terc_nom from terceros where terc_nit = :NIT and terc_conductor = 'S'"), nit, "TERC_NOM");
}
