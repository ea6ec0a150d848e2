#include "printing/impresion_inventario.h"

#include "inventory/fdminv.h"
#include "shell/registro_ventanas.h"

namespace {

constexpr unsigned A = kAjusteSaldos, E = kEntradaMercancia, S = kSalidaMercancia;
constexpr ClaseDato N = ClaseDato::Numero;

// Header and final items (besides the common ones).
const ItemColumna kEncabezado[] = {
    {"CODIGO BODEGA", "CODBODEGA", A},
    {"COD BODEGA", "CODBODEGA", E | S},
    {"BODEGA", "NOMBODEGA", A | E | S},
    {"AJUSTAR", "AJUSTAR", A},
    {"STAND", "STAND", A},
    {"OBSERVACIONES", "OBS", A},
    {"OBSERVACIONES", "OBS", E | S, ClaseDato::Bloque},
    {"REFERENCIA", "REFER", E | S},
    {"TERCERO", "NOMTERCERO", E | S},
    {"TOTAL DOCUMENTO", "TOTALDOC", E | S, N},
    {"CONSUMO DOCUMENTO", "CONSUMODOC", E | S, N},
    {"TOTAL MAS CONSUMO", "TOTALMASIMP", E | S, N},
    {"VOLUMEN TOTAL", "VOLUMTOT", E | S, N},
    {"PESO TOTAL", "PESOTOT", E | S, N},
};

// Sums over every line (header and final items).
const ItemColumna kSumas[] = {
    {"TOTAL AJUSTE", "SUM(TOTAL)", A, N, true},
    {"IVA TOTAL", "SUM(IVAMONTO)", E | S, N},
    {"TOTAL PRECIO", "SUM(TOTALPR)", S, N},
    {"TOTAL IVA PRECIO", "SUM(IVAPRECIO)", S, N},
    {"SUMA TOTAL ULTIMO", "SUM(TOTALULT)", S, N},
};

// Detail items: the adjustment's names differ from those of the entry and the exit.
const ItemColumna kLineas[] = {
    {"ITEM", "ITEM", A},
    {"ITEM ", "ITEM", E},
    {"ARTICULO", "ARTICULO", A | E | S},
    {"CODIGO ARTICULO", "CODBAR", A},
    {"COD_ARTICULO", "CODBAR", E | S},
    {"DESCRIPCION", "ARTIDES", A},
    {"DESCRIPCION COMP", "ARTIDES", E | S},
    {"EXANT", "EXANT", A, N},
    {"EXNUE", "EXNUE", A, N},
    {"CANTIDAD", "CANT", A | E | S, N},
    {"UNIDAD", "UNIDAD", A | E | S},
    {"LOTE", "LOTE", A | E | S},
    {"ITEM BODEGA", "BODITEM", A},
    {"BODEGA ITEM", "BODITEM", E | S},
    {"STAND ITEM", "STAND", E | S},
    {"COSTO", "COSTO", A | E, N, true},
    {"COSTO", "COSTO", S, N},
    {"ULTIMO COSTO", "ULTIMO", S, N},
    {"DESCUENTO PORC", "DTOPORC", E, N},
    {"DESCUENTO MONTO", "DTOMONTO", E, N, true},
    {"IVA PORC", "IVAPORC", E | S, N},
    {"IVA MONTO", "IVAMONTO", E | S, N, true},
    {"CONSUMO", "CONSUMO", E, N, true},
    {"CONSUMO", "CONSUMO", S, N},
    {"PRECIO", "PRECIO", E | S, N, true},
    {"TOTAL", "TOTAL", A | E | S, N, true},
    {"TOTAL PRECIO ITEM", "TOTALPR", S, N, true},
    {"IVA PRECIO", "IVAPRECIO", S, N, true},
    {"TOTAL ITEM", "TOTALITEM", S, N, true},
    {"TOTAL ULTIMO", "TOTALULT", S, N, true},
    {"VOLUMEN UNIT", "VOLUMUNIT", E | S, N},
    {"PESO UNIT", "PESOUNIT", E | S, N},
};

QString L(const char* s) { return QString::fromUtf8(s); }

} // namespace

VentanaImpresionInventario::VentanaImpresionInventario(QWidget* parent, const QString& nombre, const QString& titulo,
                                                       Disposicion d, DocumentoInventario documento)
    : VentanaImpresion(parent, nombre, titulo, std::move(d)), doc_(documento) {}

void VentanaImpresionInventario::vocabulario(Vocabulario& v) {
    const unsigned yo = doc_;
    v.quite(L("NUMERO BARRAS"));   // a common item these windows do not have

    v.pases(kPaseEncabezado);
    v.columnas(kEncabezado, CImprime, yo);
    v.columnas(kSumas, CImprime, yo, true);
    if (yo & (E | S))
        // The document total plus the VAT of every line; no line, no value.
        v.calculado(L("TOTAL MAS IVA"), [this](const MotorFormato&) {
            if (CImprime->isEmpty())
                return fb::Value();
            const fb::Value iva = CImprime->evaluateAggregate(L("SUM(IVAMONTO)"));
            const auto suma = iva.isNull() ? std::nullopt : Decimal::parse(iva.toString());
            return fb::Value(columna(L("TOTALDOC")).toDecimal() + suma.value_or(Decimal(0)));
        }, N);

    v.pases(kPaseDetalle);
    v.columnas(kLineas, CImprime, yo);
    auto articulo = [this] { return columna(L("ARTICULO")); };
    // The lowest code, so that a line prints the same barcode every time.
    v.calculado(L("ARTICULO BARRAS"), [this, articulo](const MotorFormato&) {
        return primero(L("select first 1 coba_cod from barras_articulo where coba_activo = 'S' and arti_cod = ? "
                         "and coba_unidad = ? order by coba_cod"),
                       {articulo(), columna(L("UNIDAD"))});
    });
    v.calculado(L("ARTICULO DESC. ADICIONAL"), [this, articulo](const MotorFormato&) {
        return primero(L("select arti_obs from articulo where arti_cod = ?"), {articulo()});
    });
    v.pases(0);
}

// ---------------------------------------------------------------- the three windows

namespace {

VentanaImpresion::Disposicion disposicion_inventario(int tipo, const char* procedimiento, const char* documento,
                                                     const char* titulo, QString TfdmInv::*traspaso,
                                                     const char* anulado, QSize tamano) {
    VentanaImpresion::Disposicion d;
    d.tipo = tipo;
    d.procedimiento = L(procedimiento);
    d.documento = L(documento);
    d.titulo_trabajo = L(titulo);
    d.traspaso = &(fdmInv->*traspaso);
    d.anulado = L(anulado);
    d.contabilizacion = true;
    d.sin_contables = {L("AUXILIAR CENTRO CONTABLE")};
    d.tamano = tamano;
    d.por_pases = true;
    return d;
}

} // namespace

Tfimprajuste::Tfimprajuste(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprajuste"), L("Imprimir ajuste de saldos"), [] {
          auto d = disposicion_inventario(14, "IMPR_AJUSTE", "el ajuste de saldos", "Ajuste de Saldo  No. ",
                                          &TfdmInv::id_ajuste,
                                          "select ajus_anulado from ajustes where ajus_id = ?", QSize(374, 140));
          d.sin_contables << L("NOMBRE CUENTA CONTABLE") << L("NOMBRE TERCERO CONTABLE");
          return d;
      }(), kAjusteSaldos) {
    FormCreate();
}

Tfimprentrada::Tfimprentrada(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprentrada"), L("Imprimir entrada"), [] {
          auto d = disposicion_inventario(11, "IMPR_ENTRADA", "la entrada", "Entrada de mercancía No. ",
                                          &TfdmInv::id_entrada,
                                          "select entr_anulado from entradas where entr_id = ?", QSize(324, 140));
          d.limpiar = Traspaso::Conserva;
          d.perfil.alterno = true;
          d.perfil.pluma_linea = true;
          return d;
      }(), kEntradaMercancia) {
    FormCreate();
}

Tfimprsalida::Tfimprsalida(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprsalida"), L("Imprimir salida"), [] {
          auto d = disposicion_inventario(12, "IMPR_SALIDA", "la salida", "Salida de mercancía No. ",
                                          &TfdmInv::id_salida,
                                          "select sali_anulado from salidas where sali_id = ?", QSize(324, 140));
          d.perfil.alterno = true;
          d.perfil.impresora = PerfilImpresion::Impresora::Directa;
          return d;
      }(), kSalidaMercancia) {
    FormCreate();
    setPlacement([](QSize, int) { return QRect(285, 206, 324, 140); });
}

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprajuste)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprentrada)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprsalida)
