/*
 * Lays out the dialog where a purchase's cash payment is completed. Its fields and grid are bound
 * straight to the datasets received, so typing changes the caller's voucher, and the dataset rules
 * installed elsewhere react to it. The two buttons just close with a result; posting, checking or
 * undoing is left to the caller.
 */
#include "purchasing/egresocomp.h"

#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"

#include <QComboBox>
#include <QFormLayout>

Tfegresocomp::Tfegresocomp(const EgresoCompra::Datos& d, Decimal total, Decimal neto, QWidget* parent)
    : TMarco(parent, QStringLiteral("Fegresocomp"), L("Comprobante de Egreso")) {
    // For figures that belong to the invoice: read-only boxes that also refuse focus, so Tab goes
    // past them to the fields that can change.
    auto solo_lectura = [this](const char* nombre, const QString& texto) {
        auto* e = new QLineEdit(texto, this);
        e->setObjectName(L(nombre));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    FEgreso = formulario(d.CEgreso);
    auto* f = new QFormLayout;
    // EgresoCompra::prepare writes factura_egreso before it opens the dialog; the box takes the
    // text once and does not follow later changes.
    EFactura = solo_lectura("EFactura", fdmcmp->factura_egreso);
    f->addRow(L("Factura:"), EFactura);
    auto* egreso = new QHBoxLayout;
    egreso->addWidget(FEgreso->lookup(QStringLiteral("PREF_PRE"), d.CPrefegre, QStringLiteral("PREF_PRE"),
                                      QStringLiteral("PREF_PRE"), {}, QStringLiteral("DBPrefijo")));
    egreso->addWidget(FEgreso->text(QStringLiteral("EGRE_NUMERO"), {}, QStringLiteral("DBNumero")));
    f->addRow(L("Egreso:"), egreso);
    f->addRow(L("Caja:"), FEgreso->lookup(QStringLiteral("CAJA_ID"), d.CCaja, QStringLiteral("CAJA_ID"),
                                          QStringLiteral("CAJA_NOMBRE"), {}, QStringLiteral("DBCaja")));
    ETotal = solo_lectura("ETotal", total.toString(2));
    ENeto = solo_lectura("ENeto", neto.toString(2));
    f->addRow(L("Total factura:"), ETotal);
    f->addRow(L("Neto factura:"), ENeto);
    // The withholdings come from the invoice, so they are shown but cannot be typed over.
    for (auto [texto, campo, nombre] : {std::tuple{"Ret. fuente", "EGRE_RTFTEMONTO", "DBRtfte"},
                                        std::tuple{"Ret. IVA", "EGRE_RTIVAMONTO", "DBRtiva"},
                                        std::tuple{"Ret. ICA", "EGRE_RTICAMONTO", "DBRtica"}}) {
        auto* e = FEgreso->number(L(campo), {}, L(nombre));
        e->setReadOnly(true);
        f->addRow(L(texto), e);
    }
    f->addRow(L("Concepto:"), FEgreso->text(QStringLiteral("EGRE_CONC"), {}, QStringLiteral("DBConcepto")));
    cuerpo()->addLayout(f);
    DBGridEh1 = rejilla(d.CEgrecaja, QStringLiteral("DBGridEh1"));
    // The column stores the payment form's code in FOPA_ID while the user picks and sees its name.
    DBGridEh1->addColumn(QStringLiteral("FOPA_ID"), L("Forma pago"), 90)
        .setLookupList(d.CFormapago, QStringLiteral("FOPA_ID"), QStringLiteral("FOPA_NOM"))
        .setLookupShowsName();
    DBGridEh1->addColumn(QStringLiteral("EGCA_BANCO"), L("Banco"), 40);
    DBGridEh1->addColumn(QStringLiteral("EGCA_CUENTA"), L("Cuenta"), 70);
    DBGridEh1->addColumn(QStringLiteral("EGCA_NUMERO"), L("Número"), 70);
    DBGridEh1->addColumn(QStringLiteral("EGCA_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("EGCA_MONTO"), L("Monto"), 80).setFooter(kit::FooterKind::Sum, QStringLiteral("#,##0.00"));
    DBGridEh1->setFooterVisible(true);
    // A payment line may still be in edit when this closes the dialog; EgresoCompra::prepare posts
    // it before checking the sum.
    BGrabar = boton(L("F2:Grabar"), QStringLiteral("BGrabar"), [this] { done(kit::Chosen); }, Qt::Key_F2);
    BCancelar = boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] {
        if (BCancelar->isEnabled()) done(kit::Cancelled);
    });
    abra({480, 325}, {});
}
