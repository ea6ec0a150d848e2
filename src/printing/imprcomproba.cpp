/*
 * Prints one accounting voucher, either on a print format or as a built-in listing. abra_datos()
 * reads the voucher's rows through one of two procedures, chosen by the NIIF check box.
 * antes_del_formato() then looks at the rows: FTO 'S' lets the format printing of the base window
 * go on, with vocabulario(), prefijo_formato() and trabajos() supplying its parts, while anything
 * else goes to imprima_reporte(). That route has disene() describe the listing and runs it as a
 * page job of its own. Both routes read the same CImprime rows, so the opening must come first.
 */
#include "printing/imprcomproba.h"

#include "accounting/fdmcnt.h"
#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprcomproba)

namespace {
const QString kTitulo = QStringLiteral("Imprimiendo documento");
}

Tfimprcomproba::Tfimprcomproba(QWidget* parent)
    : VentanaImpresion(parent, QStringLiteral("Fimprcomproba"), QStringLiteral("Imprimir comprobante"), disposicion()) {
    CheckBox1 = new QCheckBox(QStringLiteral("Cuentas NIIF"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    cuerpo()->addWidget(CheckBox1);
    FormCreate();
}

VentanaImpresion::Disposicion Tfimprcomproba::disposicion() {
    Disposicion d;
    d.tipo = 1;
    d.procedimiento = QStringLiteral("IMPR_COMPROBANTE");
    d.documento = QStringLiteral("el comprobante");
    d.titulo_trabajo = kTitulo;
    d.traspaso = &fdmcnt->consecutivo_comprobante;
    d.limpiar = Traspaso::Conserva;
    d.perfil.datos_al_imprimir = true;
    d.perfil.alterno = true;
    d.perfil.siempre_dialogo = true;
    d.perfil.impresora_formato = false;
    // These names must match the two sums registered in vocabulario() letter for letter.
    d.perfil.pasan = {QStringLiteral("TOTAL DEBITOS"), QStringLiteral("TOTAL CREDITOS")};
    d.tamano = QSize(420, 150);
    return d;
}

void Tfimprcomproba::abra_datos() {
    id_documento = fdmcnt->consecutivo_comprobante;
    bool numero = false;
    // Text 152 is sent as the number 152; text that is no integer is sent as null, not as 0.
    const int consec = id_documento.trimmed().toInt(&numero);
    // Both procedures have to return the same column names, since the vocabulary and the listing
    // below don't tell them apart.
    CImprime->openSql(QStringLiteral("select * from ")
                          + (CheckBox1->isChecked() ? QStringLiteral("impr_comprobante_niif")
                                                    : QStringLiteral("impr_comprobante"))
                          + QStringLiteral("(:CONSEC)"),
                      {{QStringLiteral("CONSEC"), numero ? fb::Value(consec) : fb::Value()}});
    CImprime->fetchAll();
}

void Tfimprcomproba::vocabulario(Vocabulario& v) {
    auto texto = [&](const char* nombre, const char* campo) {
        v.columna(QString::fromLatin1(nombre), CImprime, QString::fromLatin1(campo));
    };
    auto numero = [&](const char* nombre, const char* campo) {
        v.columna(QString::fromLatin1(nombre), CImprime, QString::fromLatin1(campo), ClaseDato::Numero);
    };
    texto("TIPO", "TIPO");
    texto("NOMBRE TIPO", "NOMTIPO");
    texto("FECHA", "FECHA");   // as the procedure gives it
    texto("REFERENCIA", "REFER");
    texto("ENCABEZADO NIT", "NITENC");
    texto("ENCABEZADO NOMBRE", "NOMENC");
    v.agregado(QStringLiteral("TOTAL DEBITOS"), CImprime, QStringLiteral("SUM(DEBITO)"), ClaseDato::Numero, true);
    v.agregado(QStringLiteral("TOTAL CREDITOS"), CImprime, QStringLiteral("SUM(CREDITO)"), ClaseDato::Numero, true);
    v.columna(QStringLiteral("MONTO COMPROBANTE"), CImprime, QStringLiteral("MONTO"), ClaseDato::Numero, true);
    v.columna(QStringLiteral("MONTO LETRAS"), CImprime, QStringLiteral("MONTO"), ClaseDato::Letras);
    texto("ITEM", "ITEM");
    texto("CUENTA", "CUENTA");
    texto("NOMBRE CUENTA", "NOMCUENTA");
    texto("NIT TERCERO", "NIT");
    texto("NOMBRE TERCERO", "NOMTERCERO");
    texto("CENTRO COSTO", "PROYECTO");
    texto("SUBCENTRO COSTO", "CENTRO");
    texto("SUBSUBCENTRO COSTO", "SUBCENTRO");
    texto("NOMBRE CENTRO COSTO", "NOMPROY");
    texto("NOMBRE SUBCEBTRO COSTO", "NOMCENT");
    texto("NOMBRE SUBSUBCEBTRO COSTO", "NOMSUBCENT");
    texto("CONCEPTO ITEM", "ITCONCEPTO");
    v.numero_o_texto(QStringLiteral("REFERENCIA ITEM"), CImprime, QStringLiteral("ITREFER"));
    texto("ARTICULO", "ARTICULO");
    texto("DESCRIPCION ARTICULO", "NOMARTIC");
    numero("DEBITO ITEM", "DEBITO");
    numero("CREDITO ITEM", "CREDITO");
    v.calculado(
        QStringLiteral("NETO ITEM"),
        [this](const MotorFormato&) {
            if (CImprime->isEmpty())
                return fb::Value();
            const auto valor = [this](const char* campo) {
                // An amount that can't be parsed counts as zero, so a line with credit 1500 and an
                // unreadable debit nets -1500.
                const auto d = Decimal::parse(CImprime->field(QString::fromLatin1(campo)).asString());
                return d ? *d : Decimal(0);
            };
            return fb::Value(valor("DEBITO") - valor("CREDITO"));
        },
        ClaseDato::Numero);
    numero("BASE ITEM", "BASE");
    numero("PORCENTAJE ITEM", "PORC");
    texto("DOCUMENTO ITEM", "NUMDOC");
    texto("DOCUMENTO APLICACION", "NUMAPLICA");
    texto("DOCUMENTO VENCE", "VENCE");
}

// False ends the format route: after the message when there are no rows, and after the listing has
// been run when FTO isn't 'S'. The empty test comes first because FTO is read from the current
// row.
bool Tfimprcomproba::antes_del_formato() {
    if (CImprime->isEmpty()) {
        kit::dialogs::information(QStringLiteral("No se encontró el comprobante solicitado."), this);
        return false;
    }
    if (CImprime->field(QStringLiteral("FTO")).asString() == QLatin1String("S"))
        return true;
    imprima_reporte();
    return false;
}

// The voucher type without its trailing blanks.
QString Tfimprcomproba::tipo() const {
    QString t = CImprime->isEmpty() ? QString() : CImprime->field(QStringLiteral("TIPO")).asString();
    // Padding would spoil the match with a format's prefix: CE followed by two blanks has to give
    // CE.
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// The alternate format has the fixed prefix 0000 whatever the voucher type; the normal one is
// looked up under the type itself.
QString Tfimprcomproba::prefijo_formato(bool en_alterno) { return en_alterno ? QStringLiteral("0000") : tipo(); }

QString Tfimprcomproba::sin_formato() const {
    return QStringLiteral("No se encontró el formato de impresión para el comprobante ") + tipo();
}

void Tfimprcomproba::trabajos() {
    TrabajoImpresion t;
    t.titulo = kTitulo;
    corra(t);
}

void Tfimprcomproba::disene(page::Listing& l, bool carta) const {
    l.setText(QStringLiteral("Compania"),
              fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"), QStringLiteral("NOMBRE COMPAÑIA")));
    l.setText(QStringLiteral("Usuario"), fdm->nombre_usuario);
    l.setText(QStringLiteral("Text21"), CheckBox1->isChecked() ? QStringLiteral("Comprobante contable NIIF")
                                                              : QStringLiteral("Comprobante contable"));
    // Copies Text21, so it has to come after it; both then show the NIIF or the plain heading.
    l.setText(QStringLiteral("Titulo"), l.text(QStringLiteral("Text21")));
    // Sizes are in inches; the smaller sheet is half a letter page, with the same width.
    l.paper = carta ? page::kLetter : QSizeF(8.5, 5.5);
    // The voucher's two heading lines; its sums are the report's one totals line.
    l.addGroup(QStringLiteral("Comprobante"), QStringLiteral("TIPO;PREF;NUMERO"),
               QStringLiteral("Tipo: {TIPO} {NOMTIPO}   Prefijo: {PREF}   Número: {NUMERO}   Fecha: {FECHA}   "
                              "Referencia: {REFER}"))
        .sums = false;
    // The amount in the currency style, ahead of the texts that may be long.
    l.addGroup(QStringLiteral("Encabezado"), QStringLiteral("TIPO;PREF;NUMERO"),
               QStringLiteral("Monto: {MONTO}   Tercero: {NITENC} {NOMENC}   Concepto: {CONCEPTO}"))
        .sums = false;
    // Gets a row number, so the value is read from that row without moving the cursor. A null
    // amount and the other fields give an empty string.
    l.fieldText = [this](const QString& campo, int fila) {
        if (campo != QLatin1String("MONTO"))
            return QString();
        const fb::Value v = CImprime->value(fila, CImprime->field(campo).index());
        return v.isNull() ? QString() : MotorFormato::numero(v.toString(), QStringLiteral("2"), true);
    };
    // The nine widths add up to 7.65 inches, which leaves 0.85 of the 8.5 inch sheet; a wider
    // column has to take its space from the others or from that rest.
    l.addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 0.85).code = true;
    l.addColumn(QStringLiteral("NOMCUENTA"), QStringLiteral("Nombre"), 1.5);
    l.addColumn(QStringLiteral("NIT"), QStringLiteral("Tercero"), 0.9).code = true;
    l.addColumn(QStringLiteral("PROYECTO"), QStringLiteral("C.C."), 0.35).code = true;
    l.addColumn(QStringLiteral("CENTRO"), QStringLiteral("Sub."), 0.35).code = true;
    l.addColumn(QStringLiteral("SUBCENTRO"), QStringLiteral("Aux."), 0.35).code = true;
    l.addColumn(QStringLiteral("ITCONCEPTO"), QStringLiteral("Concepto"), 1.45);
    // Only the two amounts are summed. The groups have sums off, so the figures appear once, in
    // the Totales line.
    l.addColumn(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 0.95, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    l.addColumn(QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 0.95, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    l.totalLabel = QStringLiteral("Totales");
}

void Tfimprcomproba::imprima_reporte() {
    // Only the exact setting CARTA selects letter paper; another value, or none, gives the half
    // sheet.
    const bool carta = fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPROBANTES"),
                                          QStringLiteral("TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES"))
                       == QLatin1String("CARTA");
    page::Listing l(CImprime);
    disene(l, carta);
    page::Job job;
    job.parent = this;
    job.title = kTitulo;
    // The listing has to be fully described by disene() before it is prepared, and prepared before
    // the job runs. Both are local objects, alive until run() returns.
    l.prepare(job);
    job.setupStep = true;
    job.onSetup = [this](page::Job& j) { return RvSystem1OverrideSetup(j); };
    job.run();
}
