#include "masterdata/fdmart.h"
#include "platform/core/literal.h"

#include "shell/principal.h"

#include "platform/kit/dialogs.h"

#include <cmath>
#include <stdexcept>

TfdmArt* fdmArt = nullptr;

namespace {


// Widths of the columns the services look up: a longer text cannot match anything, and
// binding it to a parameter of the column's width would fail.
constexpr int kCodigo = 15;    // ARTI_COD, COBA_COD
constexpr int kBodega = 2;     // BODE_COD
constexpr int kUnidad = 8;     // ARTI_UNIDAD, UNAR_UNIDAD
constexpr int kLote = 15;      // LOTE_NRO, MVAR_LOTE

bool cabe(const QString& texto, int ancho) {
    return texto.size() <= ancho;
}

// Closes a service's dataset when the service is done with it.
struct Cierre {
    ds::ClientDataset& d;
    ~Cierre() { d.close(); }
};

// Opens a dataset whose statement is fixed, with the given parameters.
void abra(ds::ClientDataset& d, std::initializer_list<std::pair<const char*, fb::Value>> parametros) {
    d.close();
    for (const auto& [nombre, valor] : parametros)
        d.setParam(L(nombre), valor);
    d.open();
}

// ---- four-decimal arithmetic, halves to the even neighbour
__extension__ typedef __int128 Ancho;

Decimal cociente_par(Ancho num, Ancho den) {
    Ancho q = num / den;
    Ancho r = num % den;
    if (r < 0)
        r = -r;
    const Ancho d = den < 0 ? -den : den;
    if (r * 2 > d || (r * 2 == d && q % 2 != 0))
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    if (q > Ancho(INT64_MAX) || q < Ancho(INT64_MIN))
        throw std::overflow_error("Decimal: valor fuera de rango");
    return Decimal::fromRaw(int64_t(q));
}

Decimal por(Decimal a, Decimal b) {
    return cociente_par(Ancho(a.raw()) * b.raw(), Decimal::kOne);
}

Decimal entre(Decimal a, Decimal b) {
    return cociente_par(Ancho(a.raw()) * Decimal::kOne, b.raw());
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
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;   // the main data module comes first
    using T = ds::FieldType;

    // ---- services
    CValarticulo = new ds::ClientDataset(this, "CValarticulo", bd, L("select * from valide_articulo(:CODIGO)"));
    CValarticulov = new ds::ClientDataset(this, "CValarticulov", bd, L("select * from valide_articulov(:CODIGO)"));
    for (ds::ClientDataset* d : {CValarticulo, CValarticulov}) {
        d->addField(L("TIPO"), T::Text, 1);
        d->addField(L("DESCRIPCION"), T::Text, 60);
        d->addField(L("UNIDAD"), T::Text, 8);
        d->addField(L("ID"), T::Text, 15);
        d->addField(L("LOTE"), T::Text, 1);
    }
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
    CValexistencia = new ds::ClientDataset(this, "CValexistencia", bd,
                           L("SELECT * FROM EXISTENCIAS_UNIDAD_BOD(:ARTI, :FECHA, :UNIDAD, :BOD)"));
    CValexistencia->addField(L("BODEGA"), T::Text, 2);
    CValexistencia->addDecimalField(L("EXISTENCIA"), 4);
    CValexistencia->addDecimalField(L("RESERVADO"), 4);
    CValexistencia->addDecimalField(L("ORDENADO"), 4);
    CValexistencia->addField(L("STAND"), T::Text, 20);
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

}

TfdmArt::~TfdmArt() {
    if (Tfprincipal::Compania2 == &Compania2)
        Tfprincipal::Compania2 = nullptr;
}

// ---------------------------------------------------------------- validation

bool TfdmArt::valide(ds::ClientDataset& d, const QString& codigo, ds::Field& articulo, ds::Field& descripcion,
                     ds::Field& unidad) {
    if (codigo.isEmpty())
        return false;
    QString tipo = L("0"), id, des, uni, lote;
    if (cabe(codigo, kCodigo)) {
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
    if (tipo != L("1") && tipo != L("2"))
        return false;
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
    if (codigo.isEmpty())
        return L("A");
    if (!cabe(codigo, kCodigo))
        return {};
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select esar_cod from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return CArticulo->isEmpty() ? QString() : (*CArticulo)[L("ESAR_COD")].asString();
}

bool TfdmArt::descvar_articulo(const QString& codigo) {
    if (codigo.isEmpty())
        return true;
    if (!cabe(codigo, kCodigo))
        return false;
    Cierre c{*CArticulo};
    CArticulo->openSql(L("select arti_desvar from articulo where arti_cod = :ARTI"), {{L("ARTI"), codigo}});
    return !CArticulo->isEmpty() && (*CArticulo)[L("ARTI_DESVAR")].asString() == L("S");
}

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
    return maximo.isZero() ? Decimal(100) : maximo;
}

QString TfdmArt::barras_articulo(const QString& codigo) {
    if (codigo.isEmpty() || !cabe(codigo, kCodigo))
        return {};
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
    Cierre c{*CArticuloUnidad};
    abra(*CArticuloUnidad, {{"ARTI", codigo}});
    for (CArticuloUnidad->first(); !CArticuloUnidad->eof(); CArticuloUnidad->next())
        lista << (*CArticuloUnidad)[L("UNIDAD")].asString();
    return lista;
}

void TfdmArt::lista_unidades(const QString& codigo, QStringList& lista) {
    lista = unidades(codigo);
}

void TfdmArt::valide_unidad(const QString& codigo, ds::Field& unidad) {
    const QString actual = texto(unidad);
    if (codigo.isEmpty() || actual.isEmpty())
        return;
    const QStringList lista = unidades(codigo);
    // An unknown article has no units: the unit typed stays for the article check to refuse.
    if (!lista.isEmpty() && !lista.contains(actual))
        unidad = lista.first();
}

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
    lista.clear();
    if (codigo.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return;
    Cierre c{*CLotes};
    abra(*CLotes, {{"ARTI", codigo}, {"BOD", bodega}, {"CANT", cantidad}});
    for (CLotes->first(); !CLotes->eof(); CLotes->next())
        lista << (*CLotes)[L("LOTE")].asString();
}

void TfdmArt::seleccione_lote(const QString& codigo, const QString& bodega, ds::Field& cantidad,
                              const QString& unidad, QString& lote) {
    if (codigo.isEmpty())
        return;
    const bool valido = cabe(codigo, kCodigo) && cabe(bodega, kBodega);
    const Decimal factor = factor_unidad(codigo, unidad);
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

    fdm->mostrar_advertencia(L("La existencia de cualquier lote de ") + codigo + L(" en Bod: ") + bodega +
                             L(" es insuficiente. Se suguiere la cantidad máxima disponible."));
    if (valido) {
        Cierre c{*CMaxlote};
        abra(*CMaxlote, {{"ARTI", codigo}, {"BOD", bodega}});
        if (!CMaxlote->isEmpty() && !(*CMaxlote)[L("LOTE")].asString().isEmpty()) {
            lote = (*CMaxlote)[L("LOTE")].asString();
            cantidad = entre((*CMaxlote)[L("SALDO")].asDecimal(), factor);
            return;
        }
    }

    kit::dialogs::information(L("No hay ningún lote para el artículo ") + codigo + L(" en la bod. ") + bodega +
                              L(" con cantidad >= ") + texto(cantidad));
    lote.clear();
    cantidad = Decimal();
}

Decimal TfdmArt::saldo_lote(const QString& codigo, const QString& bodega, const QString& lote) {
    if (codigo.isEmpty() || lote.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega) || !cabe(lote, kLote))
        return {};
    Cierre c{*CSaldolote};
    abra(*CSaldolote, {{"ARTI", codigo}, {"BOD", bodega}, {"LOTE", lote}});
    return CSaldolote->isEmpty() ? Decimal() : (*CSaldolote)[L("SALDO")].asDecimal();
}

bool TfdmArt::bodega_lote(const QString& bodega) {
    if (bodega.isEmpty() || !cabe(bodega, kBodega))
        return false;
    Cierre c{*QBodlote};
    abra(*QBodlote, {{"BOD", bodega}});
    return !QBodlote->isEmpty() && (*QBodlote)[L("BODE_LOTES")].asString() == L("S");
}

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

bool TfdmArt::existencia_insuficiente(const QString& codigo, const QString& bodega, const QDate& fecha,
                                      Decimal cantidad, const QString& unidad, bool reservas) {
    if (codigo.isEmpty() || bodega.isEmpty() || !cabe(codigo, kCodigo) || !cabe(bodega, kBodega))
        return true;
    // An article without stock control, assembled on exit, or unknown passes.
    {
        Cierre c{*CMovarti};
        CMovarti->openSql(L("select arti_exist, arti_ensamble from articulo where arti_cod = :ARTI"),
                          {{L("ARTI"), codigo}});
        if (CMovarti->isEmpty() || (*CMovarti)[L("ARTI_EXIST")].asString() == L("N")
            || (*CMovarti)[L("ARTI_ENSAMBLE")].asString() != L("N"))
            return true;
    }
    const QString en_unidad = cabe(unidad, kUnidad) ? unidad : QString();   // too long: no such unit

    bool hay = false;
    Decimal existencia, reservado;
    {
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
    double kilos = 0, litros = 0;
    if (!codigo.isEmpty() && cabe(codigo, kCodigo)) {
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
            if (!an.isNull() && !la.isNull() && !al.isNull())
                litros = an.asDecimal().toDouble() * la.asDecimal().toDouble() * al.asDecimal().toDouble() * base / 1000;
        }
    }
    // Four decimals, as every figure the program computes.
    peso = std::round(kilos * 10000) / 10000;
    volumen = std::round(litros * 10000) / 10000;
}
