/*
 * Holds the article services that the other windows share: validation, taxes, units, lots, stock,
 * costs, prices and automatic codes, plus datasets that other windows open themselves. A service
 * first tests for empty or overlong arguments, then opens a dataset with its parameters, copies
 * out what it needs and lets Cierre close it. When nothing is found it mostly gives a neutral
 * result, such as zero, empty text or a factor of 1. CArticulo, CPrecioart and CMovarti are used
 * by several queries in turn, so one use must be closed before the next begins. The main data
 * module fdm has to exist first, because its database is taken in the constructor.
 */
#include "masterdata/fdmart.h"
#include "platform/core/literal.h"

#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include "platform/kit/dialogs.h"

#include <QTime>

#include <cmath>

TfdmArt* fdmArt = nullptr;

namespace {


// Widths of the columns the services look up: a longer text cannot match anything, and
// binding it to a parameter of the column's width would fail.
constexpr int kCodigo = 15;    // ARTI_COD, COBA_COD
constexpr int kBodega = 2;     // BODE_COD
constexpr int kUnidad = 8;     // ARTI_UNIDAD, UNAR_UNIDAD
constexpr int kLote = 15;      // LOTE_NRO, MVAR_LOTE

// A text of exactly the column's width fits: 15 characters pass for kCodigo, 16 do not. Empty text
// passes too, so services that need a value test for emptiness themselves.
bool cabe(const QString& texto, int ancho) {
    return texto.size() <= ancho;
}

// Closes a service's dataset when the service is done with it.
struct Cierre {
    // The dataset is only referenced, not owned. In a line such as "return d[...].asString()" the
    // result is built before the destructor runs, so the row is still open when it is read.
    ds::ClientDataset& d;
    ~Cierre() { d.close(); }
};

// Opens a dataset whose statement is fixed, with the given parameters.
void abra(ds::ClientDataset& d, std::initializer_list<std::pair<const char*, fb::Value>> parametros) {
    // Closing first makes the next open run the statement again with the new parameters instead of
    // keeping the earlier rows.
    d.close();
    for (const auto& [nombre, valor] : parametros)
        d.setParam(L(nombre), valor);
    d.open();
}

// ---- four-decimal arithmetic, halves to the even neighbour
Decimal por(Decimal a, Decimal b) {
    // The product is rounded once, to the scale of Decimal. A tie goes to the even digit: 0.0001
    // by 0.5 gives 0.0000, while 0.0003 by 0.5 gives 0.0002.
    return Decimal::mulDiv(a, b, Decimal(1), Decimal::kScale, Decimal::Rounding::HalfEven);
}

// The same rounding for a quotient. The divisor must not be zero, so callers with an exchange rate
// test it first.
Decimal entre(Decimal a, Decimal b) {
    return Decimal::mulDiv(a, Decimal(1), b, Decimal::kScale, Decimal::Rounding::HalfEven);
}

// Stock figures in messages: thousands separators and two decimals.
QString cifra(Decimal v) {
    return ds::formatNumber(v, L("#,##0.00"));
}

QString texto(const ds::Field& f) {
    return f.asString();
}


} // namespace

TfdmArt::TfdmArt(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmArt"));
    Tfprincipal::Compania2 = &Compania2;   // the start-up connects the stock company here
    // Without fdm the datasets are created with no database, so the order in which the two modules
    // are created matters.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;   // the main data module comes first
    using T = ds::FieldType;

    // ---- services
    CValarticulo = new ds::ClientDataset(this, "CValarticulo", bd, L("select * from valide_articulo(:CODIGO)"));
    // Both validation datasets declare the same five columns, which lets valide work with either
    // one without knowing which it was given.
    CValarticulov = new ds::ClientDataset(this, "CValarticulov", bd, L("select * from valide_articulov(:CODIGO)"));
    for (ds::ClientDataset* d : {CValarticulo, CValarticulov}) {
        d->addField(L("TIPO"), T::Text, 1);
        d->addField(L("DESCRIPCION"), T::Text, 60);
        d->addField(L("UNIDAD"), T::Text, 8);
        d->addField(L("ID"), T::Text, 15);
        d->addField(L("LOTE"), T::Text, 1);
    }
    // Has no statement of its own. Each service gives it one through openSql, so its columns are
    // those of the last query and no code may count on a column it did not select itself.
    CArticulo = new ds::ClientDataset(this, "CArticulo", bd);
    CArticuloUnidad = new ds::ClientDataset(this, "CArticuloUnidad", bd, L("select * from unidades(:ARTI)"));
    CArticuloUnidad->addField(L("UNIDAD"), T::Text, 8);
    CArticuloUnidad->addDecimalField(L("FACCAN"), 4);
    CArticuloUnidad->addDecimalField(L("FACPRE"), 4);
    CFactor = new ds::ClientDataset(this, "CFactor", bd, L("SELECT * FROM FACTOR_UNIDAD_CANT(:ARTI, :UNIDAD)"));
    CFactor->addDecimalField(L("FACTOR"), 4);
    CLotes = new ds::ClientDataset(this, "CLotes", bd, L("select * from lista_lotes(:ARTI, :BOD, :CANT)"));
    CLotes->addField(L("LOTE"), T::Text, 15);
    CLotes->addDecimalField(L("SALDO"), 4);
    CLotes->addField(L("VENCE"), T::Date);
    CSeleclote = new ds::ClientDataset(this, "CSeleclote", bd, L("SELECT * FROM SELECCIONE_LOTE(:ARTI, :BOD, :CANT)"));
    CSeleclote->addField(L("LOTE"), T::Text, 15);
    CMaxlote = new ds::ClientDataset(this, "CMaxlote", bd, L("SELECT * FROM FECHAS_ANTERIORES_LOTE(:ARTI, :BOD)"));
    CMaxlote->addField(L("LOTE"), T::Text, 15);
    CMaxlote->addDecimalField(L("SALDO"), 4);
    // The four parameters include the unit, so stock and reserved quantity come back in the unit
    // asked for and can be compared directly with a document line.
    CValexistencia = new ds::ClientDataset(this, "CValexistencia", bd,
                           L("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIA_RESERVADO_BOD(:ARTI, :FECHA, :UNIDAD, :BOD)"));
    CValexistencia->addDecimalField(L("EXISTENCIA"), 4);
    CValexistencia->addDecimalField(L("RESERVADO"), 4);
    CMinimo = new ds::ClientDataset(this, "CMinimo", bd, L("select * from minimo_articulo(:ARTI, :FECHA, :BOD)"));
    CMinimo->addDecimalField(L("MINIMO"), 4);
    CMovarti = new ds::ClientDataset(this, "CMovarti", bd);
    CAlerta = new ds::ClientDataset(this, "CAlerta", bd,
                    L("select aral_mensaje from articulo_alertas where arti_cod = :ARTI "
                      "and aral_fechaini <= :FECHA and aral_fechafin >= :FECHA order by arti_item"));
    CAlerta->addField(L("ARAL_MENSAJE"), T::Text, 255);
    CStand = new ds::ClientDataset(this, "CStand", bd,
                   L("select first 1 stand_cod from stands where arti_cod = :ARTI and stand_bodega = :BOD"));
    CStand->addField(L("STAND_COD"), T::Text, 20);
    CRef = new ds::ClientDataset(this, "CRef", bd);
    QBodlote = new ds::ClientDataset(this, "QBodlote", bd, L("SELECT BODE_LOTES FROM BODEGA WHERE BODE_COD = :BOD"));
    QBodlote->addField(L("BODE_LOTES"), T::Text, 1);
    CValbodgrp = new ds::ClientDataset(this, "CValbodgrp", bd,
                       L("select count(*) as cuenta from articulo a join bodegas_familia b "
                         "on b.fain_cod = a.fain_cod and b.grin_cod = a.grin_cod "
                         "where a.arti_cod = :ARTI and b.bode_cod = :BOD"));
    CPesoart = new ds::ClientDataset(this, "CPesoart", bd,
                     L("select arti_peso, arti_ancho, arti_largo, arti_alto from articulo where arti_cod = :ARTI"));
    for (const char* c : {"ARTI_PESO", "ARTI_ANCHO", "ARTI_LARGO", "ARTI_ALTO"})
        CPesoart->addDecimalField(L(c), 4);
    CSaldolote = new ds::ClientDataset(this, "CSaldolote", bd, L("select saldo from saldo_lote(:ARTI, :BOD, :LOTE)"));
    CSaldolote->addDecimalField(L("SALDO"), 4);
    CMaximo = new ds::ClientDataset(this, "CMaximo", bd, L("select exceso from maximo_articulo(:ARTI, :FECHA, :BOD, :CANT)"));
    CMaximo->addDecimalField(L("EXCESO"), 4);

    // ---- datasets of other windows
    QBodega = new ds::ClientDataset(this, "QBodega", bd, L("SELECT * FROM BODEGA"));
    // Users and families of a warehouse follow the current row of this dataset through BODE_COD,
    // so moving here changes what the two details show.
    TBodega = new ds::ClientDataset(this, "TBodega", bd, L("SELECT * FROM BODEGA ORDER BY BODE_NOM"));
    TBodegasusuario = new ds::ClientDataset(this, "TBodegasusuario", bd, L("SELECT * FROM BODEGAS_USUARIO WHERE BODE_COD = :BODE_COD"));
    TBodegasusuario->setMaster(TBodega, L("BODE_COD"));
    TBodegasfamilia = new ds::ClientDataset(this, "TBodegasfamilia", bd, L("SELECT * FROM BODEGAS_FAMILIA WHERE BODE_COD = :BODE_COD"));
    TBodegasfamilia->setMaster(TBodega, L("BODE_COD"));
    TFamilia = new ds::ClientDataset(this, "TFamilia", bd, L("SELECT * FROM FAMILIA_INVENTARIO ORDER BY FAIN_COD"));
    TGrupos = new ds::ClientDataset(this, "TGrupos", bd, L("SELECT * FROM GRUPO_INVENTARIO WHERE FAIN_COD = :FAIN_COD ORDER BY GRIN_COD"));
    TGrupos->setMaster(TFamilia, L("FAIN_COD"));
    TSubgrupo = new ds::ClientDataset(this, "TSubgrupo", bd,
                      L("SELECT * FROM SUBGRUPO_INVENTARIO WHERE FAIN_COD = :FAIN_COD AND GRIN_COD = :GRIN_COD "
                        "ORDER BY SGIN_COD"));
    // Two key columns are needed because a group code is read only together with its family. The
    // chain runs from family to group to subgroup, so moving the family moves both levels below
    // it.
    TSubgrupo->setMaster(TGrupos, L("FAIN_COD;GRIN_COD"));
    TMarcas = new ds::ClientDataset(this, "TMarcas", bd, L("SELECT * FROM MARCAS ORDER BY MARC_NOM"));
    TSubmarca = new ds::ClientDataset(this, "TSubmarca", bd, L("SELECT * FROM SUBMARCA WHERE MARC_COD = :MARC_COD ORDER BY SUBM_COD"));
    TSubmarca->setMaster(TMarcas, L("MARC_COD"));
    TStands = new ds::ClientDataset(this, "TStands", bd, L("SELECT * FROM STANDS WHERE ARTI_COD = :ARTI AND STAND_BODEGA = :BOD"));
    TStands->setUpdateTable(L("STANDS"));
    QArtactivos = new ds::ClientDataset(this, "QArtactivos", bd, L("select arti_cod, arti_des from articulo where esar_cod = 'A'"));
    QArticulos = new ds::ClientDataset(this, "QArticulos", bd, L("select * from articulo"));
    QRepArticulos = new ds::ClientDataset(this, "QRepArticulos", bd);
    QExistencias = new ds::ClientDataset(this, "QExistencias", bd);
    // This dataset and Query2 read from the second company's database; the rest of this group uses
    // the main one.
    QExistencia2 = new ds::ClientDataset(this, "QExistencia2", &Compania2);
    Query2 = new ds::ClientDataset(this, "Query2", &Compania2);
    QLotesaldo = new ds::ClientDataset(this, "QLotesaldo", bd);
    QSaldoter = new ds::ClientDataset(this, "QSaldoter", bd);
    QLotes = new ds::ClientDataset(this, "QLotes", bd);
    QMovarti = new ds::ClientDataset(this, "QMovarti", bd);
    QMovlotes = new ds::ClientDataset(this, "QMovlotes", bd);
    QReservart = new ds::ClientDataset(this, "QReservart", bd);
    QHistcosto = new ds::ClientDataset(this, "QHistcosto", bd);
    Qmovimes = new ds::ClientDataset(this, "Qmovimes", bd);
    SIdReplicart = new ds::StoredProc(this, L("SIdReplicart"));
    SIdReplicart->setDatabase(bd);
    SIdReplicart->setProcedureName(L("CAMBIE_ID_REPLICART"));
    TArticuloPrecios = new ds::ClientDataset(this, "TArticuloPrecios", bd, L("SELECT * FROM PRECIOS_ARTICULO WHERE ARTI_COD = :ARTI_COD"));
    TArticuloPrecios->setUpdateTable(L("PRECIOS_ARTICULO"));
    TListprecios = new ds::ClientDataset(this, "TListprecios", bd, L("SELECT * FROM LISTA_PRECIOS ORDER BY LIPR_COD"));
    TListprecios->setUpdateTable(L("LISTA_PRECIOS"));
    QBuscarti = new ds::ClientDataset(this, "QBuscarti", bd,
                      L("select * from consulta_articulos_vtas(:FECHA, :INACTIVOS, :MODULO, :LISTA, :PALABRA1, "
                        ":CUALQUIERA, :OPCION, :PALABRA2, :PALABRA3, :PALABRA4, :PALABRA5)"));

    // ---- costs and prices
    CUltcosto = new ds::ClientDataset(this, "CUltcosto", bd, L("SELECT * FROM ULTIMO_COSTO(:ARTI, :FECHA, :UNIDAD)"));
    // Costs and prices are declared with two decimals, while factors, quantities and percentages
    // carry four.
    CUltcosto->addDecimalField(L("UCOSTO"), 2);
    CCostoprom = new ds::ClientDataset(this, "CCostoprom", bd, L("SELECT * FROM COSTO_PROMEDIO_UNIDAD(:ARTI, :FECHA, :UNIDAD)"));
    CCostoprom->addDecimalField(L("COSTO"), 2);
    CPrecioart = new ds::ClientDataset(this, "CPrecioart", bd);
    CFactorpre = new ds::ClientDataset(this, "CFactorpre", bd, L("SELECT * FROM FACTOR_UNIDAD_PRE(:ARTI, :UNIDAD)"));
    CFactorpre->addDecimalField(L("FACTOR"), 4);
    CUltimoc = new ds::ClientDataset(this, "CUltimoc", bd,
                     L("select t.taiv_porc, a.arti_consumo, a.arti_precio from articulo a "
                       "join tarifa_iva t on t.taiv_cod = a.taiv_cod where a.arti_cod = :ARTI"));
    CUltimoc->addDecimalField(L("TAIV_PORC"), 4);
    CUltimoc->addDecimalField(L("ARTI_CONSUMO"), 2);
    CUltimoc->addDecimalField(L("ARTI_PRECIO"), 2);
    CListapre = new ds::ClientDataset(this, "CListapre", bd,
                      L("select nomlista, codlista from listas_articulo(:ARTI, :FECHA, 0, :BANDERA, :HORA, :SUCURSAL) "
                        "order by codlista"));
    CListapre->addField(L("NOMLISTA"), T::Text, 30);
    CListapre->addField(L("CODLISTA"), T::Integer);

}

TfdmArt::~TfdmArt() {
    // Compania2 is a member and dies with this object, so the shared pointer must not outlive it.
    // The test leaves the pointer alone if it has meanwhile been set to another connection.
    if (Tfprincipal::Compania2 == &Compania2)
        Tfprincipal::Compania2 = nullptr;
}

// ---------------------------------------------------------------- validation

bool TfdmArt::valide(ds::ClientDataset& d, const QString& codigo, ds::Field& articulo, ds::Field& descripcion,
                     ds::Field& unidad) {
    // The result does not say whether the code is valid: it is true only when the article found is
    // handled by lots. An empty code returns false without any message.
    if (codigo.isEmpty())
        return false;
    // Type "0" is the starting value, so a code too long to look up and a lookup without rows end
    // in the same message as a code reported as unknown.
    QString tipo = L("0"), id, des, uni, lote;
    if (cabe(codigo, kCodigo)) {
        // The values are copied and the dataset closed before the fields below are written. Change
        // handlers on those fields could call this service again, which would reopen the same
        // dataset.
        Cierre c{d};
        abra(d, {{"CODIGO", codigo}});
        if (!d.isEmpty()) {
            tipo = d[L("TIPO")].asString();
            id = d[L("ID")].asString();
            des = d[L("DESCRIPCION")].asString();
            uni = d[L("UNIDAD")].asString();
            lote = d[L("LOTE")].asString();
        }
    }
    if (tipo == L("0")) {
        kit::dialogs::information(L("Código no encontrado"));
        return false;
    }
    // Any other type ends here without a message and leaves the three fields as they were.
    if (tipo != L("1") && tipo != L("2"))
        return false;
    // The id replaces what was typed, so a barcode becomes the article's code. Description and
    // unit are filled only when empty, which keeps a text the user has already changed.
    articulo = id;
    mostrar_alerta_articulo(id, QDate::currentDate());
    if (texto(descripcion).isEmpty())
        descripcion = des;
    if (texto(unidad).isEmpty())
        unidad = uni;
    return lote == L("L");
}

bool TfdmArt::valide_articulo(const QString& codigo, ds::Field& articulo, ds::Field& descripcion, ds::Field& unidad) {
    return valide(*CValarticulo, codigo, articulo, descripcion, unidad);
}

bool TfdmArt::valide_articulov(const QString& codigo, ds::Field& articulo, ds::Field& descripcion,
                               ds::Field& unidad) {
    return valide(*CValarticulov, codigo, articulo, descripcion, unidad);
}

// The quiet form of the check: no message, no alert and no field written. Types "1" and "2" count
// as found, as in valide.
bool TfdmArt::existe_articulo(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return false;
    Cierre c{*CValarticulo};
    abra(*CValarticulo, {{"CODIGO", codigo}});
    const QString tipo = CValarticulo->isEmpty() ? QString() : (*CValarticulo)[L("TIPO")].asString();
    return tipo == L("1") || tipo == L("2");
}

// ---------------------------------------------------------------- article columns

QString TfdmArt::estado_articulo(const QString& codigo) {
    // No code at all reads as state "A", while a code that is too long or unknown gives empty
    // text. Callers can thus tell an empty line from a wrong code.
    if (codigo.isEmpty())
        return L("A");
    if (!cabe(codigo, kCodigo))
        return {};
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select esar_cod from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return CArticulo->isEmpty() ? QString() : (*CArticulo)[L("ESAR_COD")].asString();
}

// Says whether the description may vary. An empty code answers true, so a line without an article
// is not held back; an unknown article answers false.
bool TfdmArt::descvar_articulo(const QString& codigo) {
    if (codigo.isEmpty())
        return true;
    if (!cabe(codigo, kCodigo))
        return false;
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select arti_desvar from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return !CArticulo->isEmpty() && (*CArticulo)[L("ARTI_DESVAR")].asString() == L("S");
}

// Runs one query per call, and the equivalents grid calls it for each calculated row. Empty text
// covers an empty code, an overlong one and an unknown one alike.
QString TfdmArt::desc_articulo(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return {};
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select arti_des from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return CArticulo->isEmpty() ? QString() : (*CArticulo)[L("ARTI_DES")].asString();
}

QString TfdmArt::descorta_articulo(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return {};
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select arti_descorta from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return CArticulo->isEmpty() ? QString() : (*CArticulo)[L("ARTI_DESCORTA")].asString();
}

// Both fields are written in every case, with zero when no row is found, so values of a previous
// article do not linger. The inner join means an article whose rate does not exist also gives
// zeros.
void TfdmArt::imptos_articulo(const QString& codigo, ds::Field& iva, ds::Field& consumo) {
    Decimal porcentaje, impuesto;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select t.taiv_porc, a.arti_consumo from articulo a "
                             "join tarifa_iva t on t.taiv_cod = a.taiv_cod where a.arti_cod = :ARTI"),
                           {{L("ARTI"), codigo}});
        if (!CArticulo->isEmpty()) {
            porcentaje = (*CArticulo)[L("TAIV_PORC")].asDecimal();
            impuesto = (*CArticulo)[L("ARTI_CONSUMO")].asDecimal();
        }
    }
    iva = porcentaje;
    consumo = impuesto;
}

// Works like imptos_articulo, but both taxes become zero when the article's family and the
// document prefix are both marked "S". The left join keeps the taxes of an article whose family
// has no row; it then simply does not count as marked.
void TfdmArt::imptos_articulov(const QString& codigo, ds::Field& iva, const QString& prefijo, int tipo,
                               ds::Field& consumo) {
    Decimal porcentaje, impuesto;
    bool familia_exenta = false;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select t.taiv_porc, a.arti_consumo, f.fain_dec1818 from articulo a "
                             "join tarifa_iva t on t.taiv_cod = a.taiv_cod "
                             "left join familia_inventario f on f.fain_cod = a.fain_cod where a.arti_cod = :ARTI"),
                           {{L("ARTI"), codigo}});
        if (!CArticulo->isEmpty()) {
            porcentaje = (*CArticulo)[L("TAIV_PORC")].asDecimal();
            impuesto = (*CArticulo)[L("ARTI_CONSUMO")].asDecimal();
            familia_exenta = (*CArticulo)[L("FAIN_DEC1818")].asString() == L("S");
        }
    }
    // The prefix is looked up only for a marked family, which saves a query for the rest. The
    // first use of CArticulo has already been closed by its own block, so it can be opened again
    // here.
    if (familia_exenta && cabe(prefijo, 4)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select pref_dec1818 from prefijos where tido_cod = :TIPO and pref_pre = :PREF"),
                           {{L("TIPO"), tipo}, {L("PREF"), prefijo}});
        if (!CArticulo->isEmpty() && (*CArticulo)[L("PREF_DEC1818")].asString() == L("S"))
            porcentaje = impuesto = Decimal();
    }
    iva = porcentaje;
    consumo = impuesto;
}

// Adds the tariff percentage to the VAT rate and consumption tax. As there, the three fields are
// written even when nothing is found.
void TfdmArt::imptos_articuloimp(const QString& codigo, ds::Field& iva, ds::Field& consumo, ds::Field& arancel) {
    Decimal porcentaje, impuesto, tarifa;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select t.taiv_porc, a.arti_consumo, a.arti_porcaran from articulo a "
                             "join tarifa_iva t on t.taiv_cod = a.taiv_cod where a.arti_cod = :ARTI"),
                           {{L("ARTI"), codigo}});
        if (!CArticulo->isEmpty()) {
            porcentaje = (*CArticulo)[L("TAIV_PORC")].asDecimal();
            impuesto = (*CArticulo)[L("ARTI_CONSUMO")].asDecimal();
            tarifa = (*CArticulo)[L("ARTI_PORCARAN")].asDecimal();
        }
    }
    iva = porcentaje;
    consumo = impuesto;
    arancel = tarifa;
}

Decimal TfdmArt::descuento_articulo(const QString& codigo) {
    Decimal maximo;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select arti_dtomax from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
        if (!CArticulo->isEmpty())
            maximo = (*CArticulo)[L("ARTI_DTOMAX")].asDecimal();
    }
    // Zero means no limit has been set, so it becomes 100 percent. A stored 15 gives 15; a stored
    // 0, an empty code and an unknown article all give 100.
    return maximo.isZero() ? Decimal(100) : maximo;
}

QString TfdmArt::barras_articulo(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return {};
    // The setting decides whether the search shows the short description or a barcode. Both
    // queries name their column "referencia", so the last line reads either one.
    const bool corta = fdm->configuracion(L("FACTURACION"), L("ARTICULOS"),
                                          L("MOSTRAR DESCRIPCION CORTA EN LUGAR DE CODIGO DE BARRAS EN BUSQUEDA DE "
                                            "ARTICULOS")) == L("SI");
    Cierre c{*CRef};
    if (corta)
        CRef->openSql(L("select arti_descorta as referencia from articulo where arti_cod = :ARTI"),
                      {{L("ARTI"), codigo}});
    else
        CRef->openSql(L("select first 1 coba_cod as referencia from barras_articulo where arti_cod = :ARTI "
                        "order by coba_cod"),
                      {{L("ARTI"), codigo}});
    return CRef->isEmpty() ? QString() : (*CRef)[L("REFERENCIA")].asString();
}

// One row is enough to answer, so the query stops at the first. The article window uses this to
// decide on its warnings and on whether the stock box can be changed.
bool TfdmArt::tiene_movimiento(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return false;
    Cierre c{*CMovarti};
    CMovarti->openSql(L("select first 1 mvar_cons from movimiento_articulo where arti_cod = :ARTI"),
                      {{L("ARTI"), codigo}});
    return !CMovarti->isEmpty();
}

// ---------------------------------------------------------------- units

QStringList TfdmArt::unidades(const QString& codigo) {
    QStringList lista;
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return lista;
    // The order is that of the unidades procedure, and it matters: valide_unidad falls back on the
    // first one.
    Cierre c{*CArticuloUnidad};
    abra(*CArticuloUnidad, {{"ARTI", codigo}});
    for (CArticuloUnidad->first(); !CArticuloUnidad->eof(); CArticuloUnidad->next())
        lista << (*CArticuloUnidad)[L("UNIDAD")].asString();
    return lista;
}

void TfdmArt::lista_unidades(const QString& codigo, QStringList& lista) {
    lista = unidades(codigo);
}

// Replaces a unit the article does not have with its first one. With the units CAJA and UND, a
// typed KG becomes CAJA. The comparison is exact, so a difference in case also counts as another
// unit.
void TfdmArt::valide_unidad(const QString& codigo, ds::Field& unidad) {
    const QString actual = texto(unidad);
    if (codigo.isEmpty() || actual.isEmpty())
        return;
    const QStringList lista = unidades(codigo);
    // An unknown article has no units: the unit typed stays for the article check to refuse.
    if (!lista.isEmpty() && !lista.contains(actual))
        unidad = lista.first();
}

// Tells how many base units one of this unit holds. With a factor of 12, a quantity of 3 is 36 in
// base units. Missing data gives 1, which leaves quantities unchanged when multiplied, but a
// stored factor is returned as it is.
Decimal TfdmArt::factor_unidad(const QString& codigo, const QString& unidad) {
    if (codigo.isEmpty() || unidad.isEmpty() || !cabe(codigo, kCodigo) || !cabe(unidad, kUnidad))
        return Decimal(1);
    Cierre c{*CFactor};
    abra(*CFactor, {{"ARTI", codigo}, {"UNIDAD", unidad}});
    if (CFactor->isEmpty() || (*CFactor)[L("FACTOR")].isNull())
        return Decimal(1);
    return (*CFactor)[L("FACTOR")].asDecimal();
}

// ---------------------------------------------------------------- warehouses, lots and stock

void TfdmArt::lista_lotes(const QString& codigo, const QString& bodega, Decimal cantidad, QStringList& lista) {
    // Cleared before the checks, so a refused argument leaves an empty list and not the lots of
    // the previous article. The quantity goes to the query without any unit conversion.
    lista.clear();
    if (codigo.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return;
    Cierre c{*CLotes};
    abra(*CLotes, {{"ARTI", codigo}, {"BOD", bodega}, {"CANT", cantidad}});
    for (CLotes->first(); !CLotes->eof(); CLotes->next())
        lista << (*CLotes)[L("LOTE")].asString();
}

// Tries three outcomes in order: a lot that covers the whole quantity, else the lot suggested by
// CMaxlote with the quantity changed to its balance, else no lot and quantity zero. Only the first
// leaves the quantity untouched. An empty code changes nothing at all.
void TfdmArt::seleccione_lote(const QString& codigo, const QString& bodega, ds::Field& cantidad,
                              const QString& unidad, QString& lote) {
    if (codigo.isEmpty())
        return;
    const bool valido = cabe(codigo, kCodigo) && cabe(bodega, kBodega);
    const Decimal factor = factor_unidad(codigo, unidad);
    // Lots are kept in base units, so the line's quantity is converted before asking: 3 units of
    // factor 12 look for a lot holding 36.
    const Decimal base = por(cantidad.asDecimal(), factor);

    if (valido) {
        Cierre c{*CSeleclote};
        abra(*CSeleclote, {{"ARTI", codigo}, {"BOD", bodega}, {"CANT", base}});
        const QString elegido = CSeleclote->isEmpty() ? QString() : (*CSeleclote)[L("LOTE")].asString();
        if (!elegido.isEmpty()) {
            lote = elegido;
            return;
        }
    }

    // Also reached when the code or warehouse is too long; then both queries are skipped and the
    // last message follows.
    fdm->mostrar_advertencia(L("La existencia de cualquier lote de ") + codigo + L(" en Bod: ") + bodega +
                             L(" es insuficiente. Se suguiere la cantidad máxima disponible."));
    if (valido) {
        Cierre c{*CMaxlote};
        abra(*CMaxlote, {{"ARTI", codigo}, {"BOD", bodega}});
        if (!CMaxlote->isEmpty() && !(*CMaxlote)[L("LOTE")].asString().isEmpty()) {
            lote = (*CMaxlote)[L("LOTE")].asString();
            // The balance is in base units and goes back to the line's unit: a balance of 30 with
            // factor 12 becomes 2.5.
            cantidad = entre((*CMaxlote)[L("SALDO")].asDecimal(), factor);
            return;
        }
    }

    // The message quotes the quantity asked for, so it has to be built before the field is set to
    // zero below.
    kit::dialogs::information(L("No hay ningún lote para el artículo ") + codigo + L(" en la bod. ") + bodega +
                              L(" con cantidad >= ") + texto(cantidad));
    lote.clear();
    cantidad = Decimal();
}

// All three keys are required. Zero stands both for an empty lot and for one that does not exist,
// so the result cannot tell them apart.
Decimal TfdmArt::saldo_lote(const QString& codigo, const QString& bodega, const QString& lote) {
    if (codigo.isEmpty() || lote.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega) || !cabe(lote, kLote))
        return {};
    Cierre c{*CSaldolote};
    abra(*CSaldolote, {{"ARTI", codigo}, {"BOD", bodega}, {"LOTE", lote}});
    return CSaldolote->isEmpty() ? Decimal() : (*CSaldolote)[L("SALDO")].asDecimal();
}

// Only an explicit "S" turns lots on; an unknown warehouse, or one with another value, works
// without them.
bool TfdmArt::bodega_lote(const QString& bodega) {
    if (bodega.isEmpty() || !cabe(bodega, kBodega))
        return false;
    Cierre c{*QBodlote};
    abra(*QBodlote, {{"BOD", bodega}});
    return !QBodlote->isEmpty() && (*QBodlote)[L("BODE_LOTES")].asString() == L("S");
}

// The warehouse accepts an article when some row of bodegas_familia matches both its family and
// its group. A warehouse with no such rows therefore gives false.
bool TfdmArt::grupo_bodega(const QString& codigo, const QString& bodega) {
    if (codigo.isEmpty() || bodega.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return false;
    Cierre c{*CValbodgrp};
    abra(*CValbodgrp, {{"ARTI", codigo}, {"BOD", bodega}});
    return !CValbodgrp->isEmpty() && (*CValbodgrp)[L("CUENTA")].asInt() > 0;
}

QString TfdmArt::stand_articulo(const QString& codigo, const QString& bodega) {
    if (codigo.isEmpty() || bodega.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return {};
    Cierre c{*CStand};
    abra(*CStand, {{"ARTI", codigo}, {"BOD", bodega}});
    return CStand->isEmpty() ? QString() : (*CStand)[L("STAND_COD")].asString();
}

// The result says whether the line may go on: true lets it pass, with or without a warning, and
// false comes only from the "PROHIBIR" settings. The steps run from stock to reservations to
// minimum, and a warning in one of the first two ends the check, so the later ones are not shown
// on top.
bool TfdmArt::existencia_insuficiente(const QString& codigo, const QString& bodega, const QDate& fecha,
                                      Decimal cantidad, const QString& unidad, bool reservas) {
    if (codigo.isEmpty() || bodega.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return true;
    // An article without stock control, assembled on exit, or unknown passes.
    {
        Cierre c{*CMovarti};
        CMovarti->openSql(L("select arti_exist, arti_ensamble from articulo where arti_cod = :ARTI"),
                          {{L("ARTI"), codigo}});
        // An empty ARTI_EXIST does not equal "N", so the checks go on, whereas an ARTI_ENSAMBLE
        // other than "N", empty included, lets the line pass.
        if (CMovarti->isEmpty() || (*CMovarti)[L("ARTI_EXIST")].asString() == L("N")
            || (*CMovarti)[L("ARTI_ENSAMBLE")].asString() != L("N"))
            return true;
    }
    const QString en_unidad = cabe(unidad, kUnidad) ? unidad : QString();   // too long: no such unit

    bool hay = false;
    Decimal existencia, reservado;
    {
        // Both figures are copied out and the dataset closed before any dialog opens below.
        Cierre c{*CValexistencia};
        abra(*CValexistencia, {{"ARTI", codigo}, {"FECHA", fecha}, {"UNIDAD", en_unidad}, {"BOD", bodega}});
        hay = !CValexistencia->isEmpty();
        if (hay) {
            existencia = (*CValexistencia)[L("EXISTENCIA")].asDecimal();
            reservado = (*CValexistencia)[L("RESERVADO")].asDecimal();
        }
    }

    const QString inventario = L("INVENTARIO"), existencias = L("EXISTENCIAS");
    if (!hay) {
        kit::dialogs::information(L("El artículo nunca ha tenido existencia en la bodega."));
    } else if (cantidad > existencia) {
        const QString accion =
            fdm->configuracion(inventario, existencias, L("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE"));
        const QString aviso = L("la existencia del artículo ") + codigo + L(" es insuficiente en la bodega ") + bodega;
        // "AVISAR" warns and goes on; "AVISARG" and "PROHIBIR" show the same dialog, but the first
        // passes and the second refuses. Any other setting falls through to the reservation check.
        if (accion == L("AVISAR")) {
            fdm->mostrar_advertencia(aviso + L(". Disponible: ") + cifra(existencia));
            return true;
        }
        if (accion == L("AVISARG") || accion == L("PROHIBIR")) {
            kit::dialogs::information(aviso + u'\r' + L("Disponible: ") + cifra(existencia));
            return accion == L("AVISARG");
        }
    }

    if (reservas) {
        // Stock of 10 with 4 reserved leaves 6, so a line of 7 passes the check above but is
        // caught here.
        const Decimal disponible = existencia - reservado;
        if (disponible < cantidad) {
            const QString accion =
                fdm->configuracion(inventario, existencias, L("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA"));
            const QString aviso = L("La existencia del artículo ") + codigo + L(" está reservada.");
            if (accion == L("PROHIBIR")) {
                kit::dialogs::information(aviso + u'\r' + L("Disponible: ") + cifra(disponible));
                return false;
            }
            if (accion == L("AVISAR")) {
                fdm->mostrar_advertencia(aviso + L(" Disponible: ") + cifra(disponible));
                return true;
            }
        }
    }

    // This step only warns and never refuses.
    if (fdm->configuracion(inventario, existencias, L("AVISAR SI EXISTENCIA BAJO MINIMO")) == L("SI")) {
        Decimal minimo;
        {
            Cierre c{*CMinimo};
            abra(*CMinimo, {{"ARTI", codigo}, {"FECHA", fecha}, {"BOD", bodega}});
            if (!CMinimo->isEmpty())
                minimo = (*CMinimo)[L("MINIMO")].asDecimal();
        }
        // The minimum is kept in base units; the stock left is in the line's unit.
        if (!minimo.isZero() && por(existencia - cantidad, factor_unidad(codigo, en_unidad)) < minimo)
            fdm->mostrar_advertencia(L("La existencia quedará bajo el mínimo."));
    }
    return true;
}

// Only informs, so the caller goes on in any case. The excess is worked out by the database for
// the quantity given, and nothing shows unless it is above zero.
void TfdmArt::maximo_articulo(const QString& codigo, const QString& bodega, Decimal cantidad, const QDate& fecha) {
    if (codigo.isEmpty() || cantidad.isZero() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return;
    Decimal exceso;
    {
        Cierre c{*CMaximo};
        abra(*CMaximo, {{"ARTI", codigo}, {"FECHA", fecha}, {"BOD", bodega}, {"CANT", cantidad}});
        if (!CMaximo->isEmpty())
            exceso = (*CMaximo)[L("EXCESO")].asDecimal();
    }
    if (exceso > Decimal())
        kit::dialogs::information(L("El artículo ") + codigo + L(" quedará por encima del máximo recomendado en ") +
                                  exceso.toString() + L(" unidades."));
}

// Of the alerts valid on the date, only the first by arti_item is shown. The text is copied so
// that the dataset is closed by the time the alert appears; showing it while open would leave
// CAlerta in use meanwhile.
void TfdmArt::mostrar_alerta_articulo(const QString& codigo, const QDate& fecha) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return;
    QString mensaje;
    {
        Cierre c{*CAlerta};
        abra(*CAlerta, {{"ARTI", codigo}, {"FECHA", fecha}});
        if (CAlerta->isEmpty())
            return;
        mensaje = (*CAlerta)[L("ARAL_MENSAJE")].asString();
    }
    fdm->mostrar_alerta(mensaje);
}

// ---------------------------------------------------------------- weight and volume

void TfdmArt::peso_y_volumen(const QString& codigo, const QString& unidad, Decimal cantidad, ds::Field& peso,
                             ds::Field& volumen) {
    // Both figures start at zero and are written in every case, so an unknown article leaves no
    // old weight behind.
    double kilos = 0, litros = 0;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        // Weight and measures belong to one base unit. A quantity of 2 with factor 6 is 12 base
        // units, and a weight of 250 then gives 250 by 12 by 0.001, or 3.
        const double base = por(cantidad, factor_unidad(codigo, unidad)).toDouble();
        Cierre c{*CPesoart};
        abra(*CPesoart, {{"ARTI", codigo}});
        if (!CPesoart->isEmpty()) {
            const ds::Field& p = (*CPesoart)[L("ARTI_PESO")];
            const ds::Field& an = (*CPesoart)[L("ARTI_ANCHO")];
            const ds::Field& la = (*CPesoart)[L("ARTI_LARGO")];
            const ds::Field& al = (*CPesoart)[L("ARTI_ALTO")];
            if (!p.isNull())
                kilos = p.asDecimal().toDouble() * base / 1000;
            // Volume needs all three measures; a single null leaves it at zero. Measures of 10, 20
            // and 5 for 12 base units give 12.
            if (!an.isNull() && !la.isNull() && !al.isNull())
                litros = an.asDecimal().toDouble() * la.asDecimal().toDouble() * al.asDecimal().toDouble() * base / 1000;
        }
    }
    // Four decimals, as every figure the program computes.
    peso = std::round(kilos * 10000) / 10000;
    volumen = std::round(litros * 10000) / 10000;
}

// ---------------------------------------------------------------- costs and prices

Decimal TfdmArt::ultimo_costo(const QString& codigo, const QString& unidad, const QDate& fecha) {
    // The unit goes to the database, so the cost comes back for that unit and needs no factor
    // here. Zero stands for no cost found.
    if (codigo.isEmpty() || unidad.isEmpty() || !cabe(codigo, kCodigo) || !cabe(unidad, kUnidad))
        return {};
    Cierre c{*CUltcosto};
    abra(*CUltcosto, {{"ARTI", codigo}, {"FECHA", fecha}, {"UNIDAD", unidad}});
    return CUltcosto->isEmpty() ? Decimal() : (*CUltcosto)[L("UCOSTO")].asDecimal();
}

// Like ultimo_costo, but with the average cost; utilidad_doc starts from this figure.
Decimal TfdmArt::costo_promedio(const QString& codigo, const QString& unidad, const QDate& fecha) {
    if (codigo.isEmpty() || unidad.isEmpty() || !cabe(codigo, kCodigo) || !cabe(unidad, kUnidad))
        return {};
    Cierre c{*CCostoprom};
    abra(*CCostoprom, {{"ARTI", codigo}, {"FECHA", fecha}, {"UNIDAD", unidad}});
    return CCostoprom->isEmpty() ? Decimal() : (*CCostoprom)[L("COSTO")].asDecimal();
}

// Doubling, rounding to hundreds and halving rounds to the nearest fifty: 1,230 becomes 2,460,
// then 2,500, then 1,250. A factor of zero means there is none, so the price is taken as it is.
Decimal TfdmArt::redondeo_a_cincuenta(Decimal precio, Decimal factor) {
    const Decimal v = factor.isZero() ? precio : por(precio, factor);
    return entre((v + v).roundToPowerOfTen(2), Decimal(2));
}

// Code 5 is the special case for fifties. Any other code is the power of ten to round to, so code
// 2 takes 1,230 to 1,200.
Decimal TfdmArt::redondeo_precio(Decimal precio, int codigo) {
    return codigo == 5 ? redondeo_a_cincuenta(precio, Decimal()) : precio.roundToPowerOfTen(codigo);
}

// Uses the price factor of the unit, which comes from a different procedure than the quantity
// factor of factor_unidad. False leaves the caller's factor untouched, so the result must be
// tested before using it.
bool TfdmArt::factor_precio(const QString& codigo, const QString& unidad, Decimal& factor) {
    if (!cabe(unidad, kUnidad))
        return false;
    Cierre c{*CFactorpre};
    abra(*CFactorpre, {{"ARTI", codigo}, {"UNIDAD", unidad}});
    if (CFactorpre->isEmpty() || (*CFactorpre)[L("FACTOR")].isNull())
        return false;
    factor = (*CFactorpre)[L("FACTOR")].asDecimal();
    return true;
}

// Finds the list to use, then the fixed price, first by quantity if the setting asks for it and
// otherwise from that list. The price is then converted, discounted at a point of sale, multiplied
// by the unit's factor and rounded last. Returns zero when the article is not in the list.
Decimal TfdmArt::precio(const QString& codigo, const QString& unidad, int lista, ds::Field& consumo,
                        Decimal cantidad, int punto_venta, Decimal tasa, bool punto) {
    if (codigo.isEmpty() || unidad.isEmpty() || !cabe(codigo, kCodigo))
        return {};
    const QString facturacion = L("FACTURACION"), documentos = L("DOCUMENTOS");
    const QDate hoy = QDate::currentDate();
    // A rate of 0 or 1 means no conversion, which also keeps entre from dividing by zero.
    // Otherwise the price is divided by it: 8,000 at a rate of 4,000 is 2.
    const bool convierte = !tasa.isZero() && tasa != Decimal(1);
    auto convierta = [&](Decimal v) { return convierte ? entre(v, tasa) : v; };

    if (punto) {
        // The list of today's weekday (1 Sunday ... 7 Saturday) and hour, when there is one.
        QString sql = L("select first 1 lipr_cod from lista_precios where lipr_diasem = :DIA "
                        "and lipr_horaini <= :HORA and lipr_horafin >= :HORA");
        // Qt counts Monday as 1 and Sunday as 7. The remainder by 7 plus 1 turns Sunday into 1,
        // Monday into 2 and Saturday into 7.
        std::vector<std::pair<QString, fb::Value>> p{{L("DIA"), hoy.dayOfWeek() % 7 + 1},
                                                     {L("HORA"), QTime::currentTime()}};
        // With a branch set, its own lists and those of no branch take part; with branch 0 the
        // condition is left out and lists of every branch do.
        if (fdm->sucursal != 0) {
            sql += L(" and (sucu_id = :SUCURSAL or coalesce(sucu_id, 0) = 0)");
            p.emplace_back(L("SUCURSAL"), fdm->sucursal);
        }
        sql += L(" order by lipr_cod");
        Cierre c{*CPrecioart};
        // The lowest list code wins when several cover the same hour. With none, the list given by
        // the caller stays.
        CPrecioart->openSql(sql, p);
        if (!CPrecioart->isEmpty())
            lista = int((*CPrecioart)[L("LIPR_COD")].asInt());
    }

    bool por_cantidad = fdm->configuracion(facturacion, documentos, L("TRAER PRECIO MINIMO SEGUN CANTIDAD")) == L("SI");
    // A list named in this setting keeps its own prices whatever the quantity. Sales at a point of
    // sale do not look at this exception.
    if (por_cantidad && !punto) {
        const int fija = fdm->configuracion_entero(facturacion, documentos,
                                                   L("LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD"));
        if (fija != 0 && fija == lista)
            por_cantidad = false;
    }

    Decimal fijo, impuesto, dto1, dto2;
    int redondeo = 0;
    bool hallado = false;
    if (por_cantidad) {
        QString sql = L("select min(p.prar_fijo) as prar_fijo, min(p.prar_consumo) as prar_consumo, "
                        "min(p.prar_redon) as prar_redon, min(p.prar_dto1) as prar_dto1, min(p.prar_dto2) as prar_dto2 "
                        "from precios_articulo p join lista_precios l on l.lipr_cod = p.lipr_cod "
                        "where p.arti_cod = :ARTI and p.prar_fijo <> 0 and p.prar_cantmin >= 0.01 "
                        "and p.prar_cantmin <= :CANT");
        // Minimum quantities are compared in base units: a line of 2 with factor 12 counts as 24
        // and reaches a row whose minimum is 24.
        std::vector<std::pair<QString, fb::Value>> p{{L("ARTI"), codigo},
                                                     {L("CANT"), por(cantidad, factor_unidad(codigo, unidad))}};
        if (fdm->sucursal != 0) {
            sql += L(" and (l.sucu_id = :SUCURSAL or coalesce(l.sucu_id, 0) = 0)");
            p.emplace_back(L("SUCURSAL"), fdm->sucursal);
        } else {
            // Without a branch in the session, the point of sale supplies it; lists of no branch
            // are still included.
            sql += L(" and (l.sucu_id = (select v.sucu_id from punto_venta v where v.ptvt_id = :PUNTO) "
                     "or coalesce(l.sucu_id, 0) = 0)");
            p.emplace_back(L("PUNTO"), punto_venta);
        }
        if (punto) {
            sql += L(" and (l.lipr_fecini is null or l.lipr_fecini <= :HOY) "
                     "and (l.lipr_fecfin is null or l.lipr_fecfin >= :HOY)");
            // The statement names :HOY several times, but the value is given once, under its name.
            p.emplace_back(L("HOY"), hoy);
        }
        Cierre c{*CPrecioart};
        CPrecioart->openSql(sql, p);
        const ds::Field& f = (*CPrecioart)[L("PRAR_FIJO")];
        // A query of aggregates without grouping returns one row even when nothing matches, so the
        // null test on the price is what tells that no row applied.
        if (!CPrecioart->isEmpty() && !f.isNull()) {
            hallado = true;
            fijo = f.asDecimal();
            redondeo = int((*CPrecioart)[L("PRAR_REDON")].asInt());
            dto1 = (*CPrecioart)[L("PRAR_DTO1")].asDecimal();
            dto2 = (*CPrecioart)[L("PRAR_DTO2")].asDecimal();
            impuesto = (*CPrecioart)[L("PRAR_CONSUMO")].asDecimal();
            if (!impuesto.isZero())
                consumo = convierta(impuesto);
        }
    }
    if (!hallado) {
        {
            Cierre c{*CPrecioart};
            CPrecioart->openSql(L("select prar_fijo, prar_consumo, prar_redon, prar_dto1, prar_dto2 "
                                  "from precios_articulo where lipr_cod = :LISTA and arti_cod = :ARTI"),
                                {{L("LISTA"), lista}, {L("ARTI"), codigo}});
            // No row for this list ends the search with price zero, before the consumption tax
            // field is touched.
            if (CPrecioart->isEmpty())
                return {};
            fijo = (*CPrecioart)[L("PRAR_FIJO")].asDecimal();
            redondeo = int((*CPrecioart)[L("PRAR_REDON")].asInt());
            dto1 = (*CPrecioart)[L("PRAR_DTO1")].asDecimal();
            dto2 = (*CPrecioart)[L("PRAR_DTO2")].asDecimal();
            impuesto = (*CPrecioart)[L("PRAR_CONSUMO")].asDecimal();
        }
        // The list query closed in its own block above, which frees CPrecioart for this second
        // query.
        if (impuesto.isZero()) {
            // The article's own consumption tax stands in for a list row without one.
            Cierre c{*CPrecioart};
            CPrecioart->openSql(L("select arti_precio prar_fijo, arti_consumo prar_consumo, 0 prar_redon, "
                                  "0.01 prar_dto1, 0.01 prar_dto2 from articulo where arti_cod = :ARTI"),
                                {{L("ARTI"), codigo}});
            if (!CPrecioart->isEmpty())
                impuesto = (*CPrecioart)[L("PRAR_CONSUMO")].asDecimal();
        }
        consumo = convierta(impuesto);
    }

    Decimal p = convierta(fijo);
    if (punto) {
        // The discounts follow one another and are not added up: 10,000 less 10 percent is 9,000,
        // and less 2 percent is 8,820. With rounding code 2 and no unit factor the result is
        // 8,800.
        p = por(p, Decimal(1) - entre(dto1, Decimal(100)));
        p = por(p, Decimal(1) - entre(dto2, Decimal(100)));
    }
    Decimal factor;
    const bool con_factor = factor_precio(codigo, unidad, factor);
    // For fifties the factor is handed over and multiplied inside; for the other codes it is
    // applied here. Either way rounding comes after the factor, so the price of the unit sold is
    // the round one.
    if (redondeo == 5)
        return redondeo_a_cincuenta(p, con_factor ? factor : Decimal());
    return redondeo_precio(con_factor ? por(p, factor) : p, redondeo);
}

// The document price: it uses the list given and applies the rate, but neither the list discounts
// nor the lists by day and hour.
Decimal TfdmArt::precio_articulo(const QString& codigo, const QString& unidad, int lista, ds::Field& consumo,
                                 Decimal cantidad, int punto_venta, Decimal tasa) {
    return precio(codigo, unidad, lista, consumo, cantidad, punto_venta, tasa, false);
}

// The point-of-sale price: no currency conversion, discounts applied, and the list given serves
// only when no list covers the current day and hour.
Decimal TfdmArt::precio_articulo_pos(const QString& codigo, const QString& unidad, int punto_venta, Decimal cantidad,
                                     ds::Field& consumo, int lista) {
    return precio(codigo, unidad, lista, consumo, cantidad, punto_venta, Decimal(1), true);
}

// Starts from the article's own price instead of a price list. The order is unit factor, rate, VAT
// and then rounding: a price of 1,000 with factor 12 is 12,000, and with VAT of 19 percent it is
// 14,280. An unknown article gives zero.
Decimal TfdmArt::minimo(const QString& codigo, const QString& unidad, Decimal tasa, const QString& con_iva,
                        bool sin_iva) {
    const QString facturacion = L("FACTURACION"), articulos = L("ARTICULOS");
    Decimal iva, impuesto, base;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Cierre c{*CUltimoc};
        abra(*CUltimoc, {{"ARTI", codigo}});
        if (!CUltimoc->isEmpty()) {
            iva = (*CUltimoc)[L("TAIV_PORC")].asDecimal();
            impuesto = (*CUltimoc)[L("ARTI_CONSUMO")].asDecimal();
            base = (*CUltimoc)[L("ARTI_PRECIO")].asDecimal();
        }
    }
    // Exemption removes the VAT only; the consumption tax read above is kept.
    if (sin_iva)
        iva = Decimal();
    const Decimal f = factor_unidad(codigo, unidad);
    Decimal p = por(base, f);
    const Decimal c = por(impuesto, f);
    if (!tasa.isZero() && tasa != Decimal(1))
        p = entre(p, tasa);
    // Unless the caller passes "S", neither VAT nor consumption tax enters the price.
    if (con_iva == L("S")) {
        p = por(p, Decimal(1) + entre(iva, Decimal(100)));
        if (fdm->configuracion(facturacion, articulos, L("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA"))
            == L("SI"))
            p = p + c;
    }
    return redondeo_precio(p, fdm->configuracion_entero(facturacion, articulos,
                                                        L("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS")));
}

Decimal TfdmArt::precio_minimo(const QString& codigo, const QString& unidad, Decimal tasa, const QString& con_iva) {
    return minimo(codigo, unidad, tasa, con_iva, false);
}

// Exempts from VAT when both the article's family and the document prefix are marked "S", the same
// rule as in imptos_articulov. The inner joins give no row if the family or the prefix is missing,
// and the price then carries the normal VAT.
Decimal TfdmArt::precio_minimov(const QString& codigo, const QString& unidad, const QString& prefijo, int tipo,
                                Decimal tasa, const QString& con_iva) {
    bool exento = false;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo) && cabe(prefijo, 4)) {
        Cierre c{*CArticulo};
        CArticulo->openSql(L("select f.fain_dec1818, p.pref_dec1818 from articulo a "
                             "join familia_inventario f on f.fain_cod = a.fain_cod "
                             "join prefijos p on p.tido_cod = :TIPO and p.pref_pre = :PREF where a.arti_cod = :ARTI"),
                           {{L("TIPO"), tipo}, {L("PREF"), prefijo}, {L("ARTI"), codigo}});
        exento = !CArticulo->isEmpty() && (*CArticulo)[L("FAIN_DEC1818")].asString() == L("S")
              && (*CArticulo)[L("PREF_DEC1818")].asString() == L("S");
    }
    return minimo(codigo, unidad, tasa, con_iva, exento);
}

void TfdmArt::utilidad_doc(const QString& codigo, const QString& unidad, const QString& iva_incluido,
                           ds::Field& utilidad, ds::Field& costo, Decimal neto, Decimal cantidad, const QDate& fecha) {
    Decimal unitario = costo_promedio(codigo, unidad, fecha);
    if (iva_incluido == L("S") && !codigo.isEmpty() && cabe(codigo, kCodigo)) {
        Decimal iva;
        {
            Cierre c{*CArticulo};
            CArticulo->openSql(L("select t.taiv_porc, a.arti_consumo from articulo a "
                                 "join tarifa_iva t on t.taiv_cod = a.taiv_cod where a.arti_cod = :ARTI"),
                               {{L("ARTI"), codigo}});
            if (!CArticulo->isEmpty())
                iva = (*CArticulo)[L("TAIV_PORC")].asDecimal();
        }
        // When the net price includes VAT, the cost is raised by the same rate so that both are on
        // the same footing. A cost of 100 with 19 percent becomes 119.
        unitario = por(unitario, Decimal(1) + entre(iva, Decimal(100)));
    }
    costo = unitario;
    // The cost field holds the cost of one unit, while the profit is for the whole line: a net
    // price of 150 less 119, for 2 units, is 62. A sale below cost gives a negative profit.
    utilidad = por(neto - unitario, cantidad);
}

int TfdmArt::lista_listas(const QString& codigo, const QString& bandera, QStringList& lista, const QDate& fecha) {
    lista.clear();
    Cierre c{*CListapre};
    // An overlong code is sent as empty text instead of skipping the query, and only the first
    // character of bandera is used.
    abra(*CListapre, {{"ARTI", cabe(codigo, kCodigo) ? codigo : QString()},
                      {"FECHA", fecha},
                      {"BANDERA", bandera.left(1)},
                      {"HORA", QTime::currentTime()},
                      {"SUCURSAL", fdm->sucursal}});
    // Returns the code of the first list, which belongs to the first name in lista, so a caller
    // can preselect it. Zero means that no list came back.
    int primera = 0;
    for (CListapre->first(); !CListapre->eof(); CListapre->next()) {
        if (lista.isEmpty())
            primera = int((*CListapre)[L("CODLISTA")].asInt());
        lista << (*CListapre)[L("NOMLISTA")].asString();
    }
    return primera;
}

// ---------------------------------------------------------------- hand-off to the article search

bool TfdmArt::pida_articulo(const QString& texto) {
    // A text that starts with "?" asks for the search instead of naming an article: "?TOR" opens
    // it with "TOR" as the text to look for. False tells the caller to treat the text as a code.
    if (!texto.startsWith(u'?'))
        return false;
    if (texto.size() > 1)
        busqueda_articulo = texto.mid(1);
    abra_busqueda_articulo();
    return true;
}

void TfdmArt::abra_busqueda_articulo(const QString& articulo) {
    // The article to start from is put in fdm->articulo_elegido before the window opens, the same
    // place where the article window later picks up a choice.
    fdm->modo_consulta = false;
    if (!articulo.isEmpty())
        fdm->articulo_elegido = articulo;
    // Without the search the position is no one's: left there, the opener would take its
    // own article for a choice at its next activation.
    if (!ventanas::abra(L("TFBuscarti")) && !articulo.isEmpty())
        fdm->articulo_elegido.clear();
}

bool TfdmArt::abra_precios(const QString& articulo, QWidget* dueno) {
    if (articulo.trimmed().isEmpty()) {
        kit::dialogs::warning(kSinArticuloPrecios, dueno);
        return false;
    }
    // Right 3 opens the prices. Without it, the setting can still allow entry for reading only, so
    // the user is refused when both are missing.
    if (!fdm->valide_acceso(fdm->modulo, 3) &&
        fdm->configuracion(L("FACTURACION"), L("ARTICULOS"),
                           L("PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO")) !=
            L("SI")) {
        kit::dialogs::warning(kSinAccesoPrecios, dueno);
        return false;
    }
    // Set before opening, because the price window gets its article from here. The result tells
    // whether the window really opened.
    fdm->codigo_detalle = articulo;
    return ventanas::abra(L("Tfpreciosart")) != nullptr;
}

// Proposes the next code by taking the greatest one in the scope that modo sets and adding 1 to
// its counter. Empty text means no proposal: the mode is not one of those listed, or a part of the
// scope is still missing.
QString TfdmArt::codigo_automatico(const QString& modo, int ancho, const QString& familia, const QString& grupo,
                                   const QString& subgrupo, const QString& marca) {
    struct Alcance {
        QString prefijo;        // what stands before the counter in a first code
        QStringList columnas;   // the scope's conditions
        // The values must stand in the same order as columnas, since the conditions are bound by
        // position. In "GRUPO-MARCA" that order differs from the order of the prefix.
        std::vector<fb::Value> valores;
    };
    Alcance a;
    // This mode has no prefix and no conditions, and it sets its own width of 6, ignoring the one
    // given.
    if (modo == QLatin1String("SI"))
        ancho = 6;
    else if (modo == QLatin1String("FAMILIA"))
        a = {familia, {L("fain_cod")}, {familia}};
    else if (modo == QLatin1String("GRUPO"))
        a = {familia + grupo, {L("fain_cod"), L("grin_cod")}, {familia, grupo}};
    else if (modo == QLatin1String("SUBGRUPO"))
        a = {familia + grupo + subgrupo, {L("fain_cod"), L("grin_cod"), L("sgin_cod")}, {familia, grupo, subgrupo}};
    else if (modo == QLatin1String("MARCA"))
        a = {marca, {L("marc_cod")}, {marca}};
    else if (modo == QLatin1String("GRUPO-MARCA"))
        a = {familia + marca, {L("marc_cod"), L("fain_cod")}, {marca, familia}};
    else
        return {};
    // A missing family, group, subgroup or brand would count within the wrong scope, so no code is
    // proposed until all of them are filled in.
    for (const fb::Value& v : a.valores)
        if (v.toString().isEmpty())
            return {};
    if (ancho < 1)
        ancho = 1;

    // Codes that begin with a dot stay out of the count. The maximum is that of a text column, so
    // codes are compared character by character and not as numbers.
    QString sql = L("select max(arti_cod) from articulo where left(arti_cod, 1) <> '.'");
    for (const QString& c : a.columnas)
        sql += L(" and ") + c + L(" = ?");
    const QString mayor = fdm->Velmora.scalar(sql, a.valores).toString();
    // The first code of a scope is its prefix followed by counter 1.
    if (mayor.isEmpty())
        return a.prefijo + Tfdm::complete_numero_n(L("1"), ancho);

    const bool todo = modo == QLatin1String("SI");
    // With a width of 4, the greatest code "010027" has the counter "0027", so the next number is
    // 28. In mode "SI" the whole code is the counter.
    const QString contador = todo ? mayor : mayor.right(ancho);
    // Each character is tested because toLongLong would also take a sign or surrounding spaces.
    // The conversion below can still set numero to false when the digits do not fit in 64 bits.
    bool numero = !contador.isEmpty();
    for (QChar c : contador)
        numero = numero && c.isDigit();
    qlonglong n = 0;
    if (numero)
        n = contador.toLongLong(&numero) + 1;
    // A counter that is not a number cannot go up, so the user is told and the proposal is built
    // with 0 instead.
    if (!numero) {
        kit::dialogs::information(kCodigoAlfanumerico);
        n = 0;
    }
    const QString siguiente = Tfdm::complete_numero_n(QString::number(n), ancho);
    if (todo)
        return siguiente;
    // "SUBGRUPO" keeps what stands before the counter; the others rebuild it.
    const QString antes = modo == QLatin1String("SUBGRUPO") ? mayor.left(mayor.size() - contador.size()) : a.prefijo;
    return antes + siguiente;
}

