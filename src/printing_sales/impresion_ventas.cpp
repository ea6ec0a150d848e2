/*
 * Builds the print windows of the sales order, delivery and return on one common base. A
 * constructor hands the base a Disposicion and its mail texts, then calls FormCreate() once its
 * own members exist. The vocabulario() overrides tie format item names to columns of CImprime,
 * through a table shared by document bit, or to functions that compute a value or look it up when
 * the item is evaluated. Those functions read the dataset's current row, so the abra_datos()
 * overrides leave the cursor on the first line. Order matters inside vocabulario(): a later entry
 * may replace a shared one.
 */
#include "printing_sales/impresion_ventas.h"

#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>

namespace {

// Literals here hold accented text such as "Imprimir remisión", so they are decoded as UTF-8;
// fromLatin1 would turn each accented letter into two wrong characters.
QString L(const char* s) { return QString::fromUtf8(s); }

// Short names that keep the rows of kItemsVenta readable: the optional fourth value of a row is
// the kind of data its column is printed as. One column can serve several kinds, as VENCE does
// with F and with FL.
constexpr ClaseDato T = ClaseDato::Texto;
constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
constexpr ClaseDato FL = ClaseDato::FechaLarga;
constexpr ClaseDato LT = ClaseDato::Letras;

// One bit per document, so a row's third value can name several: FAC | REM is 1 + 4 = 5. An item
// name may stand in the table more than once if its masks do not overlap. "BODEGA ITEM" reads
// BODEGA for the order (2) and BODITEM for the other three (1 + 4 + 8 = 13).
constexpr unsigned FAC = VentanaImpresionVenta::kFacturaVenta, PED = VentanaImpresionVenta::kPedidoVenta,
                   REM = VentanaImpresionVenta::kRemisionVenta, DEV = VentanaImpresionVenta::kDevolucionVenta;
// All four bits, 15. A document added to DocumentoVenta needs the next free bit, 16, and would
// join the kTodos rows only once it is added here too; its print procedure must then return all
// their columns.
constexpr unsigned kTodos = FAC | PED | REM | DEV;

// The items that print a column of the document's print procedure (IMPR_FACTURA,
// IMPR_PEDIDO, IMPR_REMISION, IMPR_DEVOLUCION), each with the documents that print it.
const ItemColumna kItemsVenta[] = {
    {"PROYECTO", "NEGOCIO", kTodos},
    {"CONSECUTIVO PROYECTO", "NUMNEG", PED},
    {"ENTREGA", "ENTR", PED},
    {"NUMERO REFERENCIA", "REFERENCIA", FAC | PED | REM},
    {"VENCE", "VENCE", FAC, F},
    {"VENCE LETRAS", "VENCE", FAC, FL},
    {"DIAS VENCE", "DIASVENCE", FAC},
    {"CONTADO CREDITO", "CONTCRED", FAC},
    {"FECHA ENTREGA", "ENTREGA", FAC | PED, F},
    {"FECHA ENTREGA LETRAS", "ENTREGA", FAC | PED, FL},
    {"VALIDEZ", "VALIDEZ", PED},
    {"DESPACHAR A", "DESPACHO", FAC | PED | REM},
    {"ORDEN CLIENTE", "ORDENCLI", PED},
    {"TRANSPORTADOR", "TRANSPORTADOR", FAC | REM},
    {"TIPO ENTREGA", "TIPOENTREGA", FAC | PED},
    {"TERMINOS PAGO", "TERMINOSPAGO", PED},
    {"TERMINOS ENTREGA", "TENTREGA", PED},
    {"HUESPEDES", "HUESPEDES", FAC},
    {"FECHA LLEGADA", "FECINI", FAC, F},
    {"FECHA LLEGADA LETRAS", "FECINI", FAC, FL},
    {"FECHA SALIDA", "FECFIN", FAC, F},
    {"FECHA SALIDA LETRAS", "FECFIN", FAC, FL},
    {"COTIZACION", "COTIZACION", FAC | PED | REM},
    {"PEDIDO", "PEDIDO", FAC | REM},
    {"FACTURA", "FACTURA", REM | DEV},
    {"REMISION", "REMISION", FAC | DEV},
    {"MOTIVO DEVOLUCION", "MOTIVO", DEV},
    {"MONEDA", "MONEDANOM", kTodos},
    {"TRM", "TRM", FAC | PED, N, true},
    // the customer
    {"NIT", "NIT", kTodos},
    {"DV", "DV", kTodos},
    {"TERCERO NOMBRE", "NOMTERCERO", kTodos},
    {"CLIENTE NOMBRE", "NOMCLIENTE", FAC},
    {"CLIENTE SUCURSAL", "SUCUR", kTodos},
    {"CLIENTE CODIGO", "CODIGOCL", kTodos},
    {"TERCERO DIRECCION", "DIRECCION", kTodos},
    {"TERCERO BARRIO", "BARRIO", FAC},
    {"TERCERO DIRECCION ENTREGA", "DIRECENT", FAC},
    {"TERCERO BARRIO ENTREGA", "BARRIOENT", FAC},
    {"TERCERO CIUDAD", "CIUDAD", kTodos},
    {"TERCERO TELEFONO", "TELEFONO", kTodos},
    {"TERCERO CONTACTO", "CONTACTO", kTodos},
    {"TERCERO FAX", "FAX", kTodos},
    {"TERCERO CELULAR", "CEL", kTodos},
    {"ZONA CODIGO", "ZONACOD", kTodos},
    {"ZONA NOMBRE", "ZONANOM", kTodos},
    {"SUBZONA CODIGO", "SZONACOD", FAC},
    {"SUBZONA NOMBRE", "SZONANOM", FAC},
    {"REFERENCIA CLIENTE", "PACIENTE", FAC},
    {"REFERENCIA NOMBRE", "NOMPACIENTE", FAC},
    // vendor, point of sale, warehouse, cost centre
    {"VENDEDOR", "VENDEDOR", kTodos},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", kTodos},
    {"COMISION_PORCENTAJE", "COMIPORC", FAC | DEV},
    {"COMISION_MONTO", "COMIMONTO", FAC | DEV},
    {"PUNTO DE VENTA", "PUNTOVTA", kTodos},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", kTodos},
    {"BODEGA", "CODBODEGA", FAC | REM | DEV},
    {"NOMBRE BODEGA", "NOMBODEGA", FAC | REM | DEV},
    {"PROYECTO COSTO", "CODPROY", FAC | PED | REM},
    {"CENTRO COSTO", "CODCENTRO", FAC | PED | REM},
    {"SUBCENTRO COSTO", "CODSUBC", FAC | PED | REM},
    {"PROYECTO NOMBRE", "NOMPROY", FAC | PED | REM},
    {"CENTRO NOMBRE", "NOMCENTRO", FAC | PED | REM},
    {"SUBCENTRO NOMBRE", "NOMSUBC", FAC | PED | REM},
    // amounts
    {"SUBTOTAL", "SUBTOTAL", kTodos, N, true},
    {"INGRESOS DE TERCEROS", "INGTERCEROS", FAC, N, true},
    {"INGRESOS PROPIOS", "INGPROPIOS", FAC, N, true},
    {"DESCUENTO PIE MONTO", "DTOMONTO", FAC | PED | DEV, N, true},
    {"VALOR ADICIONAL", "ADICIONAL", FAC | PED | DEV, N, true},
    {"IVA TOTAL", "IVAMONTO", kTodos, N, true},
    {"DECRETO 2799", "DEC2799", FAC | DEV, N, true},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", FAC | PED | DEV, N, true},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", FAC | PED | DEV, N, true},
    {"RETENCION ICA MONTO", "RTEICAMONTO", FAC | PED | DEV, N, true},
    {"RETENCION CREE MONTO", "RTECREEM", FAC | PED | DEV, N, true},
    {"VALOR EXTRA", "EXTRA", FAC | PED | DEV, N, true},
    {"ANTICIPO", "ANTICIPO", FAC, N, true},
    {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", FAC, N, true},
    {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", FAC, N, true},
    {"TOTAL FACTURA", "TOTALFAC", kTodos, N, true},
    {"TOTAL A PAGAR", "TOTALPAGAR", FAC | DEV, N, true},
    {"TOTAL NETO", "TOTALNETO", FAC, N, true},
    {"TOTAL CONSUMO", "TOTCONSUMO", FAC | DEV, N, true},
    {"BASE INALC", "BASEINALC", FAC, N, true},
    {"TOTAL INALC", "TOTINALC", FAC | DEV, N, true},
    {"TOTAL AHORRO", "TOTAHORRO", FAC, N, true},
    {"AHORRO DECRETO1818", "IVADEC1818", FAC, N, true},
    {"TOTAL BASE", "TOTBASE", FAC, N, true},
    {"SUMA EXENTOS", "SUMAEX", kTodos, N, true},
    {"SUMA TARIFA 1", "SUMA1", kTodos, N, true},
    {"SUMA TARIFA 2", "SUMA2", kTodos, N, true},
    {"SUMA TARIFA 3", "SUMA3", kTodos, N, true},
    {"SUMA TARIFA 4", "SUMA4", FAC | DEV, N, true},
    {"SUMA TARIFA 5", "SUMA5", FAC | DEV, N, true},
    {"SUMA DESCUENTO 1", "DTOIT1M", FAC, N, true},
    {"SUMA DESCUENTO 2", "DTOIT2M", FAC, N, true},
    {"SUMA DESCUENTO 3", "DTOIT3M", FAC, N, true},
    {"SUMA GRAVADOS", "SUMAGR", kTodos, N, true},
    {"IVA TARIFA 1", "IVA1", kTodos, N, true},
    {"IVA TARIFA 2", "IVA2", kTodos, N, true},
    {"IVA TARIFA 3", "IVA3", kTodos, N, true},
    {"IVA TARIFA 4", "IVA4", FAC | DEV, N, true},
    {"IVA TARIFA 5", "IVA5", FAC | DEV, N, true},
    {"RECIBIDO", "RECIBIDO", FAC, N, true},
    {"CAMBIO", "CAMBIO", FAC, N, true},
    {"SALDO FACTURA", "SALDOF", FAC, N, true},
    {"ABONOS FACTURA", "ABONOS", FAC, N, true},
    {"MONTO PAGO 1", "MONTOPAGO1", FAC, N, true},
    {"MONTO PAGO 2", "MONTOPAGO2", FAC, N, true},
    {"MONTO PAGO 3", "MONTOPAGO3", FAC, N, true},
    {"MONTO PAGO 4", "MONTOPAGO4", FAC, N, true},
    {"MONTO PAGO 5", "MONTOPAGO5", FAC, N, true},
    {"MONTO PAGO 6", "MONTOPAGO6", FAC, N, true},
    {"FORMA PAGO 1", "FORMAPAGO1", FAC},
    {"FORMA PAGO 2", "FORMAPAGO2", FAC},
    {"FORMA PAGO 3", "FORMAPAGO3", FAC},
    {"FORMA PAGO 4", "FORMAPAGO4", FAC},
    {"FORMA PAGO 5", "FORMAPAGO5", FAC},
    {"FORMA PAGO 6", "FORMAPAGO6", FAC},
    // plain numbers
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", FAC | PED | DEV, N},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", FAC | PED | DEV, N},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", FAC | PED | DEV, N},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", FAC | PED | DEV, N},
    {"RETENCION CREE PORCENTAJE", "RTECREEP", PED, N},
    {"PESO PEDIDO", "PESOTOT", PED, N},
    {"RETENCION CREE PORCENTAJE", "RTECREE", FAC | DEV, N},
    {"PESO TOTAL", "PESOTOT", DEV, N},
    {"PESO FACTURA", "PESOTOT", FAC, N},
    {"SUMA CAJAS", "TOTCAJAS", FAC | REM, N},
    {"PUNTOS CLIENTE", "PUNTOS", FAC, N},
    {"PUNTOS ACUMULADOS", "PUNTOSACUM", FAC, N},
    {"PUNTOS POR VENCER", "PUNTOSVENC", FAC, N},
    // in words
    {"TOTAL FACTURA LETRAS", "TOTALFAC", kTodos, LT},
    {"TOTAL A PAGAR LETRAS", "TOTALPAGAR", FAC | DEV, LT},
    {"TOTAL NETO LETRAS", "TOTALNETO", FAC, LT},
    // line items
    {"ARTICULO CODIGO", "ARTICULO", kTodos},
    {"ARTICULO DESCRIPCION", "ARTIDES", kTodos},
    {"ARTICULO DESCRIPCION CORTA", "DESCORTA", FAC},
    {"NUMERO ITEM", "ITEM", kTodos},
    {"ARTICULO CODIGO BARRAS", "CODBAR", PED | REM | DEV},
    {"LOTE", "LOTE", FAC | REM | DEV},
    {"LOTE VENCE", "VLOTE", FAC | REM, F},
    {"UNIDAD", "UNIDAD", kTodos},
    {"FACTOR CANTIDAD", "FACTOR", DEV},
    {"LISTA PRECIOS", "LISTAPR", FAC | PED | REM},
    {"REFERENCIA ITEM", "REFITEM", kTodos},
    {"BODEGA ITEM", "BODEGA", PED},
    {"BODEGA ITEM", "BODITEM", FAC | REM | DEV},
    {"ARTICULO FAMILIA", "FAMILIA", FAC | DEV},
    {"ARTICULO GRUPO", "GRUPO", kTodos},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", kTodos},
    {"ARTICULO MARCA", "MARCA", kTodos},
    {"ARTICULO SUBMARCA", "SUBMARCA", FAC | DEV},
    {"FAMILIA NOMBRE", "NOMFAMI", FAC | DEV},
    {"GRUPO NOMBRE", "NOMGRUPO", kTodos},
    {"SUBGRUPO NOMBRE", "NOMSUBG", kTodos},
    {"MARCA NOMBRE", "NOMMARCA", kTodos},
    {"SUBMARCA NOMBRE", "NOMSUBM", FAC | DEV},
    {"ARTICULO PESO", "PESO", kTodos},
    {"ARTICULO ANCHO", "ANCHO", kTodos},
    {"ARTICULO ALTO", "ALTO", kTodos},
    {"ARTICULO LARGO", "LARGO", kTodos},
    {"CANTIDAD", "CANT", kTodos, N},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", kTodos, N},
    {"CANTIDAD UNIDADES", "PRINCIPALES", kTodos, N},
    {"DEVUELTO", "DEVUELTO", REM, N},
    {"CONSUMIDO", "CONSUMIDO", REM, N},
    {"CAJAS", "CAJAS", FAC, N},
    {"PRECIO UNITARIO", "PRUNIT", FAC, N},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", kTodos, N},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", FAC, N},
    {"DESCUENTO 1 PORCENTAJE", "DTOIT1", FAC, N},
    {"DESCUENTO 2 PORCENTAJE", "DTOIT2", FAC, N},
    {"DESCUENTO 3 PORCENTAJE", "DTOIT3", FAC, N},
    {"PRECIO NETO", "PRNETO", FAC, N},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", FAC, N},
    {"BASE ITEM", "BASE", FAC, N},
    {"PORCENTAJE ITEM", "PORCBASE", FAC, N},
    {"IVA ITEM PORCENTAJE", "IVAPORC", kTodos, N},
    {"IVA ITEM MONTO", "IVAITMONTO", FAC, N},
    {"IMPUESTO NACIONAL CONSUMO", "INALC", FAC | DEV, N},
    {"IMPOCONSUMO ITEM", "CONSUMO", FAC, N},
    {"AHORRO ITEM", "AHORRO", FAC, N},
    {"SUBTOTAL ITEM", "SUBTOTIT", kTodos, N},
    {"CAJAS", "CAJAS", REM, N, true},
    {"PRECIO UNITARIO", "PRUNIT", PED | REM | DEV, N, true},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", PED | REM | DEV, N, true},
    {"PRECIO NETO", "PRNETO", PED | REM | DEV, N, true},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", PED | REM | DEV, N, true},
    {"IVA ITEM MONTO", "IVAITMONTO", PED | REM | DEV, N, true},
    {"IMPOCONSUMO ITEM", "CONSUMO", PED | REM | DEV, N, true},
    {"TOTAL ITEM", "TOTAL", PED | REM | DEV, N, true},
    {"TOTAL ITEM", "TOTAL", FAC, N},
};

// The value of a column of d's current row (the last one once a pass has walked past it).
std::optional<Decimal> decimal_de(ds::ClientDataset* d, const char* campo) {
    // An empty dataset, a column the procedure does not return and a null value all give nullopt,
    // which callers keep apart from a real 0: nullopt usually prints nothing or takes a default,
    // while 0 is calculated with.
    const ds::Field* f = d->isEmpty() ? nullptr : d->findField(QString::fromLatin1(campo));
    if (!f || f->value().isNull())
        return std::nullopt;
    return f->value().toDecimal();
}

} // namespace

// ---------------------------------------------------------------- the shape

VentanaImpresionVenta::VentanaImpresionVenta(QWidget* parent, const QString& nombre, const QString& titulo,
                                             Disposicion d, CorreoDocumento c)
    : VentanaImpresion(parent, nombre, titulo, std::move(d)), correo(std::move(c)) {
    // The button is made after the base constructor has built the bar and SBSalir, which the lines
    // below need. The lambda holds this window's pointer and runs on the click or on F12.
    SpeedButton2 = boton(L("F12:Email"), L("SpeedButton2"), [this] { SpeedButton2Click(); }, Qt::Key_F12);
    // Taking the button out of the layout neither deletes nor hides it. It has to go before the
    // position of SBSalir is looked up, because a button still standing in front of it would make
    // that index one too high.
    barra()->removeWidget(SpeedButton2);
    // Inserting at the index of SBSalir pushes that button one place on, so the mail button ends
    // up directly before it: with SBSalir at 2, the new button takes 2 and SBSalir becomes 3.
    barra()->insertWidget(barra()->indexOf(SBSalir), SpeedButton2);
}

// The whole window goes to envie(), so the mail works from the same data and format choice as the
// print. When puede_imprimir() refuses, nothing is handed over.
void VentanaImpresionVenta::SpeedButton2Click() {
    if (puede_imprimir())
        correo.envie(*this);
}

// One call enters the table rows whose mask contains the document's bit. For the delivery (4),
// "CAJAS" comes from the REM row and not from the FAC one. Pass a single bit: with two, names that
// have one row per document would be entered twice.
void VentanaImpresionVenta::columnas_de_venta(Vocabulario& v, unsigned documento) {
    v.columnas(kItemsVenta, CImprime, documento);
}

// The entries made here outlive this call, so they capture this and not the local variables by
// reference. The text in items is kept as a bare pointer, so it must be a string literal or
// something that lives as long as the vocabulary.
void VentanaImpresionVenta::comunes_de_venta(Vocabulario& v, const char* items) {
    // A factor of 12 prints as " x 12", ready to stand after a quantity or unit. A null factor is
    // returned as it is, so no lone " x " appears.
    v.calculado(L("FACTOR CANTIDAD"), [this](const MotorFormato&) {
        const fb::Value f = columna(L("FACTOR"));
        return f.isNull() ? f : fb::Value(L(" x ") + f.toString());
    });
    // Net unit price plus the tax of one unit. IVAITMONTO is taken as the tax of the whole line
    // and so is divided by the quantity: with PRNETO 100, IVAITMONTO 57 and CANT 3 the result is
    // 57 / 3 + 100 = 119.
    v.calculado(L("PRECIO NETO MAS IVA"), [this](const MotorFormato&) {
        const auto p = decimal_de(CImprime, "PRNETO");
        if (!p)
            return fb::Value();
        // With no quantity, or a quantity of 0, there is nothing to divide the tax by; the net
        // price is printed alone and the division by zero is avoided.
        const auto c = decimal_de(CImprime, "CANT");
        if (!c || *c == Decimal(0))
            return fb::Value(*p);
        // A line without a tax amount counts as 0 tax, so its net price still prints.
        return fb::Value(decimal_de(CImprime, "IVAITMONTO").value_or(Decimal(0)) / *c + *p);
    }, N, true);

    // Lookups, bound; nothing printed when a parameter is empty or no row answers.
    auto consulta = [this, &v](const char* nombre, const char* sql, std::function<std::vector<fb::Value>()> p,
                               ClaseDato clase = T) {
        // The parameters are asked for when the item is evaluated, not when it is entered, so a
        // line item such as the bar code follows the row being printed. The stored lambda copies
        // sql as a pointer, hence the literals in the calls below, and does not hold v, which is a
        // reference valid only during this call.
        v.calculado(L(nombre), [this, sql, p](const MotorFormato&) {
            const std::vector<fb::Value> parametros = p();
            for (const fb::Value& x : parametros)
                if (x.isNull() || x.toString().isEmpty())
                    return fb::Value();
            // Reached only with all parameters filled, so the database is not asked about an empty
            // customer or article code.
            return primero(L(sql), parametros);
        }, clase);
    };
    // These are functions and not ready values because the cursor moves between evaluations. Each
    // returns one value for one question mark; a query with more marks needs its own list, in the
    // order the marks appear in the SQL.
    auto nit = [this] { return std::vector<fb::Value>{columna(L("NIT"))}; };
    auto vendedor = [this] { return std::vector<fb::Value>{columna(L("VENDEDOR"))}; };
    auto articulo = [this] { return std::vector<fb::Value>{columna(L("ARTICULO"))}; };
    // The table gives this name to the invoice alone, from NOMCLIENTE. The documents that call
    // this function get it from here, and the same goes for the neighbourhood, delivery address
    // and short description below.
    consulta("CLIENTE NOMBRE", "select terc_nom from terceros where terc_nit = ?", nit);
    consulta("CLIENTE LISTA",
             "select l.lipr_nom from lista_precios l, cliente_sucursales c where l.lipr_cod = c.lipr_cod "
             "and c.terc_nit = ? and c.clcu_cod = ?",
             [this] { return std::vector<fb::Value>{columna(L("NIT")), columna(L("SUCUR"))}; });
    // An inner join: a customer without a channel, or with a code missing from canal, gives no row
    // and the item stays blank.
    consulta("CLIENTE CANAL", "select c.cana_nom from clientes l, canal c where c.cana_cod = l.clie_canal and l.terc_nit = ?", nit);
    consulta("TERCERO BARRIO", "select terc_barrio from terceros where terc_nit = ?", nit);
    consulta("TERCERO PAIS", "select p.pais_nom from paises p, terceros t where t.pais_id = p.pais_id and t.terc_nit = ?", nit);
    consulta("TERCERO EMAIL", "select terc_email from terceros where terc_nit = ?", nit);
    consulta("TERCERO DIRECCION PRINCIPAL", "select terc_dir from terceros where terc_nit = ?", nit);
    // The delivery address and its neighbourhood are kept in clientes, while the main address just
    // above is in terceros; both are found by the same NIT.
    consulta("TERCERO DIRECCION ENTREGA", "select clie_dire from clientes where terc_nit = ?", nit);
    consulta("TERCERO BARRIO ENTREGA", "select clie_barrioe from clientes where terc_nit = ?", nit);
    consulta("VENDEDOR TELEFONOS", "select vend_telefonos from vendedores where vend_cod = ?", vendedor);
    consulta("VENDEDOR EMAIL", "select vend_email from vendedores where vend_cod = ?", vendedor);
    // Counts by the document id and not by a column of the row, so the answer is the same on all
    // lines. A count returns a row even when nothing matches, so a document without lines gives 0
    // and not a blank.
    consulta("NUMERO DE ITEMS", items,
             [this] { return std::vector<fb::Value>{id_valor()}; }, N);
    consulta("ARTICULO DESCRIPCION ESTANDAR", "select arti_des from articulo where arti_cod = ?", articulo);
    consulta("ARTICULO DESCRIPCION CORTA", "select arti_descorta from articulo where arti_cod = ?", articulo);
    // An article may have several active codes for one unit. The order by makes "first 1" pick the
    // lowest, so reprints show the same code; without it the database could return a different
    // one. The unit is part of the key, so a box and a single piece can print different codes.
    consulta("ARTICULO BARRAS",
             "select first 1 coba_cod from barras_articulo where coba_activo = 'S' and arti_cod = ? "
             "and coba_unidad = ? order by coba_cod",
             [this] { return std::vector<fb::Value>{columna(L("ARTICULO")), columna(L("UNIDAD"))}; });
    v.observaciones(L("ARTICULO DESC. ADICIONAL"), &fdm->Velmora, CImprime, L("ARTICULO"));
}

// ---------------------------------------------------------------- the sales order

Tfimprpedido::Tfimprpedido(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprpedido"), L("Imprimir pedido"), [] {
          // The layout is filled by a lambda called on the spot, because the base constructor
          // needs it before this object's own body runs. It captures nothing, so it cannot touch
          // members that do not exist yet.
          Disposicion d;
          d.tipo = 34;
          d.procedimiento = L("IMPR_PEDIDO");
          d.documento = L("la pedido");
          d.titulo_trabajo = L("Pedido No. ");
          // This is the address of the field and not its value, so fdmfact must exist before the
          // window is created and outlive the use of this pointer. The caller puts the id there
          // before opening the window.
          d.traspaso = &fdmfact->id_pedido_impr;
          d.anulado = L("select pedi_anulado from pedidos where pedi_id = ?");
          d.tamano = QSize(334, 154);
          // The sales profile is assigned whole, so it has to come first: placed after the lines
          // below, it would wipe out the second printer and the "PASAN" item.
          d.perfil = PerfilImpresion::ventas();
          d.perfil.segunda_impresora = {L("FACTURACION"), L("PEDIDOS"), L("CODIGO DE LA SEGUNDA IMPRESORA")};
          d.perfil.pasan = {L("TOTAL FACTURA")};
          d.titulo_opciones = L("Opciones");
          return d;
      }(), {L("Pedido No "), L("-PEDIDO No "), L("Adjunto pedido de venta expedido a su nombre.")}) {
    // The box must exist before al_crear() runs, which uses it without a null check. It starts
    // hidden, and al_crear() shows it when the order's rate calls for it.
    ckmoneda = new QCheckBox(L("Imprimir factura en moneda extranjera"), this);
    ckmoneda->setObjectName(L("ckmoneda"));
    ckmoneda->setVisible(false);
    cuerpo()->addWidget(ckmoneda);
    // Called from this body and not from the base constructor, since virtual calls made while a
    // base is being built do not reach the overrides of this class. Keep it after the creation of
    // ckmoneda.
    FormCreate();
    // The size repeats d.tamano above; change both together.
    setPlacement(kit::centred(QSize(334, 154), 120, 125));
}

// Reads the rate and the approval from the order itself, not from CImprime. If the id finds no
// order, the rate counts as 0 and the order as not approved, so the box shows and the note does
// not print.
void Tfimprpedido::al_crear() {
    fb::Statement st(fdm->Velmora, L("select pedi_trm, pedi_aprobado from pedidos where pedi_id = ?"));
    st.bind(0, id_valor());
    st.execute();
    const bool hay = st.next();
    // An empty rate counts as 0: the box shows.
    const Decimal trm = hay && !st.value(0).isNull() ? st.value(0).toDecimal() : Decimal(0);
    // Exactly "S" means approved; any other value, or no row, leaves it false.
    aprobado_ = hay && st.value(1).toString() == QLatin1String("S");
    st.close();
    // A rate of 1 means there is no other currency to offer: 1 hides the box, while 4000 or 0
    // shows it.
    ckmoneda->setVisible(trm != Decimal(1));
}

// Replaces the base version instead of extending it, because this procedure takes a second
// parameter, the currency. The box is read at this moment, so a later tick has no effect on the
// rows until they are opened again.
void Tfimprpedido::abra_datos() {
    CImprime->openSql(L("select * from impr_pedido(:ID, :MONEDA)"),
                      {{L("ID"), id_valor()}, {L("MONEDA"), L(moneda_extranjera() ? "S" : "N")}});
    // All rows are loaded first and the cursor is then put back on the first line, where the items
    // start reading.
    CImprime->fetchAll();
    CImprime->first();
}

// The base items, the table's order columns and the two note blocks are joined by one item of this
// window's own, the approval note.
void Tfimprpedido::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    columnas_de_venta(v, kPedidoVenta);
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    v.columna(L("OBSERVACIONES ITEM"), CImprime, L("OBSITEM"), ClaseDato::Bloque);
    // The flag is read when the item is evaluated, and the setting is looked up only for an
    // approved order; for others the item is blank.
    v.calculado(L("PEDIDO APROBADO"), [this](const MotorFormato&) {
        if (!aprobado_)
            return fb::Value();
        return fb::Value(fdm->configuracion(L("FACTURACION"), L("PEDIDOS"),
                                            L("NOTA A MOSTRAR EN EL PEDIDO CUANDO ESTA CONFIRMADO")));
    });
    comunes_de_venta(v, "select count(pede_item) from pedidos_detalle where pedi_id = ?");
}

// ---------------------------------------------------------------- the customer delivery

Tfimprremision::Tfimprremision(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprremision"), L("Imprimir remisión"), [] {
          // Differs from the order's layout mainly in its data: there is no currency choice, so
          // the base abra_datos() is enough and is not overridden.
          Disposicion d;
          d.tipo = 32;
          d.procedimiento = L("IMPR_REMISION");
          d.documento = L("la remisión");
          d.titulo_trabajo = L("Remisión No. ");
          d.traspaso = &fdmfact->id_remision_impr;
          d.anulado = L("select revt_anulado from remisiones_venta where revt_id = ?");
          d.tamano = QSize(324, 140);
          d.perfil = PerfilImpresion::ventas();
          // The rows read at creation are not read again for printing, so a change saved to the
          // delivery while the window is open does not show. It must follow the assignment of
          // ventas(), which would overwrite it.
          d.perfil.datos_al_imprimir = false;
          d.perfil.segunda_impresora = {L("FACTURACION"), L("REMISIONES"), L("CODIGO DE LA SEGUNDA IMPRESORA")};
          d.perfil.medidas_prefijo_propio = true;
          d.perfil.pasan = {L("TOTAL FACTURA")};
          d.titulo_opciones = L("Opciones");
          return d;
      }(), {L("Remision venta No "), L("-REMISION VENTA No "), L("Adjunto remisión venta expedida a su nombre.")}) {
    // Runs last but for the placement, when the overrides of this class can be reached by virtual
    // calls.
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

void Tfimprremision::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    // Of the three windows, this is the one that also withdraws "NUMERO BARRAS"; a format that
    // uses it gets nothing from this vocabulary.
    v.quite(L("NUMERO BARRAS"));
    columnas_de_venta(v, kRemisionVenta);
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    v.columna(L("OBSERVACIONES ITEM"), CImprime, L("OBSITEM"), ClaseDato::Bloque);
    comunes_de_venta(v, "select count(rvde_item) from remisiones_venta_detalle where revt_id = ?");
}

// ---------------------------------------------------------------- the sales return

Tfimprdevolucion::Tfimprdevolucion(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprdevolucion"), L("Imprimir devolución"), [] {
          Disposicion d;
          d.tipo = 33;
          d.procedimiento = L("IMPR_DEVOLUCION");
          d.documento = L("la devolución");
          d.titulo_trabajo = L("Devolución en venta No. ");
          // Unlike the order and the delivery, the return takes its id from a field without the
          // "_impr" ending; a caller has to fill this one.
          d.traspaso = &fdmfact->id_devolucion_venta;
          d.contabilizacion = true;
          d.sin_contables = {L("AUXILIAR CENTRO CONTABLE")};
          d.anulado = L("select devt_anulado from devoluciones_ventas where devt_id = ?");
          d.tamano = QSize(334, 140);
          // The profile does not start from PerfilImpresion::ventas(): the default one is adjusted
          // field by field, so a change to the sales profile does not reach the return.
          d.perfil.ajustes_al_crear = true;
          d.perfil.alterno = true;
          d.perfil.alterno_persistente = true;
          d.perfil.mantener_abierta = {L("FACTURACION"), L("DOCUMENTOS"),
                                       L("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")};
          d.perfil.por_liquida = true;
          d.perfil.detalle_con_liquida = true;
          d.perfil.pasan = {L("TOTAL FACTURA")};
          d.perfil.pasan_bloque_en_item = false;
          d.perfil.suprime_ceros = true;
          d.perfil.usuario_registro_nombre = true;
          return d;
      }(), {L("Devolucion venta No "), L("-DEVOLUCION VENTA No "), L("Adjunto devolución venta expedida a su nombre.")}) {
    // Must come after the base is complete, so that the abra_datos() of this class, with its
    // discount sum, is the one reached.
    FormCreate();
    setPlacement(kit::centred(QSize(334, 140), 120, 125));
}

// After the base has opened the rows, adds up the line discounts, DTOITMONTO being taken per unit.
// Two units at 5 and three at 0 give 2 x 5 + 3 x 0 = 10. The vocabulary uses this sum, so it has
// to be ready before items are evaluated.
void Tfimprdevolucion::abra_datos() {
    VentanaImpresion::abra_datos();
    // Without the reset, opening the data a second time would add the same lines again and double
    // the sum.
    sum_dtoit_.reset();
    for (CImprime->first(); !CImprime->eof(); CImprime->next()) {
        // A line with no discount value is skipped; if none has one, the sum stays without a
        // value, which is different from 0. A line with a discount but no quantity adds 0, yet
        // makes the sum exist.
        const auto m = decimal_de(CImprime, "DTOITMONTO");
        if (m)
            sum_dtoit_ = sum_dtoit_.value_or(Decimal(0)) + *m * decimal_de(CImprime, "CANT").value_or(Decimal(0));
    }
    // The loop ends past the last row; printing has to start again from the first.
    CImprime->first();
}

void Tfimprdevolucion::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    columnas_de_venta(v, kDevolucionVenta);
    // Every line of the notes at once, wrapped in its column; it never breaks the page.
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    // Also enters the " x 12" form of "FACTOR CANTIDAD", which the return does not want.
    comunes_de_venta(v, "select count(dvde_item) from devoluciones_ventas_detalle where devt_id = ?");
    // Has to follow comunes_de_venta(), or that call would bring the " x " form back. The return
    // prints the bare factor, 12.
    v.quite(L("FACTOR CANTIDAD"));
    v.columna(L("FACTOR CANTIDAD"), CImprime, L("FACTOR"));
    v.calculado(L("SUBTOTAL SIN IMPTOS"), [this](const MotorFormato&) {
        const auto s = decimal_de(CImprime, "SUBTOTAL");
        // A missing consumption tax counts as 0, so the subtotal prints unchanged; a missing
        // subtotal leaves the item blank.
        return s ? fb::Value(*s - decimal_de(CImprime, "TOTCONSUMO").value_or(Decimal(0))) : fb::Value();
    }, N, true);
    // Read once, while the vocabulary is built, and copied into the lambda below; a change of the
    // setting does not reach a vocabulary already built.
    const bool pie_igual = fdm->configuracion(L("FACTURACION"), L("FACTURAS"),
                                              L("DESCUENTO PIE FACTURA IGUAL A SUMA DE DESCUENTOS POR ITEM"))
                           == QLatin1String("SI");
    v.calculado(L("SUBTOTAL SIN DESCUENTOS ITEM"), [this, pie_igual](const MotorFormato&) {
        const auto s = decimal_de(CImprime, "SUBTOTAL");
        if (!s || !sum_dtoit_)
            return fb::Value();
        // With the setting at "SI" the subtotal is taken as it stands; otherwise the line
        // discounts are added back, so 90 with a discount sum of 10 gives 100. The item is blank
        // when no line has a discount value, even if there is a subtotal.
        return fb::Value(pie_igual ? *s : *s + *sum_dtoit_);
    }, N, true);
    // The discount of the current line, quantity times unit discount: 2 x 5 = 10. A missing
    // discount gives 0, but a missing quantity leaves the item blank, whereas the sum in
    // abra_datos() counts such a line as 0.
    v.calculado(L("DESCUENTO ITEM TOTAL"), [this](const MotorFormato&) {
        const auto c = decimal_de(CImprime, "CANT");
        return c ? fb::Value(*c * decimal_de(CImprime, "DTOITMONTO").value_or(Decimal(0))) : fb::Value();
    }, N);
}

// A window of this kind needs its own line here to be entered in the shell's register of windows.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprpedido)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprremision)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprdevolucion)
