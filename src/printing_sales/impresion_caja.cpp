#include "printing_sales/impresion_caja.h"

#include "accounting/fdmcja.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
constexpr ClaseDato LT = ClaseDato::Letras;

// Documents whose item tables name them.
constexpr unsigned kRecibo = 1, kProvisional = 2, kEgreso = 4;

// The header and final items that print a column of the print data.
const ItemColumna kEncabezado[] = {
    {"FECHA APLICACION", "FECAPL", kRecibo, F},
    {"CAJA", "NOMCAJA", kRecibo | kProvisional},
    {"COBRADOR CODIGO", "CODCOBR", kRecibo | kProvisional},
    {"COBRADOR NOMBRE", "NOMCOBR", kRecibo | kProvisional},
    {"NIT", "NIT", kRecibo | kProvisional | kEgreso},
    {"TERCERO NOMBRE", "NOMBRE", kRecibo | kProvisional | kEgreso},
    {"TERCERO DIRECCION", "DIR", kRecibo | kProvisional | kEgreso},
    {"TERCERO CIUDAD", "CIU", kRecibo | kProvisional | kEgreso},
    {"TERCERO TELEFONO", "TEL", kRecibo | kProvisional | kEgreso},
    {"OBSERVACIONES", "OBS", kRecibo | kProvisional | kEgreso},
    {"CONCEPTO", "CONCEPTO", kRecibo | kProvisional | kEgreso},
    {"SALDO PROVEEDOR", "SALDOPROV", kEgreso, N, true},
    {"TOTAL RECIBIDO", "MONTO", kRecibo | kProvisional, N, true},
    {"TOTAL EGRESO", "MONTO", kEgreso, N, true},
    {"TOTAL DESCUENTO", "DSCTO", kRecibo | kProvisional | kEgreso, N, true},
    {"EXCEDENTE", "EXCEDE", kRecibo, N, true},
    {"EXCEDENTE", "EXCEDENTE", kEgreso, N, true},
    {"TOTAL RETEFUENTE", "RTFTE", kRecibo | kProvisional | kEgreso, N, true},
    {"TOTAL RETENCION IVA", "RTIVA", kRecibo | kProvisional | kEgreso, N, true},
    {"TOTAL RETENCION ICA", "RTICA", kRecibo | kProvisional | kEgreso, N, true},
    {"TOTAL RETENCION CREE", "RTCREE", kRecibo | kProvisional | kEgreso, N, true},
    {"TOTAL LETRAS", "MONTO", kRecibo | kProvisional | kEgreso, LT},
};

// The paid documents' items (numbers plain).
const ItemColumna kDocumentos[] = {
    {"DOCUMENTO ITEM", "ITEMDOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO TIPO", "TIPODOC", kRecibo | kProvisional | kEgreso},
    {"DOCUMENTO PREFIJO", "PREFDOC", kRecibo | kProvisional | kEgreso},
    {"DOCUMENTO NUMERO", "NUMDOC", kRecibo | kProvisional | kEgreso},
    {"DOCUMENTO SUCURSAL", "SUCURSAL", kRecibo | kProvisional},
    {"DOCUMENTO FECHA", "FECDOC", kEgreso, F},
    {"NUMERO PROVEEDOR", "NUMPRV", kEgreso},
    {"DOCUMENTO ABONO", "ABONODOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO RETEFUENTE", "RTFTEDOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO RETEIVA", "RTIVADOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO RETEICA", "RTICADOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO RETECREE", "RTCREEDOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO DESCUENTO", "DSCTODOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO SALDO", "SALDODOC", kRecibo | kProvisional | kEgreso, N},
    {"DOCUMENTO ANTERIOR", "ANTERDOC", kRecibo | kProvisional | kEgreso, N},
};

const ItemColumna kPagos[] = {
    {"PAGO ITEM", "ITEMPAGO", kRecibo | kProvisional | kEgreso, N},
    {"PAGO FORMA", "FORPAGO", kRecibo | kProvisional | kEgreso},
    {"PAGO BANCO", "BCOPAGO", kRecibo | kProvisional | kEgreso},
    {"PAGO CUENTA", "CTAPAGO", kRecibo | kProvisional | kEgreso},
    {"PAGO NUMERO", "NUMPAGO", kRecibo | kProvisional | kEgreso},
    {"PAGO FECHA", "FECPAGO", kRecibo | kProvisional | kEgreso, F},
    {"PAGO MONTO", "MONTOPAGO", kRecibo | kProvisional | kEgreso, N},
    {"PAGO CAJA", "NOMCAJA", kEgreso},
};

const ItemColumna kCruces[] = {
    {"CRUCE ITEM", "ITEMDOC", kRecibo | kEgreso, N},
    {"CRUCE TIPO", "TIPODOC", kRecibo | kEgreso},
    {"CRUCE PREFIJO", "PREFDOC", kRecibo | kEgreso},
    {"CRUCE NUMERO", "NUMDOC", kRecibo | kEgreso},
    {"CRUCE REFERENCIA", "NUMPRV", kRecibo | kEgreso},
    {"CRUCE ABONO", "ABONODOC", kRecibo | kEgreso, N},
    {"CRUCE RETEFUENTE", "RTFTEDOC", kRecibo | kEgreso, N},
    {"CRUCE RETEIVA", "RTIVADOC", kRecibo | kEgreso, N},
    {"CRUCE RETEICA", "RTICADOC", kRecibo | kEgreso, N},
    {"CRUCE DESCUENTO", "DSCTODOC", kRecibo | kEgreso, N},
    {"CRUCE SALDO", "SALDODOC", kRecibo | kEgreso, N},
    {"CRUCE ANTERIOR", "ANTERDOC", kRecibo | kEgreso, N},
};

// The voucher's bank movement, from the current payment row.
const ItemColumna kBanco[] = {
    {"TIPO MOV. BANCO", "TIPOBCO", kEgreso},
    {"PREFIJO MOV. BANCO", "PREFBCO", kEgreso},
    {"NUMERO MOV. BANCO", "NUMBCO", kEgreso},
    {"CODIGO CUENTA BANCO", "CTABCO", kEgreso},
    {"NUMERO CUENTA BANCO", "CTANRO", kEgreso},
    {"TITULAR CUENTA BANCO", "CTATIT", kEgreso},
    {"SUCURSAL CUENTA BANCO", "CTASUC", kEgreso},
    {"CONTABILIDAD CUENTA BANCO", "CTACONTA", kEgreso},
    {"FECHA MOV. BANCO", "FECBCO", kEgreso, F},
    {"BENEFICIARIO MOV. BANCO", "BENEFBCO", kEgreso},
    {"CONCEPTO MOV. BANCO", "CONCBCO", kEgreso},
    {"MONTO MOV. BANCO", "MONTOBCO", kEgreso, N},
};

// A decimal column of d's current row, 0 when empty or missing.
Decimal cifra(const ds::ClientDataset* d, const char* campo) {
    const ds::Field* f = d->isEmpty() ? nullptr : d->findField(QString::fromLatin1(campo));
    return f && !f->value().isNull() ? f->value().toDecimal() : Decimal(0);
}

// Payment + withholdings (but CREE) + discount of d's current row.
std::function<fb::Value(const MotorFormato&)> total_abono(const ds::ClientDataset* d) {
    return [d](const MotorFormato&) {
        if (d->isEmpty())
            return fb::Value();
        return fb::Value(cifra(d, "ABONODOC") + cifra(d, "RTFTEDOC") + cifra(d, "RTIVADOC") + cifra(d, "RTICADOC")
                         + cifra(d, "DSCTODOC"));
    };
}

void abra_lista(ds::ClientDataset* d, const QString& sql, int tipo, const fb::Value& id) {
    d->openSql(sql, {{QStringLiteral("TIPO"), tipo}, {QStringLiteral("ID"), id}});
    d->fetchAll();
}

// What the three windows share: the receipts' columns, data at creation, zero printing,
// the cash keep-open setting.
VentanaImpresion::Disposicion caja(int tipo, const char* procedimiento, const char* documento, const char* titulo,
                                   QString* traspaso) {
    VentanaImpresion::Disposicion d;
    d.tipo = tipo;
    d.procedimiento = L(procedimiento);
    d.documento = L(documento);
    d.titulo_trabajo = L(titulo);
    d.traspaso = traspaso;
    d.tamano = QSize(324, 140);
    d.columna_prefijo = L("PREFIJO");
    d.perfil.mantener_abierta = {L("CAJA"), L("DOCUMENTOS"), L("ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO")};
    return d;
}

const QString kFormaPago = QStringLiteral("select * from impr_formapago(:TIPO, :ID)");
const QString kCrucesSql = QStringLiteral("select * from impr_cruces(:TIPO, :ID)");

} // namespace

// ---------------------------------------------------------------- the cash receipt

Tfimprrecicaja::Tfimprrecicaja(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimprrecicaja"), L("Imprimir recibo de caja"), [] {
          auto d = caja(61, "IMPR_RECICAJA", "el recibo", "Recibo de caja No. ", &fdmcja->id_recibo_impr);
          d.contabilizacion = true;
          d.anulado = L("select reca_anulado from recibos_caja where reca_id = ?");
          d.perfil.alterno = true;
          d.perfil.alterno_persistente = true;
          d.perfil.medidas_prefijo_propio = true;
          return d;
      }(), {L("Recibo de caja No "), L("-RECIBO DE CAJA No "), L("Adjunto recibo de caja expedido a su nombre.")}) {
    correo.columna_prefijo = L("PREFIJO");
    CImppago = datos(L("CImppago"), {});
    CImpCruces = datos(L("CImpCruces"), {});
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

void Tfimprrecicaja::abra_datos() {
    VentanaImpresion::abra_datos();
    abra_lista(CImppago, kFormaPago, 61, id_valor());
    abra_lista(CImpCruces, kCrucesSql, 61, id_valor());
}

void Tfimprrecicaja::vocabulario(Vocabulario& v) {
    v.quite(L("NUMERO BARRAS"));
    v.quite(L("NUMERO PAGINA"));
    v.columnas(kEncabezado, CImprime, kRecibo);
    v.calculado(L("CAMBIO"), [](const MotorFormato&) { return fb::Value(fdmcja->cambio); }, N, true);
    v.calculado(L("TOTAL CARTERA"), [this](const MotorFormato&) {
        const fb::Value fecha = columna(L("FECHA"));
        if (fecha.isNull())
            return fb::Value();
        return primero(L("select saldo from saldo_cliente(?, ?, 0)"),
                       {columna(L("NIT")), fb::Value(fecha.toDate().addDays(1))});
    }, N, true);

    documentos_.columnas(kDocumentos, CImprime, kRecibo);
    documentos_.calculado(L("DOCUMENTO TOTAL ABONO"), total_abono(CImprime), N);
    pagos_.columnas(kPagos, CImppago, kRecibo);
    cruces_.columnas(kCruces, CImpCruces, kRecibo);
    cruces_.calculado(L("CRUCE TOTAL ABONO"), total_abono(CImpCruces), N);
    contables_.contables(CImpcontab);
}

void Tfimprrecicaja::secciones(std::vector<SeccionImpresion>& s) {
    SeccionImpresion documentos{{{CImprime, &documentos_}}, true};
    SeccionImpresion pagos{{{CImppago, &pagos_}}};
    SeccionImpresion cruces{{{CImpCruces, &cruces_}}};
    cruces.no_repetidos = true;
    cruces.inicio = cruces.inicio_pagina = 1;
    SeccionImpresion contables{{{CImpcontab, &contables_}}};
    contables.inicio = contables.inicio_pagina = 1;
    s = {documentos, pagos, cruces, contables};
}

// ---------------------------------------------------------------- the provisional receipt

Tfimprreciprov::Tfimprreciprov(QWidget* parent)
    : VentanaImpresion(parent, L("Fimprreciprov"), L("Imprimir recibo provisional"), [] {
          auto d = caja(65, "IMPR_RECIPROV", "el recibo", "Recibo provisional No. ", &fdmcja->id_recibo_prov_impr);
          d.anulado = L("select rcpr_anulado from recibo_provisional where rcpr_id = ?");
          return d;
      }()) {
    CImppago = datos(L("CImppago"), {});
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

void Tfimprreciprov::abra_datos() {
    VentanaImpresion::abra_datos();
    abra_lista(CImppago, kFormaPago, 65, id_valor());
}

void Tfimprreciprov::vocabulario(Vocabulario& v) {
    v.quite(L("NUMERO BARRAS"));
    v.quite(L("NUMERO PAGINA"));
    v.columnas(kEncabezado, CImprime, kProvisional);
    documentos_.columnas(kDocumentos, CImprime, kProvisional);
    pagos_.columnas(kPagos, CImppago, kProvisional);
}

void Tfimprreciprov::secciones(std::vector<SeccionImpresion>& s) {
    // One count, restarted by each section; the final pass moves by the payments.
    SeccionImpresion documentos{{{CImprime, &documentos_}}, true};
    SeccionImpresion pagos{{{CImppago, &pagos_}}};
    pagos.cuenta_final = true;
    s = {documentos, pagos};
}

// ---------------------------------------------------------------- the payment voucher

Tfimpregreso::Tfimpregreso(QWidget* parent)
    : VentanaImpresionVenta(parent, L("Fimpregreso"), L("Imprimir egreso"), [] {
          auto d = caja(62, "IMPR_EGRESO", "el egreso", "Comprobante de egreso No. ", &fdmcja->id_egreso_impr);
          d.contabilizacion = true;
          d.anulado = L("select egre_anulado from egresos where egre_id = ?");
          d.perfil.alterno = true;
          d.perfil.alterno_persistente = true;
          d.perfil.pase_logo = true;
          d.perfil.texto_palabras = true;
          d.perfil.vacio_cero = true;
          return d;
      }(), {L("Egreso No "), L("-EGRESO No "), L("Adjunto egreso expedido a su nombre.")}) {
    correo.columna_prefijo = L("PREFIJO");
    CImppago = datos(L("CImppago"), {});
    CImpCruces = datos(L("CImpCruces"), {});
    FormCreate();
    setPlacement(kit::centred(QSize(324, 140), 120, 125));
}

void Tfimpregreso::abra_datos() {
    VentanaImpresion::abra_datos();
    abra_lista(CImppago, kFormaPago, 62, id_valor());
    abra_lista(CImpCruces, kCrucesSql, 62, id_valor());
}

fb::Value Tfimpregreso::pago(const char* campo) const {
    const ds::Field* f = CImppago->isEmpty() ? nullptr : CImppago->findField(QString::fromLatin1(campo));
    return f ? f->value() : fb::Value();
}

QString Tfimpregreso::letras_con_asteriscos(const QString& palabras) {
    return palabras.size() >= 255 ? palabras : palabras + QString(255 - palabras.size(), QLatin1Char('*'));
}

void Tfimpregreso::vocabulario(Vocabulario& v) {
    v.quite(L("NUMERO BARRAS"));
    v.columnas(kEncabezado, CImprime, kEgreso);
    v.columnas(kBanco, CImppago, kEgreso);
    auto parte = [this](int (QDate::*p)() const) {
        return [this, p](const MotorFormato&) {
            const fb::Value f = pago("FECBCO");
            return f.isNull() ? fb::Value() : fb::Value(QString::number((f.toDate().*p)()));
        };
    };
    v.calculado(L("ANO MOV. BANCO"), parte(&QDate::year));
    v.calculado(L("MES MOV. BANCO"), parte(&QDate::month));
    v.calculado(L("DIA MOV. BANCO"), parte(&QDate::day));
    v.calculado(L("MONTO BANCO LETRAS"), [this](const MotorFormato&) {
        const fb::Value m = pago("MONTOBCO");
        if (m.isNull())
            return fb::Value();
        return fb::Value(letras_con_asteriscos(fdm->numero_a_letras(m.toDecimal())));
    });
    v.agregado(L("TOTAL SALDO ANTERIOR"), CImprime, L("SUM(ANTERDOC)"), N, true);
    v.agregado(L("TOTAL NUEVO SALDO"), CImprime, L("SUM(SALDODOC)"), N, true);
    for (int k = 1; k <= 4; ++k)
        v.columna(L("TOTAL FORMA %1").arg(k), CImppago, L("TOTALFORMA%1").arg(k), N).desplazado = true;

    documentos_.columnas(kDocumentos, CImprime, kEgreso);
    documentos_.calculado(L("DOCUMENTO TOTAL ABONO"), total_abono(CImprime), N);
    pagos_.columnas(kPagos, CImppago, kEgreso);
    totales_.agregado(L("TOTAL MONTO CAJA"), CImppago, L("SUM(MONTOPAGO)"), N);
    for (int k = 1; k <= 4; ++k)
        totales_.columna(L("TOTAL FORMA PAGO %1").arg(k), CImppago, L("TOTALFORMA%1").arg(k), N);
    contables_.contables(CImpcontab);
    contables_.calculado(L("NETO CONTABLE"), [this](const MotorFormato&) {
        if (CImpcontab->isEmpty())
            return fb::Value();
        return fb::Value(cifra(CImpcontab, "DEBITO") - cifra(CImpcontab, "CREDITO"));
    }, N);
    cruces_.columnas(kCruces, CImpCruces, kEgreso);
    cruces_.calculado(L("CRUCE TOTAL ABONO"), total_abono(CImpCruces), N);
}

void Tfimpregreso::secciones(std::vector<SeccionImpresion>& s) {
    // Four lists on one line each; page 1 from count 1, later pages from 0.
    SeccionImpresion lado{{{CImprime, &documentos_}, {CImppago, &pagos_, &totales_}, {CImpcontab, &contables_},
                           {CImpCruces, &cruces_}},
                          true};
    lado.inicio = 1;
    s = {lado};
}

QString Tfimpregreso::modulo_ajustes() const {
    return fdm->modulo == QLatin1String("C. X PAGAR") ? L("CXPAGAR") : fdm->modulo;
}

QString Tfimpregreso::prefijo_formato(bool en_alterno) {
    tipo_ = 62;
    prefijo_ = columna(L("PREFIJO")).toString();
    CImppago->first();
    const fb::Value monto = pago("MONTOBCO");
    if (en_alterno) {
        prefijo_ = L("0000");
    } else if (fdm->configuracion(L("CAJA"), L("EGRESOS"), L("IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO"))
                   == QLatin1String("SI")
               && !monto.isNull() && monto.toDecimal() != Decimal(0)) {
        prefijo_ = pago("PREFBCO").toString();
        if (pago("TIPOBCO").toString() == QLatin1String("CHEQUES"))
            tipo_ = 72;
        else
            tipo_ = fdm->configuracion(L("CAJA"), L("EGRESOS"),
                                       L("USAR FORMATO DEL RETIRO O DEL CHEQUE SEGUN TIPO EN EL EGRESO"))
                            == QLatin1String("SI")
                        ? 73
                        : 72;
    }
    return prefijo_;
}

void Tfimpregreso::trabajos() {
    VentanaImpresion::trabajos();
    // One more cheque for the account the settings name, on the same format and destination.
    const QString cuenta =
        fdm->configuracion(L("CAJA"), L("EGRESOS"), L("CODIGO DE LA CUENTA DEL BANCO PARA IMPRESION ADICIONAL DE CHEQUE"));
    if (cuenta.isEmpty() || CImppago->isEmpty())
        return;
    CImppago->last();
    const QString ultima = pago("CTABCO").toString();
    CImppago->first();
    if (ultima == cuenta && tipo_en_uso() == 72 && prefijo_ == pago("PREFBCO").toString())
        corra();
}

VELMORA_REGISTRE_VENTANA_MODAL(Tfimprrecicaja)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprreciprov)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpregreso)
