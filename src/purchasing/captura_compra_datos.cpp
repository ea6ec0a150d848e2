// The data the purchase captures declare alike: their document datasets, the columns their
// header and line tables share, the display formats and sums of those columns, and the
// footer boxes over them.

#include "purchasing/captura_compra.h"

#include "platform/core/literal.h"
#include "platform/kit/form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>

namespace {

using T = ds::FieldType;

// A column the documents declare alike: its name after the document's prefix (or, for
// `propia` false, its whole name), type, text size or decimals, and whether it is required.
struct Comun {
    const char* nombre;
    // With prefix XX, a row marked true such as NUMERO becomes XX_NUMERO, while one marked false,
    // such as BODE_COD, keeps its name in whichever document uses it.
    bool prefijo;
    T tipo;
    // agregue passes this as the decimals of a Decimal column and as the size of the others; the
    // Integer, Date and Memo rows hold 0.
    int tamano;
    bool requerido;
};

// The header columns of the purchase documents that are the same in every table that has
// them.
constexpr Comun columnas_cabecera[] = {
    {"ID", true, T::Integer, 0, true},        {"NUMERO", true, T::Text, 6, true},
    {"FECHA", true, T::Date, 0, true},        {"TERC_NIT", false, T::Text, 20, true},
    {"TIDO_COD", false, T::Integer, 0, true}, {"PREF_PRE", false, T::Text, 4, true},
    {"BODE_COD", false, T::Text, 2, true},    {"NUMOK", false, T::Text, 1, false},
    {"TEEN_COD", false, T::Integer, 0, false}, {"CONC", true, T::Text, 60, false},
    {"OBS", true, T::Memo, 0, false},         {"NUMPROV", true, T::Text, 8, false},
    {"DTOPORC", true, T::Decimal, 2, false},  {"DTOMONTO", true, T::Decimal, 2, false},
    {"ADICIONAL", true, T::Decimal, 2, false}, {"IVAMONTO", true, T::Decimal, 2, false},
    {"EXTRA", true, T::Decimal, 2, false},    {"TOTAL", true, T::Decimal, 2, false},
    {"FOMENTO", true, T::Decimal, 2, false},  {"DEGUELLO", true, T::Decimal, 2, false},
    {"TRM", true, T::Decimal, 2, false},      {"RTFTEPORC", true, T::Decimal, 2, false},
    {"RTFTEMONTO", true, T::Decimal, 2, false},
    {"RTIVAMONTO", true, T::Decimal, 2, false}, {"RTICAMONTO", true, T::Decimal, 2, false},
    {"RTICAPORC", true, T::Decimal, 4, false}, {"RTCREE", true, T::Decimal, 4, false},
    {"RTCREEM", true, T::Decimal, 2, false},  {"DTOFMONTO", true, T::Decimal, 2, false},
    {"IMPTOS", true, T::Text, 1, false},      {"SIMPLIFICADO", true, T::Text, 1, false},
    {"DEC1818", true, T::Text, 1, false},     {"ANULADO", true, T::Text, 1, false},
    {"TRANSMIT", true, T::Text, 1, false},    {"APROBADO", true, T::Text, 1, false},
    {"ACTCOSPROV", true, T::Text, 1, false},  {"NROCOPIA", true, T::Integer, 0, false},
    {"CONSOLIDA", true, T::Integer, 0, false}, {"USUARIO", true, T::Text, 10, false},
    {"NEGOCIO", true, T::Text, 8, false},     {"TERMPAGO", true, T::Text, 1024, false},
    {"CONDENTREGA", true, T::Text, 255, false},
};

// The line columns of the purchase documents that are the same in every table that has
// them. The line's own key comes from the table's generator when the line is stored.
constexpr Comun columnas_lineas[] = {
    {"ID", true, T::Integer, 0, false},       {"ITEM", true, T::Integer, 0, true},
    {"ARTI_COD", false, T::Text, 15, true},   {"BODE_COD", false, T::Text, 2, true},
    {"LOTE_VENCE", false, T::Date, 0, false}, {"CANT", true, T::Decimal, 4, false},
    {"UNIDAD", true, T::Text, 8, false},      {"FACTOR", true, T::Decimal, 4, false},
    {"LOTE", true, T::Text, 15, false},       {"PRUNIT", true, T::Decimal, 2, false},
    {"DTOPORC", true, T::Decimal, 2, false},  {"DTOMONTO", true, T::Decimal, 2, false},
    {"DESC", true, T::Text, 255, false},      {"OBS", true, T::Memo, 0, false},
    {"IVAPORC", true, T::Decimal, 2, false},  {"IVAMONTO", true, T::Decimal, 2, false},
    {"CONSUMO", true, T::Decimal, 2, false},  {"CODBAR", true, T::Text, 15, false},
    {"FACTURADO", true, T::Decimal, 4, false}, {"REMISIONADO", true, T::Decimal, 8, false},
    {"TOTAL", true, T::Decimal, 2, false},    {"ANULADO", true, T::Text, 1, false},
    {"TRANSMIT", true, T::Text, 1, false},    {"CODPROV", true, T::Text, 15, false},
    {"STAND", true, T::Text, 15, false},      {"TIVA", true, T::Integer, 0, false},
    {"FOMP", true, T::Decimal, 4, false},     {"FOMM", true, T::Decimal, 2, false},
    {"PEDIID", true, T::Integer, 0, false},
    {"TIPOORI", true, T::Integer, 0, false},  {"IDORI", true, T::Integer, 0, false},
    {"LINORI", true, T::Integer, 0, false},
};

// The array is taken by reference so its length is deduced and both tables can use the same
// search. The returned reference points into a table that lives as long as the program, so callers
// may keep it. Names compare exactly, without the prefix.
template <size_t N>
const Comun& comun(const Comun (&tabla)[N], const char* nombre) {
    for (const Comun& c : tabla)
        if (std::strcmp(c.nombre, nombre) == 0) return c;
    // A name that a window lists as shared but the table lacks stops the setup here with that name
    // in the message, instead of leaving the dataset short of a column.
    throw std::logic_error(std::string("no shared purchase column ") + nombre);
}

QString con_prefijo(const char* prefijo, const char* nombre) {
    return QString::fromLatin1(prefijo) + QLatin1Char('_') + QString::fromLatin1(nombre);
}

// Decimal columns need their own call because their number is the count of decimals, not a text
// size. Both branches set the required mark on the field just added.
void agregue(ds::ClientDataset* d, const QString& nombre, T tipo, int tamano, bool requerido) {
    if (tipo == T::Decimal) d->addDecimalField(nombre, tamano).setRequired(requerido);
    else d->addField(nombre, tipo, tamano).setRequired(requerido);
}

} // namespace

// Creates the header and line datasets and links them by campo_id, which must already hold the
// header's key name. maestro and CFactura end up as the same dataset, and so do lineas and
// CDetalle, so the shared code and the windows can use either name.
void TMarcoCompra::datos_documento(const QString& sql_cabecera, const QString& sql_lineas) {
    maestro = CFactura = datos(QStringLiteral("CFactura"), sql_cabecera);
    lineas = CDetalle = datos(QStringLiteral("CDetalle"), sql_lineas);
    CDetalle->setMaster(CFactura, campo_id);
    // Deleting a header takes its linked lines along, so none is left pointing at a document that
    // is gone.
    CFactura->setCascadeDeletes(true);
    // A value whose figures cannot be worked out is refused whole: neither the line nor
    // the header keeps a step of it.
    CFactura->setRulesAtomic(true);
    CDetalle->setRulesAtomic(true);
}

// Adds the header columns in the order of the list, so that order is also the order of the fields.
// A shared column takes its type, size and required mark from columnas_cabecera; a column of the
// document's own brings its full definition and goes straight to defina_campos.
void TMarcoCompra::defina_cabecera(ds::ClientDataset* d, const char* prefijo, std::initializer_list<Columna> columnas) {
    for (const Columna& c : columnas) {
        if (!c.comun) {
            defina_campos(d, {c.propia});
            continue;
        }
        const Comun& k = comun(columnas_cabecera, c.nombre);
        const QString nombre = k.prefijo ? con_prefijo(prefijo, k.nombre) : L(k.nombre);
        agregue(d, nombre, k.tipo, k.tamano, k.requerido);
        // The field has to exist before its limit can be set, so this comes after agregue.
        descuento_hasta_cien(d, prefijo, nombre);
    }
}

// Works as defina_cabecera does, with a third case for the link to the header. The value rules at
// the end of the loop go by the finished column name, so they reach a document's own columns as
// well as the shared ones.
void TMarcoCompra::defina_lineas(ds::ClientDataset* d, const char* prefijo, std::initializer_list<Columna> columnas) {
    for (const Columna& c : columnas) {
        QString nombre;
        if (!c.comun) {
            defina_campos(d, {c.propia});
            // An own column is listed by its whole name, prefix included, which is what the checks
            // below compare with.
            nombre = L(c.nombre);
        } else if (campo_id == QLatin1String(c.nombre)) {
            // This case is tested before the shared table because the link carries the header's
            // full key name, which the table does not hold; the table's ID row is the line's own
            // key. nombre stays empty here, so the checks below pass the link by.
            agregue(d, campo_id, T::Integer, 0, true);   // the link to the header
        } else {
            const Comun& k = comun(columnas_lineas, c.nombre);
            nombre = k.prefijo ? con_prefijo(prefijo, k.nombre) : L(k.nombre);
            agregue(d, nombre, k.tipo, k.tamano, k.requerido);
        }
        // A quantity or a unit cost is never below zero: a typed one is refused at its
        // cell or box.
        if (nombre == con_prefijo(prefijo, "CANT") || nombre == con_prefijo(prefijo, "PRUNIT"))
            d->field(nombre).setRefusesNegative();
        descuento_hasta_cien(d, prefijo, nombre);
    }
}

// A discount of more than the whole cost would leave a line or a document below zero: a
// typed percentage above 100 is refused at its cell or box.
void TMarcoCompra::descuento_hasta_cien(ds::ClientDataset* d, const char* prefijo, const QString& nombre) {
    // Columns of other names pass through untouched, so callers can hand over each column without
    // testing it first. The field is looked up only after the name matches.
    if (nombre == con_prefijo(prefijo, "DTOPORC")) d->field(nombre).setTypedMaximum(Decimal(100));
}

// The amounts take the format the window passes in, while the quantity has a fixed one. With
// cantidad false the quantity field keeps the format it already had. The four amount columns must
// be defined in the line table beforehand.
void TMarcoCompra::formatos_lineas(const char* prefijo, const QString& montos, bool cantidad) {
    if (cantidad) CDetalle->field(con_prefijo(prefijo, "CANT")).setDisplayFormat(QStringLiteral("#,###.00"));
    for (const char* c : {"PRUNIT", "IVAMONTO", "CONSUMO", "TOTAL"})
        CDetalle->field(con_prefijo(prefijo, c)).setDisplayFormat(montos);
}

void TMarcoCompra::formatos_cabecera(const char* prefijo, std::initializer_list<const char*> otros) {
    for (const char* c : {"DTOMONTO", "ADICIONAL", "IVAMONTO", "EXTRA", "TOTAL"})
        CFactura->field(con_prefijo(prefijo, c)).setDisplayFormat(QStringLiteral("#,##0.00"));
    // These names are used as they stand, so the caller gives the prefix too, unlike the five
    // fixed columns above.
    for (const char* c : otros) CFactura->field(L(c)).setDisplayFormat(QStringLiteral("#,##0.00"));
}

// Declares the running sums over the lines under fixed names, so code that reads SumTotal or
// SumIva need not know the document's prefix. Pass consumo or fomento as false for a line table
// without that column, since the sum would otherwise name a missing field.
void TMarcoCompra::sumas_lineas_documento(const char* prefijo, bool consumo, bool fomento) {
    auto suma = [prefijo](const char* columna) { return QStringLiteral("SUM(%1)").arg(con_prefijo(prefijo, columna)); };
    CDetalle->addAggregate(QStringLiteral("SumTotal"), suma("TOTAL"));
    CDetalle->addAggregate(QStringLiteral("SumIva"), suma("IVAMONTO"));
    // DTOMONTO holds the discount of one unit, so it is multiplied by the quantity before adding:
    // a discount of 5 on 3 units puts 15 into the sum.
    CDetalle->addAggregate(QStringLiteral("SumDtoit"),
                           QStringLiteral("SUM(%1*%2)").arg(con_prefijo(prefijo, "DTOMONTO"), con_prefijo(prefijo, "CANT")));
    if (consumo) CDetalle->addAggregate(QStringLiteral("SumConsumo"), suma("CONSUMO"));
    if (fomento) CDetalle->addAggregate(QStringLiteral("SumFomento"), suma("FOMM"));
}

void TMarcoCompra::terminos_entrega() {
    CTermentr =
        datos(QStringLiteral("CTermentr"), L("SELECT TEEN_ID, TEEN_NOM, TEEN_OBS FROM TERMINOS_ENTREGA ORDER BY TEEN_NOM"));
    // The key column goes with the dataset, so whoever walks listas_activacion knows which field
    // identifies a row of this list.
    listas_activacion.emplace_back(CTermentr, QStringLiteral("TEEN_ID"));
}

// Builds the footer boxes bound to the header fields, so formularios must have run to create
// FFactura. Each box gets a fixed object name that does not depend on the document's prefix.
void TMarcoCompra::cajas_pie(const char* prefijo, bool total) {
    auto caja = [this, prefijo](const char* columna, const char* nombre) {
        return FFactura->number(con_prefijo(prefijo, columna), {}, L(nombre));
    };
    DBDtoporc = caja("DTOPORC", "DBDtoporc");
    DBDtomonto = caja("DTOMONTO", "DBDtomonto");
    DBAdicional = caja("ADICIONAL", "DBAdicional");
    DBIva = caja("IVAMONTO", "DBIva");
    DBExtra = caja("EXTRA", "DBExtra");
    // Without a total box DBTotal is left as it was, so code shared by the windows must not assume
    // this method has set it.
    if (!total) return;
    DBTotal = caja("TOTAL", "DBTotal");
    DBTotal->setReadOnly(true);
}

// The percentage columns of the two withholdings come as arguments because their names vary
// between documents; their boxes go back through the two reference parameters. The other boxes are
// stored in the frame's own members.
void TMarcoCompra::cajas_retencion(const char* prefijo, const char* iva_porc, QLineEdit*& rtiva_porc,
                                   const char* ica_porc, QLineEdit*& rtica_porc) {
    auto caja = [this, prefijo](const char* columna) {
        const QString c = QString::fromLatin1(columna);
        // The object name is derived from the column: the first letter stays and the rest goes to
        // lower case, so RTFTEPORC gives DBRtfteporc.
        return FFactura->number(con_prefijo(prefijo, columna), {}, QStringLiteral("DB") + c.left(1) + c.mid(1).toLower());
    };
    DBRtfteporc = caja("RTFTEPORC");
    DBRtftemonto = caja("RTFTEMONTO");
    rtiva_porc = caja(iva_porc);
    DBRtivamonto = caja("RTIVAMONTO");
    rtica_porc = caja(ica_porc);
    DBRticamonto = caja("RTICAMONTO");
    DBRtcree = caja("RTCREE");
    DBRtcreem = caja("RTCREEM");
}

// Lays out boxes that already exist, so cajas_pie has to come first to fill DBDtoporc and
// DBDtomonto. The subtotal box is the window's own.
void TMarcoCompra::pares_descuento(QGridLayout* tot, QLineEdit* subtotal) {
    par(tot, 0, 0, L("Suma Mercancía:"), subtotal);
    par(tot, 0, 2, L("Dto. %:"), DBDtoporc);
    par(tot, 0, 4, L("Descuento:"), DBDtomonto);
}

// Both forms bind to the datasets, so this runs after datos_documento and before the methods that
// create boxes.
void TMarcoCompra::formularios() {
    FFactura = formulario(CFactura);
    FDetalle = formulario(CDetalle);
}

// costo is both the output and the switch: a null pointer leaves out the last cost box together
// with its label. The two description boxes share the free width of the row equally.
void TMarcoCompra::descripcion_linea(const QString& columna, QLineEdit** costo) {
    auto* fila = new QHBoxLayout;
    if (costo) *costo = caja_lectura("EUltcosto");
    EDescorta = caja_lectura("EDescorta");
    DBDesc = FDetalle->text(columna, {}, QStringLiteral("DBDesc"));
    if (costo) {
        fila->addWidget(etiqueta(L("Ult.Costo:")));
        fila->addWidget(*costo);
    }
    fila->addWidget(etiqueta(L("Descripción:")));
    fila->addWidget(DBDesc, 1);
    fila->addWidget(EDescorta, 1);
    cuerpo()->addLayout(fila);
}

// The editable and the read-only description take the same cells of row 0 and lie over each other,
// so showing one means hiding the other.
void TMarcoCompra::descripcion_en_pie(QGridLayout* pie, const QString& columna, const QString& titulo, QLineEdit*& desc,
                                      QLineEdit*& descorta) {
    desc = FDetalle->text(columna, {}, QStringLiteral("Desc"));
    descorta = caja_lectura("Descorta");
    pie->addWidget(etiqueta(titulo), 0, 0);
    pie->addWidget(desc, 0, 1, 1, 3);
    pie->addWidget(descorta, 0, 1, 1, 3);
}

// ancho is the number of grid columns the memo spans, counted from column 1, after the label in
// column 0.
void TMarcoCompra::observaciones_documento(QGridLayout* g, int fila, int ancho, const char* prefijo,
                                           const QString& titulo) {
    DBObs = FFactura->memo(con_prefijo(prefijo, "OBS"), {}, QStringLiteral("DBObs"));
    kit::setLines(DBObs, 2);
    g->addWidget(etiqueta(titulo), fila, 0);
    g->addWidget(DBObs, fila, 1, 1, ancho);
}

void TMarcoCompra::botones_captura(std::initializer_list<Boton> otros) {
    BGrabar = boton(L("F2: Grabar"), QStringLiteral("BGrabar"), [this] { grabe_o_oculte_panel(); });
    // Each entry holds the address of the window's button pointer, which is filled here. The extra
    // buttons are created in list order, between the save button and the separator before the
    // cancel button.
    for (const Boton& b : otros) *b.boton = boton(L(b.texto), L(b.nombre), b.accion);
    separe();
    BCancelar = boton(L("ESC:Cancelar"), QStringLiteral("BCancelar"), [this] { cancele_o_oculte_panel(); });
}
