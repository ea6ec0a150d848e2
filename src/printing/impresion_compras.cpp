/*
 * Builds the print windows of the purchase documents from one table-driven vocabulary. Each window
 * passes its document's type, procedure, header table and bit to VentanaImpresionCompra, which
 * turns them into the annulled query and, in vocabulario, keeps only the items whose mask holds
 * that bit. Header items go into the vocabulary handed in and line items into lineas_, which
 * secciones then attaches to the detail lists. Nearly all values come from the current row of
 * CImprime, and the calculated items run small lookups keyed by that row. The order window adds a
 * warehouse range that narrows the rows, and a PDF that it mails to the supplier.
 */
#include "printing/impresion_compras.h"

#include "masterdata/fdmart.h"
#include "masterdata/revision_precios.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmfact.h"
#include "platform/kit/dialogs.h"
#include "platform/mail/mail.h"
#include "shell/enviocorreo.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <stdexcept>

namespace {

// One-letter shorthands for the document bits, so the mask column of the tables stays narrow. An
// item prints for a document when the two share a bit: F | O is 1 | 4 = 5, so the order (4) has
// the item and the supplier delivery (2) does not.
constexpr unsigned F = kFacturaCompra, R = kRemisionProveedor, O = kOrdenCompra, D = kDevolucionCompra,
                   C = kCotizacionProveedor;
// All five bits, 1 + 2 + 4 + 8 + 16 = 31. A new document kind has to be added here too, or the
// items marked kTodos would pass it by.
constexpr unsigned kTodos = F | R | O | D | C;

// Shorthands for the type column of the tables. Rows that stop at the mask take the defaults
// ItemColumna declares for the rest.
constexpr ClaseDato T = ClaseDato::Texto, N = ClaseDato::Numero;

// Header and final items.
const ItemColumna kEncabezado[] = {
    {"PROYECTO", "NEGOCIO", kTodos},
    {"VENCE", "VENCE", F | O, ClaseDato::Fecha},
    {"VENCE LETRAS", "VENCE", F, ClaseDato::FechaLarga},
    {"DIAS VENCE", "DIASVENCE", F | O},
    {"DIAS LLEGA", "DIASLLEGA", O},
    {"DIAS PAGO", "DIASPAGO", O},
    {"FECHA LLEGA", "FECLLEGA", O, ClaseDato::Fecha},
    {"FECHA PAGO", "FECPAGO", O, ClaseDato::Fecha},
    {"MONEDA", "MONEDA", O},
    {"ENTREGA", "CONDENTREGA", O},
    {"TERMINOS PAGO", "TERMINOSPAGO", O},
    {"TERMINOS ENTREGA", "ENTREGA", O},
    {"DIAS VALIDEZ", "DIASVENCE", C},
    {"NIT", "NIT", kTodos},
    {"TERCERO NOMBRE", "NOMTERCERO", kTodos},
    {"DV", "DV", kTodos},
    {"TERCERO DIRECCION", "DIRECCION", kTodos},
    {"TERCERO CIUDAD", "CIUDAD", kTodos},
    {"TERCERO TELEFONO", "TELEFONO", kTodos},
    {"REGIMEN", "SIMPLIFICADO", F},
    {"TERCERO CONTACTO", "CONTACTO", kTodos},
    {"TERCERO FAX", "FAX", kTodos},
    {"PROVEEDOR CODIGO", "CODIGOPR", kTodos},
    {"GRUPO PROVEEDOR CODIGO", "ZONACOD", kTodos},
    {"GRUPO PROVEEDOR NOMBRE", "ZONANOM", kTodos},
    {"BODEGA", "CODBODEGA", kTodos},
    {"NOMBRE BODEGA", "NOMBODEGA", kTodos},
    {"NUMERO PROVEEDOR", "NUMPROV", F | R | D},
    {"COTIZACION", "COTIZACION", F | R | O},
    {"PEDIDO", "PEDIDO", F | R},
    {"REMISION", "REMISION", F},
    {"FACTURA", "FACTURA", D},
    {"DESCUENTO FINANCIERO FECHA", "FECHADTO", F | O, ClaseDato::Fecha},
    {"OBSERVACIONES", "OBS", kTodos, ClaseDato::Bloque},
    {"TOTAL FACTURA LETRAS", "TOTALFAC", kTodos, ClaseDato::Letras},
    {"TOTAL A PAGAR LETRAS", "TOTALPAGAR", F | D, ClaseDato::Letras},
    // amounts
    {"SUBTOTAL", "SUBTOTAL", kTodos, N, true},
    {"DESCUENTO PIE MONTO", "DTOMONTO", kTodos, N, true},
    {"VALOR ADICIONAL", "ADICIONAL", kTodos, N, true},
    {"IVA TOTAL", "IVAMONTO", kTodos, N, true},
    {"VALOR EXTRA", "EXTRA", kTodos, N, true},
    {"TOTAL FACTURA", "TOTALFAC", kTodos, N, true},
    {"SUMA EXENTOS", "SUMAEX", kTodos, N, true},
    {"SUMA TARIFA 1", "SUMA1", kTodos, N, true},
    {"SUMA TARIFA 2", "SUMA2", kTodos, N, true},
    {"SUMA TARIFA 3", "SUMA3", kTodos, N, true},
    {"SUMA GRAVADOS", "SUMAGR", kTodos, N, true},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", F | D, N, true},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", F | D, N, true},
    {"RETENCION ICA MONTO", "RTEICAMONTO", F | D, N, true},
    {"RETENCION CREE MONTO", "RTECREEM", F | D, N, true},
    {"DEGUELLO", "DEGUELLO", F | D, N, true},
    {"TOTAL A PAGAR", "TOTALPAGAR", F | D, N, true},
    {"TOTAL CONSUMO", "TOTCONSUMO", F | O | D, N, true},
    {"IVA TARIFA 1", "IVA1", F | D, N, true},
    {"IVA TARIFA 2", "IVA2", F | D, N, true},
    {"IVA TARIFA 3", "IVA3", F | D, N, true},
    {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", F | O, N, true},   // a rate, printed as the amounts are
    {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", F | O, N, true},
    {"TOTAL FOMENTO", "FOMENTO", F, N, true},
    // rates
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", kTodos, N},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", F | D, N},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", F | D, N},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", F | D, N},
    {"RETENCION CREE PORCENTAJE", "RTECREE", F | D, N},
};

// Detail items. The measures print the plain text of their value.
const ItemColumna kLineas[] = {
    {"ARTICULO CODIGO", "ARTICULO", kTodos},
    {"ARTICULO DESCRIPCION", "ARTIDES", kTodos},
    {"ARTICULO COD PROVEEDOR", "ARTIPROV", F | R | O | C},
    {"NUMERO ITEM", "ITEM", kTodos},
    {"ARTICULO STAND", "STAND", F | R},
    {"ARTICULO CODIGO BARRAS", "CODBAR", kTodos},
    {"LOTE", "LOTE", F | R | D},
    {"UNIDAD", "UNIDAD", kTodos},
    {"REFERENCIA ITEM", "REFITEM", F},
    {"BODEGA ITEM", "BODITEM", kTodos},
    {"ARTICULO FAMILIA", "FAMILIA", kTodos},
    {"ARTICULO GRUPO", "GRUPO", kTodos},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", kTodos},
    {"ARTICULO MARCA", "MARCA", kTodos},
    {"ARTICULO SUBMARCA", "SUBMARCA", kTodos},
    {"FAMILIA NOMBRE", "NOMFAMI", kTodos},
    {"GRUPO NOMBRE", "NOMGRUPO", kTodos},
    {"SUBGRUPO NOMBRE", "NOMSUBG", kTodos},
    {"MARCA NOMBRE", "NOMMARC", kTodos},
    {"SUBMARCA NOMBRE", "NOMSUBM", kTodos},
    {"ARTICULO PESO", "PESO", kTodos},
    {"ARTICULO ANCHO", "ANCHO", kTodos},
    {"ARTICULO ALTO", "ALTO", kTodos},
    {"ARTICULO LARGO", "LARGO", kTodos},
    {"OBSERVACIONES ITEM", "OBSITEM", kTodos, ClaseDato::Bloque},
    {"PRECIO UNITARIO", "PRUNIT", kTodos, N, true},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", kTodos, N, true},
    {"PRECIO NETO", "PRNETO", kTodos, N, true},
    {"IVA ITEM MONTO", "IVAITMONTO", kTodos, N, true},
    {"IMPOCONSUMO ITEM", "CONSUMO", kTodos, N, true},
    {"TOTAL ITEM", "TOTAL", kTodos, N, true},
    {"SUBTOTAL ITEM", "SUBTOTIT", F, N, true},
    {"SUBTOTAL ITEM CON IMPTOS", "SUBTOTITCON", F, N, true},
    {"CANTIDAD", "CANT", kTodos, N},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", kTodos, N},
    {"IVA ITEM PORCENTAJE", "IVAPORC", kTodos, N},
    // the order's quantities by warehouse column (BOD1 .. BOD9, BOD0)
    {"CANTIDAD BODEGA1", "CANTB1", O, N},
    {"CANTIDAD BODEGA2", "CANTB2", O, N},
    {"CANTIDAD BODEGA3", "CANTB3", O, N},
    {"CANTIDAD BODEGA4", "CANTB4", O, N},
    {"CANTIDAD BODEGA5", "CANTB5", O, N},
    {"CANTIDAD BODEGA6", "CANTB6", O, N},
    {"CANTIDAD BODEGA7", "CANTB7", O, N},
    {"CANTIDAD BODEGA8", "CANTB8", O, N},
    {"CANTIDAD BODEGA9", "CANTB9", O, N},
    {"CANTIDAD BODEGA0", "CANTB0", O, N},
};

// The newest insert audit row of a document.
QString ultimo_registro(const char* columna) {
    // Returns SQL text, not a value. The column name is spliced in because an identifier cannot be
    // a bound parameter, so pass only literals from this code. The two markers must be bound in
    // this order: document type, then document id. The descending audi_id with "first 1" is what
    // picks the newest row.
    return QStringLiteral("select first 1 %1 from auditoria where tido_cod = ? and audi_oper = 'I' "
                          "and audi_iddoc = ? order by audi_id desc")
        .arg(QLatin1String(columna));
}

// A column of the company USUARIO row of the user of the newest insert audit row.
QString usuario_registro(const char* columna) {
    // Nests the audit query as a scalar subquery, so the markers and their order are still type,
    // then id. The inner "first 1" keeps the subquery to a single value; a document with no insert
    // audit row gives a null there, which matches no user.
    return QStringLiteral("select %1 from usuario where user_cod = (%2)")
        .arg(QLatin1String(columna), ultimo_registro("audi_usuario"));
}

} // namespace

// Returns a fresh copy on each call, so a window can adjust its own profile, as the quotation and
// the order do, without touching the others.
PerfilImpresion perfil_compras() {
    PerfilImpresion p;
    p.por_liquida = true;
    p.detalle_con_liquida = true;
    p.usuario_registro_nombre = true;
    return p;
}

// The annulled query has to be in the layout before the base class receives it, so it is built
// inside the base initializer. At that point doc_ does not exist yet, which is why the lambda
// reads the documento parameter instead.
VentanaImpresionCompra::VentanaImpresionCompra(QWidget* parent, const QString& nombre, const QString& titulo,
                                               Disposicion d, Documento documento)
    : VentanaImpresion(parent, nombre, titulo,
                       [&] {
                           // For the invoice this gives "select FACO_ANULADO from FACTURAS_COMPRA
                           // where FACO_ID = ?". The three names are spliced as they are and must
                           // be constants from the code.
                           d.anulado = QStringLiteral("select %1 from %2 where %3 = ?")
                                           .arg(QLatin1String(documento.anulado), QLatin1String(documento.tabla),
                                                QLatin1String(documento.id));
                           // d belongs to the constructor, not to the lambda, so a plain return
                           // would copy it; the move hands its strings over.
                           return std::move(d);
                       }()),
      doc_(documento) {}

// Fills two vocabularies in one pass: v for the header and final items, lineas_ for the detail.
// The items registered with calculado are functions that run after this method has returned, so
// they capture the small helpers by copy; a reference to a local here would dangle.
void VentanaImpresionCompra::vocabulario(Vocabulario& v) {
    const unsigned yo = doc_.clase;
    const int tipo = disposicion().tipo;
    // Common items these windows do not print.
    v.quite(QStringLiteral("CONCEPTO"));
    v.quite(QStringLiteral("NUMERO BARRAS"));
    // The same mask filters both tables. With yo = 16 (the quotation), "DIAS VALIDEZ" stays and
    // "VENCE", marked F | O, is dropped.
    v.columnas(kEncabezado, CImprime, yo);
    lineas_.columnas(kLineas, CImprime, yo);
    // lineas_ is a separate object, so it does not share the setting of v by itself; it is copied
    // here.
    lineas_.letras = v.letras;

    // These helpers are functions rather than values on purpose: the row and the document id are
    // read when an item is evaluated, not when the vocabulary is built.
    auto texto = [this](const char* c) { return columna(QString::fromLatin1(c)); };
    auto nit = [texto] { return texto("NIT"); };
    auto id = [this] { return id_valor(); };

    // Subtotal less the consumption tax total, for the invoice and the return. A null subtotal
    // stays null instead of becoming a negative figure; otherwise 1000 with a consumption tax of
    // 80 gives 920.
    if (yo & (F | D))
        v.calculado(QStringLiteral("SUBTOTAL SIN IMPTOS"), [texto](const MotorFormato&) {
            const fb::Value sub = texto("SUBTOTAL"), consumo = texto("TOTCONSUMO");
            return sub.isNull() ? sub : fb::Value(sub.toDecimal() - consumo.toDecimal());
        }, N, true);
    // All the purchase documents but the return. The two sums are aggregates over the print rows
    // in CImprime, so for an order they cover only the warehouses that are loaded at that moment.
    if (yo & (F | R | O | C)) {
        v.agregado(QStringLiteral("SUMA CANTIDADES"), CImprime, QStringLiteral("SUM(CANT)"));
        v.agregado(QStringLiteral("PESO TOTAL"), CImprime, QStringLiteral("SUM(PESO)"));
        // The cost-centre position of the document's project; "--" without one.
        v.calculado(QStringLiteral("REFERENCIA"), [this, texto](const MotorFormato&) {
            // The statement is fetched again through preparada on each evaluation, so it is closed
            // after reading to leave it ready for the next run.
            fb::Statement& st = preparada(QStringLiteral(
                "select prvt_proy, prvt_centro, prvt_subc from proyectos_ventas where prvt_numero = ?"));
            st.bind(0, texto("NEGOCIO"));
            st.execute();
            // Three empty parts are set up front so the join yields two dashes whatever is found.
            // Values 10, 20 and an empty third part give "10-20-", and no matching project gives
            // "--".
            QStringList partes{QString(), QString(), QString()};
            if (st.next()) {
                for (int i = 0; i < 3; ++i)
                    partes[i] = st.value(i).toString();
                st.close();
            }
            return fb::Value(partes.join(QLatin1Char('-')));
        });
    }
    // The country is reached through an inner join, so a third party whose pais_id has no row in
    // paises finds nothing.
    v.calculado(QStringLiteral("TERCERO PAIS"), [this, nit](const MotorFormato&) {
        return primero(QStringLiteral("select p.pais_nom from paises p join terceros t on t.pais_id = p.pais_id "
                                      "where t.terc_nit = ?"),
                       {nit()});
    });
    v.calculado(QStringLiteral("TERCERO EMAIL"), [this, nit](const MotorFormato&) {
        return primero(QStringLiteral("select terc_email from terceros where terc_nit = ?"), {nit()});
    });
    // Reads the contact from the third party's master row at print time, whereas "TERCERO
    // CONTACTO" prints the CONTACTO column delivered by the print procedure. The two can differ,
    // so they are not interchangeable.
    v.calculado(QStringLiteral("CONTACTO PROVEEDOR"), [this, nit](const MotorFormato&) {
        return primero(QStringLiteral("select terc_contacto from terceros where terc_nit = ?"), {nit()});
    });
    if (yo & O)
        v.calculado(QStringLiteral("CONDICIONES DE ENTREGA"), [this, nit](const MotorFormato&) {
            return primero(QStringLiteral("select prov_codentrega from proveedores where terc_nit = ?"), {nit()});
        });
    // This item and the next describe the user who is logged in and printing. The pair after them,
    // with the words of the name swapped, describes the user who registered the document.
    v.calculado(QStringLiteral("TELEFONO USUARIO"), [this](const MotorFormato&) {
        return primero(QStringLiteral("select user_tel from usuario where user_cod = ?"), {fdm->usuario});
    });
    v.calculado(QStringLiteral("EMAIL USUARIO"), [this](const MotorFormato&) {
        return primero(QStringLiteral("select user_email from usuario where user_cod = ?"), {fdm->usuario});
    });
    // The parameters follow the marker order of ultimo_registro, type before id. Both are numbers
    // or keys of the same query, so swapping them would not fail but would look up another
    // document's audit row.
    v.calculado(QStringLiteral("USUARIO TELEFONO"), [this, tipo, id](const MotorFormato&) {
        return primero(usuario_registro("user_tel"), {tipo, id()});
    });
    v.calculado(QStringLiteral("USUARIO EMAIL"), [this, tipo, id](const MotorFormato&) {
        return primero(usuario_registro("user_email"), {tipo, id()});
    });

    auto articulo = [texto] { return texto("ARTICULO"); };
    lineas_.calculado(QStringLiteral("ARTICULO DESCRIPCION CORTA"), [this, articulo](const MotorFormato&) {
        return primero(QStringLiteral("select arti_descorta from articulo where arti_cod = ?"), {articulo()});
    });
    lineas_.observaciones(QStringLiteral("ARTICULO DESC. ADICIONAL"), &fdm->Velmora, CImprime,
                          QStringLiteral("ARTICULO"));
    // The bar code depends on the line's unit as well as its article, so one article bought in two
    // units can print two different codes. Only active codes count.
    if (yo & (F | R | O | D))
        lineas_.calculado(QStringLiteral("ARTICULO BARRAS"), [this, articulo, texto](const MotorFormato&) {
            return primero(QStringLiteral("select first 1 coba_cod from barras_articulo where coba_activo = 'S' "
                                          "and arti_cod = ? and coba_unidad = ?"),
                           {articulo(), texto("UNIDAD")});
        });
    if (yo & F)
        // The sale price in the list the setting names; no list (empty or not a whole
        // number): nothing.
        lineas_.calculado(QStringLiteral("PRECIO VENTA"), [this, articulo](const MotorFormato&) {
            // The optional tells "not read yet" from "read and empty": once the setting has been
            // read, even an empty text is kept and the configuration is not asked again for each
            // line.
            if (!lista_precios_)
                lista_precios_ = fdm->configuracion(QStringLiteral("COMPRAS"), QStringLiteral("DOCUMENTOS"),
                                                    QStringLiteral("CODIGO DE LISTA DE PRECIOS A IMPRIMIR EN DOCUMENTOS"))
                                     .trimmed();
            bool entero = false;
            const int lista = lista_precios_->toInt(&entero);
            if (!entero)
                return fb::Value();
            return primero(QStringLiteral("select first 1 prar_fijo from precios_articulo where arti_cod = ? "
                                          "and lipr_cod = ?"),
                           {articulo(), lista});
        }, N, true);
}

// The base class builds the sections first; only the lists of the detail sections are then pointed
// at lineas_, and the others keep the vocabulary they were given. The pointer refers to a member,
// so the sections must not outlive the window.
void VentanaImpresionCompra::secciones(std::vector<SeccionImpresion>& s) {
    VentanaImpresion::secciones(s);
    for (auto& seccion : s)
        if (seccion.detalle)
            for (auto& lista : seccion.listas)
                lista.vocabulario = &lineas_;
}

// ---------------------------------------------------------------- the four windows

namespace {

// Fills the layout fields the purchase windows share; each window then changes its own copy where
// it differs.
VentanaImpresion::Disposicion disposicion_compra(int tipo, const char* procedimiento, const char* documento,
                                          const char* titulo, QString Tfdmcmp::*traspaso, int ancho) {
    VentanaImpresion::Disposicion d;
    d.tipo = tipo;
    d.procedimiento = QString::fromLatin1(procedimiento);
    // The document phrase carries accents ("la remisión") and is decoded as UTF-8. The procedure
    // and the job title are decoded as Latin-1, so they must stay plain ASCII; an accented letter
    // there would come out as two characters.
    d.documento = QString::fromUtf8(documento);
    d.titulo_trabajo = QString::fromLatin1(titulo);
    // Binds the member pointer to the fdmcmp object and stores the address of its id field. fdmcmp
    // must therefore exist before any of these windows is created, and outlive the layout that
    // points into it.
    d.traspaso = &(fdmcmp->*traspaso);
    d.perfil = perfil_compras();
    d.tamano = QSize(ancho, 140);
    return d;
}

} // namespace

// The layout is adjusted in a lambda because it must be complete when the base constructor takes
// it.
Tfimprfacturac::Tfimprfacturac(QWidget* parent)
    : VentanaImpresionCompra(parent, QStringLiteral("Fimprfacturac"), QStringLiteral("Impresión de facturas"),
                             [] {
                                 auto d = disposicion_compra(21, "IMPR_FACTCOMP", "la factura", "Factura de compra No. ",
                                                      &Tfdmcmp::id_factura_impr, 324);
                                 // Set for the invoice and the return only, the two documents
                                 // whose vocabulary also has the withholding amounts.
                                 d.contabilizacion = true;
                                 return d;
                             }(),
                             {kFacturaCompra, "FACTURAS_COMPRA", "FACO_ID", "FACO_ANULADO"}) {
    CBRotulos = new QCheckBox(QStringLiteral("Imprimir rótulos de artículos"), this);
    CBRotulos->setObjectName(QStringLiteral("CBRotulos"));
    cuerpo()->addWidget(CBRotulos);
    // Called from the body of the final class, after its own controls exist. In C++ the overrides
    // of a class are not reachable from its base constructors, so this call cannot be moved up
    // into VentanaImpresionCompra.
    FormCreate();
}

// Does nothing unless the box is ticked. Otherwise it walks the rows still held in CImprime,
// stores the articles as the label list and leaves the context for the label window before opening
// it.
void Tfimprfacturac::despues_de_imprimir() {
    if (!CBRotulos->isChecked())
        return;
    QStringList articulos;
    // An inactive dataset leaves the list empty. Repeated articles are kept, so an article on two
    // lines enters the list twice.
    if (CImprime->isActive())
        for (CImprime->first(); !CImprime->eof(); CImprime->next())
            articulos << CImprime->field(QStringLiteral("ARTICULO")).asString();
    revision_precios::rotulos(articulos);
    // The last article of the list becomes the chosen one, or an empty text when there are no
    // rows. This and the next two assignments must come before the window opens.
    fdm->articulo_elegido = articulos.isEmpty() ? QString() : articulos.last();
    fdmfact->id_revision_precios = id_documento;
    fdmArt->rotulos_documento = true;
    ventanas::abra_modal(QStringLiteral("Tfimprarticulo"), this);
}

// The common layout is used unchanged, so this window does not turn on the accounting part that
// the invoice and the return have.
Tfimprremisionc::Tfimprremisionc(QWidget* parent)
    : VentanaImpresionCompra(parent, QStringLiteral("Fimprremisionc"), QStringLiteral("Imprimir remisión"),
                             disposicion_compra(22, "IMPR_REMIPROV", "la remisión", "Remision proveedor No. ",
                                         &Tfdmcmp::id_remision_impr, 324),
                             {kRemisionProveedor, "REMISION_PROVEEDOR", "REPR_ID", "REPR_ANULADO"}) {
    FormCreate();
}

Tfimprdevolucionc::Tfimprdevolucionc(QWidget* parent)
    : VentanaImpresionCompra(parent, QStringLiteral("Fimprdevolucionc"), QStringLiteral("Imprimir devolución"),
                             [] {
                                 auto d = disposicion_compra(24, "IMPR_DEVOLPROV", "la devolución",
                                                      "Devolucion proveedor No. ", &Tfdmcmp::id_devolucion_impr, 337);
                                 d.contabilizacion = true;
                                 d.sin_contables = {QStringLiteral("AUXILIAR CENTRO CONTABLE")};
                                 return d;
                             }(),
                             {kDevolucionCompra, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DVCO_ANULADO"}) {
    FormCreate();
}

Tfimprcotizaci::Tfimprcotizaci(QWidget* parent)
    : VentanaImpresionCompra(parent, QStringLiteral("Fimprcotizaci"), QStringLiteral("Imprimir Cotización"),
                             [] {
                                 auto d = disposicion_compra(25, "IMPR_COTIPROV", "la cotización",
                                                      "Cotizacion proveedor No. ", &Tfdmcmp::id_cotizacion_impr, 343);
                                 d.perfil.primera_linea = 1;   // page 1's first line one step down
                                 return d;
                             }(),
                             {kCotizacionProveedor, "COTIZACION_PROVEEDOR", "COPR_ID", "COPR_ANULADO"}) {
    FormCreate();
}

// The purchase vocabulary is built first and this item is registered after it, on top of whatever
// it holds.
void Tfimprcotizaci::vocabulario(Vocabulario& v) {
    VentanaImpresionCompra::vocabulario(v);
    // The registration time as stored, fractions included.
    const int tipo = disposicion().tipo;
    v.calculado(QStringLiteral("HORA REGISTRO"), [this, tipo](const MotorFormato&) {
        // The time is turned into text here so that it prints as stored. Null is passed through as
        // null, since converting it would make it an empty text.
        const fb::Value h = primero(ultimo_registro("audi_hora"), {tipo, id_valor()});
        return h.isNull() ? h : fb::Value(h.toString());
    });
}

// ---------------------------------------------------------------- the purchase order

Tfimprorden::Tfimprorden(QWidget* parent)
    : VentanaImpresionCompra(parent, QStringLiteral("Fimprorden"), QStringLiteral("Impresión de ordenes de compra"),
                             [] {
                                 // Starts from the common layout and changes when things are read.
                                 // The user can pick another range between two prints of the same
                                 // window, so the rows cannot be loaded once at opening.
                                 auto d = disposicion_compra(23, "IMPR_ORDENCMP", "la orden", "Orden de compra No. ",
                                                             &Tfdmcmp::id_orden_impr, 359);
                                 // Taller than the common 140, to make room for the range group
                                 // and the page-per-warehouse box.
                                 d.tamano.setHeight(178);
                                 d.limpiar = Traspaso::AlTerminar;
                                 d.perfil.datos_al_imprimir = true;
                                 d.perfil.anulado_al_imprimir = true;
                                 d.sin_lineas = QStringLiteral("La orden no tiene artículos en las bodegas escogidas.");
                                 return d;
                             }(),
                             {kOrdenCompra, "ORDENES_COMPRA", "ORDC_ID", "ORDC_ANULADO"}) {
    Cbodega = datos(QStringLiteral("Cbodega"),
                    QStringLiteral("select bode_cod, bode_nom, bode_proy, bode_centro, sucu_id from bodega "
                                   "order by bode_nom"));
    auto* grupo = new QGroupBox(QStringLiteral("Rango de Bodegas"), this);
    auto* filas = new QFormLayout(grupo);
    bodini = new QComboBox(grupo);
    bodini->setObjectName(QStringLiteral("bodini"));
    Bodfin = new QComboBox(grupo);
    Bodfin->setObjectName(QStringLiteral("Bodfin"));
    filas->addRow(QStringLiteral("Desde:"), bodini);
    filas->addRow(QStringLiteral("Hasta:"), Bodfin);
    // Positions 0 and 1 put the range and the tick box above the controls already in the body.
    cuerpo()->insertWidget(0, grupo);
    ckpagina = new QCheckBox(QStringLiteral("Imprimir una página por cada bodega"), this);
    ckpagina->setObjectName(QStringLiteral("ckpagina"));
    cuerpo()->insertWidget(1, ckpagina);
    SpeedButton2 = boton(QStringLiteral("F12:Email"), QStringLiteral("SpeedButton2"), [this] { SpeedButton2Click(); },
                         Qt::Key_F12);
    // Moves the button to just before the exit button. Taking it out of the layout does not delete
    // it, and the position is looked up after the removal so that it is not off by one.
    barra()->removeWidget(SpeedButton2);
    barra()->insertWidget(barra()->indexOf(SBSalir), SpeedButton2);
    FormCreate();
    // Fills both lists from the same dataset, which is why the inner loop rewinds it each time.
    acciones([this] {
        Cbodega->open();
        for (QComboBox* lista : {bodini, Bodfin}) {
            // The blank first entry has empty data, which is how rango recognises an end that was
            // not chosen.
            lista->addItem(QString(), QString());
            for (Cbodega->first(); !Cbodega->eof(); Cbodega->next()) {
                // The entry shows code and name, for example "03 - Norte", but its data is the
                // bare code, the value compared and sent to the procedure.
                const QString codigo = Cbodega->field(QStringLiteral("BODE_COD")).asString();
                lista->addItem(codigo + QStringLiteral(" - ") + Cbodega->field(QStringLiteral("BODE_NOM")).asString(),
                               codigo);
            }
        }
    });
}

// Examples: nothing chosen gives "0" to "zz"; only "Desde" = "03" gives "03" to "03"; "03" and
// "07" are returned as chosen.
std::pair<QString, QString> Tfimprorden::rango() const {
    QString desde = bodini->currentData().toString(), hasta = Bodfin->currentData().toString();
    if (desde.isEmpty() && hasta.isEmpty())
        return {QStringLiteral("0"), QStringLiteral("zz")};
    if (desde.isEmpty())
        desde = hasta;
    if (hasta.isEmpty())
        hasta = desde;
    return {desde, hasta};
}

// Loads the rows for the range or, while trabajos has a warehouse in bodega_, for that one alone:
// with bodega_ = "03" both bounds are "03" and the range is ignored.
void Tfimprorden::abra_datos() {
    const auto [desde, hasta] = rango();
    CImprime->openSql(QStringLiteral("select * from impr_ordencmp(:ID, :BODINI, :BODFIN)"),
                      {{QStringLiteral("ID"), id_valor()},
                       {QStringLiteral("BODINI"), bodega_.isEmpty() ? desde : bodega_},
                       {QStringLiteral("BODFIN"), bodega_.isEmpty() ? hasta : bodega_}});
    // Brings in all the rows now, so the emptiness test in trabajos and the drawing work on a
    // complete set.
    CImprime->fetchAll();
}

// Without the tick the base class runs its usual job over the range. With it, each warehouse in
// the range gets its own load and its own run. Cbodega is the loop's cursor, so nothing called
// from corra may move it.
void Tfimprorden::trabajos() {
    if (!ckpagina->isChecked()) {
        VentanaImpresionCompra::trabajos();
        return;
    }
    const auto [desde, hasta] = rango();
    for (Cbodega->first(); !Cbodega->eof(); Cbodega->next()) {
        const QString codigo = Cbodega->field(QStringLiteral("BODE_COD")).asString();
        // Codes are compared as text, character by character: "10" sorts before "2", so it lies
        // within "1" to "2". Codes of equal length compare as expected.
        if (codigo < desde || codigo > hasta)
            continue;
        // Must be set before abra_datos, which reads it to choose the bounds.
        bodega_ = codigo;
        abra_datos();
        if (!CImprime->isEmpty())
            corra();
    }
    // Cleared before the reload; otherwise the dataset would stay on the last warehouse, and so
    // would later loads.
    bodega_.clear();
    abra_datos();   // the whole range's rows again
}

// Checks everything the mail needs first (port, account, supplier address), then prints to the
// PDF, and sends only from the callback that reports the file as written. An early return
// therefore leaves no file and no mail behind.
void Tfimprorden::SpeedButton2Click() {
    acciones([this] {
        const QString texto_puerto = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                                        QStringLiteral("PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO"));
        bool entero = false;
        // Spaces around the number are accepted, but an empty or non-numeric setting leaves entero
        // false and stops the action with an exception.
        const int puerto = texto_puerto.trimmed().toInt(&entero);
        if (!entero)
            throw std::runtime_error(
                QStringLiteral("El puerto de correo \"%1\" no es un número entero.").arg(texto_puerto).toStdString());
        // The user shown in the main window is preferred, and the data module's user is the
        // fallback when there is no main window.
        std::optional<mail::Account> cuenta = correo::cuenta_usuario(fprincipal ? fprincipal->usuario : fdm->usuario);
        const QString sin_cuenta = QStringLiteral("Debe configurar una cuenta de correo para el usuario.");
        if (!cuenta) {
            kit::dialogs::information(sin_cuenta, this);
            return;
        }
        // The port comes from the company setting and replaces whatever the user's account holds.
        cuenta->port = puerto;

        // The order as recorded: its number names the file, whatever the print rows hold.
        fb::Statement st(fdm->Velmora, QStringLiteral("select o.pref_pre, o.ordc_numero, o.ordc_fecha, t.terc_nom, "
                                                      "t.terc_email from ordenes_compra o "
                                                      "join terceros t on t.terc_nit = o.terc_nit where o.ordc_id = ?"));
        st.bind(0, id_valor());
        st.execute();
        // No row also covers an order whose supplier is not in terceros, because the join is an
        // inner one. Short-circuit evaluation keeps value(4) from being read without a row.
        if (!st.next() || st.value(4).toString().trimmed().isEmpty()) {
            kit::dialogs::information(sin_cuenta, this);
            return;
        }
        // Prefix and number run together: "OC" and 125 become "OC125". The text is used in the
        // file name, the subject and the body alike.
        const QString numero = st.value(0).toString() + st.value(1).toString();
        const QDate fecha = st.value(2).toDate();
        const QString proveedor = st.value(3).toString();
        const QStringList para = mail::splitAddresses(st.value(4).toString());
        // The values needed later have been copied out, so the query is not left open while the
        // document prints.
        st.close();

        const QString archivo =
            QDir(Tfprincipal::Diraplicacion()).filePath(QStringLiteral("Orden de compra No ") + numero + ".PDF");
        // The callback captures the local variables by reference, so imprima_pdf must run it
        // before this action returns; it cannot be kept for later.
        imprima_pdf(archivo, [&](bool escrito) {
            if (!escrito)
                return;
            auto ajuste = [](const char* propiedad) {
                return fdm->configuracion(QStringLiteral("COMPRAS"), QStringLiteral("ORDENES"),
                                          QString::fromUtf8(propiedad));
            };
            mail::Message m;
            m.to = para;
            // The copy address is optional: a blank setting leaves the message without a copy.
            const QString copia = ajuste("CUENTA PARA ENVIAR COPIA DEL CORREO ELECTRONICO DE ORDENES DE COMPRA");
            if (!copia.trimmed().isEmpty())
                m.cc = mail::splitAddresses(copia);
            m.subject = fprincipal->Edcompania->text() + QStringLiteral("-ORDEN DE COMPRA No ") + numero;
            QStringList lineas{QStringLiteral("SEÑORES:"), proveedor, QString(),
                               QStringLiteral("Anexo órden de compra No. ") + numero + QStringLiteral(" de fecha ")
                                   + Tfdm::fecha_texto(fecha) + QStringLiteral(" expedida a su nombre."),
                               QString(), QStringLiteral("Cordialmente,"), QString(), fprincipal->nombre_compania,
                               QStringLiteral("Departamento de compras"), fprincipal->telefonos_compania, QString(),
                               QString(), QStringLiteral("________________________")};
            const QString pie = ajuste("MENSAJE DE PIE DE CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA");
            // The setting may hold several lines. The two-character line end comes first in the
            // pattern, so it counts as one break; with the single characters first, it would add
            // an empty line between each pair.
            if (!pie.isEmpty())
                lineas << pie.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // Two blank lines always precede the signature. An empty signature still splits into
            // one empty text, so it adds just one more blank line.
            lineas << QString() << QString();
            lineas << ajuste("FIRMA DEL CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA")
                          .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            m.body = lineas.join(QStringLiteral("\r\n"));
            m.date = QDateTime::currentDateTime();
            m.attachments = {archivo};
            // A failed send is reported through the result rather than thrown, so it has to be
            // checked here for the user to learn of it.
            const mail::Result r = mail::send(*cuenta, m);
            if (!r.ok)
                kit::dialogs::error(QStringLiteral("ERROR: ") + r.error, this);
        });
    });
}

// Each window class has its own registration line; another purchase print window needs one here as
// well.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprfacturac)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprorden)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprremisionc)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprdevolucionc)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprcotizaci)
