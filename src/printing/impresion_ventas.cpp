/*
 * Builds the print windows of the sales order, the customer delivery and the sales return on
 * VentanaImpresionVenta, which adds emailing the document and a set of shared computed items. Each
 * constructor fills a Disposicion and the mail texts, then calls FormCreate. Each vocabulario
 * registers its document's column table and the shared items of comunes_de_venta; the order and
 * the return add values of their own. Computed items are lambdas that read CImprime when they
 * print, so the rows abra_datos has read and the position of the cursor decide what they give.
 */
#include "printing/impresion_ventas.h"

#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// T is the class consulta falls back on when its caller names none. In the tables the class comes
// after the mask, whose 1 matches the 1 given to v.columnas: each document has its own table, so
// the mask separates nothing here.
constexpr ClaseDato T = ClaseDato::Texto;
constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
// One column can serve two names through two classes: the order prints ENTREGA as a date under
// FECHA ENTREGA and, with this class, as a long date under FECHA ENTREGA LETRAS.
constexpr ClaseDato FL = ClaseDato::FechaLarga;
// Used for totals that also print as numbers: TOTALFAC in the three tables, and TOTALPAGAR in the
// return's.
constexpr ClaseDato LT = ClaseDato::Letras;

// The order's items that print a column of IMPR_PEDIDO.
const ItemColumna kPedido[] = {
    {"PROYECTO", "NEGOCIO", 1},
    {"CONSECUTIVO PROYECTO", "NUMNEG", 1},
    {"ENTREGA", "ENTR", 1},
    {"NUMERO REFERENCIA", "REFERENCIA", 1},
    {"TIPO ENTREGA", "TIPOENTREGA", 1},
    {"TERMINOS PAGO", "TERMINOSPAGO", 1},
    {"TERMINOS ENTREGA", "TENTREGA", 1},
    {"FECHA ENTREGA", "ENTREGA", 1, F},
    {"FECHA ENTREGA LETRAS", "ENTREGA", 1, FL},
    {"VALIDEZ", "VALIDEZ", 1},
    {"NIT", "NIT", 1},
    {"CLIENTE SUCURSAL", "SUCUR", 1},
    {"TERCERO NOMBRE", "NOMTERCERO", 1},
    {"DV", "DV", 1},
    {"TERCERO DIRECCION", "DIRECCION", 1},
    {"DESPACHAR A", "DESPACHO", 1},
    {"ORDEN CLIENTE", "ORDENCLI", 1},
    {"TERCERO CIUDAD", "CIUDAD", 1},
    {"TERCERO TELEFONO", "TELEFONO", 1},
    {"TERCERO CONTACTO", "CONTACTO", 1},
    {"TERCERO FAX", "FAX", 1},
    {"TERCERO CELULAR", "CEL", 1},
    {"CLIENTE CODIGO", "CODIGOCL", 1},
    {"ZONA CODIGO", "ZONACOD", 1},
    {"ZONA NOMBRE", "ZONANOM", 1},
    {"VENDEDOR", "VENDEDOR", 1},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", 1},
    {"PROYECTO COSTO", "CODPROY", 1},
    {"CENTRO COSTO", "CODCENTRO", 1},
    {"SUBCENTRO COSTO", "CODSUBC", 1},
    {"PROYECTO NOMBRE", "NOMPROY", 1},
    {"CENTRO NOMBRE", "NOMCENTRO", 1},
    {"SUBCENTRO NOMBRE", "NOMSUBC", 1},
    {"PUNTO DE VENTA", "PUNTOVTA", 1},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", 1},
    {"COTIZACION", "COTIZACION", 1},
    {"MONEDA", "MONEDANOM", 1},
    {"SUBTOTAL", "SUBTOTAL", 1, N, true},
    {"DESCUENTO PIE MONTO", "DTOMONTO", 1, N, true},
    {"VALOR ADICIONAL", "ADICIONAL", 1, N, true},
    {"IVA TOTAL", "IVAMONTO", 1, N, true},
    {"VALOR EXTRA", "EXTRA", 1, N, true},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", 1, N, true},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", 1, N, true},
    {"RETENCION ICA MONTO", "RTEICAMONTO", 1, N, true},
    {"RETENCION CREE MONTO", "RTECREEM", 1, N, true},
    {"TOTAL FACTURA", "TOTALFAC", 1, N, true},
    {"SUMA EXENTOS", "SUMAEX", 1, N, true},
    {"SUMA TARIFA 1", "SUMA1", 1, N, true},
    {"SUMA TARIFA 2", "SUMA2", 1, N, true},
    {"SUMA TARIFA 3", "SUMA3", 1, N, true},
    {"SUMA GRAVADOS", "SUMAGR", 1, N, true},
    {"IVA TARIFA 1", "IVA1", 1, N, true},
    {"IVA TARIFA 2", "IVA2", 1, N, true},
    {"IVA TARIFA 3", "IVA3", 1, N, true},
    {"TRM", "TRM", 1, N, true},
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", 1, N},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", 1, N},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", 1, N},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", 1, N},
    {"RETENCION CREE PORCENTAJE", "RTECREEP", 1, N},
    {"PESO PEDIDO", "PESOTOT", 1, N},
    {"TOTAL FACTURA LETRAS", "TOTALFAC", 1, LT},
    // line items
    {"ARTICULO CODIGO", "ARTICULO", 1},
    {"ARTICULO DESCRIPCION", "ARTIDES", 1},
    {"NUMERO ITEM", "ITEM", 1},
    {"ARTICULO CODIGO BARRAS", "CODBAR", 1},
    {"UNIDAD", "UNIDAD", 1},
    {"LISTA PRECIOS", "LISTAPR", 1},
    {"REFERENCIA ITEM", "REFITEM", 1},
    {"BODEGA ITEM", "BODEGA", 1},
    {"ARTICULO GRUPO", "GRUPO", 1},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", 1},
    {"ARTICULO MARCA", "MARCA", 1},
    {"GRUPO NOMBRE", "NOMGRUPO", 1},
    {"SUBGRUPO NOMBRE", "NOMSUBG", 1},
    {"MARCA NOMBRE", "NOMMARCA", 1},
    {"ARTICULO PESO", "PESO", 1},
    {"ARTICULO ANCHO", "ANCHO", 1},
    {"ARTICULO ALTO", "ALTO", 1},
    {"ARTICULO LARGO", "LARGO", 1},
    {"CANTIDAD", "CANT", 1, N},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", 1, N},
    {"CANTIDAD UNIDADES", "PRINCIPALES", 1, N},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", 1, N},
    {"IVA ITEM PORCENTAJE", "IVAPORC", 1, N},
    {"SUBTOTAL ITEM", "SUBTOTIT", 1, N},
    {"PRECIO UNITARIO", "PRUNIT", 1, N, true},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", 1, N, true},
    {"PRECIO NETO", "PRNETO", 1, N, true},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", 1, N, true},
    {"IVA ITEM MONTO", "IVAITMONTO", 1, N, true},
    {"IMPOCONSUMO ITEM", "CONSUMO", 1, N, true},
    {"TOTAL ITEM", "TOTAL", 1, N, true},
};

// The delivery's items that print a column of IMPR_REMISION.
const ItemColumna kRemision[] = {
    {"PROYECTO", "NEGOCIO", 1},
    {"NUMERO REFERENCIA", "REFERENCIA", 1},
    {"NIT", "NIT", 1},
    {"TERCERO NOMBRE", "NOMTERCERO", 1},
    {"CLIENTE SUCURSAL", "SUCUR", 1},
    {"DV", "DV", 1},
    {"TERCERO DIRECCION", "DIRECCION", 1},
    {"TERCERO CIUDAD", "CIUDAD", 1},
    {"TERCERO TELEFONO", "TELEFONO", 1},
    {"TERCERO CONTACTO", "CONTACTO", 1},
    {"TERCERO FAX", "FAX", 1},
    {"TERCERO CELULAR", "CEL", 1},
    {"CLIENTE CODIGO", "CODIGOCL", 1},
    {"ZONA CODIGO", "ZONACOD", 1},
    {"ZONA NOMBRE", "ZONANOM", 1},
    {"VENDEDOR", "VENDEDOR", 1},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", 1},
    {"PROYECTO COSTO", "CODPROY", 1},
    {"CENTRO COSTO", "CODCENTRO", 1},
    {"SUBCENTRO COSTO", "CODSUBC", 1},
    {"PROYECTO NOMBRE", "NOMPROY", 1},
    {"CENTRO NOMBRE", "NOMCENTRO", 1},
    {"SUBCENTRO NOMBRE", "NOMSUBC", 1},
    {"PUNTO DE VENTA", "PUNTOVTA", 1},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", 1},
    {"BODEGA", "CODBODEGA", 1},
    {"NOMBRE BODEGA", "NOMBODEGA", 1},
    {"DESPACHAR A", "DESPACHO", 1},
    {"TRANSPORTADOR", "TRANSPORTADOR", 1},
    {"COTIZACION", "COTIZACION", 1},
    {"PEDIDO", "PEDIDO", 1},
    {"FACTURA", "FACTURA", 1},
    {"MONEDA", "MONEDANOM", 1},
    {"SUBTOTAL", "SUBTOTAL", 1, N, true},
    {"IVA TOTAL", "IVAMONTO", 1, N, true},
    {"TOTAL FACTURA", "TOTALFAC", 1, N, true},
    {"SUMA EXENTOS", "SUMAEX", 1, N, true},
    {"SUMA TARIFA 1", "SUMA1", 1, N, true},
    {"SUMA TARIFA 2", "SUMA2", 1, N, true},
    {"SUMA TARIFA 3", "SUMA3", 1, N, true},
    {"SUMA GRAVADOS", "SUMAGR", 1, N, true},
    {"IVA TARIFA 1", "IVA1", 1, N, true},
    {"IVA TARIFA 2", "IVA2", 1, N, true},
    {"IVA TARIFA 3", "IVA3", 1, N, true},
    {"SUMA CAJAS", "TOTCAJAS", 1, N},
    {"TOTAL FACTURA LETRAS", "TOTALFAC", 1, LT},
    // line items
    {"ARTICULO CODIGO", "ARTICULO", 1},
    {"ARTICULO DESCRIPCION", "ARTIDES", 1},
    {"NUMERO ITEM", "ITEM", 1},
    {"ARTICULO CODIGO BARRAS", "CODBAR", 1},
    {"LOTE", "LOTE", 1},
    {"LOTE VENCE", "VLOTE", 1, F},
    {"UNIDAD", "UNIDAD", 1},
    {"LISTA PRECIOS", "LISTAPR", 1},
    {"REFERENCIA ITEM", "REFITEM", 1},
    {"BODEGA ITEM", "BODITEM", 1},
    {"ARTICULO GRUPO", "GRUPO", 1},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", 1},
    {"ARTICULO MARCA", "MARCA", 1},
    {"GRUPO NOMBRE", "NOMGRUPO", 1},
    {"SUBGRUPO NOMBRE", "NOMSUBG", 1},
    {"MARCA NOMBRE", "NOMMARCA", 1},
    {"ARTICULO PESO", "PESO", 1},
    {"ARTICULO ANCHO", "ANCHO", 1},
    {"ARTICULO ALTO", "ALTO", 1},
    {"ARTICULO LARGO", "LARGO", 1},
    {"CANTIDAD", "CANT", 1, N},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", 1, N},
    {"CANTIDAD UNIDADES", "PRINCIPALES", 1, N},
    {"DEVUELTO", "DEVUELTO", 1, N},
    {"CONSUMIDO", "CONSUMIDO", 1, N},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", 1, N},
    {"IVA ITEM PORCENTAJE", "IVAPORC", 1, N},
    {"SUBTOTAL ITEM", "SUBTOTIT", 1, N},
    {"CAJAS", "CAJAS", 1, N, true},
    {"PRECIO UNITARIO", "PRUNIT", 1, N, true},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", 1, N, true},
    {"PRECIO NETO", "PRNETO", 1, N, true},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", 1, N, true},
    {"IVA ITEM MONTO", "IVAITMONTO", 1, N, true},
    {"IMPOCONSUMO ITEM", "CONSUMO", 1, N, true},
    {"TOTAL ITEM", "TOTAL", 1, N, true},
};

// The return's items that print a column of IMPR_DEVOLUCION.
const ItemColumna kDevolucion[] = {
    {"PROYECTO", "NEGOCIO", 1},
    {"FACTURA", "FACTURA", 1},
    {"REMISION", "REMISION", 1},
    {"MOTIVO DEVOLUCION", "MOTIVO", 1},
    {"MONEDA", "MONEDANOM", 1},
    {"NIT", "NIT", 1},
    {"DV", "DV", 1},
    {"TERCERO NOMBRE", "NOMTERCERO", 1},
    {"TERCERO DIRECCION", "DIRECCION", 1},
    {"TERCERO CIUDAD", "CIUDAD", 1},
    {"TERCERO TELEFONO", "TELEFONO", 1},
    {"TERCERO CONTACTO", "CONTACTO", 1},
    {"TERCERO FAX", "FAX", 1},
    {"TERCERO CELULAR", "CEL", 1},
    {"CLIENTE CODIGO", "CODIGOCL", 1},
    {"CLIENTE SUCURSAL", "SUCUR", 1},
    {"ZONA CODIGO", "ZONACOD", 1},
    {"ZONA NOMBRE", "ZONANOM", 1},
    {"VENDEDOR", "VENDEDOR", 1},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", 1},
    {"PUNTO DE VENTA", "PUNTOVTA", 1},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", 1},
    {"BODEGA", "CODBODEGA", 1},
    {"NOMBRE BODEGA", "NOMBODEGA", 1},
    {"COMISION_PORCENTAJE", "COMIPORC", 1},
    {"COMISION_MONTO", "COMIMONTO", 1},
    {"SUBTOTAL", "SUBTOTAL", 1, N, true},
    {"DESCUENTO PIE MONTO", "DTOMONTO", 1, N, true},
    {"VALOR ADICIONAL", "ADICIONAL", 1, N, true},
    {"IVA TOTAL", "IVAMONTO", 1, N, true},
    {"DECRETO 2799", "DEC2799", 1, N, true},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", 1, N, true},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", 1, N, true},
    {"RETENCION ICA MONTO", "RTEICAMONTO", 1, N, true},
    {"RETENCION CREE MONTO", "RTECREEM", 1, N, true},
    {"VALOR EXTRA", "EXTRA", 1, N, true},
    {"TOTAL FACTURA", "TOTALFAC", 1, N, true},
    {"TOTAL A PAGAR", "TOTALPAGAR", 1, N, true},
    {"TOTAL CONSUMO", "TOTCONSUMO", 1, N, true},
    {"TOTAL INALC", "TOTINALC", 1, N, true},
    {"SUMA EXENTOS", "SUMAEX", 1, N, true},
    {"SUMA GRAVADOS", "SUMAGR", 1, N, true},
    {"SUMA TARIFA 1", "SUMA1", 1, N, true},
    {"SUMA TARIFA 2", "SUMA2", 1, N, true},
    {"SUMA TARIFA 3", "SUMA3", 1, N, true},
    {"SUMA TARIFA 4", "SUMA4", 1, N, true},
    {"SUMA TARIFA 5", "SUMA5", 1, N, true},
    {"IVA TARIFA 1", "IVA1", 1, N, true},
    {"IVA TARIFA 2", "IVA2", 1, N, true},
    {"IVA TARIFA 3", "IVA3", 1, N, true},
    {"IVA TARIFA 4", "IVA4", 1, N, true},
    {"IVA TARIFA 5", "IVA5", 1, N, true},
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", 1, N},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", 1, N},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", 1, N},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", 1, N},
    {"RETENCION CREE PORCENTAJE", "RTECREE", 1, N},
    {"PESO TOTAL", "PESOTOT", 1, N},
    {"TOTAL FACTURA LETRAS", "TOTALFAC", 1, LT},
    {"TOTAL A PAGAR LETRAS", "TOTALPAGAR", 1, LT},
    // line items
    {"ARTICULO CODIGO", "ARTICULO", 1},
    {"ARTICULO DESCRIPCION", "ARTIDES", 1},
    {"NUMERO ITEM", "ITEM", 1},
    {"ARTICULO CODIGO BARRAS", "CODBAR", 1},
    {"LOTE", "LOTE", 1},
    {"UNIDAD", "UNIDAD", 1},
    {"FACTOR CANTIDAD", "FACTOR", 1},
    {"REFERENCIA ITEM", "REFITEM", 1},
    {"BODEGA ITEM", "BODITEM", 1},
    {"ARTICULO FAMILIA", "FAMILIA", 1},
    {"ARTICULO GRUPO", "GRUPO", 1},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", 1},
    {"ARTICULO MARCA", "MARCA", 1},
    {"ARTICULO SUBMARCA", "SUBMARCA", 1},
    {"FAMILIA NOMBRE", "NOMFAMI", 1},
    {"GRUPO NOMBRE", "NOMGRUPO", 1},
    {"SUBGRUPO NOMBRE", "NOMSUBG", 1},
    {"MARCA NOMBRE", "NOMMARCA", 1},
    {"SUBMARCA NOMBRE", "NOMSUBM", 1},
    {"ARTICULO PESO", "PESO", 1},
    {"ARTICULO ANCHO", "ANCHO", 1},
    {"ARTICULO ALTO", "ALTO", 1},
    {"ARTICULO LARGO", "LARGO", 1},
    {"CANTIDAD", "CANT", 1, N},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", 1, N},
    {"CANTIDAD UNIDADES", "PRINCIPALES", 1, N},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", 1, N},
    {"IVA ITEM PORCENTAJE", "IVAPORC", 1, N},
    {"IMPUESTO NACIONAL CONSUMO", "INALC", 1, N},
    {"SUBTOTAL ITEM", "SUBTOTIT", 1, N},
    {"PRECIO UNITARIO", "PRUNIT", 1, N, true},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", 1, N, true},
    {"PRECIO NETO", "PRNETO", 1, N, true},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", 1, N, true},
    {"IVA ITEM MONTO", "IVAITMONTO", 1, N, true},
    {"IMPOCONSUMO ITEM", "CONSUMO", 1, N, true},
    {"TOTAL ITEM", "TOTAL", 1, N, true},
};

// The value of a column of d's current row (the last one once a pass has walked past it).
std::optional<Decimal> decimal_de(ds::ClientDataset* d, const char* campo) {
    // An empty dataset, a column the dataset does not have and a null value all end as the same
    // absent result, so callers have one case to handle. Latin-1 is enough for the name because
    // the column names passed in are plain ASCII.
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
    SpeedButton2 = boton(L("F12:Email"), L("SpeedButton2"), [this] { SpeedButton2Click(); }, Qt::Key_F12);
    // The button is moved to stand just before SBSalir. It is taken out first, so the index of
    // SBSalir is counted without it and is still right when the button goes back in.
    barra()->removeWidget(SpeedButton2);
    barra()->insertWidget(barra()->indexOf(SBSalir), SpeedButton2);
}

void VentanaImpresionVenta::SpeedButton2Click() {
    // The window hands itself to envie, which is not reached when puede_imprimir says no.
    if (puede_imprimir())
        correo.envie(*this);
}

// Each vocabulario passes its own count query in items. It is kept as a bare pointer and run
// later, so it must be a string literal, and it must take a single parameter, the document id. A
// caller can take an entry out again afterwards, as the return does with FACTOR CANTIDAD.
void VentanaImpresionVenta::comunes_de_venta(Vocabulario& v, const char* items) {
    v.calculado(L("FACTOR CANTIDAD"), [this](const MotorFormato&) {
        // A factor of 12 prints as " x 12". Null is returned as it is, so a line without a factor
        // does not print a lone " x ".
        const fb::Value f = columna(L("FACTOR"));
        return f.isNull() ? f : fb::Value(L(" x ") + f.toString());
    });
    v.calculado(L("PRECIO NETO MAS IVA"), [this](const MotorFormato&) {
        const auto p = decimal_de(CImprime, "PRNETO");
        if (!p)
            return fb::Value();
        // An absent or zero quantity leaves no way to spread the VAT, so the net price is returned
        // alone and the division below is not reached.
        const auto c = decimal_de(CImprime, "CANT");
        if (!c || *c == Decimal(0))
            return fb::Value(*p);
        // IVAITMONTO is divided by the quantity before it joins the unit price: 100 net, 38 of VAT
        // and 2 units give 38 / 2 + 100 = 119. An absent VAT counts 0.
        return fb::Value(decimal_de(CImprime, "IVAITMONTO").value_or(Decimal(0)) / *c + *p);
    }, N, true);

    // Lookups, bound; nothing printed when a parameter is empty or no row answers.
    auto consulta = [this, &v](const char* nombre, const char* sql, std::function<std::vector<fb::Value>()> p,
                               ClaseDato clase = T) {
        // The stored lambda copies sql and p and does not touch v, which consulta needs just while
        // registering. sql is a bare pointer, so its text must outlive this call, as a literal
        // does.
        v.calculado(L(nombre), [this, sql, p](const MotorFormato&) {
            // The parameters are taken when the item is evaluated, not when it is registered, so a
            // lookup on ARTICULO follows the line being printed.
            const std::vector<fb::Value> parametros = p();
            for (const fb::Value& x : parametros)
                if (x.isNull() || x.toString().isEmpty())
                    return fb::Value();
            // The values fill the question marks in order, so a query and its parameter list have
            // to be changed together.
            return primero(L(sql), parametros);
        }, clase);
    };
    // Parameter lists of one value, shared by several lookups below; each has to go with a query
    // of one question mark.
    auto nit = [this] { return std::vector<fb::Value>{columna(L("NIT"))}; };
    auto vendedor = [this] { return std::vector<fb::Value>{columna(L("VENDEDOR"))}; };
    auto articulo = [this] { return std::vector<fb::Value>{columna(L("ARTICULO"))}; };
    // Reads the name as terceros holds it at print time, whereas TERCERO NOMBRE prints the
    // NOMTERCERO of the print row.
    consulta("CLIENTE NOMBRE", "select terc_nom from terceros where terc_nit = ?", nit);
    // The price list hangs on the customer's branch, so both keys are needed and a document with
    // an empty SUCUR prints none.
    consulta("CLIENTE LISTA",
             "select l.lipr_nom from lista_precios l, cliente_sucursales c where l.lipr_cod = c.lipr_cod "
             "and c.terc_nit = ? and c.clcu_cod = ?",
             [this] { return std::vector<fb::Value>{columna(L("NIT")), columna(L("SUCUR"))}; });
    // With this inner join a customer without a channel, or with one that canal does not hold,
    // returns no row and prints nothing. The country lookup below works the same way.
    consulta("CLIENTE CANAL", "select c.cana_nom from clientes l, canal c where c.cana_cod = l.clie_canal and l.terc_nit = ?", nit);
    consulta("TERCERO BARRIO", "select terc_barrio from terceros where terc_nit = ?", nit);
    consulta("TERCERO PAIS", "select p.pais_nom from paises p, terceros t where t.pais_id = p.pais_id and t.terc_nit = ?", nit);
    consulta("TERCERO EMAIL", "select terc_email from terceros where terc_nit = ?", nit);
    // Comes from terceros, while the two delivery items that follow go to clientes; a third party
    // with no row there prints neither of them.
    consulta("TERCERO DIRECCION PRINCIPAL", "select terc_dir from terceros where terc_nit = ?", nit);
    consulta("TERCERO DIRECCION ENTREGA", "select clie_dire from clientes where terc_nit = ?", nit);
    consulta("TERCERO BARRIO ENTREGA", "select clie_barrioe from clientes where terc_nit = ?", nit);
    consulta("VENDEDOR TELEFONOS", "select vend_telefonos from vendedores where vend_cod = ?", vendedor);
    consulta("VENDEDOR EMAIL", "select vend_email from vendedores where vend_cod = ?", vendedor);
    // Bound to the document's id instead of a column of the row, so the detail table is counted
    // and not the rows of CImprime. A count returns a row even when there are no lines, and the
    // value is then 0.
    consulta("NUMERO DE ITEMS", items,
             [this] { return std::vector<fb::Value>{id_valor()}; }, N);
    // Reads the article's own record; ARTICULO DESCRIPCION prints the ARTIDES of the print row,
    // which need not be the same text.
    consulta("ARTICULO DESCRIPCION ESTANDAR", "select arti_des from articulo where arti_cod = ?", articulo);
    consulta("ARTICULO DESCRIPCION CORTA", "select arti_descorta from articulo where arti_cod = ?", articulo);
    // The order is applied before "first 1" cuts the result, so among several active codes of the
    // same article and unit the lowest prints: of B20 and B10, B10.
    consulta("ARTICULO BARRAS",
             "select first 1 coba_cod from barras_articulo where coba_activo = 'S' and arti_cod = ? "
             "and coba_unidad = ? order by coba_cod",
             [this] { return std::vector<fb::Value>{columna(L("ARTICULO")), columna(L("UNIDAD"))}; });
    v.observaciones(L("ARTICULO DESC. ADICIONAL"), &fdm->Velmora, CImprime, L("ARTICULO"));
}

// ---------------------------------------------------------------- the sales order

Tfimprpedido::Tfimprpedido(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprpedido"), L("Imprimir pedido"), [] {
          Disposicion d;
          d.tipo = 34;
          d.procedimiento = L("IMPR_PEDIDO");
          d.documento = L("la pedido");
          d.titulo_trabajo = L("Pedido No. ");
          // The address of the field is kept, not its value, so fdmfact must exist before this
          // window is built.
          d.traspaso = &fdmfact->id_pedido_impr;
          d.anulado = L("select pedi_anulado from pedidos where pedi_id = ?");
          d.tamano = QSize(334, 154);
          // Assigns the whole profile, so it must come before the single settings below; placed
          // after them it would wipe them out.
          d.perfil = PerfilImpresion::ventas();
          // Three keys that locate a configuration value, in the shape fdm->configuracion takes
          // them.
          d.perfil.segunda_impresora = {L("FACTURACION"), L("PEDIDOS"), L("CODIGO DE LA SEGUNDA IMPRESORA")};
          d.perfil.exige_impresoras = false;
          d.perfil.pasan = {L("TOTAL FACTURA")};
          d.titulo_opciones = L("Opciones");
          return d;
      }(), {L("Pedido No "), L("-PEDIDO No "), L("Adjunto pedido de venta expedido a su nombre.")}) {
    // Created before FormCreate because al_crear dereferences it, and hidden until the order's
    // rate is known.
    ckmoneda = new QCheckBox(L("Imprimir factura en moneda extranjera"), this);
    ckmoneda->setObjectName(L("ckmoneda"));
    ckmoneda->setVisible(false);
    cuerpo()->addWidget(ckmoneda);
    FormCreate();
    setPlacement(kit::centred(QSize(334, 154), 120, 125));
}

// Reads two facts of the order: its rate, which governs the currency box, and whether it is
// approved, kept in aprobado_ for the PEDIDO APROBADO item.
void Tfimprpedido::al_crear() {
    fb::Statement st(fdm->Velmora, L("select pedi_trm, pedi_aprobado from pedidos where pedi_id = ?"));
    st.bind(0, id_valor());
    st.execute();
    // When the id matches no order neither column is read: the rate becomes 0 and the order counts
    // as not approved.
    const bool hay = st.next();
    // An empty rate counts as 0: the box shows.
    const Decimal trm = hay && !st.value(0).isNull() ? st.value(0).toDecimal() : Decimal(0);
    aprobado_ = hay && st.value(1).toString() == QLatin1String("S");
    st.close();
    // A rate of 1 hides the box and any other shows it, 4000 as well as 0.
    ckmoneda->setVisible(trm != Decimal(1));
}

void Tfimprpedido::abra_datos() {
    // Replaces the base reading because impr_pedido takes a currency flag as its second argument,
    // sent as S or N.
    CImprime->openSql(L("select * from impr_pedido(:ID, :MONEDA)"),
                      {{L("ID"), id_valor()}, {L("MONEDA"), L(moneda_extranjera() ? "S" : "N")}});
    CImprime->fetchAll();
    // Header items and decimal_de read the current row, so the cursor has to stand on one before
    // printing starts.
    CImprime->first();
}

void Tfimprpedido::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    v.columnas(kPedido, CImprime, 1);
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    v.columna(L("OBSERVACIONES ITEM"), CImprime, L("OBSITEM"), ClaseDato::Bloque);
    // aprobado_ was set by al_crear, so an approval given later, while the window is open, does
    // not show. The text of the note is read from the configuration when the item prints.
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
          Disposicion d;
          d.tipo = 32;
          d.procedimiento = L("IMPR_REMISION");
          d.documento = L("la remisión");
          d.titulo_trabajo = L("Remisión No. ");
          d.traspaso = &fdmfact->id_remision_impr;
          d.anulado = L("select revt_anulado from remisiones_venta where revt_id = ?");
          d.tamano = QSize(324, 140);
          d.perfil = PerfilImpresion::ventas();
          // Set after the preset so that it wins over whatever ventas() chose; the order leaves
          // the preset's value in place.
          d.perfil.datos_al_imprimir = false;
          d.perfil.segunda_impresora = {L("FACTURACION"), L("REMISIONES"), L("CODIGO DE LA SEGUNDA IMPRESORA")};
          d.perfil.medidas_prefijo_propio = true;
          d.perfil.exige_impresoras = false;
          d.perfil.pasan = {L("TOTAL FACTURA")};
          d.titulo_opciones = L("Opciones");
          return d;
      }(), {L("Remision venta No "), L("-REMISION VENTA No "), L("Adjunto remisión venta expedida a su nombre.")}) {
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

// The delivery has no abra_datos of its own, so CImprime holds what the base reading brings.
// Besides CONCEPTO it drops NUMERO BARRAS, which the order does not.
void Tfimprremision::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    v.quite(L("NUMERO BARRAS"));
    v.columnas(kRemision, CImprime, 1);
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
          d.traspaso = &fdmfact->id_devolucion_venta;
          // Of the three sales windows this is the one that asks for voucher lines, with one of
          // their items left out.
          d.contabilizacion = true;
          d.sin_contables = {L("AUXILIAR CENTRO CONTABLE")};
          d.anulado = L("select devt_anulado from devoluciones_ventas where devt_id = ?");
          d.tamano = QSize(334, 140);
          // The profile starts from its defaults and not from PerfilImpresion::ventas(), so each
          // departure is listed here and a change to that preset does not reach the return.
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
    FormCreate();
    setPlacement(kit::centred(QSize(334, 140), 120, 125));
}

// Reads the rows as the base does, then walks them once to total the item discounts. The total is
// kept in sum_dtoit_ because the lambda that prints it sees a single row.
void Tfimprdevolucion::abra_datos() {
    VentanaImpresion::abra_datos();
    // Starts from absent on each reading. Without this a second reading would add to the first
    // total; with 0 instead, a return without discount amounts could not be told from one whose
    // discounts add up to 0.
    sum_dtoit_.reset();
    for (CImprime->first(); !CImprime->eof(); CImprime->next()) {
        // The discount is multiplied by the quantity: 5 on 2 units and 3 on 4 units add up to 22.
        // A line without an amount is skipped; one with an amount but no quantity adds 0 and still
        // makes the total present.
        const auto m = decimal_de(CImprime, "DTOITMONTO");
        if (m)
            sum_dtoit_ = sum_dtoit_.value_or(Decimal(0)) + *m * decimal_de(CImprime, "CANT").value_or(Decimal(0));
    }
    // The loop ends past the last row; going back lets the header items read the first one.
    CImprime->first();
}

void Tfimprdevolucion::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    v.columnas(kDevolucion, CImprime, 1);
    // Every line of the notes at once, wrapped in its column; it never breaks the page.
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    comunes_de_venta(v, "select count(dvde_item) from devoluciones_ventas_detalle where devt_id = ?");
    // comunes_de_venta has registered the " x 12" form; it is taken out and the bare column put
    // in, so 12 prints as 12. Both lines must stay after that call, which would otherwise bring
    // the other form back.
    v.quite(L("FACTOR CANTIDAD"));
    v.columna(L("FACTOR CANTIDAD"), CImprime, L("FACTOR"));
    v.calculado(L("SUBTOTAL SIN IMPTOS"), [this](const MotorFormato&) {
        // A SUBTOTAL of 108 less a TOTCONSUMO of 8 gives 100. An absent TOTCONSUMO counts 0; an
        // absent SUBTOTAL prints nothing.
        const auto s = decimal_de(CImprime, "SUBTOTAL");
        return s ? fb::Value(*s - decimal_de(CImprime, "TOTCONSUMO").value_or(Decimal(0))) : fb::Value();
    }, N, true);
    // Read once, when the vocabulary is built, and copied into the lambda below. A value other
    // than exactly SI counts as no.
    const bool pie_igual = fdm->configuracion(L("FACTURACION"), L("FACTURAS"),
                                              L("DESCUENTO PIE FACTURA IGUAL A SUMA DE DESCUENTOS POR ITEM"))
                           == QLatin1String("SI");
    v.calculado(L("SUBTOTAL SIN DESCUENTOS ITEM"), [this, pie_igual](const MotorFormato&) {
        // Both the subtotal and the discount total must be present, even when pie_igual leaves the
        // second out of the result, so a return with no item discount amounts prints nothing here.
        const auto s = decimal_de(CImprime, "SUBTOTAL");
        if (!s || !sum_dtoit_)
            return fb::Value();
        // With a subtotal of 90 and item discounts of 22 this gives 112, or 90 when pie_igual is
        // set.
        return fb::Value(pie_igual ? *s : *s + *sum_dtoit_);
    }, N, true);
    v.calculado(L("DESCUENTO ITEM TOTAL"), [this](const MotorFormato&) {
        // The same product that abra_datos sums, for one line: 3 units at 5 give 15. Without a
        // quantity nothing prints; without an amount the result is 0.
        const auto c = decimal_de(CImprime, "CANT");
        return c ? fb::Value(*c * decimal_de(CImprime, "DTOITMONTO").value_or(Decimal(0))) : fb::Value();
    }, N);
}

// The concrete windows are registered; VentanaImpresionVenta, which needs a layout and mail texts
// to be built, is not.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprpedido)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprremision)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprdevolucion)
