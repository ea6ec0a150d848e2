/*
 * Builds the print windows of the inventory documents on one shared class,
 * VentanaImpresionInventario. Three tables pair each printable name with a column and a mask of
 * the documents that accept it; vocabulario offers them to the engine together with the window's
 * own bit and then adds the values that have to be computed. Each window constructor passes up a
 * filled Disposicion and its bit, then calls FormCreate. The production plan goes further: a check
 * box changes the rows it asks for, and a second dataset prints as a section of its own.
 */
#include "printing/impresion_inventario.h"

#include "inventory/fdminv.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>

namespace {

// A mask joins the documents that share an entry. P covers both assembly directions, 32 | 64 = 96,
// so a test such as yo & P holds for either of those windows and gives 0 for the goods entry,
// whose bit is 2.
constexpr unsigned A = kAjusteSaldos, E = kEntradaMercancia, S = kSalidaMercancia, T = kTrasferencia,
                   R = kReservaMercancia, X = kEnsamble, Y = kDesensamble, P = X | Y, O = kOrdenInventario,
                   G = kPlanProduccion;
// Rows are filled by position, so one that needs the flags behind the data class has to spell the
// class out, as the reservation's warehouse rows do with C, false, true.
constexpr ClaseDato N = ClaseDato::Numero, C = ClaseDato::Texto;

// Header and final items (besides the common ones). They read the current print row, so
// the transfer's unit weight and volume are those of the line the detail stands on.
const ItemColumna kEncabezado[] = {
    {"CODIGO BODEGA", "CODBODEGA", A},
    {"COD BODEGA", "CODBODEGA", E | S | R | P | O},
    {"BODEGA", "NOMBODEGA", A | E | S | R | P | O},
    {"BODEGA DESTINO", "NOMBODDES", O},
    {"FECHA LLEGADA", "FECLLEGA", O, ClaseDato::Fecha},
    {"FECHA FINAL", "FECFIN", G, ClaseDato::Fecha},
    {"RESPONSABLE", "RESPONSABLE", G},
    {"AJUSTAR", "AJUSTAR", A},
    {"STAND", "STAND", A},
    {"OBSERVACIONES", "OBS", A | R | P | G},
    {"OBSERVACIONES", "OBS", E | S | T | O, ClaseDato::Bloque},
    {"REFERENCIA", "REFER", E | S | T | P | O},
    {"TERCERO", "NOMTERCERO", E | S | R | O},
    {"TERCERO NIT", "NIT", T},
    {"TERCERO NOMBRE", "NOMTERC", T},
    {"BOD ORIGEN", "NOMBODORI", T},
    {"BOD DESTINO", "NOMBODDES", T},
    {"COD BODEGA ORIGEN", "CODBODORI", T},
    {"COD BODEGA DESTINO", "CODBODDES", T | O},
    {"VENCE", "VENCE", R, ClaseDato::Fecha},
    {"TOTAL DOCUMENTO", "TOTALDOC", E | S | T | O, N},
    {"IVA TOTAL", "IVADOC", O, N},
    {"TOTAL MAS IVA", "TOTALMASIVADOC", O, N},
    {"TOTAL DOCUMENTO ULTIMO", "TOTALDOCULT", T, N},
    {"IVA TOTAL", "IVATOTAL", T, N},
    {"IVA TOTAL ULTIMO", "IVATOTALULT", T, N},
    {"CONSUMO DOCUMENTO", "CONSUMODOC", E | S | T, N},
    {"TOTAL MAS CONSUMO", "TOTALMASIMP", E | S | T, N},
    {"VOLUMEN TOTAL", "VOLUMTOT", E | S | T, N},
    {"PESO TOTAL", "PESOTOT", E | S | T, N},
    {"VOLUMEN UNIT", "VOLUMUNIT", T, N},
    {"PESO UNIT", "PESOUNIT", T, N},
    {"COD PRODUCTO", "PRODCODBAR", P},
    {"DESC PRODUCTO", "PRODDES", P},
    {"CANTIDAD PRODUCTO", "PRODCANT", P},   // the quantity's own text: 2.5, 3
    {"UNIDAD PRODUCTO", "PRODUNIDAD", P},
    {"LOTE PRODUCTO", "PRODLOTE", P},
    {"TOTAL ENSAMBLE", "TOTENSAMBLE", X, N, true},
    {"TOTAL", "TOTENSAMBLE", Y, N, true},
    {"OPERARIO", "OPERARIO", X},
    {"MAQUINA", "MAQUINA", X},
    {"ARTICULO RETAL", "CODRETAL", X},
    {"DESCRIPCION RETAL", "DESCRETAL", X},
    {"CANTIDAD RETAL", "CANTRETAL", X, N, true},
    {"PESO TOTAL", "PESOTOTAL", X, N, true},
};

// Sums over every line (header and final items).
const ItemColumna kSumas[] = {
    {"TOTAL AJUSTE", "SUM(TOTAL)", A, N, true},
    {"IVA TOTAL", "SUM(IVAMONTO)", E | S, N},
    {"IVA TOTAL", "SUM(IVAMONTO)", P, N, true},
    {"CONSUMO TOTAL", "SUM(CONSUMO)", P, N, true},
    {"TOTAL PRECIO", "SUM(TOTALPR)", S, N},
    {"TOTAL PRECIO", "SUM(PRECIO * CANT)", T, N},
    {"TOTAL IVA PRECIO", "SUM(IVAPRECIO)", S, N},
    {"SUMA TOTAL ULTIMO", "SUM(TOTALULT)", S, N},
};

// Detail items: the adjustment's and the assemblies' names differ from the others'. The
// reservation's warehouse prints on every line at the item's own place.
const ItemColumna kLineas[] = {
    {"ITEM", "ITEM", A | P},
    {"ITEM ", "ITEM", E | O},
    {"ARTICULO", "ARTICULO", A | E | S | T | R | P | O},
    {"CODIGO ARTICULO", "CODBAR", A},
    {"COD_ARTICULO", "CODBAR", E | S | T | R | O},
    {"CODIGO COMP", "CODBAR", P},
    {"DESCRIPCION", "ARTIDES", A},
    {"DESCRIPCION COMP", "ARTIDES", E | S | T | R | P | O},
    {"EXANT", "EXANT", A, N},
    {"EXNUE", "EXNUE", A, N},
    {"CANTIDAD", "CANT", A | E | S | T | R | O, N},
    {"CANTIDAD COMP", "CANT", P, N},
    {"UNIDAD", "UNIDAD", A | E | S | T | R | O},
    {"UNIDAD COMP", "UNIDAD", P},
    {"LOTE", "LOTE", A | E | S | T | R | P | O},
    {"ITEM BODEGA", "BODITEM", A},
    {"BODEGA ITEM", "BODITEM", E | S | T | R | P | O},
    {"STAND ITEM", "STAND", E | S},
    {"COSTO", "COSTO", A | E | T | O, N, true},
    {"COSTO", "COSTO", S, N},
    {"COSTO COMP", "COSTO", P, N, true},
    {"ULTIMO COSTO", "ULTIMO", S, N},
    {"ULTIMO COSTO", "ULTCOSTO", T, N, true},
    {"DESCUENTO PORC", "DTOPORC", E | O, N},
    {"DESCUENTO MONTO", "DTOMONTO", E | O, N, true},
    {"IVA PORC", "IVAPORC", E | S | T | P | O, N},
    {"IVA MONTO", "IVAMONTO", E | S | T | P | O, N, true},
    {"IVA MONTO ULTIMO", "IVAMONTOU", T, N, true},
    {"CONSUMO", "CONSUMO", E | T | P | O, N, true},
    {"CONSUMO", "CONSUMO", S, N},
    {"PRECIO", "PRECIO", E | S | T | R, N, true},
    {"TOTAL", "TOTAL", A | E | S | T | O, N, true},
    {"OBS ITEM", "OBSITEM", O, ClaseDato::Bloque},
    {"PRODUCTO ITEM ", "ITEM", G},
    {"PRODUCTO ARTICULO", "ARTICULO", G},
    {"PRODUCTO BARRAS", "CODBAR", G},
    {"PRODUCTO DESCRIPCION", "ARTIDES", G},
    {"PRODUCTO CANTIDAD", "CANT", G, N},
    {"PRODUCTO UNIDAD", "UNIDAD", G},
    {"PRODUCTO MERMA", "MERMA", G, N},
    {"PRODUCTO PESO", "PESO", G, N},
    {"PRODUCTO OBSERVACION", "OBSITEM", G},
    {"FORMULA CODIGO", "CODCOMP", G},
    {"FORMULA DESCRIPCION", "DESCOMP", G},
    {"FORMULA CANTIDAD", "CANTCOMP", G, N},
    {"FORMULA UNIDAD", "UNICOMP", G},
    {"TOTAL ITEM", "TOTALITEM", S, N, true},
    {"TOTAL ITEM", "TOTAL", P, N, true},
    {"TOTAL ITEM MAS IVA", "COSTOMASIVAITEM", T, N, true},
    {"TOTAL PRECIO ITEM", "TOTALPR", S, N, true},
    {"IVA PRECIO", "IVAPRECIO", S, N, true},
    {"TOTAL ULTIMO", "TOTALULT", S | T, N, true},
    {"VOLUMEN UNIT", "VOLUMUNIT", E | S, N},
    {"PESO UNIT", "PESOUNIT", E | S, N},
    {"PESO ITEM", "PESO", X, N, true},
    {"CODBODORI", "CODBODORI", T},
    {"CODBODDES", "CODBODDES", T},
    {"REFERENCIA", "REFER", R},
    {"BODEGA", "NOMBODEGA", R, C, false, true},
    {"COD BODEGA", "CODBODEGA", R, C, false, true},
};

// Titles carry accents, as in "producción", so literals are decoded as UTF-8 and the source has to
// stay in that encoding.
QString L(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The base class is built before doc_ gets its value, and nothing run from its constructor can
// reach the vocabulario override. FormCreate therefore belongs in the bodies of the concrete
// windows.
VentanaImpresionInventario::VentanaImpresionInventario(QWidget* parent, const QString& nombre, const QString& titulo,
                                                       Disposicion d, DocumentoInventario documento)
    : VentanaImpresion(parent, nombre, titulo, std::move(d)), doc_(documento) {}

// v.pases sets the pass under which the entries after it are filed, so the order of calls matters:
// kLineas moved above the detail pass would file line names as header names. Computed entries are
// lambdas that read the current row when asked for a value, not while they are registered.
void VentanaImpresionInventario::vocabulario(Vocabulario& v) {
    const unsigned yo = doc_;
    v.quite(L("NUMERO BARRAS"));   // common items these windows do not have
    if (yo & T)
        v.quite(L("FECHA LETRAS"));

    // The number of column `campo` of the current row; none without a row or a value.
    auto numero = [this](const char* campo) -> std::optional<Decimal> {
        // Null is tested first and becomes an absent number, which each caller treats in its own
        // way: a difference is dropped, a missing tax counts 0.
        const fb::Value x = columna(L(campo));
        return x.isNull() ? std::nullopt : Decimal::parse(x.toString());
    };
    // Halves go away from zero: 10.125 gives 10.13 and -10.125 gives -10.13. An absent number
    // becomes an empty value, not 0.
    auto valor = [](std::optional<Decimal> d) {
        return d ? fb::Value(d->round(2, Decimal::Rounding::HalfAwayFromZero)) : fb::Value();
    };
    // a - b of the current row, 2 decimals kept.
    auto resta = [numero, valor](const char* a, const char* b) {
        // The helpers are copied because the lambda runs after this method has returned. a and b
        // are copied as bare pointers, so callers must pass string literals.
        return [numero, valor, a, b](const MotorFormato&) {
            const auto x = numero(a), y = numero(b);
            return valor(x && y ? std::optional(*x - *y) : std::nullopt);
        };
    };

    v.pases(kPaseEncabezado);
    v.columnas(kEncabezado, CImprime, yo);
    // The final true goes with a table whose second column holds SUM expressions instead of field
    // names. IVA TOTAL stands here for E | S and for P, and in kEncabezado for O and for T; the
    // masks do not overlap, so a window meets the name once.
    v.columnas(kSumas, CImprime, yo, true);
    if (yo & (E | S))
        // The document total plus the VAT of every line; no line, no value.
        v.calculado(L("TOTAL MAS IVA"), [this](const MotorFormato&) {
            if (CImprime->isEmpty())
                return fb::Value();
            const fb::Value iva = CImprime->evaluateAggregate(L("SUM(IVAMONTO)"));
            const auto suma = iva.isNull() ? std::nullopt : Decimal::parse(iva.toString());
            // An absent VAT sum counts 0: a TOTALDOC of 100 prints 100, and with a sum of 19 it
            // prints 119. Unlike the values that pass through valor, this one is not rounded here.
            return fb::Value(columna(L("TOTALDOC")).toDecimal() + suma.value_or(Decimal(0)));
        }, N);
    // The subtotal is worked back from the total: 119 less a VAT of 19 gives 100. If either column
    // is empty, nothing prints.
    if (yo & T) {
        v.calculado(L("SUBTOTAL DOCUMENTO"), resta("TOTALDOC", "IVATOTAL"), N);
        v.calculado(L("SUBTOTAL DOCUMENTO ULTIMO"), resta("TOTALDOCULT", "IVATOTALULT"), N);
    }

    // A name may stand in both passes, as BODEGA does for the reservation, once in kEncabezado and
    // once in kLineas.
    v.pases(kPaseDetalle);
    v.columnas(kLineas, CImprime, yo);
    if (yo & P)
        // The line's total with its taxes; a tax left empty counts 0.
        v.calculado(L("TOTAL ITEM CON IMPTOS"), [numero, valor](const MotorFormato&) {
            // TOTAL decides whether anything prints. With TOTAL 100, IVAMONTO 19 and an empty
            // CONSUMO the result is 119; with an empty TOTAL it is empty even if there are taxes.
            const auto total = numero("TOTAL");
            if (!total)
                return fb::Value();
            return valor(*total + numero("IVAMONTO").value_or(Decimal(0)) + numero("CONSUMO").value_or(Decimal(0)));
        }, N, true);
    // The plan's names become PRODUCTO ARTICULO BARRAS and PRODUCTO DESC. ADICIONAL. The prefix
    // alone does not give the second one, since the plan's form also drops the word ARTICULO.
    const QString prefijo = yo & G ? L("PRODUCTO ") : QString();
    consultas_articulo(v, prefijo + L("ARTICULO BARRAS"), prefijo + L(yo & G ? "DESC. ADICIONAL" : "ARTICULO DESC. ADICIONAL"),
                       CImprime);
    v.pases(0);
}

// ---------------------------------------------------------------- the windows

namespace {

// Fills the settings these windows have in common; callers then change single fields of the
// result. The pointer to member lets one function serve the different id fields of TfdmInv.
VentanaImpresion::Disposicion disposicion_inventario(int tipo, const char* procedimiento, const char* documento,
                                                     const char* titulo, QString TfdmInv::*traspaso,
                                                     const char* anulado, QSize tamano) {
    VentanaImpresion::Disposicion d;
    d.tipo = tipo;
    d.procedimiento = L(procedimiento);
    d.documento = L(documento);
    d.titulo_trabajo = L(titulo);
    // Keeps the address of the field in the live fdmInv, not its present value, so fdmInv must
    // exist before a window is built and must outlast the use of the layout.
    d.traspaso = &(fdmInv->*traspaso);
    d.anulado = L(anulado);
    d.contabilizacion = true;
    d.sin_contables = {L("AUXILIAR CENTRO CONTABLE")};
    d.tamano = tamano;
    d.por_pases = true;
    return d;
}

// The transfer and the reservation: no voucher lines, FORM_IMPRE as an installed printer's
// own name, the place kept.
VentanaImpresion::Disposicion disposicion_sin_contables(VentanaImpresion::Disposicion d) {
    // Works on its own copy, so it can wrap the result of disposicion_inventario directly. The
    // exclusions go together with the switch, as without voucher lines they have nothing to
    // exclude.
    d.contabilizacion = false;
    d.sin_contables.clear();
    // Overwrites the printer mode; a window that needs another one has to set it after this call.
    d.perfil.impresora = PerfilImpresion::Impresora::Directa;
    return d;
}

} // namespace

Tfimprajuste::Tfimprajuste(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprajuste"), L("Imprimir ajuste de saldos"), [] {
          // The lambda is run on the spot because the base class needs the finished layout before
          // the constructor body starts.
          auto d = disposicion_inventario(14, "IMPR_AJUSTE", "el ajuste de saldos", "Ajuste de Saldo  No. ",
                                          &TfdmInv::id_ajuste,
                                          "select ajus_anulado from ajustes where ajus_id = ?", QSize(374, 140));
          // Appended to the item the common layout already excludes, so three are left out of the
          // voucher lines.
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
          // Set directly rather than through disposicion_sin_contables, which would also switch
          // off the voucher lines that the exit keeps.
          d.perfil.impresora = PerfilImpresion::Impresora::Directa;
          return d;
      }(), kSalidaMercancia) {
    FormCreate();
    // Ignores its arguments and returns a fixed rectangle. Width and height repeat d.tamano, so a
    // change of size has to be made in both places.
    setPlacement([](QSize, int) { return QRect(285, 206, 324, 140); });
}

Tfimprtrasferen::Tfimprtrasferen(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprtrasferen"), L("Imprimir trasferencia"),
                                 disposicion_sin_contables(disposicion_inventario(
                                     13, "IMPR_TRASFERENCIA", "la transferencia", "Trasferencia mercancía No. ",
                                     &TfdmInv::id_traslado, "select tran_anulado from trasferencias where tran_id = ?",
                                     QSize(354, 140))),
                                 kTrasferencia) {
    FormCreate();
    setPlacement([](QSize, int) { return QRect(285, 206, 354, 140); });
}

Tfimprreserva::Tfimprreserva(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprreserva"), L("Imprimir reserva"),
                                 disposicion_sin_contables(disposicion_inventario(
                                     17, "IMPR_RESERVA", "la reserva", "Reserva de mercancía No. ",
                                     &TfdmInv::id_reserva, "select rese_anulado from reservas where rese_id = ?",
                                     QSize(331, 140))),
                                 kReservaMercancia) {
    FormCreate();
    setPlacement([](QSize, int) { return QRect(285, 206, 331, 140); });
}

// Takes the common layout unchanged, so it keeps the voucher lines and their single exclusion.
Tfimprensamble::Tfimprensamble(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprensamble"), L("Imprimir ensamble"),
                                 disposicion_inventario(15, "IMPR_ENSAMBLE", "el ensamble", "Ensamble No. ",
                                                        &TfdmInv::id_ensamble,
                                                        "select ensa_anulado from ensambles where ensa_id = ?",
                                                        QSize(340, 140)),
                                 kEnsamble) {
    FormCreate();
}

Tfimprdesensamble::Tfimprdesensamble(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprdesensamble"), L("Imprimir desensamble"), [] {
          auto d = disposicion_inventario(16, "IMPR_DESENSAMBLE", "el desensamble", "Desemsamble  No. ",
                                          &TfdmInv::id_desensamble,
                                          "select dese_anulado from desensambles where dese_id = ?", QSize(355, 140));
          d.sin_contables << L("NOMBRE CUENTA CONTABLE") << L("NOMBRE TERCERO CONTABLE");
          return d;
      }(), kDesensamble) {
    FormCreate();
}

Tfimprordeninv::Tfimprordeninv(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprordeninv"), L("Imprime orden de inventario"),
                                 [] {
                                     auto d = disposicion_sin_contables(disposicion_inventario(
                                         18, "IMPR_ORDENINV", "la orden de inventario", "Orden Inventario  No. ",
                                         &TfdmInv::id_orden_inventario,
                                         "select orin_anulado from ordenes_inventario where orin_id = ?",
                                         QSize(389, 140)));
                                     // Has to follow disposicion_sin_contables, which sets
                                     // Directa; in the other order this value would be lost.
                                     d.perfil.impresora = PerfilImpresion::Impresora::Mapeada;
                                     return d;
                                 }(),
                                 kOrdenInventario) {
    FormCreate();
}

namespace {
// Consolidated materials: a pass of their own, after the plan rows.
constexpr unsigned kPaseConsolidado = kPasePropio;

// The prefix keeps these names apart from the plan's PRODUCTO and FORMULA names. The space that
// closes "CONSOLIDADO ITEM " is part of the name, as in "PRODUCTO ITEM ".
const ItemColumna kConsolidado[] = {
    {"CONSOLIDADO ITEM ", "ITEM", G},
    {"CONSOLIDADO ARTICULO", "ARTICULO", G},
    {"CONSOLIDADO BARRAS", "CODBAR", G},
    {"CONSOLIDADO DESCRIPCION", "ARTIDES", G},
    {"CONSOLIDADO CANTIDAD", "CANT", G, N},
    {"CONSOLIDADO UNIDAD", "UNIDAD", G},
    {"CONSOLIDADO EXISTENCIA", "EXISTEN", G, N, true},
    {"CONSOLIDADO ORDENAR", "ORDENADO", G, N, true},
    {"CONSOLIDADO OBSERVACION", "OBSITEM", G},
};
} // namespace

Tfimprplanprod::Tfimprplanprod(QWidget* parent)
    : VentanaImpresionInventario(parent, L("Fimprplanprod"), L("Imprime plan de producción"), [] {
          auto d = disposicion_sin_contables(disposicion_inventario(
              27, "IMPR_PLANPROD", "el plan de producción", "Plan Produccion No. ", &TfdmInv::id_plan_produccion,
              "select plpr_anulado from plan_produccion where plpr_id = ?", QSize(389, 140)));
          d.perfil.impresora = PerfilImpresion::Impresora::Mapeada;
          // The box is read when F2 is pressed.
          d.perfil.datos_al_imprimir = true;
          // The pair ties an item to the column of the row that decides whether it is underlined.
          d.perfil.subrayado.insert(L("FORMULA DESCRIPCION"), L("ESENSAMBLE"));
          return d;
      }(), kPlanProduccion) {
    // The box and CImprdet are null until set here, and the overrides below dereference both, so
    // they are created before FormCreate. The box starts ticked, which asks for the previous
    // assemblies unless the user clears it.
    ckens = new QCheckBox(L("Imprimir ensambles previos requeridos para el plan"), this);
    ckens->setObjectName(L("ckens"));
    ckens->setChecked(true);
    cuerpo()->addWidget(ckens);
    CImprdet = datos(L("CImprdet"), {});
    FormCreate();
}

void Tfimprplanprod::abra_datos() {
    // Replaces the base reading because this procedure takes a second argument. The state of the
    // box goes as S or N, bound like the id.
    CImprime->openSql(L("select * from impr_planprod(:ID, :FLAG)"),
                      {{L("ID"), id_valor()}, {L("FLAG"), L(ckens->isChecked() ? "S" : "N")}});
    CImprime->fetchAll();
}

void Tfimprplanprod::vocabulario(Vocabulario& v) {
    // The shared entries go in first, with the plan's bit picking the G rows. That call ends on
    // pass 0, so the consolidated pass is set below before anything is added.
    VentanaImpresionInventario::vocabulario(v);
    // Read here and not in abra_datos, so changing the box does not reload the consolidated
    // materials.
    CImprdet->openSql(L("select * from impr_planprod_cons(:ID)"), {{L("ID"), id_valor()}});
    CImprdet->fetchAll();
    v.pases(kPaseConsolidado);
    v.columnas(kConsolidado, CImprdet, G);
    // CImprdet is passed where the base passes CImprime, so the lookups follow the consolidated
    // row's article and not the plan line's.
    consultas_articulo(v, L("CONSOLIDADO ARTICULO BARRAS"), L("CONSOLIDADO DESC. ADICIONAL"), CImprdet);
    v.pases(0);
}

void Tfimprplanprod::secciones(std::vector<SeccionImpresion>& s) {
    VentanaImpresionInventario::secciones(s);
    // Rows 1 .. FORM_NROITEMS - 1 of a page; a new page starts at 1 again.
    SeccionImpresion consolidado;
    // The section shares the document's vocabulary and relies on the pass to pick out its items:
    // kConsolidado was filed under kPaseConsolidado, the header and plan names under other passes.
    consolidado.listas = {{CImprdet, &vocabulario_documento()}};
    consolidado.pase = kPaseConsolidado;
    consolidado.inicio = consolidado.inicio_pagina = 1;
    s.push_back(std::move(consolidado));
}

// The nine concrete windows are registered; their base, which needs a layout and a document bit to
// be built, is not.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprajuste)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprentrada)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprsalida)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprtrasferen)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprreserva)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprensamble)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprdesensamble)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprordeninv)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprplanprod)
