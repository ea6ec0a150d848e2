/*
 * Edits a stored voucher: a header and two parts, local and NIIF, each with its own dataset, grid,
 * boxes and rules. Opening loads the voucher by the id left in fdmcnt, layers the window's field
 * rules over those of LineasContables, computes the totals and only then lifts the suspension of
 * the rules. Changes of field, line or column renew names, balances and the difference; choices
 * made in other windows come back through shared fields read on activation. Saving posts open
 * lines, checks accounts and balance, then prints and closes. For a locked or document-made
 * voucher F2 just prints.
 */
#include "accounting/edtmovimien.h"

#include "accounting/fdmcnt.h"
#include "accounting/lineas_contables.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/barlayout.h"
#include "shell/fdm.h"
#include "shell/numeracion_transaccion.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <utility>

VELMORA_REGISTRE_VENTANA(Tfedtmovimien)

namespace {

// Grid columns, in their order (both grids).
enum Columna { kCuenta, kTercero, kProyecto, kCentro, kSubcentro, kConcepto, kCategoria, kReferencia, kBase,
               kPorcentaje, kDebito, kCredito, kDescontable };

// Only the word SI, in either case and with spaces around it, counts as yes. An empty setting, "S"
// or "1" counts as no.
bool si(const QString& modulo, const QString& categoria, const QString& propiedad) {
    return fdm->configuracion(modulo, categoria, propiedad).trimmed().toUpper() == QLatin1String("SI");
}

// Makes a box for derived text such as names and balances. It is bound to no field, and NoFocus
// keeps it out of the Tab order.
QLineEdit* caja(QWidget* dueno, const QString& nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Gives a box bound to a field the same locked behaviour as caja, and returns it so that the call
// can wrap its creation.
QLineEdit* fija(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString moneda(const Decimal& d) {
    return ds::formatNumber(d, QStringLiteral("#,##0.00"));
}

bool vacio(const ds::Field& f) {
    return f.asString().trimmed().isEmpty();
}

// A sum over no lines comes back null and is read as zero, so an empty part shows no difference.
Decimal suma(const ds::ClientDataset& d, const char* campo) {
    const fb::Value v = d.evaluateAggregate(L("SUM(") + L(campo) + u')');
    return v.isNull() ? Decimal() : v.toDecimal();
}

} // namespace

Tfedtmovimien::Tfedtmovimien(QWidget* parent)
    : TMarcoCaptura(parent, L("Fedtmovimien"), L("Editar comprobantes contables")) {
    // The voucher's id arrives through this shared field, not as a parameter: the caller sets it
    // before opening the window.
    const QString consecutivo = kit::take(fdmcnt->consecutivo_comprobante);
    pregunta_captura = false;   // Esc asks its own question; other ways of closing do not
    setAskBeforeCancel(false);
    editar_tras_fallo = true;

    // Settings read at creation.
    const QString redondeo = fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"),
                                                L("REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES")).trimmed();
    // toInt also gives 0 when it fails, so numero and not the value tells the two apart: a setting
    // of "0" stays 0, while an empty one becomes -2.
    bool numero = false;
    int d = redondeo.toInt(&numero);
    if (!numero) d = -2;   // empty or not a number: cents
    mostrar_saldos_ = si(L("CONTABILIDAD"), L("COMPROBANTES"), L("MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS"));
    inhabilitar_porcentaje_ = si(L("CONTABILIDAD"), L("COMPROBANTES"), L("INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION"));
    preguntar_mandante_ = si(L("CONTABILIDAD"), L("COMPROBANTES"), L("PREGUNTAR MANDANTE EN COMPROBANTES CONTABLES"));

    maestro = CComprobante = datos(L("CComprobante"), fdmcnt->TComprobante->commandText());
    bool id_ok = false;
    const int id = consecutivo.trimmed().toInt(&id_ok);
    // An id that is not a number searches for -1, so that the opening step finds an empty header
    // and gives its message, rather than working on some other voucher.
    CComprobante->setParam(L("ID"), id_ok ? id : -1);
    // The order is added to the text kept in fdmcnt, so that statement must not end in an ORDER BY
    // of its own. The same holds for the NIIF lines.
    lineas = CDetalle = datos(L("CDetalle"), fdmcnt->TComprobantedet->commandText() + L(" ORDER BY CODE_ITEM"));
    CDetalleniif = datos(L("CDetalleniif"), fdmcnt->TComprobanteniif->commandText() + L(" ORDER BY CODE_ITEM"));
    // Both sets of lines follow the header's ENCO_CONSEC, so opening the one header determines the
    // lines of the two parts.
    CDetalle->setMaster(CComprobante, L("ENCO_CONSEC"));
    CDetalleniif->setMaster(CComprobante, L("ENCO_CONSEC"));
    // One list of document types, those marked for TIDO_CART or TIDO_CXP, serves both lookups of
    // the document box: the new document and the one it applies to.
    CTiposdoc = datos(L("CTiposdoc"), L("SELECT TIDO_COD, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_CART = 'S' "
                                        "OR TIDO_CXP = 'S' ORDER BY TIDO_NOMLARGO"));
    CConceptos = datos(L("CConceptos"), L("SELECT CONC_COD, CONC_NOMBRE FROM CONCEPTO_CONTABLE ORDER BY CONC_NOMBRE"));

    // ---- header
    campos = formulario(CComprobante);
    LId = new QLabel(this);
    LId->setObjectName(L("LId"));
    LRegistro = new QLabel(this);
    LRegistro->setObjectName(L("LRegistro"));
    ETipo = fija(campos->text(L("TICO_COD"), {}, L("ETipo")));
    ENomtipo = caja(this, L("ENomtipo"));
    EPrefijo = fija(campos->text(L("PRCO_PREF"), {}, L("EPrefijo")));
    ENumero = fija(campos->text(L("ENCO_NUMERO"), {}, L("ENumero")));
    EAno = caja(this, L("EAno"));
    EPeriodo = caja(this, L("EPeriodo"));
    EDia = caja(this, L("EDia"));
    EConcepto = campos->text(L("ENCO_CONCEPTO"), {}, L("EConcepto"));
    EReferencia = campos->text(L("ENCO_REFER"), {}, L("EReferencia"));
    ETercero = campos->text(L("TERC_NIT"), {}, L("ETercero"));
    ENomtercero = fija(campos->text(L("ENCO_NOMTERC"), {}, L("ENombretercero")));
    EMonto = campos->number(L("ENCO_MONTO"), {}, L("EMonto"));
    CBNiif = campos->check(L("ENCO_REPNIIF"), L("Generar comprobante NIIF"), L("S"), L("N"), L("CBNiif"), kit::Form::Detached);
    EMandante = campos->text(L("ENCO_MANDANTE"), {}, L("EMandante"));
    ENommandante = caja(this, L("ENommandante"));
    LMandante = new QLabel(L("Mandante:"), this);
    // The mandante's boxes are created in either case and only hidden when the setting is off, so
    // the rest of the code can use them without testing for null.
    for (QWidget* w : {static_cast<QWidget*>(LMandante), static_cast<QWidget*>(EMandante),
                       static_cast<QWidget*>(ENommandante)})
        w->setVisible(preguntar_mandante_);

    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(LId, 1);
    fila1->addWidget(LRegistro, 1);
    cuerpo()->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(new QLabel(L("Tipo:"), this));
    fila2->addWidget(ETipo);
    fila2->addWidget(ENomtipo, 1);
    fila2->addWidget(new QLabel(L("Número:"), this));
    fila2->addWidget(EPrefijo);
    fila2->addWidget(ENumero);
    fila2->addWidget(new QLabel(L("Día:"), this));
    fila2->addWidget(EAno);
    fila2->addWidget(EPeriodo);
    fila2->addWidget(EDia);
    cuerpo()->addLayout(fila2);
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(new QLabel(L("Concepto:"), this));
    fila3->addWidget(EConcepto, 2);
    fila3->addWidget(new QLabel(L("Referencia:"), this));
    fila3->addWidget(EReferencia);
    fila3->addWidget(new QLabel(L("Monto:"), this));
    fila3->addWidget(EMonto);
    cuerpo()->addLayout(fila3);
    auto* fila4 = new QHBoxLayout;
    fila4->addWidget(new QLabel(L("Tercero:"), this));
    fila4->addWidget(ETercero);
    fila4->addWidget(ENomtercero, 1);
    fila4->addWidget(LMandante);
    fila4->addWidget(EMandante);
    fila4->addWidget(ENommandante, 1);
    fila4->addWidget(CBNiif);
    cuerpo()->addLayout(fila4);

    // ---- the two parts
    PCPartes = new QTabWidget(this);
    PCPartes->setObjectName(L("PCPartes"));
    cuerpo()->addWidget(PCPartes, 1);
    // Index 0 is the local part and 1 the NIIF part. parte_actual relies on the tabs being added
    // in this same order, and several handlers name partes[0] directly.
    partes[0].lineas = CDetalle;
    partes[1].lineas = CDetalleniif;
    partes[1].niif = true;
    LineasContables::Variantes v;
    v.subcentro_requerido = false;
    v.sin_centro = L("Debe indicar un Proyecto-Centro para el movimiento.");
    v.exige_valor = false;
    v.base_absoluta = true;
    v.redondeo = d;
    v.marcas_al_escribir = false;
    v.centro_por_servicio = true;
    v.exige_articulo = true;
    // Taken by reference because construya_parte stores &p in callbacks that outlive this loop.
    // The elements of partes must stay where they are while the window lives.
    for (Parte& p : partes) {
        // The same variants go to both parts; what differs is the Parte value, which tells the
        // rules which set of lines they serve.
        p.reglas = new LineasContables(this, p.lineas, p.niif ? LineasContables::Parte::Niif : LineasContables::Parte::Local,
                                       LineasContables::comprobante(), v);
        construya_parte(p, p.niif ? L("Cuenta") : L("Código"));
        p.reglas->suspendido = true;   // until the voucher is shown
    }

    // ---- buttons and keys
    BGrabar = boton(L("F2: &Grabar"), L("BGrabar"), [this] { guarde(); }, Qt::Key_F2);
    BCancelar = boton(L("Esc:Cancelar"), L("BCancelar"), [this] { cancele(); });
    BBorrar = boton(L("F3: &Borrar"), L("BBorrar"), [this] { borre(); });
    CBFiltro = new QCheckBox(L("Filtro"), this);
    CBFiltro->setObjectName(L("CBFiltro"));
    barra()->addWidget(CBFiltro);
    // One check box serves two grids: it acts on the grid of the tab in front, and the tab change
    // below sets it to the state of the grid that comes forward.
    connect(CBFiltro, &QCheckBox::toggled, this, [this](bool v) { parte_actual().rejilla->setFilterRowVisible(v); });
    separe();
    // Esc undoes the local line being edited, wherever the focus is (the grid takes it
    // itself; the article or document box of a refused line passes it here); with no line
    // in edit it is the voucher's cancel.
    bindKey(Qt::Key_Escape, [this] {
        if (CDetalle->isActive() && CDetalle->isEditing()) acciones([this] { cancele_linea(partes[0]); });
        else cancele();
    });
    bindKey(Qt::Key_F5, [this] { acciones([this] { sugiera_db_cr(); }); });
    bindKey(Qt::Key_F6, [this] { acciones([] { ventanas::abra(L("Tfterceros")); }); });
    bindKey(Qt::Key_F7, [this] { acciones([] { ventanas::abra(L("Tfcentros")); }); });
    bindKey(Qt::Key_F9, [this] {
        acciones([this] { ventanas::abra(parte_actual().niif ? L("Tfcuentasniif") : L("Tfcuentas")); });
    });
    // F11 hides the "Desc." column and F12 brings it back, in the local grid only.
    bindKey(Qt::Key_F11, [this] { partes[0].rejilla->column(kDescontable).setVisible(false); });
    bindKey(Qt::Key_F12, [this] { partes[0].rejilla->column(kDescontable).setVisible(true); });

    // Header rules.
    connect(PCPartes, &QTabWidget::currentChanged, this, [this](int) {
        acciones([this] {
            // Changing the box may fire toggled, which then gives the new current grid the state
            // just read from it, so nothing changes.
            CBFiltro->setChecked(parte_actual().rejilla->filterRowVisible());
            // While the rules are suspended, as during opening or a paste, a tab change must not
            // check the line or show messages about it.
            if (!parte_actual().reglas->suspendido) muestre_linea(parte_actual());
        });
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // Focus going to another window, or to none, leaves rejilla_foco_ as it was. That is what
        // lets activacion know, on return from a picker, whether the user had left from a grid or
        // from the header.
        if (!ahora || !isAncestorOf(ahora)) return;
        rejilla_foco_ = partes[0].rejilla->isAncestorOf(ahora) || partes[0].rejilla == ahora
                     || partes[1].rejilla->isAncestorOf(ahora) || partes[1].rejilla == ahora;
    });
    doble_clic(ETercero, [this] { ventanas::abra(L("Tfterceros")); });
    doble_clic(EMandante, [this] {
        // Set before the picker opens: the NIT comes back in the same nit_elegido as for ETercero,
        // and only this flag tells activacion that it belongs to the mandante.
        fdmter->elige_mandante = true;
        ventanas::abra(L("Tfterceros"));
    });
    al_activar = [this] { activacion(); };

    abra({}, {CTiposdoc, CConceptos, CComprobante}, [this, consecutivo] {
        // Nothing below can work without a header row, so the opening is aborted after the
        // message.
        if (CComprobante->isEmpty()) {
            kit::dialogs::information(L("No se encontró el comprobante solicitado."), this);
            throw ds::Abort();
        }
        const int id = CComprobante->field(L("ENCO_CONSEC")).asInt();
        for (Parte& p : partes) {
            // Must come before the assignments below: they save the handler a field already has
            // and call it first. Installed later, the rules could replace the window's handlers.
            p.reglas->instale();
            // New lines are numbered on from the highest stored item. With items 1, 2 and 5 the
            // next line gets 6; the gap is not filled and no stored number repeats.
            p.item = int(fdm->Velmora
                             .scalar(p.niif ? L("select max(code_item) item from comprobante_detalle_niif where enco_consec = ?")
                                            : L("select max(code_item) item from comprobante_detalle where enco_consec = ?"),
                                     {id})
                             .toInt());
            ds::Field& categoria = p.lineas->field(L("CONC_COD"));
            // Assigned outright, as is the article's below: unlike the account's handler, these
            // two do not call one set earlier.
            categoria.onChange = [this, &p](ds::Field& c) { regla_categoria(p, c); };
            ds::Field& articulo = p.lineas->field(L("ARTI_COD"));
            articulo.onChange = [this, &p](ds::Field& c) { regla_articulo(p, c); };
            // An account that asks for a third party gives an empty line the part's last one.
            ds::Field& cuenta = p.lineas->field(L("CUEN_COD"));
            cuenta.onChange = [this, &p, regla = cuenta.onChange](ds::Field& c) {
                // The account's own rule goes first, and the code is read after it, because the
                // rule may change the field. A text beginning with "?" is a search, not an
                // account, so it gets no third party.
                regla(c);
                ds::ClientDataset& d = *p.lineas;
                const QString codigo = c.asString().trimmed();
                if (codigo.isEmpty() || codigo.startsWith(u'?') || !vacio(d.field(L("TERC_NIT")))) return;
                const std::optional<LineasContables::DatosCuenta> datos = p.reglas->datos_cuenta(codigo, p.niif);
                if (datos && datos->tercero == QLatin1String("S") && !p.reglas->ultimo_tercero.isEmpty())
                    d.field(L("TERC_NIT")) = p.reglas->ultimo_tercero;
            };
            // A due date is a day written as eight digits.
            p.lineas->field(L("DOCO_VENCE")).onChange = [this, &p](ds::Field& c) {
                const QString fecha = c.asString().trimmed();
                // Eight digits are not enough: 20240229 is accepted, while 20240230 is no day of
                // the calendar and is cleared. An empty date passes.
                if (fecha.isEmpty() || (fecha.size() == 8 && QDate::fromString(fecha, L("yyyyMMdd")).isValid())) return;
                kit::dialogs::information(L("La fecha de vencimiento debe ser una fecha válida de ocho dígitos (aaaammdd)."), this);
                // The field is cleared with the rules off, so the correction does not set off the
                // handlers again as if the user had typed it.
                ds::RulesSuspended sin_reglas(*p.lineas);
                c.clear();
            };
            // Naming follows what the rules accepted.
            for (const char* campo : {"CUEN_COD", "TERC_NIT", "SUBC_COD", "CENT_COD"}) {
                ds::Field& f = p.lineas->field(L(campo));
                // Wraps whatever handler the field has by now. For CUEN_COD that makes three
                // layers: the installed rule, the default third party and then the refresh, so the
                // names shown are those of the final values.
                f.onChange = [this, &p, regla = f.onChange](ds::Field& c) {
                    if (regla) regla(c);
                    if (!p.reglas->suspendido) refresque(p);
                };
            }
            for (const char* campo : {"CODE_DEBITO", "CODE_CREDITO"}) {
                ds::Field& f = p.lineas->field(L(campo));
                // Unlike the names above, the totals are renewed even while the rules are
                // suspended, so the difference also follows pasted amounts.
                f.onChange = [this, &p, regla = f.onChange](ds::Field& c) {
                    if (regla) regla(c);
                    totales(p);
                };
            }
        }
        // Header: third party and mandante.
        CComprobante->field(L("TERC_NIT")).onChange = [this](ds::Field& c) {
            const QString nit = c.asString().trimmed();
            // A leading "?" asks for a search: "?perez" opens the list of third parties with
            // "perez" as its text, and the lookup by NIT is skipped. The choice arrives later
            // through activacion.
            if (nit.startsWith(u'?')) {
                fdmcnt->cuenta_inicial = nit.mid(1);
                fdmter->busqueda_tercero = nit.mid(1);
                ventanas::abra(L("Tfterceros"));
                return;
            }
            // This call comes before the next line because it may clear TERC_NIT when the user
            // declines to create an unknown third party. Reading c afterwards keeps a refused NIT
            // from being offered to new lines.
            CComprobante->field(L("ENCO_NOMTERC")) = tercero_encabezado(nit, false);
            partes[0].reglas->ultimo_tercero = c.asString();
        };
        CComprobante->field(L("ENCO_MANDANTE")).onChange = [this](ds::Field& c) {
            const QString nit = c.asString().trimmed();
            if (nit.startsWith(u'?')) {
                fdmter->elige_mandante = true;
                fdmcnt->cuenta_inicial = nit.mid(1);
                fdmter->busqueda_tercero = nit.mid(1);
                ventanas::abra(L("Tfterceros"));
                return;
            }
            ENommandante->setText(tercero_encabezado(nit, true));
        };

        LRegistro->setText(fdm->linea_registro(1, id));
        const QString fecha = CComprobante->field(L("ENCO_FECHA")).asString();
        // The date is text in the order year, month, day: "20240315" gives year 2024, period 3 and
        // day 15. saldo uses ano_ and periodo_ for its queries.
        ano_ = fecha.left(4).toInt();
        periodo_ = fecha.mid(4, 2).toInt();
        EAno->setText(fecha.left(4));
        // Names exist for periods 1 to 14, so the range is tested before indexing; a value outside
        // it shows a blank box.
        EPeriodo->setText(periodo_ >= 1 && periodo_ <= 14 ? fdmcnt->nombres_periodo[size_t(periodo_)] : QString());
        EDia->setText(fecha.mid(6, 2));
        ENomtipo->setText(fdm->Velmora
                              .scalar(L("select tico_nom from tipo_comprobante where tico_cod = ?"),
                                      {CComprobante->field(L("TICO_COD")).asString()})
                              .toString());
        QString linea_id = L("Id:") + QString::number(id);
        const int tipo_ref = CComprobante->field(L("ENCO_TIPOREF")).asInt();
        const int id_ref = CComprobante->field(L("ENCO_IDREF")).asInt();
        // The origin is shown only when both its type and its id are set; one without the other
        // identifies no document.
        if (tipo_ref != 0 && id_ref != 0)
            linea_id += L(" Original:") + fdm->nombre_tipo(tipo_ref).trimmed() + u' '
                      + numeracion::numero_documento(tipo_ref, id_ref);
        LId->setText(linea_id);
        CComprobante->field(L("ENCO_MONTO")).setDisplayFormat(L("#,###.00"));
        campos->load();
        if (preguntar_mandante_) ENommandante->setText(fdmter->nom_tercero(EMandante->text()));

        // Read before al_entrar, which compares the voucher's date with it to decide whether the
        // window is read-only.
        bloqueo_ = fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"), L("FECHA DE BLOQUEO")).trimmed();
        al_entrar();
        // Only for vouchers that can be edited: in a read-only one the button prints, which this
        // right does not restrict.
        if (!solo_lectura_ && !fdm->acceso_editacomproba(fdm->usuario, L("CONTABILIDAD"), 30)) BGrabar->setEnabled(false);
        QStringList categorias;
        for (CConceptos->first(); !CConceptos->eof(); CConceptos->next())
            categorias << CConceptos->field(L("CONC_COD")).asString();
        for (Parte& p : partes) {
            p.rejilla->column(kCategoria).setPickList(categorias);
            p.rejilla->recomputeFooters();
            totales(p);
            // Lifted last, once handlers, lists and totals are in place. From here on, moving
            // between lines checks them.
            p.reglas->suspendido = false;
        }
        // The window opens on the last local line. The NIIF part gets its own check when its tab
        // is chosen.
        CDetalle->last();
        muestre_linea(partes[0]);
    });
}

// ---------------------------------------------------------------- the parts

void Tfedtmovimien::construya_parte(Parte& p, const QString& titulo_cuenta) {
    auto* pagina = new QWidget(PCPartes);
    auto* caja_pagina = new QVBoxLayout(pagina);
    caja_pagina->setContentsMargins(2, 2, 2, 2);
    // Tells apart the object names of the two pages, which have the same boxes: ENomcuenta in the
    // local part, ENomcuentaniif in the other.
    const QString sufijo = p.niif ? L("niif") : QString();
    p.rejilla = rejilla(p.lineas, p.niif ? L("DBGridEh2") : L("DBGridEh1"), L("EdCompCont"), false);
    kit::Grid* g = p.rejilla;
    g->setPopupEntries(kit::PopupAll);
    // The columns must be added in the order of the Columna enum, since the handlers use its
    // values as indexes. kCategoria, for one, is 6 and CONC_COD is the seventh column added.
    g->addColumn(L("CUEN_COD"), titulo_cuenta, 80);
    g->addColumn(L("TERC_NIT"), L("Tercero"), 80);
    g->addColumn(L("PROY_COD"), L("Proy."), 40);
    g->addColumn(L("CENT_COD"), L("Centro"), 40);
    g->addColumn(L("SUBC_COD"), L("Subc"), 40);
    g->addColumn(L("CODE_CONCEPTO"), L("Concepto"), 150);
    g->addColumn(L("CONC_COD"), L("Categoría"), 55);
    g->addColumn(L("CODE_REFER"), L("Ref."), 60);
    g->addColumn(L("CODE_BASE"), L("Base"), 80).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    g->addColumn(L("CODE_PORC"), L("Porc."), 45);
    g->addColumn(L("CODE_DEBITO"), L("Débito"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    g->addColumn(L("CODE_CREDITO"), L("Crédito"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    g->addColumn(L("CODE_DESCONTABLE"), L("Desc."), 35).setCheckBox();
    g->setFooterVisible(true);
    g->setEscapeCancelsRow(!p.niif);   // Esc on a local line being edited undoes that line
    caja_pagina->addWidget(g, 1);

    // Names, balances and the part's difference.
    auto* nombres = new QWidget(pagina);
    auto* fila = new QHBoxLayout(nombres);
    fila->setContentsMargins(0, 0, 0, 0);
    p.cuenta = caja(nombres, L("ENomcuenta") + sufijo);
    p.tercero = caja(nombres, L("ENomtercero") + sufijo);
    p.proyecto = caja(nombres, L("ENomproyecto") + sufijo);
    p.centro = caja(nombres, L("ENomcentro") + sufijo);
    p.subcentro = caja(nombres, L("ENomsubcentro") + sufijo);
    p.saldo_cuenta = caja(nombres, L("ESaldocuenta") + sufijo);
    p.saldo_tercero = caja(nombres, L("ESaldotercero") + sufijo);
    p.saldo_centro = caja(nombres, L("ESaldocentro") + sufijo);
    p.dif_debito = caja(nombres, L("EDifdebito") + sufijo);
    p.dif_credito = caja(nombres, L("EDifcredito") + sufijo);
    fila->addWidget(new QLabel(L("Cuenta:"), nombres));
    fila->addWidget(p.cuenta, 2);
    fila->addWidget(p.saldo_cuenta);
    fila->addWidget(new QLabel(L("Tercero:"), nombres));
    fila->addWidget(p.tercero, 2);
    fila->addWidget(p.saldo_tercero);
    caja_pagina->addWidget(nombres);
    auto* centros = new QHBoxLayout;
    centros->addWidget(new QLabel(L("Proyecto:"), nombres));
    centros->addWidget(p.proyecto);
    centros->addWidget(new QLabel(L("Centro:"), nombres));
    centros->addWidget(p.centro);
    centros->addWidget(new QLabel(L("Subcentro:"), nombres));
    centros->addWidget(p.subcentro);
    centros->addWidget(p.saldo_centro);
    centros->addWidget(new QLabel(L("Diferencia:"), nombres));
    centros->addWidget(p.dif_debito);
    centros->addWidget(p.dif_credito);
    // Only the NIIF part shows its sums in boxes; totales tests suma_debito before it writes to
    // them.
    if (p.niif) {
        p.suma_debito = caja(nombres, L("ESumadebitoniif"));
        p.suma_credito = caja(nombres, L("ESumacreditoniif"));
        centros->addWidget(new QLabel(L("Sumas:"), nombres));
        centros->addWidget(p.suma_debito);
        centros->addWidget(p.suma_credito);
    }
    caja_pagina->addLayout(centros);

    // The article box and the document box, bound to the part's current line.
    auto* forma = formulario(p.lineas);
    p.PArticulo = new QWidget(pagina);
    p.PArticulo->setObjectName(L("PArticulo") + sufijo);
    auto* fila_art = new QHBoxLayout(p.PArticulo);
    p.LArticulo = new QLabel(p.PArticulo);
    p.EArticulo = forma->text(L("ARTI_COD"), {}, L("EArticulo") + sufijo);
    p.EDescarticulo = caja(p.PArticulo, L("EDescarticulo") + sufijo);
    auto* busca = tres_puntos(L("BBuscaarticulo") + sufijo, [this, &p] {
        // The label's text decides which list opens, so it must match the "Activo fijo" that
        // muestre_articulo writes, letter for letter.
        ventanas::abra(p.LArticulo->text() == L("Activo fijo") ? L("Tfactivos") : L("Tfarticulos"));
    });
    doble_clic(p.EArticulo, [this, &p] {
        // Here the type of the account decides, not the label: "I" opens the articles, while
        // another type or an unknown account opens the assets.
        const std::optional<LineasContables::DatosCuenta> datos =
            p.reglas->datos_cuenta(p.lineas->field(L("CUEN_COD")).asString(), p.niif);
        ventanas::abra(datos && datos->tipo == QLatin1String("I") ? L("Tfarticulos") : L("Tfactivos"));
    });
    auto* continuar = new QPushButton(L("Continuar"), p.PArticulo);
    continuar->setObjectName(L("BContinuarart") + sufijo);
    // Hides the box and does no more: what was typed belongs to the line, which is stored when the
    // line is posted.
    connect(continuar, &QPushButton::clicked, p.PArticulo, &QWidget::hide);
    for (QWidget* w : std::initializer_list<QWidget*>{p.LArticulo, p.EArticulo, p.EDescarticulo, busca, continuar})
        fila_art->addWidget(w);
    p.PArticulo->hide();
    caja_pagina->addWidget(p.PArticulo);

    p.PDocumento = new QWidget(pagina);
    p.PDocumento->setObjectName(L("PDocumento") + sufijo);
    // The document boxes in groups of a label and its boxes, under one another where the
    // window is narrower than their row: every box keeps its value whole.
    auto* fila_doc = new kit::BarLayout(p.PDocumento);
    // Each group moves its boxes into a widget of its own, so that the layout wraps whole groups
    // and a label stays beside its box.
    auto grupo = [&p, fila_doc](std::initializer_list<QWidget*> cajas) {
        auto* g = new QWidget(p.PDocumento);
        auto* l = new QHBoxLayout(g);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : cajas) {
            w->setParent(g);
            l->addWidget(w);
        }
        fila_doc->addWidget(g);
    };
    auto* etiqueta_doc = new QLabel(L("Documento cartera "), p.PDocumento);
    p.CBTipodoc = forma->lookup(L("CODE_TIPONUE"), CTiposdoc, L("TIDO_COD"), L("TIDO_NOMLARGO"), {},
                                L("CBTipodoc") + sufijo);
    p.EDocnumero = forma->text(L("CNDE_DOCNUMERO"), {}, L("EDocnumero") + sufijo);
    p.EVence = forma->date(L("DOCO_VENCE"), {}, L("EVence") + sufijo);
    p.CBTipoaplica = forma->lookup(L("CODE_TIPOAPL"), CTiposdoc, L("TIDO_COD"), L("TIDO_NOMLARGO"), {},
                                   L("CBTipoaplica") + sufijo);
    p.EDocaplica = forma->text(L("CNDE_DOCAPLICA"), {}, L("EDocaplica") + sufijo);
    auto* continuar_doc = new QPushButton(L("Continuar"), p.PDocumento);
    continuar_doc->setObjectName(L("BContinuardoc") + sufijo);
    connect(continuar_doc, &QPushButton::clicked, p.PDocumento, &QWidget::hide);
    grupo({etiqueta_doc, p.CBTipodoc, p.EDocnumero});
    grupo({new QLabel(L("Vence:"), p.PDocumento), p.EVence});
    grupo({new QLabel(L("Aplica a:"), p.PDocumento), p.CBTipoaplica, p.EDocaplica});
    grupo({continuar_doc});
    p.PDocumento->hide();
    caja_pagina->addWidget(p.PDocumento);

    PCPartes->addTab(pagina, p.niif ? L("NIIF") : L("Dec.2649"));

    // The difference follows lines that go (a cancelled new line, a deleted one) or come
    // back as they were (a cancelled edit), not only amounts typed.
    connect(p.lineas, &ds::ClientDataset::rowsRemoved, this, [this, &p] { totales(p); });
    connect(p.lineas, &ds::ClientDataset::dataReset, this, [this, &p] { totales(p); });
    // Only the return to browsing counts, as after a post or a cancel; entering edit changes no
    // amount by itself.
    connect(p.lineas, &ds::ClientDataset::stateChanged, this, [this, &p](ds::State estado) {
        if (estado == ds::State::Browse) totales(p);
    });

    // Rules of the part.
    p.reglas->encabezado(CComprobante, L("ENCO_CONCEPTO"), L("ENCO_REFER"));
    p.reglas->nombres(p.cuenta, p.tercero);
    p.reglas->rejilla(g);
    p.reglas->al_insertar = [this, &p](ds::ClientDataset& d) {
        d.field(L("CODE_ITEM")) = ++p.item;
        d.field(L("CODE_DESCONTABLE")) = L("S");
        for (QLineEdit* e : {p.proyecto, p.centro, p.subcentro, p.saldo_cuenta, p.saldo_tercero, p.saldo_centro})
            e->clear();
    };
    p.reglas->al_moverse_linea = [this, &p] { muestre_linea(p); };
    p.reglas->falta_articulo = [this, &p](const QString& tipo) { muestre_articulo(p, tipo); };
    // The handler the grid has at this point is kept and called first. This has to stay after the
    // call that hands the grid to the rules, or a handler set there would overwrite this one.
    auto salida = g->onColumnExit;
    g->onColumnExit = [this, &p, salida](int columna) {
        if (salida) salida(columna);
        acciones([&] { deje_columna(p, columna); });
    };
    // Read-only columns depend on the account of the current line, so they are worked out again
    // each time the current cell changes.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, &p](const QModelIndex& ahora, const QModelIndex&) {
                if (ahora.isValid()) acciones([&] { entre_columna(p, ahora.column()); });
            });
    // Pasting fills lines with the moving checks suspended; the lines' own check still runs
    // as each is stored (a refused one stays in edit, those before it are kept).
    g->beforePaste = [&p] {
        p.reglas->suspendido = true;
        // The zero timer fires when control returns to the event loop, after the paste that is
        // about to run. With p.reglas as its context, it does not fire if the rules have been
        // destroyed.
        QTimer::singleShot(0, p.reglas, [&p] { p.reglas->suspendido = false; });
    };
    doble_clic(g, [this, &p](int columna) {
        // Returning true tells the grid that the double click is dealt with; for columns not
        // treated here the rules decide.
        if (columna == kCategoria) {
            ventanas::abra(L("Tfconceptos"));
            return true;
        }
        if (columna == kDebito || columna == kCredito) {
            p.reglas->sugiera_db_cr();
            return true;
        }
        return p.reglas->doble_clic(p.rejilla, columna);
    });
}

Tfedtmovimien::Parte& Tfedtmovimien::parte_actual() {
    // Anything other than tab 1, including the -1 that Qt gives when there is no tab, means the
    // local part.
    return partes[PCPartes->currentIndex() == 1 ? 1 : 0];
}

void Tfedtmovimien::al_entrar() {
    partes[0].rejilla->recomputeFooters();
    // The header goes into edit from the start, so being in edit does not mean that the user
    // changed anything; pendiente compares values for that reason.
    if (!CComprobante->isEditing()) CComprobante->edit();
    {
        // The stamp is written with the rules off because it is not an entry of the user's;
        // pendiente leaves ENCO_USUARIO out as well.
        ds::RulesSuspended sin_reglas(*CComprobante);
        CComprobante->field(L("ENCO_USUARIO")) = fdm->usuario;
    }
    const QString fecha = CComprobante->field(L("ENCO_FECHA")).asString();
    // Dates written as year, month and day compare correctly as text. The limit itself stays open:
    // with 20240331 as the lock date, a voucher of 20240330 is locked and one of 20240331 is not.
    // An empty setting locks nothing.
    const bool bloqueado = !bloqueo_.isEmpty() && fecha < bloqueo_;
    // A voucher with a reference type comes from another document, and is read-only unless the
    // setting expressly allows changing it.
    const bool de_documento = !si(L("CONTABILIDAD"), L("COMPROBANTES"), L("MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS"))
                           && CComprobante->field(L("ENCO_TIPOREF")).asInt() != 0;
    solo_lectura_ = bloqueado || de_documento;
    if (solo_lectura_) {
        partes[0].rejilla->setReadOnly(true);
        // The button keeps its key and its handler; guarde looks at solo_lectura_ and prints
        // instead of saving.
        BGrabar->setText(L("F2:&Imprime"));
    }
    // New local lines start from the header's third party until another one takes its place.
    partes[0].reglas->ultimo_tercero = CComprobante->field(L("TERC_NIT")).asString();
}

// ---------------------------------------------------------------- moving to a line

void Tfedtmovimien::muestre_linea(Parte& p) {
    // Checks the account, third party and centre of the line the cursor has reached, in that
    // order, and then renews its boxes. It can show messages, open a window or change the line, so
    // callers avoid it while the rules are suspended.
    ds::ClientDataset& d = *p.lineas;
    // An empty dataset may still hold a first line being inserted, which does have to be checked;
    // hence the second test.
    if (!d.isActive() || (d.isEmpty() && !d.isEditing())) return;
    ds::Field& cuenta = d.field(L("CUEN_COD"));
    ds::Field& tercero = d.field(L("TERC_NIT"));
    // Rule A. A stored account that no longer takes lines keeps its line (the save refuses
    // it until a sub-account is chosen); its message tells why.
    const QString codigo = cuenta.asString().trimmed();
    bool cuenta_valida = false;
    if (!codigo.isEmpty() && !codigo.startsWith(u'?')) {
        cuenta_valida = p.niif ? fdmcnt->valide_cuenta_niif(codigo) : fdmcnt->valide_cuenta(codigo);
        // The name is asked for only when the account is valid. A blank box is also a signal to
        // saldos, which then queries no balances.
        p.cuenta->setText(cuenta_valida ? (p.niif ? fdmcnt->nom_cuenta_niif(codigo) : fdmcnt->nom_cuenta(codigo))
                                        : QString());
    } else {
        p.cuenta->clear();
    }
    // Rule T.
    const QString nit = tercero.asString().trimmed();
    if (!nit.isEmpty() && !nit.startsWith(u'?')) {
        const QString nombre = fdmter->nom_tercero(nit);
        p.tercero->setText(nombre);
        if (nombre.isEmpty()) {
            // Yes hands the NIT to the creation window and leaves the line as it is; no clears the
            // NIT from the line, so the question does not come back on the next visit.
            if (kit::dialogs::ask(L("Tercero no encontrado. Desea crearlo?"), this)) {
                fdmter->nit_elegido = nit;
                ventanas::abra(L("Tfnvotercero"));
            } else {
                // The user may only have moved to this line, so it is put into edit before its
                // field is changed.
                if (!d.isEditing()) d.edit();
                ds::RulesSuspended sin_reglas(d);
                tercero.clear();
            }
        }
    } else {
        p.tercero->clear();
    }
    // Rule C: a local line with a subcentre, a NIIF line with a centre.
    const QString pr = d.field(L("PROY_COD")).asString().trimmed();
    const QString ce = d.field(L("CENT_COD")).asString().trimmed();
    const QString sc = d.field(L("SUBC_COD")).asString().trimmed();
    // Joining the three codes finds a "?" in any of them. A local line with project and centre but
    // no subcentre is not checked yet, while a NIIF line with the same codes is.
    if (!pr.isEmpty() && !ce.isEmpty() && (p.niif || !sc.isEmpty()) && !(pr + ce + sc).contains(u'?')) {
        if (p.niif) nombres_centro(p);   // the names first on NIIF lines
        if (!fdmcnt->valide_centro(pr, ce, sc)) {
            if (!d.isEditing()) d.edit();
            ds::RulesSuspended sin_reglas(d);
            // A refused combination loses centre and subcentre in the local part, but only the
            // subcentre in the NIIF part. The project stays in both.
            if (!p.niif) d.field(L("CENT_COD")).clear();
            d.field(L("SUBC_COD")).clear();
        }
    }
    refresque(p);
}

void Tfedtmovimien::refresque(Parte& p) {
    // The names go first: saldos reads the centre's box and skips its balance when the box is
    // blank.
    nombres_centro(p);
    saldos(p);
    totales(p);
}

void Tfedtmovimien::nombres_centro(Parte& p) {
    ds::ClientDataset& d = *p.lineas;
    const QString pr = d.field(L("PROY_COD")).asString().trimmed();
    const QString ce = d.field(L("CENT_COD")).asString().trimmed();
    const QString sc = d.field(L("SUBC_COD")).asString().trimmed();
    // An incomplete code or a "?" search has no names to show. The boxes are cleared so that those
    // of the previous line do not remain.
    if (pr.isEmpty() || ce.isEmpty() || pr.startsWith(u'?') || ce.startsWith(u'?') || sc.startsWith(u'?')) {
        for (QLineEdit* e : {p.proyecto, p.centro, p.subcentro}) e->clear();
        return;
    }
    p.proyecto->setText(fdmcnt->nom_proyecto(pr));
    p.centro->setText(fdmcnt->nom_centro(pr, ce));
    QString subcentro;
    if (!sc.isEmpty()) {
        // With the agency filter on, only subcentres of the user's branch or of branch 0 get a
        // name. For branch 3, one that belongs to branch 2 shows blank.
        if (p.reglas->filtro_agencia && fdm->sucursal != 0)
            subcentro = fdm->Velmora
                            .scalar(L("select subc_nom from subcentros where proy_cod = ? and cent_cod = ? and "
                                      "subc_cod = ? and (sucu_id = 0 or sucu_id = ?)"),
                                    {pr, ce, sc, fdm->sucursal})
                            .toString();
        else
            subcentro = fdmcnt->nom_subcentro(pr, ce, sc);
    }
    p.subcentro->setText(subcentro);
}

Decimal Tfedtmovimien::saldo(const QString& sql, std::vector<fb::Value> valores) {
    // Year and period are added after the caller's values, so in each statement they must be the
    // last two question marks. The vector is a copy, and the caller's list does not grow.
    valores.emplace_back(ano_);
    valores.emplace_back(periodo_);
    const fb::Value v = fdm->Velmora.scalar(sql, valores);
    return v.isNull() ? Decimal() : v.toDecimal();
}

void Tfedtmovimien::saldos(Parte& p) {
    // Cleared before any test, so that an early return leaves blanks and not the balances of
    // another line.
    for (QLineEdit* e : {p.saldo_cuenta, p.saldo_tercero, p.saldo_centro}) e->clear();
    if (!mostrar_saldos_) return;
    ds::ClientDataset& d = *p.lineas;
    const QString cuenta = d.field(L("CUEN_COD")).asString().trimmed();
    // A blank name box means that the account was not accepted, so its balance is not asked for.
    // Codes longer than 20 characters are not sent to the database either.
    if (cuenta.isEmpty() || cuenta.size() > 20 || p.cuenta->text().isEmpty()) return;
    // The suffix picks the procedure of the part: saldo_cuenta_mes for the local one,
    // saldo_cuenta_mes_niif for the other.
    const QString n = p.niif ? L("_niif") : QString();
    p.saldo_cuenta->setText(moneda(saldo(L("select first 1 saldo from saldo_cuenta_mes") + n + L("(?, ?, ?, 'N')"), {cuenta})));
    const QString nit = d.field(L("TERC_NIT")).asString().trimmed();
    if (!nit.isEmpty() && nit.size() <= 20 && !p.tercero->text().isEmpty())
        p.saldo_tercero->setText(
            moneda(saldo(L("select first 1 saldo from saldo_tercero_mes") + n + L("(?, ?, ?, ?, 'N')"), {cuenta, nit})));
    const QString pr = d.field(L("PROY_COD")).asString().trimmed();
    const QString ce = d.field(L("CENT_COD")).asString().trimmed();
    const QString sc = d.field(L("SUBC_COD")).asString().trimmed();
    // The three codes must be present, the centre must have a name, and none may exceed 4
    // characters before the query is made.
    if (!pr.isEmpty() && !ce.isEmpty() && !p.centro->text().isEmpty() && pr.size() <= 4 && ce.size() <= 4 && sc.size() <= 4)
        p.saldo_centro->setText(moneda(
            saldo(L("select first 1 saldo from saldo_centro_mes") + n + L("(?, ?, ?, ?, ?, ?, 'N')"), {cuenta, pr, ce, sc})));
}

void Tfedtmovimien::totales(Parte& p) {
    if (!p.lineas->isActive()) return;
    const Decimal debitos = suma(*p.lineas, "CODE_DEBITO");
    const Decimal creditos = suma(*p.lineas, "CODE_CREDITO");
    // Debits of 150.00 against credits of 100.00 give 50.00 in the debit box and a blank credit
    // box; the reverse shows 50.00 on the credit side.
    const Decimal diferencia = debitos - creditos;
    // The side that exceeds shows by how much; a balanced part shows nothing.
    if (diferencia > Decimal()) {
        p.dif_debito->setText(moneda(diferencia));
        p.dif_credito->clear();
    } else if (diferencia < Decimal()) {
        p.dif_credito->setText(moneda(-diferencia));
        p.dif_debito->clear();
    } else {
        p.dif_debito->clear();
        p.dif_credito->clear();
    }
    if (p.suma_debito) {
        p.suma_debito->setText(moneda(debitos));
        p.suma_credito->setText(moneda(creditos));
    }
}

// ---------------------------------------------------------------- field and column rules

void Tfedtmovimien::regla_categoria(Parte& p, ds::Field& campo) {
    const QString codigo = campo.asString().trimmed();
    if (codigo.isEmpty()) return;
    // A code longer than 4 characters counts as missing without a query; the short circuit keeps
    // it from reaching the database.
    const bool existe = codigo.size() <= 4
                     && !fdm->Velmora.scalar(L("SELECT CONC_NOMBRE FROM CONCEPTO_CONTABLE WHERE CONC_COD = ?"), {codigo})
                             .isNull();
    if (existe) return;
    kit::dialogs::information(p.niif ? L("La categoria indicada no existe.") : L("El concepto indicado no existe."), this);
    // With the rules off, clearing the code does not call this same handler again.
    ds::RulesSuspended sin_reglas(*p.lineas);
    campo.clear();
}

void Tfedtmovimien::regla_articulo(Parte& p, ds::Field& campo) {
    const QString codigo = campo.asString().trimmed();
    if (codigo.isEmpty()) {
        p.EDescarticulo->clear();
        return;
    }
    const std::optional<LineasContables::DatosCuenta> datos =
        p.reglas->datos_cuenta(p.lineas->field(L("CUEN_COD")).asString(), p.niif);
    // Type "I" looks in the inventory; other types, and an account without data, look among the
    // fixed assets.
    const QString descripcion = datos && datos->tipo == QLatin1String("I") ? fdmArt->desc_articulo(codigo)
                                                                           : fdmcnt->desc_activo(codigo);
    p.EDescarticulo->setText(descripcion);
    // An unknown code stays in a NIIF line, with a blank description; in a local line it is
    // reported and cleared.
    if (p.niif || !descripcion.isEmpty()) return;
    kit::dialogs::information(L("Artículo/Activo no encontrado."), this);
    ds::RulesSuspended sin_reglas(*p.lineas);
    campo.clear();
}

void Tfedtmovimien::entre_columna(Parte& p, int) {
    ds::ClientDataset& d = *p.lineas;
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()) || vacio(d.field(L("CUEN_COD")))) return;
    const std::optional<LineasContables::DatosCuenta> datos = p.reglas->datos_cuenta(d.field(L("CUEN_COD")).asString(), p.niif);
    if (!datos) return;
    kit::Grid* g = p.rejilla;
    // Set in both directions on each entry: the columns belong to the grid and not to the line, so
    // a lock left by one account has to be lifted for the next.
    g->column(kTercero).setReadOnly(datos->tercero == QLatin1String("N"));
    for (int c : {kProyecto, kCentro, kSubcentro}) g->column(c).setReadOnly(datos->centro == QLatin1String("N"));
    if (datos->retencion == QLatin1String("S") && inhabilitar_porcentaje_) g->column(kPorcentaje).setReadOnly(true);
}

void Tfedtmovimien::muestre_articulo(Parte& p, const QString& tipo, bool enfoque) {
    p.LArticulo->setText(tipo == QLatin1String("A") ? L("Activo fijo") : L("Artículo del inventario "));
    p.PArticulo->show();
    const QString codigo = p.lineas->field(L("ARTI_COD")).asString().trimmed();
    // The description is looked up again because the box may be opening on a line stored earlier,
    // where no change of the field would fill it in.
    p.EDescarticulo->setText(codigo.isEmpty() ? QString()
                             : tipo == QLatin1String("I") ? fdmArt->desc_articulo(codigo)
                                                          : fdmcnt->desc_activo(codigo));
    // The focus moves only if the caller asks for it; otherwise the box appears and the cursor
    // stays where the user went.
    if (enfoque) p.EArticulo->setFocus();
}

void Tfedtmovimien::deje_columna(Parte& p, int columna) {
    ds::ClientDataset& d = *p.lineas;
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()) || vacio(d.field(L("CUEN_COD")))) return;
    if (columna != kCuenta) {
        // A ditto mark left in the reference takes the part's last one.
        if (columna != kReferencia && d.isEditing() && d.field(L("CODE_REFER")).asString() == QLatin1String("\""))
            d.field(L("CODE_REFER")) = p.reglas->ultima_referencia;
        return;
    }
    // Only on leaving the account column: its type decides which box shows. "I" and "A" open the
    // article box, "C" the document box, and another type hides both.
    const std::optional<LineasContables::DatosCuenta> datos = p.reglas->datos_cuenta(d.field(L("CUEN_COD")).asString(), p.niif);
    const QString tipo = datos ? datos->tipo : QString();
    // Left forward along its line (Tab, Enter, Right): on to the box the account opens.
    // Shift+Tab, or a move to another line, goes where it went; the box shows all the same.
    const QModelIndex ahora = p.rejilla->currentIndex();
    // Leaving column 0 for column 1 of the same line is forward. If the cursor is already on
    // another row, the focus is left alone.
    const bool adelante = ahora.row() == d.recNo() && ahora.column() > columna;
    if (tipo == QLatin1String("I") || tipo == QLatin1String("A")) muestre_articulo(p, tipo, adelante);
    else p.PArticulo->hide();
    if (tipo == QLatin1String("C")) {
        p.PDocumento->show();
        if (adelante) p.CBTipodoc->setFocus();
    } else {
        p.PDocumento->hide();
    }
}

// ---------------------------------------------------------------- header

QString Tfedtmovimien::tercero_encabezado(const QString& nit, bool mandante) {
    // Returns the name to show, or an empty text after dealing with an unknown NIT. For the
    // mandante it reports and clears; for the header's third party it first offers to create it.
    if (nit.isEmpty()) return {};
    const QString nombre = fdmter->nom_tercero(nit);
    if (!nombre.isEmpty()) return nombre;
    if (mandante) {
        kit::dialogs::information(L("El NIT indicado no esta registrado."), this);
        ds::RulesSuspended sin_reglas(*CComprobante);
        CComprobante->field(L("ENCO_MANDANTE")).clear();
        return {};
    }
    if (kit::dialogs::ask(L("Tercero no encontrado. Desea crearlo?"), this)) {
        fdmter->nit_elegido = nit;
        ventanas::abra(L("Tfnvotercero"));
    } else {
        // The rules are off because the caller is the onChange handler of this same field, and
        // clearing it normally would enter that handler again.
        ds::RulesSuspended sin_reglas(*CComprobante);
        CComprobante->field(L("TERC_NIT")).clear();
    }
    return {};
}

void Tfedtmovimien::activacion() {
    if (CComprobante->isEmpty()) return;
    Parte& p = parte_actual();
    // A third party goes to the current line when a grid had the focus, else to the
    // mandante when it was asked for, else to the header.
    if (!fdmter->nit_elegido.isEmpty() && !rejilla_foco_) {
        // Taking the value empties the shared field, so a later activation does not assign the
        // same NIT again.
        const QString nit = kit::take(fdmter->nit_elegido);
        if (!CComprobante->isEditing()) CComprobante->edit();
        // The assignment goes through the field's onChange, which looks up the name just as if the
        // NIT had been typed.
        if (std::exchange(fdmter->elige_mandante, false)) CComprobante->field(L("ENCO_MANDANTE")) = nit;
        else CComprobante->field(L("TERC_NIT")) = nit;
    }
    // Reset even when nothing was chosen. Otherwise closing the list without a choice would send
    // the next third party, meant for the header, to the mandante.
    fdmter->elige_mandante = false;
    // Comes after the header has had its turn, so a NIT still waiting here is one chosen from a
    // grid, and the rules of the current part receive it.
    p.reglas->tome_elecciones();
    // An asset is accepted only while the article box is open, as there is then a line waiting for
    // it; the same goes for an article below.
    if (p.PArticulo->isVisible() && !fdmcnt->activo_elegido.isEmpty()) {
        if (!p.lineas->isEditing()) p.lineas->edit();
        p.lineas->field(L("ARTI_COD")) = kit::take(fdmcnt->activo_elegido);
    }
    if (p.PArticulo->isVisible() && !fdm->articulo_elegido.isEmpty()) {
        if (!p.lineas->isEditing()) p.lineas->edit();
        p.lineas->field(L("ARTI_COD")) = kit::take(fdm->articulo_elegido);
    }
    if (!fdmcnt->concepto_elegido.isEmpty()) {
        if (!p.lineas->isEditing()) {
            // A category may be chosen with no lines at all; a line is then added to hold it.
            if (p.lineas->isEmpty()) p.lineas->append();
            else p.lineas->edit();
        }
        p.lineas->field(L("CONC_COD")) = kit::take(fdmcnt->concepto_elegido);
    }
}

// ---------------------------------------------------------------- keys

void Tfedtmovimien::sugiera_db_cr() {
    Parte& p = parte_actual();
    if (!p.niif && solo_lectura_) return;
    p.reglas->sugiera_db_cr();
    // The suggestion may change the amounts of the line, so the difference is worked out again.
    totales(p);
}

bool Tfedtmovimien::pendiente() const {
    // Text still in a box has not reached its field, so the comparisons below would miss it.
    if (campos->hasPendingTyping()) return true;
    // A new line without an account does not count as pending work, since saving would discard it
    // as well.
    for (const ds::ClientDataset* d : {CDetalle, CDetalleniif})
        if (d->isActive() && (d->hasChanges() || (d->isEditing() && d->state() == ds::State::Insert
                                                   && !d->field(L("CUEN_COD")).asString().isEmpty())))
            return true;
    if (!CComprobante->isActive() || CComprobante->isEmpty()) return false;
    // The header: any column other than the user stamp changed.
    for (int i = 0; i < CComprobante->fieldCount(); ++i) {
        const ds::Field& f = CComprobante->field(i);
        if (!f.isData() || f.name() == QLatin1String("ENCO_USUARIO")) continue;
        // Each value is compared with the one loaded, so a field changed and then put back does
        // not bring up the question.
        if (!(f.value() == f.oldValue())) return true;
    }
    return false;
}

void Tfedtmovimien::cancele_linea(Parte& p) {
    p.lineas->cancel();
    // The boxes of the undone line go with it; the cursor goes back to the lines.
    p.PArticulo->hide();
    p.PDocumento->hide();
    p.rejilla->setFocus();
}

void Tfedtmovimien::cancele() {
    acciones([this] {
        // This is the only question on leaving: the window's own were turned off in the
        // constructor, so that the user is not asked twice.
        if (pendiente() && !kit::dialogs::askDestructive(L("Desea salir del comprobante y perder los movimientos que no ha grabado?"), this))
            return;
        closeWindow();
    });
}

void Tfedtmovimien::imprima() {
    // The id goes back to the shared field from which this window took it, now for the print
    // window. This window closes when the modal one returns.
    fdmcnt->consecutivo_comprobante = CComprobante->field(L("ENCO_CONSEC")).asString();
    ventanas::abra_modal(L("Tfimprcomproba"), this);
    closeWindow();
}

// ---------------------------------------------------------------- save

bool Tfedtmovimien::cuentas_validas() {
    // Checks the stored rows by index, without moving the cursor, and stops at the first account
    // refused. The database answers 0 for an account that takes lines, 1 for one that does not
    // exist and another number for one that exists but takes none.
    for (Parte& p : partes) {
        ds::ClientDataset& d = *p.lineas;
        const int cuenta = d.field(L("CUEN_COD")).index();
        for (int fila = 0; fila < d.rowCount(); ++fila) {
            const QString codigo = d.value(fila, cuenta).toString().trimmed();
            if (codigo.isEmpty()) continue;
            const fb::Value error =
                codigo.size() > 20 ? fb::Value(1)
                                   : fdm->Velmora.scalar(p.niif ? L("select error from valide_cuenta_niif_c(?)")
                                                                : L("select error from valide_cuenta_c(?)"),
                                                         {codigo});
            if (!error.isNull() && error.toInt() == 0) continue;
            PCPartes->setCurrentIndex(p.niif ? 1 : 0);
            if (const ds::ClientDataset::Bookmark b = d.bookmarkAt(fila)) {
                // The cursor goes to the refused line with the moving checks off; otherwise
                // muestre_linea would report the same account a second time.
                p.reglas->suspendido = true;
                d.gotoBookmark(b);
                p.reglas->suspendido = false;
            }
            // A null answer is treated as an account that does not exist, and so is a code of more
            // than 20 characters, which was given a 1 above without asking.
            if (error.isNull() || error.toInt() == 1)
                kit::dialogs::information(L("La cuenta ") + codigo + L(" no existe."), this);
            else if (p.niif)
                fdmcnt->valide_cuenta_niif(codigo);   // tells why the account takes no lines
            else
                fdmcnt->valide_cuenta(codigo);
            return false;
        }
    }
    return true;
}

bool Tfedtmovimien::cuadra() {
    if (si(L("CONTABILIDAD"), L("GENERAL"), L("PERMITIR COMPROBANTES DESCUADRADOS"))) return true;
    bool cuadrado = true;
    for (Parte& p : partes) {
        // A part without lines is left out, so a voucher may have lines in one part only.
        if (p.lineas->isEmpty()) continue;
        // The sums are decimals compared exactly: a difference of 0.01 is enough to refuse the
        // save.
        if (suma(*p.lineas, "CODE_DEBITO") == suma(*p.lineas, "CODE_CREDITO")) continue;
        kit::dialogs::information(p.niif ? L("No puede grabar un comprobante NIIF descuadrado")
                                         : L("No puede grabar un comprobante descuadrado"),
                                  this);
        // The loop goes on instead of returning, so that when both parts are out of balance the
        // user sees both messages at once.
        cuadrado = false;
    }
    return cuadrado;
}

void Tfedtmovimien::guarde() {
    if (solo_lectura_) {
        acciones([this] { imprima(); });
        return;
    }
    // A disabled button is how the constructor records a missing right, so the test here also
    // stops a save that did not come from a click.
    if (!BGrabar->isEnabled()) return;
    // The last check before storing. Open lines are posted first, because the account check and
    // the sums work on the rows of the dataset.
    valide = [this] {
        for (Parte& p : partes) {
            ds::ClientDataset& d = *p.lineas;
            if (!d.isEditing()) continue;
            // A line with an account is stored (its check may refuse it); one without goes.
            if (vacio(d.field(L("CUEN_COD")))) d.cancel();
            else if (!d.tryPost()) return false;
        }
        // The balance is checked only once the accounts are valid, so a refused account gives its
        // own message and no second one.
        return cuentas_validas() && cuadra();
    };
    // Printing is left for after the save, since imprima closes the window; a refused save has to
    // keep it open.
    despues_de_grabar = [this] { imprima(); };
    grabar();
}

// ---------------------------------------------------------------- delete

void Tfedtmovimien::borre() {
    acciones([this] {
        if (CComprobante->isEmpty()) return;
        // The right is checked before anything else, and its refusal closes the window, unlike the
        // refusals below, which leave the voucher open.
        if (!fdm->valide_acceso(L("CONTABILIDAD"), 32)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            closeWindow();
            return;
        }
        const int tipo_ref = CComprobante->field(L("ENCO_TIPOREF")).asInt();
        // A voucher made by another document is not deleted here; the message names the type of
        // document whose option has to be used.
        if (tipo_ref != 0) {
            const QString nombre =
                fdm->Velmora.scalar(L("select tido_nomlargo from tipo_documento where tido_cod = ?"), {tipo_ref}).toString();
            kit::dialogs::information(L("Debe utilizar la opcion ") + nombre.trimmed() + L(" para borrar el comprobante"),
                                      this);
            return;
        }
        // Checked here as well because deleting does not look at solo_lectura_. As in al_entrar, a
        // voucher dated on the lock date itself is not covered.
        if (!bloqueo_.isEmpty() && CComprobante->field(L("ENCO_FECHA")).asString() < bloqueo_) {
            kit::dialogs::information(L("No puede borrar un comprobante anterior a la fecha de bloqueo."), this);
            return;
        }
        const QString pregunta = L("Desea borrar definitivamente el comprobante ")
                               + CComprobante->field(L("TICO_COD")).asString().trimmed() + u' '
                               + CComprobante->field(L("PRCO_PREF")).asString().trimmed() + u' '
                               + CComprobante->field(L("ENCO_NUMERO")).asString().trimmed() + u'?';
        if (!kit::dialogs::askDestructive(pregunta, this)) return;
        const int id = CComprobante->field(L("ENCO_CONSEC")).asInt();
        {
            // The three deletes share one transaction, committed after the last, so the voucher
            // goes as a whole. The lines go before the header, so that at no step do they refer to
            // a header already gone.
            fb::Transaction tr(fdm->Velmora);
            fdm->Velmora.exec(tr, L("delete from comprobante_detalle where enco_consec = ?"), {id});
            fdm->Velmora.exec(tr, L("delete from comprobante_detalle_niif where enco_consec = ?"), {id});
            fdm->Velmora.exec(tr, L("delete from comprobante_encabezado where enco_consec = ?"), {id});
            tr.commit();
        }
        // The voucher no longer exists in the database, so there is nothing left here to edit or
        // save.
        closeWindow();
    });
}
