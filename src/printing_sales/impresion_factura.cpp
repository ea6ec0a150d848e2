/*
 * Prints a sales invoice and then the papers that may go with it: a retention certificate, raffle
 * tickets and a payment bond in a window of its own. al_crear() reads the settings once, decides
 * which extras apply and loads their rows, while abra_datos() loads the invoice and resets the
 * values derived from it. Most items are lambdas that read the dataset's current row when called,
 * so the row position matters throughout. trabajos() runs the jobs in order, and the bond window
 * receives its id through fdmfact->id_bono_pago.
 */
#include "printing_sales/impresion_factura.h"

#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// F and FL render the same date column in two ways, as N and LT do with an amount. T is what the
// lookups below get when they name no class.
constexpr ClaseDato T = ClaseDato::Texto;
constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
constexpr ClaseDato FL = ClaseDato::FechaLarga;
constexpr ClaseDato LT = ClaseDato::Letras;

const QString kFacturacion = QStringLiteral("FACTURACION");

// Callers compare the answer with "SI", so an empty or different value counts as off. The name is
// converted as Latin-1 while the source text is read as UTF-8 elsewhere, so a setting name passed
// here has to stay plain ASCII.
QString ajuste_facturas(const char* propiedad) {
    return fdm->configuracion(kFacturacion, QStringLiteral("FACTURAS"), QString::fromLatin1(propiedad));
}

// The certificate's items (IMPR_CERTRETE).
const ItemColumna kCertificado[] = {
    {"PREFIJO", "PREF", 1},
    {"NUMERO", "NUMERO", 1},
    {"FECHA", "FECHA", 1, F},
    {"FECHA LETRAS", "FECHA", 1, FL},
    {"NIT", "NIT", 1},
    {"DV", "DV", 1},
    {"TERCERO NOMBRE", "NOMTERCERO", 1},
    {"TERCERO DIRECCION", "DIRECCION", 1},
    {"TERCERO CIUDAD", "CIUDAD", 1},
    {"TERCERO TELEFONO", "TELEFONO", 1},
    {"TERCERO CONTACTO", "CONTACTO", 1},
    {"TERCERO FAX", "FAX", 1},
    {"TERCERO CELULAR", "CEL", 1},
    {"SUBTOTAL", "SUBTOTAL", 1, N, true},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", 1, N},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", 1, N, true},
    {"TOTAL LETRAS", "RTEFTEMONTO", 1, LT},
};

// The raffle ticket's items (IMPR_SORTEO).
const ItemColumna kSorteo[] = {
    {"PREFIJO", "PREF", 1},
    {"NUMERO", "NUMERO", 1},
    {"FECHA", "FECHA", 1, F},
    {"FECHA LETRAS", "FECHA", 1, FL},
    {"PREMIO", "PREMIO", 1},
    {"TEXTO", "TEXTO", 1},
    {"FECHA FACTURA", "FECFAC", 1, F},
    {"NUMERO FACTURA", "NUMFAC", 1},
    {"NIT", "NIT", 1},
    {"TERCERO NOMBRE", "NOMTERCERO", 1},
    {"TERCERO DIRECCION", "DIRECCION", 1},
    {"TERCERO CIUDAD", "CIUDAD", 1},
    {"TERCERO TELEFONO", "TELEFONO", 1},
    {"TOTAL", "MONTO", 1, N, true},
};

// A null stays null, so the item has no value instead of the text of an invalid time; otherwise
// five past two in the afternoon gives "14:05:00".
fb::Value hora(const fb::Value& h) {
    return h.isNull() ? h : fb::Value(h.toTime().toString(QStringLiteral("HH:mm:ss")));
}

// Carries "no value" over from the optional to a null, which keeps a missing amount distinct from
// a zero.
fb::Value valor(const std::optional<Decimal>& d) { return d ? fb::Value(*d) : fb::Value(); }

// Gives no value in three cases: no current row, no such column, or a null in it. Callers decide
// what that means, mostly 0 for a deduction and nothing at all for the main amount. The row test
// comes first, so the field is not looked up on an empty or finished dataset.
std::optional<Decimal> decimal_de(ds::ClientDataset* d, const char* campo) {
    const ds::Field* f = d->isEmpty() || d->eof() ? nullptr : d->findField(QString::fromLatin1(campo));
    if (!f || f->value().isNull())
        return std::nullopt;
    return f->value().toDecimal();
}

} // namespace

// ---------------------------------------------------------------- the invoice

Tfimprfactura::Tfimprfactura(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprfactura"), L("Imprimir factura"), [] {
          Disposicion d;
          d.tipo = 31;
          d.procedimiento = L("IMPR_FACTURA");
          d.documento = L("la factura");
          d.titulo_trabajo = L("Factura de venta No. ");
          d.traspaso = &fdmfact->id_factura_impr;
          d.contabilizacion = true;
          d.anulado = L("select fact_anulado from facturas where fact_id = ?");
          d.tamano = QSize(340, 160);
          d.perfil = PerfilImpresion::ventas();
          return d;
      }(), {L("Factura de venta No "), L("-FACTURA DE VENTA No "), L("Adjunto factura de venta expedida a su nombre.")}) {
    ckcert = new QCheckBox(L("Imprimir adicionalmente certificado de retención en la fuente"), this);
    ckcert->setObjectName(L("ckcert"));
    ckSorteo = new QCheckBox(L("Imprimir boletas de sorteo si hay derecho"), this);
    ckSorteo->setObjectName(L("ckSorteo"));
    ckmoneda = new QCheckBox(L("Imprimir factura en moneda extranjera"), this);
    ckmoneda->setObjectName(L("ckmoneda"));
    // All three start hidden, and al_crear() shows those that apply. The boxes, the two datasets
    // and the two formats are made before FormCreate() because al_crear() and the print methods
    // use them without checking for null.
    for (QCheckBox* c : {ckcert, ckSorteo, ckmoneda}) {
        c->setVisible(false);
        cuerpo()->addWidget(c);
    }
    CImprcert = datos(L("CImprcert"), {});
    CImpSort = datos(L("CImpSort"), {});
    // The certificate and the tickets have formats of their own, so loading one of those leaves
    // the invoice's format alone.
    fcert_ = new FormatoImpresion(fdm->Velmora, this);
    fsorteo_ = new FormatoImpresion(fdm->Velmora, this);
    FormCreate();
    setPlacement(kit::centred(QSize(340, 160), 120, 125));
}

void Tfimprfactura::al_crear() {
    // A setting that is no whole number ends the creation here (the window closes).
    redondeo_ = fdm->configuracion_entero(kFacturacion, L("DOCUMENTOS"), L("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"));
    // The same id serves the invoice row and the certificate and raffle procedures below.
    const fb::Value id = id_valor();
    fb::Statement st(fdm->Velmora, L("select fact_transmit, pref_pre || fact_numero, fact_trm from facturas "
                                     "where fact_id = ?"));
    st.bind(0, id);
    st.execute();
    // Without a row the texts stay empty and the rate is 0, and the creation goes on. The values
    // are copied out before the statement is closed.
    const bool hay = st.next();
    const QString transmit = hay ? st.value(0).toString() : QString();
    const QString numero = hay ? st.value(1).toString() : QString();
    const Decimal trm = hay && !st.value(2).isNull() ? st.value(2).toDecimal() : Decimal(0);
    st.close();
    // Hidden only at a rate of exactly 1. A rate of 4100 shows the box, and so does a null or
    // absent rate, which was read as 0 above.
    ckmoneda->setVisible(trm != Decimal(1));
    if (transmit == QLatin1String("S")) {
        // Neither printed nor mailed until the point of sale closes it.
        bloqueada_ = true;
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        kit::dialogs::information(L("La factura ") + numero
                                      + L(" no se ha terminado de cerrar en el POS. No podrá imprimirla hasta que se "
                                          "cierre correctamente."),
                                  this);
    }
    // Two conditions: the setting is on and the invoice has a retention other than zero.
    // certificado_ records that both held and the rows are read here once, so certificado() needs
    // no query for them and the user can still clear the box.
    if (ajuste_facturas("IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN "
                        "LA FUENTE")
        == QLatin1String("SI")) {
        const fb::Value rete = fdm->Velmora.scalar(L("select fact_rtftemonto from facturas where fact_id = ?"), {id});
        if (!rete.isNull() && rete.toDecimal() != Decimal(0)) {
            certificado_ = true;
            ckcert->setChecked(true);
            ckcert->setVisible(true);
            CImprcert->openSql(L("select * from impr_certrete(:ID)"), {{L("ID"), id}});
            CImprcert->fetchAll();
        }
    }
    // Depends on the setting alone. Whether the invoice earned any ticket shows in the number of
    // rows, which sorteo() tests.
    if (ajuste_facturas("GENERAR BOLETAS DE SORTEO POR COMPRAS") == QLatin1String("SI")) {
        sorteo_ = true;
        ckSorteo->setChecked(true);
        ckSorteo->setVisible(true);
        CImpSort->openSql(L("select * from impr_sorteo(:ID)"), {{L("ID"), id}});
        CImpSort->fetchAll();
        // The one rewind of the tickets. sorteo() goes on from wherever the cursor stands, so
        // rewinding anywhere else would print the same tickets again.
        CImpSort->first();
    }
}

// The currency is a parameter of the procedure, so changing it means reading the rows again, and
// everything derived from them has to be rebuilt with them.
void Tfimprfactura::abra_datos() {
    CImprime->openSql(L("select * from impr_factura(:ID, :MONEDA)"),
                      {{L("ID"), id_valor()}, {L("MONEDA"), L(moneda_extranjera() ? "S" : "N")}});
    CImprime->fetchAll();
    // Cached lookups belong to one reading of the invoice; kept longer, they could answer with
    // data that has changed since.
    consultas_.clear();
    // SumDtoit: empty when no line has a discount value.
    sum_dtoit_.reset();
    // Adds unit discount by quantity: lines of 500 x 2 and 300 x 1 give 1300, and a line with a
    // null discount is skipped. A discount with a null quantity adds 0 but still makes the sum
    // exist, which the items below tell apart from no sum.
    for (CImprime->first(); !CImprime->eof(); CImprime->next()) {
        const auto m = decimal_de(CImprime, "DTOITMONTO");
        const auto c = decimal_de(CImprime, "CANT");
        if (m)
            sum_dtoit_ = sum_dtoit_.value_or(Decimal(0)) + *m * c.value_or(Decimal(0));
    }
    // The loop ends past the last row, where decimal_de() finds no value, so the cursor has to go
    // back before any item is read.
    CImprime->first();
}

std::optional<Decimal> Tfimprfactura::dec(const char* campo) const { return decimal_de(CImprime, campo); }

// Total discount of the current line: the unit discount by quantity plus three chained
// percentages, each applied to what the previous ones left. With CANT 10, PRUNIT 1000, DTOITPORC
// 10, DTOITMONTO 100, DTOIT1 5 and DTOIT2 2, the base is 9000, the steps are 450 and 2% of 8550 =
// 171, and the result is 1000 + 450 + 171 = 1621.
std::optional<Decimal> Tfimprfactura::dto_item_total() const {
    const auto cant = dec("CANT");
    // Without a quantity the line has no discount to show; the other columns count as 0 when null.
    if (!cant)
        return std::nullopt;
    const Decimal cien(100);
    const Decimal neto = Decimal(1) - dec("DTOITPORC").value_or(Decimal(0)) / cien;
    const Decimal g = Decimal::product(dec("PRUNIT").value_or(Decimal(0)), *cant, neto);
    // Half-even sends a tie to the even neighbour: at power 0, 2.5 becomes 2 and 3.5 becomes 4.
    // Each step is rounded before the next one uses it, so rounding just the final sum could give
    // another amount.
    auto r = [this](Decimal v) { return v.roundToPowerOfTen(redondeo_, Decimal::Rounding::HalfEven); };
    const Decimal d1 = r(g * dec("DTOIT1").value_or(Decimal(0)) / cien);
    const Decimal d2 = r((g - d1) * dec("DTOIT2").value_or(Decimal(0)) / cien);
    const Decimal d3 = r((g - d1 - d2) * dec("DTOIT3").value_or(Decimal(0)) / cien);
    return *cant * dec("DTOITMONTO").value_or(Decimal(0)) + d1 + d2 + d3;
}

// Registers the items of the invoice and then those of the certificate and the tickets. The
// lambdas keep this and read the row when they are called, so registering them needs no open data.
void Tfimprfactura::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    columnas_de_venta(v, kFacturaVenta);
    v.columna(L("OBSERVACIONES"), CImprime, L("OBS"), ClaseDato::Bloque);
    v.columna(L("OBSERVACIONES ITEM"), CImprime, L("OBSITEM"), ClaseDato::Bloque);
    v.calculado(L("HORA REGISTRO"), [this](const MotorFormato&) { return hora(columna(L("HORA"))); });
    // 31 is the document type given in this window's layout, the same one despues_del_trabajo()
    // passes when it counts a copy.
    v.calculado(L("NOMBRE COPIA"), [this](const MotorFormato&) {
        return fb::Value(fdmfact->nombre_copia(31, int(id_valor().toInt())));
    });
    v.calculado(L("MES LETRAS"), [this](const MotorFormato&) {
        const fb::Value f = columna(L("FECHA"));
        if (f.isNull())
            return fb::Value();
        // Takes the first word after the first comma of the long date: a text shaped like "lunes,
        // marzo 4 de 2024" gives "marzo". It depends on that shape; a text without a comma gives
        // an empty string.
        return fb::Value(MotorFormato::texto_fecha_larga(f).section(QLatin1Char(','), 1).trimmed().section(QLatin1Char(' '), 0, 0));
    });
    v.calculado(L("CONTADO/CREDITO"), [this](const MotorFormato&) {
        // Any balance below the total prints CONTADO: 40000 of 100000 does, while 100000 of 100000
        // prints CREDITO. Nulls count as 0, so two of them compare equal and print CREDITO.
        const Decimal saldo = dec("SALDOF").value_or(Decimal(0)), total = dec("TOTALFAC").value_or(Decimal(0));
        return fb::Value(L(saldo < total ? "CONTADO" : "CREDITO"));
    });
    v.calculado(L("NUMERO BARRAS"), [this](const MotorFormato&) {
        // The asterisks are the start and stop characters of Code 39. An empty number gives a
        // null, so a bare "**" is not printed as a bar code.
        const QString n = columna(L("NUMERO")).toString();
        return n.isEmpty() ? fb::Value() : fb::Value(L("*") + n + L("*"));
    });
    v.calculado(L("ARTICULO CODIGO BARRAS"), [this](const MotorFormato&) {
        const QString n = columna(L("CODBAR")).toString();
        return n.isEmpty() ? fb::Value() : fb::Value(L("*") + n + L("*"));
    });
    v.calculado(L("FACTOR CANTIDAD"), [this](const MotorFormato&) {
        const fb::Value f = columna(L("FACTOR"));
        return f.isNull() ? f : fb::Value(L(" x ") + f.toString());
    });
    // Amounts the window calculates.
    v.calculado(L("SALDO"), [this](const MotorFormato&) {
        // The main column decides whether there is an amount at all: a null total prints nothing,
        // while a null advance counts as 0. The other calculated amounts follow the same pattern.
        const auto t = dec("TOTALFAC");
        return t ? fb::Value(*t - dec("ANTICIPO").value_or(Decimal(0))) : fb::Value();
    }, N, true);
    v.calculado(L("SUBTOTAL SIN IMPTOS"), [this](const MotorFormato&) {
        const auto s = dec("SUBTOTAL");
        return s ? fb::Value(*s - dec("TOTCONSUMO").value_or(Decimal(0))) : fb::Value();
    }, N, true);
    // Both settings are read once, when the vocabulary is built, and captured by value; a change
    // made later is not seen by the items below.
    const bool adicionales = ajuste_facturas("COLUMNAS DE DESCUENTO POR ITEM ADICIONALES") == QLatin1String("SI");
    const bool pie_igual = ajuste_facturas("DESCUENTO PIE FACTURA IGUAL A SUMA DE DESCUENTOS POR ITEM") == QLatin1String("SI");
    v.calculado(L("SUBTOTAL NETO"), [this, adicionales](const MotorFormato&) {
        const auto s = dec("SUBTOTAL");
        if (!s)
            return fb::Value();
        // For example 1000 - 50 + 20 = 970. With the additional discount columns on, a line
        // discount sum of 100 and a DTOIT1M of 30 also come off, which leaves 840.
        Decimal r = *s - dec("DTOMONTO").value_or(Decimal(0)) + dec("ADICIONAL").value_or(Decimal(0));
        if (adicionales) {
            r -= sum_dtoit_.value_or(Decimal(0));
            for (const char* c : {"DTOIT1M", "DTOIT2M", "DTOIT3M"})
                r -= dec(c).value_or(Decimal(0));
        }
        return fb::Value(r);
    }, N, true);
    v.calculado(L("SUBTOTAL SIN DESCUENTOS ITEM"), [this, adicionales, pie_igual](const MotorFormato&) {
        const auto s = dec("SUBTOTAL");
        if (!s || !sum_dtoit_)
            return fb::Value();
        // Adds the line discounts back only when both settings are off: a subtotal of 900 with
        // discounts of 100 gives 1000, and with either setting on it stays 900. When no line has a
        // discount value the item is empty.
        return fb::Value(!pie_igual && !adicionales ? *s + *sum_dtoit_ : *s);
    }, N, true);
    v.calculado(L("SUMA DESCUENTOS ITEM"), [this](const MotorFormato&) { return valor(sum_dtoit_); }, N, true);
    v.calculado(L("TOTAL DESCUENTOS ITEM"), [this](const MotorFormato&) {
        if (!sum_dtoit_)
            return fb::Value();
        // Joins a sum over all lines with the three DTOIT..M amounts of the current row, and is
        // empty when no line had a discount value, even if those three exist.
        Decimal r = *sum_dtoit_;
        for (const char* c : {"DTOIT1M", "DTOIT2M", "DTOIT3M"})
            r += dec(c).value_or(Decimal(0));
        return fb::Value(r);
    }, N, true);
    // Aggregates run over the dataset's rows, unlike the items above that read just the current
    // one.
    v.agregado(L("SUMA CANTIDADES"), CImprime, L("SUM(CANT)"));
    v.agregado(L("SUMA PRINCIPALES"), CImprime, L("SUM(PRINCIPALES)"));
    v.agregado(L("SUMA ALTERNATIVAS"), CImprime, L("SUM(ALTERNATIVAS)"));
    // Line values the window calculates.
    v.calculado(L("DESCUENTO ITEM TOTAL"), [this](const MotorFormato&) { return valor(dto_item_total()); }, N);
    // Guards the divisions by quantity below. The text test alone would let "0.00" through, so the
    // decimal is compared as well, and dec() is checked for a value before it is dereferenced.
    auto usable = [this] {
        const QString c = columna(L("CANT")).toString();
        return !c.isEmpty() && c != QLatin1String("0") && dec("CANT") && *dec("CANT") != Decimal(0);
    };
    v.calculado(L("PRECIO NETO MAS IVA"), [this, usable](const MotorFormato&) {
        const auto p = dec("PRNETO");
        if (!p)
            return fb::Value();
        // IVAITMONTO belongs to the whole line, so it is brought down to one unit: 1900 over 10
        // units plus a net price of 1000 gives 1190. With no usable quantity the net price is
        // returned alone.
        return fb::Value(usable() ? dec("IVAITMONTO").value_or(Decimal(0)) / *dec("CANT") + *p : *p);
    }, N);
    v.calculado(L("IMPOCONSUMO UNITARIO"), [this, usable](const MotorFormato&) {
        const auto c = dec("CONSUMO");
        if (!c)
            return fb::Value();
        // The same conversion from line to unit: 500 over 10 units gives 50, and without a usable
        // quantity the line's amount is returned undivided.
        return fb::Value(usable() ? *c / *dec("CANT") : *c);
    }, N);

    // Lookups, bound; an invoice without a vendor prints nothing for the vendor's.
    auto nit = [this] { return columna(L("NIT")); };
    // The parameters are given as a function, not as values, so they are taken from the current
    // row each time the item is drawn; values captured here would freeze the row of the moment.
    auto consulta = [](const QString& nombre, const QString& sql, std::function<std::vector<fb::Value>()> p,
                       ClaseDato clase = T) { return std::make_pair(nombre, std::make_tuple(sql, p, clase)); };
    // Each function must return its values in the order of the question marks in its select. The
    // coalesce calls matter because joining a null with || makes the whole text null in SQL. ORDEN
    // CLIENTE searches by the last six characters of PEDIDO: "PV000123" looks for "000123".
    const std::vector<std::pair<QString, std::tuple<QString, std::function<std::vector<fb::Value>()>, ClaseDato>>>
        consultas = {
            consulta(L("TERCERO PAIS"),
                     L("select p.pais_nom from paises p, terceros t where t.pais_id = p.pais_id and t.terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("TERCERO EMAIL"), L("select terc_email from terceros where terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("TERCERO DIRECCION PRINCIPAL"), L("select terc_dir from terceros where terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("CLIENTE LISTA"),
                     L("select l.lipr_nom from lista_precios l, cliente_sucursales c where l.lipr_cod = c.lipr_cod "
                       "and c.terc_nit = ? and c.clcu_cod = ?"),
                     [this, nit] { return std::vector<fb::Value>{nit(), columna(L("SUCUR"))}; }),
            consulta(L("CLIENTE CANAL"),
                     L("select c.cana_nom from clientes l, canal c where c.cana_cod = l.clie_canal and l.terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("TERCERO CONDICIONES"), L("select clie_instrucciones from clientes where terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("CLIENTE OBSERVACIONES"), L("select terc_obs from terceros where terc_nit = ?"),
                     [nit] { return std::vector<fb::Value>{nit()}; }),
            consulta(L("VENDEDOR DIRECCION"), L("select vend_direccion from vendedores where vend_cod = ?"),
                     [this] { return std::vector<fb::Value>{columna(L("VENDEDOR"))}; }),
            consulta(L("VENDEDOR TELEFONOS"), L("select vend_telefonos from vendedores where vend_cod = ?"),
                     [this] { return std::vector<fb::Value>{columna(L("VENDEDOR"))}; }),
            consulta(L("VENDEDOR EMAIL"), L("select vend_email from vendedores where vend_cod = ?"),
                     [this] { return std::vector<fb::Value>{columna(L("VENDEDOR"))}; }),
            consulta(L("NUMERO AUTORIZACION"),
                     L("select auto_numero || ' de ' || coalesce(auto_fecha, '') || ' del ' || pref_pre || "
                       "coalesce(auto_inicial, '') || ' al ' || pref_pre || coalesce(auto_final, '') "
                       "from autorizaciones where pref_pre = ? and auto_numero = ?"),
                     [this] { return std::vector<fb::Value>{columna(L("PREF")), columna(L("AUTORIZACION"))}; }),
            consulta(L("ORDEN CLIENTE"), L("select first 1 pedi_ordenc from pedidos where pedi_numero = ? "
                                           "and terc_nit = ? order by pref_pre"),
                     [this, nit] { return std::vector<fb::Value>{fb::Value(columna(L("PEDIDO")).toString().right(6)), nit()}; }),
            consulta(L("NUMERO DE ITEMS"), L("select count(fade_item) from facturas_detalle where fact_id = ?"),
                     [this] { return std::vector<fb::Value>{id_valor()}; }, N),
            consulta(L("ARTICULO DESCRIPCION ESTANDAR"), L("select arti_des from articulo where arti_cod = ?"),
                     [this] { return std::vector<fb::Value>{columna(L("ARTICULO"))}; }),
        };
    for (const auto& [nombre, c] : consultas) {
        const auto& [sql, parametros, clase] = c;
        // The name, select and parameter function are captured by copy, because the table is a
        // local that is gone when the engine calls the item.
        v.calculado(nombre, [this, nombre, sql, parametros](const MotorFormato&) {
            const std::vector<fb::Value> p = parametros();
            // The cache key is the item name plus every parameter. The \x1f between them keeps
            // apart pairs that would otherwise run together, such as "12","3" and "1","23". One
            // null or empty parameter ends the lookup without a query.
            QString clave = nombre;
            for (const fb::Value& x : p) {
                if (x.isNull() || x.toString().isEmpty())
                    return fb::Value();
                clave += QLatin1Char('\x1f') + x.toString();
            }
            // Once per print: the header pass of every page asks again.
            const auto hay = consultas_.find(clave);
            if (hay != consultas_.end())
                return hay->second;
            // A null answer is stored too, so a lookup that finds nothing is not repeated either.
            return consultas_[clave] = primero(sql, p);
        }, clase);
    }
    // Goes to the database each time it is drawn, without the cache. Of several active codes for
    // the article and unit, the lowest is taken, so the choice does not depend on row order.
    v.calculado(L("ARTICULO BARRAS"), [this](const MotorFormato&) {
        const fb::Value b = primero(L("select first 1 coba_cod from barras_articulo where coba_activo = 'S' "
                                      "and arti_cod = ? and coba_unidad = ? order by coba_cod"),
                                    {columna(L("ARTICULO")), columna(L("UNIDAD"))});
        return b.isNull() || b.toString().isEmpty() ? fb::Value() : fb::Value(L("*") + b.toString() + L("*"));
    });
    v.observaciones(L("ARTICULO DESC. ADICIONAL"), &fdm->Velmora, CImprime, L("ARTICULO"));

    // The certificate's and tickets' vocabularies.
    v_cert_.columnas(kCertificado, CImprcert, 1);
    comunes_de(v_cert_);
    v_sorteo_.columnas(kSorteo, CImpSort, 1);
    // Added by hand because the time goes through hora(), which the table's classes do not cover.
    // It checks for a current row first, since the tickets' cursor may stand past the end.
    v_sorteo_.calculado(L("HORA FACTURA"), [this](const MotorFormato&) {
        const ds::Field* f = CImpSort->isEmpty() || CImpSort->eof() ? nullptr : CImpSort->findField(L("HORAFAC"));
        return f ? hora(f->value()) : fb::Value();
    });
    comunes_de(v_sorteo_);
}

// Hands the invoice's company and user items to another vocabulary with the same value function,
// class and money flag, so the extra papers print them as the invoice does. A name the invoice's
// vocabulary lacks is skipped. The cast is needed because this method is const and the accessor is
// called on a modifiable window.
void Tfimprfactura::comunes_de(Vocabulario& v) const {
    const Vocabulario& d = const_cast<Tfimprfactura*>(this)->vocabulario_documento();
    for (const char* n : {"NOMBRE COMPANIA", "DIR COMPANIA", "TELS COMPANIA", "NIT COMPANIA", "ENCABEZA COMPANIA",
                          "FECHA REGISTRO", "HORA REGISTRO", "NOMBRE USUARIO", "CODIGO USUARIO"})
        if (const ItemVocabulario* it = d.busque(L(n)))
            v.calculado(L(n), it->valor, it->clase, it->moneda);
    // The user's code, not the name the invoice prints.
    v.calculado(L("USUARIO REGISTRO"), [this](const MotorFormato&) { return registro(L("audi_usuario")); });
    // The amounts in words on the extra papers then follow the invoice's setting.
    v.letras = d.letras;
}

// The invoice goes first. Each of the other three checks for itself whether it applies and returns
// early if not, so no condition is needed here.
void Tfimprfactura::trabajos() {
    VentanaImpresion::trabajos();
    certificado();
    sorteo();
    bono();
}

// Counts a printed copy in the database, and only when the setting is "SI". A null id is left out,
// as there is no document to count.
void Tfimprfactura::despues_del_trabajo() {
    if (fdm->configuracion(kFacturacion, L("DOCUMENTOS"),
                           L("LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO."))
        != QLatin1String("SI"))
        return;
    const fb::Value id = id_valor();
    if (!id.isNull())
        fdm->Velmora.exec(L("execute procedure incremente_nrocopia(31, ?)"), {id});
}

void Tfimprfactura::certificado() {
    if (!certificado_ || !ckcert->isChecked())
        return;
    // The lowest prefix of the type, whatever order the database keeps.
    const fb::Value pref = fdm->Velmora.scalar(L("select min(pref_pre) from formatos where tido_cod = 82"), {});
    // min() over no rows gives one null, so a type without formats is caught before lea() is
    // called; a prefix whose format cannot be read ends in the same message. The invoice has
    // already gone through its own job by then.
    if (pref.isNull() || !fcert_->lea(82, pref.toString())) {
        kit::dialogs::information(L("No se encontró el formato de impresión del certificado."), this);
        return;
    }
    // The rows were loaded at creation and may have been walked by an earlier print, so the cursor
    // goes back to the start.
    CImprcert->first();
    TrabajoImpresion t;
    t.cuerpo = TrabajoImpresion::Cuerpo::UnPase;
    t.formato = fcert_;
    t.vocabulario = &v_cert_;
    t.titulo = L("Certificado factura de venta No. ") + columna(L("PREF")).toString() + columna(L("NUMERO")).toString();
    // Marks the job as an extra paper and not the invoice itself; the tickets set the same flag.
    t.del_documento = false;
    corra(t);
}

// Needs the setting, the ticked box and at least one row. On a second print the cursor is already
// past the end, so the loop below has nothing to do.
void Tfimprfactura::sorteo() {
    if (!sorteo_ || !ckSorteo->isChecked() || CImpSort->isEmpty())
        return;
    // Built once from the invoice's prefix and number, so all tickets share one job title whatever
    // their own numbers are.
    const QString titulo = L("Sorteo factura de venta No. ") + columna(L("PREF")).toString()
                           + columna(L("NUMERO")).toString();
    // Each ticket once in the window's life: the rows are walked from the current one on.
    for (; !CImpSort->eof(); CImpSort->next()) {
        const QString pref = CImpSort->field(L("PREF")).asString();
        if (pref.isEmpty())
            continue;
        // The format depends on the ticket's own prefix, so it is loaded for each row. A missing
        // one is reported and the walk goes on; that ticket is passed over and not tried again in
        // this window.
        if (!fsorteo_->lea(84, pref)) {
            kit::dialogs::information(L("No se encontró el formato de impresión del sorteo con prefijo ") + pref, this);
            continue;
        }
        TrabajoImpresion t;
        t.cuerpo = TrabajoImpresion::Cuerpo::UnPase;
        t.formato = fsorteo_;
        t.vocabulario = &v_sorteo_;
        t.titulo = titulo;
        t.del_documento = false;
        // Set for the tickets and not for the certificate, so these jobs are meant for the printer
        // alone.
        t.solo_impresora = true;
        corra(t);
    }
}

// Opens the bond window for the invoice's first bond, in order of item and then id. A null, empty
// or "0" id counts as no bond.
void Tfimprfactura::bono() {
    const fb::Value id = id_valor();
    if (id.isNull())
        return;
    const fb::Value bono = primero(L("select first 1 bopa_id from bonos_pago where bopa_factura = ? "
                                     "order by bopa_item, bopa_id"),
                                   {id});
    if (bono.isNull() || bono.toString().isEmpty() || bono.toString() == QLatin1String("0"))
        return;
    // Has to be set before the window is created, because that window takes its id from this field
    // through its layout.
    fdmfact->id_bono_pago = bono.toString();
    // The invoice window is the Qt parent, so the bond window is destroyed with it at the latest.
    auto* w = new Tfimprbonopago(this);
    w->showModal(this);
}

// ---------------------------------------------------------------- the payment bond

namespace {
// The bond has two items of its own, both from one column: the amount in figures and in words.
const ItemColumna kBono[] = {
    {"MONTO", "BOPA_MONTO", 1, N, true},
    {"MONTO LETRAS", "BOPA_MONTO", 1, LT},
};
} // namespace

Tfimprbonopago::Tfimprbonopago(QWidget* parent)
    : VentanaImpresion(parent, L("Fimprbonopago"), L("Imprimir Bono pago"), [] {
          Disposicion d;
          d.tipo = 68;
          // The rows come from the select in abra_datos(), which reads this table directly.
          d.procedimiento = L("BONOS_PAGO");
          d.documento = L("la nota");
          d.titulo_trabajo = L("Bono de pago No. ");
          d.traspaso = &fdmfact->id_bono_pago;
          d.tamano = QSize(360, 163);
          d.enter_imprime = false;
          d.perfil.pase_unico = true;
          d.titulo_opciones = L("Output Options");
          d.titulo_vista = L("Report Preview");
          return d;
      }()) {
    SpeedButton1->setText(L("F2:Imprimir"));
    SBSalir->setText(L("Esc:Salir"));
    FormCreate();
    setPlacement(kit::centred(QSize(360, 163), 80, 80));
}

// b.* brings BOPA_MONTO for kBono, and the aliases add the names that the common items look for;
// dropping either part leaves items without a source.
void Tfimprbonopago::abra_datos() {
    // PREF, NUMERO and FECHA name the bond's own for the common items and the job title.
    CImprime->openSql(L("select b.*, b.bopa_pref as pref, b.bopa_numero as numero, b.bopa_fecha as fecha "
                        "from bonos_pago b where b.bopa_id = :ID"),
                      {{L("ID"), id_valor()}});
    CImprime->fetchAll();
}

// Drops three common items that the bond does not offer, then adds its own two.
void Tfimprbonopago::vocabulario(Vocabulario& v) {
    v.quite(L("CONCEPTO"));
    v.quite(L("OBSERVACIONES"));
    v.quite(L("NUMERO PAGINA"));
    v.columnas(kBono, CImprime, 1);
}

// The keys are left entirely to the shared F2, F4 and Esc handler. Enter has no printing role
// here, in line with enter_imprime being false in the layout.
bool Tfimprbonopago::keyPreview(QKeyEvent* e) {
    return teclas_f2_f4_esc(e);
}

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprfactura)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprbonopago)
