/*
 * Prints a route sheet in two ways. Tfimprutero prints the sheet itself through VentanaImpresion,
 * with items read from the rows of impr_rutero. Tfimpruteroart lists the articles to load, from
 * rutero_consolidado_articulo, and shows them in a preview laid out by a template. Both take the
 * sheet's id from fdmfact->id_rutero_impr and clear it on creation, so it must be set again before
 * each window is opened. For the loading list, disposicion() picks one of three layouts from the
 * settings, plantilla() turns it into a template path for both printing and designing, and
 * diseno_propio() describes the same layouts in code.
 */
#include "printing_sales/impresion_ruteros.h"

#include "platform/page/listing.h"
#include "platform/page/preview.h"
#include "platform/report/designer.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/plantillas.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// Literals here hold accented text such as "Conductor" labels beside "Vehículo", so they are
// decoded as UTF-8.
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr ClaseDato N = ClaseDato::Numero;

// Header and final items read from the sheet's columns.
const ItemColumna kEncabezado[] = {
    {"PREFIJO", "PREFIJO", 1},
    {"RUTA", "RUTA", 1, N},
    {"NOMBRE RUTA", "NOMRUTA", 1},
    {"CONDUCTOR", "CONDUCTOR", 1},
    {"NOMBRE CONDUCTOR", "NOMCOND", 1},
    {"AUXILIAR1", "AUXILIAR1", 1},
    {"NOMBRE AUXILIAR1", "NOMAUX1", 1},
    {"AUXILIAR2", "AUXILIAR2", 1},
    {"NOMBRE AUXILIAR2", "NOMAUX2", 1},
    {"VEHICULO", "VEHICULO", 1},
    {"NIT ASEGURADORA", "NITASEGURA", 1},
    {"ASEGURADORA", "ASEGURA", 1},
    {"NOMBRE VENDEDOR", "NOMVEN", 1},
    {"NOMBRE ENTREGADOR", "NOMENT", 1},
    {"TOTAL VENTA", "TOTALVR", 1, N, true},
    {"TOTAL RECIBIDO", "TOTRDC", 1, N, true},
    {"DEVUELTO PORCENTAJE", "DEVP", 1, N},
    {"TOTAL CAJAS", "TOTALCAJAS", 1, N},
    {"TOTAL PESO", "TOTALPESO", 1, N},
    {"TOTAL REVENTA", "TOTREVENTA", 1, N},
    {"TOTAL RECAUDOS", "TOTOTROSRDC", 1, N},
    {"GASTOS", "GASTOS", 1, N},
    {"TOTAL RECIBIR", "RECIBIR", 1, N},
    {"BASE GENERAL", "BASEGEN", 1, N},
    {"BASE GRUPO", "BASEGR", 1, N},
    {"COMISION VENDEDOR GENERAL P", "COMIVGEN", 1, N},
    {"COMISION ENTREGADOR GENERAL P", "COMIEGEN", 1, N},
    {"COMISION VENDEDOR GENERAL M", "COMIVGENM", 1, N},
    {"COMISION ENTREGADOR GENERAL M", "COMIEGENM", 1, N},
    {"COMISION VENDEDOR GRUPO P", "COMIVGR", 1, N},
    {"COMISION ENTREGADOR GRUPO P", "COMIEGR", 1, N},
    {"COMISION VENDEDOR GRUPO M", "COMIVGRM", 1, N},
    {"COMISION ENTREGADOR GRUPO M", "COMIEGRM", 1, N},
    {"COMISION VENDEDOR TOTAL", "COMIVM", 1, N},
    {"COMISION ENTREGADOR TOTAL", "COMIEM", 1, N},
};

// The totals over every row of the sheet.
const ItemColumna kSumas[] = {
    {"TOTAL MONTO", "SUM(MONTO)", 1, N, true},
    {"TOTAL CARTERA", "SUM(CARTERA)", 1, N, true},
    {"TOTAL DEVUELTO", "SUM(MONTODEV)", 1, N, true},
    {"TOTAL BASE", "SUM(BASE)", 1, N, true},
};

// These items read one row at a time, while kSumas adds up some of the same columns. With two rows
// whose MONTO is 100 and 250, FACTURA MONTO gives 100 and then 250, and TOTAL MONTO gives 350.
const ItemColumna kLineas[] = {
    {"NUMERO ITEM", "ITEMDOC", 1, N},
    {"FACTURA ENTREGA", "ENTREGA", 1, N},
    {"FACTURA PREFIJO", "PREFDOC", 1},
    {"FACTURA NUMERO", "NUMDOC", 1},
    {"FACTURA NIT", "NITCLIEN", 1},
    {"FACTURA SUCURSAL", "SUCURSAL", 1},
    {"FACTURA CLIENTE", "NOMCLIEN", 1},
    {"FACTURA CONTACTO", "CONTACTO", 1},
    {"FACTURA DIRECCION", "DIRCLIEN", 1},
    {"FACTURA BARRIO", "BARRIO", 1},
    {"FACTURA SUBZONA", "SUBZONA", 1},
    {"FACTURA NOMBRE SUBZONA", "NOMSUBZ", 1},
    {"FACTURA TELEFONO", "TELCLIEN", 1},
    {"FACTURA VENDEDOR", "VEND", 1, N},
    {"FACTURA NOMBRE VENDEDOR", "NOMVEND", 1},
    {"FACTURA RECIBO", "RECIBO", 1},
    {"FACTURA DEVOLUCION", "DEVOLUCION", 1},
    {"FACTURA ZONA", "ZONA", 1},
    {"FACTURA NOMBRE ZONA", "NOMZONA", 1},
    {"FACTURA MONTO", "MONTO", 1, N},
    {"FACTURA SALDO", "SALDOF", 1, N},
    {"FACTURA ABONOS", "ABONOF", 1, N},
    {"RECIBO MONTO", "MONTORDC", 1, N},
    {"DEVOLUCION MONTO", "MONTODEV", 1, N},
    {"CARTERA MONTO", "CARTERA", 1, N},
    {"FACTURA BASE", "BASE", 1, N},
    {"FACTURA CAJAS", "CAJAS", 1, N},
    {"FACTURA PESO", "PESOTOT", 1, N},
};

VentanaImpresion::Disposicion disposicion_rutero() {
    VentanaImpresion::Disposicion d;
    d.tipo = 37;
    d.procedimiento = L("IMPR_RUTERO");
    d.documento = L("el rutero");
    d.titulo_trabajo = L("RUTERO No. ");
    // Holds the address of the shared field, so fdmfact must exist before the window is
    // constructed.
    d.traspaso = &fdmfact->id_rutero_impr;
    d.limpiar = VentanaImpresion::Traspaso::AlCrear;
    d.anulado = L("select rute_anulado from rutero where rute_id = ?");
    d.tamano = QSize(324, 140);
    d.por_pases = true;
    // A reference, so the lines below change d.perfil itself; a copy would be lost when d is
    // returned.
    PerfilImpresion& p = d.perfil;
    p.ajustes_al_crear = true;
    // A setting's three-part key, in the same section, group and property order that
    // fdm->configuracion takes further down.
    p.mantener_abierta = {L("FACTURACION"), L("DOCUMENTOS"), L("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")};
    p.sello_natural = true;
    // Spelled exactly as in kSumas; renaming the item there means renaming it here.
    p.pasan = {L("TOTAL MONTO")};
    p.suprime_ceros = true;
    return d;
}

// The audit row of a cash receipt recorded on a line of the sheet: the earliest one's
// date and time, the latest one's user.
const char* const kHoraLegaliza =
    "select first 1 extract(year from a.audi_fecha) || '/' || lpad(extract(month from a.audi_fecha), 2, '0') "
    "|| '/' || lpad(extract(day from a.audi_fecha), 2, '0') || '-' "
    "|| substring(cast(a.audi_hora as varchar(20)) from 1 for 8) "
    "from auditoria a, rutero_detalle r where a.tido_cod = 61 and r.rutd_recid = a.audi_iddoc "
    "and a.audi_oper = 'I' and r.rute_id = ? order by a.audi_id";
// Same join as the query above but in the opposite order. With audit rows 10 and 15, the time
// comes from row 10 and the user from row 15, so the two items can describe different receipts.
const char* const kUsuarioLegaliza =
    "select first 1 a.audi_usuario from auditoria a, rutero_detalle r where a.tido_cod = 61 "
    "and r.rutd_recid = a.audi_iddoc and a.audi_oper = 'I' and r.rute_id = ? order by a.audi_id desc";

} // namespace

// ---------------------------------------------------------------- the sheet on its format

Tfimprutero::Tfimprutero(QWidget* parent)
    : VentanaImpresion(parent, L("Fimprutero"), L("Imprimir rutero"), disposicion_rutero()) {
    // Copied before FormCreate because prefijo_formato depends on it; from here on the window
    // keeps its own copy, whatever happens to the shared flag.
    valorizado = fdmfact->rutero_valorizado;
    // Runs in this constructor so that the virtual calls it makes reach the overrides of this
    // class.
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

void Tfimprutero::abra_datos() {
    // PREF names the series the job title and the format read.
    CImprime->openSql(L("select p.*, p.prefijo as pref from impr_rutero(:ID) p"), {{L("ID"), id_valor()}});
    // Brings in every row at once, since CANTIDAD FACTURAS relies on the dataset's row count.
    CImprime->fetchAll();
}

// A valued sheet uses the "VALR" format whatever en_alterno says; otherwise the base chooses the
// prefix.
QString Tfimprutero::prefijo_formato(bool en_alterno) {
    return valorizado ? L("VALR") : VentanaImpresion::prefijo_formato(en_alterno);
}

// Declares the items in two groups, each under the pass set by the pases call before it. An item
// placed after the wrong call would belong to the wrong pass.
void Tfimprutero::vocabulario(Vocabulario& v) {
    for (const char* n : {"NUMERO BARRAS", "CONCEPTO", "OBSERVACIONES"})
        v.quite(L(n));
    v.pases(kPaseEncabezado);
    v.columnas(kEncabezado, CImprime, 1);
    // The entries of kSumas are aggregate expressions such as SUM(MONTO), not plain column names,
    // and this is the one columnas call here that passes the extra flag.
    v.columnas(kSumas, CImprime, 1, true);
    // Formats the time as text, so five past six gives "06:05:00". A null is returned as it is,
    // before the conversion to a time.
    v.calculado(L("HORA SALIDA"), [this](const MotorFormato&) {
        const fb::Value h = columna(L("HORASAL"));
        return h.isNull() ? h : fb::Value(h.toTime().toString(L("HH:mm:ss")));
    });
    // Counts the sheet's rows, not distinct invoice numbers: 12 rows give 12, even if two of them
    // carry the same number.
    v.calculado(L("CANTIDAD FACTURAS"), [this](const MotorFormato&) { return fb::Value(CImprime->rowCount()); }, N);
    // The query sits inside the function, so it runs when the item is evaluated and not while the
    // vocabulary is being built. The same holds for USUARIO LEGALIZA.
    v.calculado(L("HORA LEGALIZA"), [this](const MotorFormato&) { return primero(L(kHoraLegaliza), {id_valor()}); });
    v.calculado(L("USUARIO LEGALIZA"),
                [this](const MotorFormato&) { return primero(L(kUsuarioLegaliza), {id_valor()}); });
    v.pases(kPaseDetalle);
    v.columnas(kLineas, CImprime, 1);
    // This item and the next are fixed texts that do not depend on the row.
    v.calculado(L("FACTURA CONTENIDO"), [](const MotorFormato&) { return fb::Value(L("VIVERES Y ALIMENTOS")); });
    v.calculado(L("FACTURA TRANSPORTE"), [](const MotorFormato&) { return fb::Value(L("VEHICULO PROPIO")); });
    v.pases(0);
}

// ---------------------------------------------------------------- the loading list

Tfimpruteroart::Tfimpruteroart(QWidget* parent) : TMarco(parent, L("Fimpruteroart"), L("Imprimir rutero artículo")) {
    // Created without a query; the function passed to abra below opens it once the id is known.
    RRutero = datos(L("RRutero"), {});
    Label1 = new QLabel(L("Prepare la impresora y presione Imprimir para generar el rutero"), this);
    Label1->setObjectName(L("Label1"));
    Label1->setWordWrap(true);
    cuerpo()->addWidget(Label1);
    // F2 comes with the button, while Return and Enter are bound separately below to the same
    // method.
    SpeedButton1 = boton(L("F2: Imprimir"), L("SpeedButton1"), [this] { SpeedButton1Click(); }, Qt::Key_F2);
    SBSalir = boton(L("ESC: Salir"), L("SBSalir"), [this] { closeWindow(); });
    BDisenar = new QToolButton(this);
    BDisenar->setObjectName(L("BDisenar"));
    BDisenar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BDisenar->setToolTip(L("Diseñar"));
    // Shown to administrators only. The pointer is tested first, so the button stays hidden when
    // there is no main window.
    BDisenar->setVisible(fprincipal && fprincipal->administrador);
    connect(BDisenar, &QToolButton::clicked, this, [this] { acciones([this] { BDisenarClick(); }); });
    barra()->addWidget(BDisenar);
    bindKey(Qt::Key_Return, [this] { SpeedButton1Click(); });
    bindKey(Qt::Key_Enter, [this] { SpeedButton1Click(); });
    // The id must be copied before the next line empties the shared field; the query below reads
    // this copy.
    id_rutero = fdmfact->id_rutero_impr;
    fdmfact->id_rutero_impr.clear();
    abra(QSize(324, 140), {}, [this] {
        bool ok = false;
        // Tells a failed conversion from a real number: " 42 " is trimmed to 42, while an empty or
        // non-numeric text leaves ok false and sends a null. Without ok, toInt would yield 0 and
        // the query would look for sheet 0.
        const int id = id_rutero.trimmed().toInt(&ok);
        // Ordered for the group levels of every layout: family, group, subgroup.
        RRutero->openSql(L("select * from rutero_consolidado_articulo(:ID) order by codfam, codgrp, codsubg, codigo, lote"),
                         {{L("ID"), ok ? fb::Value(id) : fb::Value()}});
        RRutero->fetchAll();
    });
}

// The tests run in order of priority: with both settings on, the layout by group and subgroup
// wins, and with neither the plain quantities are used. The settings are asked for on each call,
// so printing and designing each choose afresh.
Tfimpruteroart::Disposicion Tfimpruteroart::disposicion() {
    auto si = [](const char* propiedad) {
        // Only the exact text "SI" turns a setting on; an empty answer or "si" in lower case
        // counts as off.
        return fdm->configuracion(L("FACTURACION"), L("RUTERO"), L(propiedad)) == QLatin1String("SI");
    };
    if (si("RUTERO POR ARTICULO CON ROMPIMIENTO POR GRUPO Y SUBGRUPO"))
        return Disposicion::Grupos;
    if (si("SEPARAR UNIDADES ALTERNATIVAS Y PRINCIPALES AL IMPRIMIR"))
        return Disposicion::Separadas;
    return Disposicion::Cantidades;
}

// Printing and designing both get their path here, which keeps them on the same template for a
// given layout. Cantidades leaves the switch and takes the final return.
QString Tfimpruteroart::plantilla(Disposicion d) {
    switch (d) {
    case Disposicion::Grupos: return L("Facturacion/Reportes/ruteroart.informe");
    case Disposicion::Separadas: return L("Facturacion/Reportes/ruteroartsinf.informe");
    case Disposicion::Cantidades: break;
    }
    return L("Facturacion/Reportes/ruteroartcant.informe");
}

// Describes the layout as a Listing and converts it to a template at the end. The groups, the
// quantity columns and the closing lines depend on d; the headings, the article columns and the
// value are common to the three.
report::Plantilla Tfimpruteroart::diseno_propio(Disposicion d) {
    const QString dinero = L("#,##0.00");
    const QString cantidad = L("#,##0.####");
    page::Listing l;
    l.setText(L("Compania"), L("{NomCia}"));
    l.setText(L("Titulo"), L("Cargue ruta por artículo"));
    // The sheet's data, the same on every row.
    l.pageHeader = L("Fecha: {FECHA|yyyy/MM/dd}  Rutero: {PREFIJO}{NUMERO}  Conductor: {NOMCOND}  Vehículo: {VEHICULO}"
                     "  Salida: {HORASAL|HH:mm}  Distrito: {NOMZONA}");
    l.footerLeft = L("{Usuario}   {Version}   %[Today] %[Time]");
    l.footerRight = L("Pág: &[Page]/&[Pages]");

    if (d == Disposicion::Grupos) {
        // The key includes the family, so group 01 of family A and group 01 of family B stay
        // apart. The levels follow the query's order by codfam, codgrp, codsubg; with another
        // order the same group could open several times.
        l.addGroup(L("Grupo"), L("CODFAM;CODGRP"), L("{NOMGRP}"), L("Total {NOMGRP}"));
        l.addGroup(L("Subgrupo"), L("CODFAM;CODGRP;CODSUBG"), L("{NOMSUBG}"), L("Total {NOMSUBG}"));
    } else {
        // Breaks by family only, although the rows within a family still come sorted by group and
        // subgroup.
        l.addGroup(L("Familia"), L("CODFAM"), L("{NOMFAM}"), L("Total {NOMFAM}"));
    }
    // Added before the code so that boxes are the first column of this layout; in Grupos they come
    // after the lot.
    if (d == Disposicion::Separadas)
        l.addColumn(L("ALTERNATIVAS"), L("Cajas"), 0.7, Qt::AlignRight, cantidad).sum = true;
    // addColumn hands back the column it has just added, which lets code or sum be set on the same
    // line.
    l.addColumn(L("CODIGO"), L("Código"), 1.0).code = true;
    l.addColumn(L("DESCRIPCION"), L("Descripción"), 2.4);
    l.addColumn(L("LOTE"), L("Lote"), 0.9).code = true;
    switch (d) {
    case Disposicion::Grupos:
        l.addColumn(L("ALTERNATIVAS"), L("Cajas"), 0.7, Qt::AlignRight, cantidad).sum = true;
        l.addColumn(L("PRINCIPALES"), L("Unidades"), 0.7, Qt::AlignRight, cantidad).sum = true;
        break;
    case Disposicion::Separadas:
        l.addColumn(L("PRINCIPALES"), L("Unidades"), 0.7, Qt::AlignRight, cantidad).sum = true;
        break;
    case Disposicion::Cantidades:
        // Has no sum, unlike the other quantities: each row names its own UNIDAD, so a total would
        // mix units.
        l.addColumn(L("CANT"), L("Cantidad"), 0.8, Qt::AlignRight, cantidad);
        l.addColumn(L("UNIDAD"), L("Unidad"), 0.6);
        break;
    }
    l.addColumn(L("VALOR"), L("Valor"), 1.0, Qt::AlignRight, dinero).sum = true;
    l.totalLabel = L("<< Total cajas y unidades");
    // No boxes and units columns: their sums go on a line of their own.
    if (d == Disposicion::Cantidades) l.closing << L("Cajas: {SUM(ALTERNATIVAS)}   Unidades: {SUM(PRINCIPALES)}");
    // The empty strings leave a blank line above each pair of signatures.
    l.closing << QString() << L("Analista: ___________") + L("      Jefe Callcenter: __________")
              << QString() << L("Despachador: ___________") + L("      Conductor: ___________");
    report::Plantilla p = report::desde_listado(l);
    // Gives the boxes and units line of Cantidades the quantity format, with up to four decimals
    // and no padding zeros. It is found by its opening text, which has a bracket where the closing
    // line above was written with a brace. Changing the label "Cajas: " there without changing it
    // here would leave the line unformatted. In the other two layouts that line is not added.
    for (report::Banda& b : p.bandas)
        for (report::Objeto& o : b.objetos)
            if (o.texto.startsWith(L("Cajas: ["))) o.formato = cantidad;
    return p;
}

// With the dataset closed or without rows it returns without a message and the window stays open.
// Otherwise it loads the template, fills in the data, lays out the pages and runs the preview.
void Tfimpruteroart::SpeedButton1Click() {
    if (!RRutero->isActive() || RRutero->isEmpty())
        return;
    const auto p = plantillas::cargue(plantilla(disposicion()), plantillas::SiFalta::EnBlanco, this);
    // No template was obtained, so there is nothing to lay out and the click ends here.
    if (!p) return;
    report::DatosDataset datos(RRutero);
    // Must come before paginas, which lays out the template with the values datos holds at that
    // moment.
    plantillas::memos_comunes(datos);
    page::TFormMyPreview vista(this);
    vista.setPages(report::paginas(*p, datos));
    vista.run();
}

// Opens the template of the layout the settings select now, so designing another one means
// changing the settings first. There is no test for rows here: the designer is called for an empty
// sheet too.
void Tfimpruteroart::BDisenarClick() {
    // The template the print loads, so that what is designed is what prints.
    report::DatosDataset datos(RRutero);
    plantillas::memos_comunes(datos);
    // datos is a local object, so the pointer is valid only until this method returns.
    report::disene(this, plantillas::ruta(plantilla(disposicion())), &datos);
}

// Both windows consume the same id_rutero_impr; to open one after the other for the same sheet,
// the caller sets the field again in between.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprutero)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpruteroart)
