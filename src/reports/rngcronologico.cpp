/*
 * Builds a window listing purchase documents by date and turns its boxes into a query, a title and
 * a page layout. The constructor lays out the controls, declares the row fields and stores three
 * lambdas, consulta, compone_titulo and disene, before abra_informe opens the window.
 * compone_consulta binds the choices to rep_comprobantes_cmp and may narrow its rows by prefix.
 * The detail choice held by comprobantes is read both for the query and for the report name, so
 * both must be taken from the same state of the boxes.
 */
#include "reports/rngcronologico.h"

#include "reports/comprobantes_compra.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Field names as they appear in the rows, in export order. The titles are copied from this list
// and paired with it by position, so a name added here gets itself as its title.
const QStringList Tfrngcronologico::kColumnasExportacion = {
    QStringLiteral("FECHA"),      QStringLiteral("PREF"),       QStringLiteral("NUMERO"),     QStringLiteral("VENCE"),
    QStringLiteral("CODBOD"),     QStringLiteral("NOMBOD"),     QStringLiteral("NIT"),        QStringLiteral("NOMTERCERO"),
    QStringLiteral("NUMPROV"),    QStringLiteral("NEGOCIO"),    QStringLiteral("REFPROYECTO"), QStringLiteral("ORDEN"),
    QStringLiteral("COTIZACI"),   QStringLiteral("REMISION"),   QStringLiteral("ITEM"),       QStringLiteral("ARTICULO"),
    QStringLiteral("CODBAR"),     QStringLiteral("ARTIDES"),    QStringLiteral("CANT"),       QStringLiteral("UNIDAD"),
    QStringLiteral("BODITEM"),    QStringLiteral("LOTE"),       QStringLiteral("REFERENCIA"), QStringLiteral("PRECIO"),
    QStringLiteral("DTOPORCIT"),  QStringLiteral("DTOMONTOIT"), QStringLiteral("IVAPORCIT"),  QStringLiteral("IVAMONTOIT"),
    QStringLiteral("CONSUMOIT"),  QStringLiteral("SUBTOTALIT"), QStringLiteral("DTOPOR"),     QStringLiteral("DTOMONTO"),
    QStringLiteral("ADICIONAL"),  QStringLiteral("IVAMONTO"),   QStringLiteral("RTFTEPOR"),   QStringLiteral("RTFTEMONTO"),
    QStringLiteral("RTIVAPOR"),   QStringLiteral("RTIVAMONTO"), QStringLiteral("RTICAPOR"),   QStringLiteral("RTICAMONTO"),
    QStringLiteral("RTCREE"),     QStringLiteral("RTCREEM"),    QStringLiteral("EXTRA"),      QStringLiteral("DTOFPOR"),
    QStringLiteral("DTOFMONTO"),  QStringLiteral("DTOFFECHA"),  QStringLiteral("TOTAL"),      QStringLiteral("APROBADO"),
    QStringLiteral("ANULADO"),    QStringLiteral("Subtotal"),   QStringLiteral("Diferencia"), QStringLiteral("BASEIT"),
    QStringLiteral("NOMTIPO")};

// The columns' titles: their names, the project shown as "PROYECTO" and its position as
// the report names it.
const QStringList Tfrngcronologico::kTitulosExportacion = [] {
    // This copy needs the list above to be constructed already. Statics of one source file are
    // initialised in the order they are defined, so this definition must stay below
    // kColumnasExportacion.
    QStringList t = kColumnasExportacion;
    // Replacing in place keeps the number and order of titles. indexOf gives -1 for a missing
    // name, which is not a valid position, so a column renamed in the list above must be renamed
    // here too.
    t[t.indexOf(QStringLiteral("NEGOCIO"))] = QStringLiteral("PROYECTO");
    t[t.indexOf(QStringLiteral("REFPROYECTO"))] = QStringLiteral("Refproyecto");
    return t;
}();

Tfrngcronologico::Tfrngcronologico(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngcronologico"), QStringLiteral("Comprobantes cronológicos")) {
    comprobantes = new ComprobantesCompra(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    auto* prefijos = new QHBoxLayout;
    // Makes one prefix box limited to four characters; the object name is passed as plain Latin-1
    // text.
    const auto prefijo = [&](const char* nombre) {
        auto* c = new QLineEdit(g2);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setMaxLength(4);
        return c;
    };
    Pref = prefijo("Pref");
    Prefhasta = prefijo("Prefhasta");
    prefijos->addWidget(new QLabel(QStringLiteral("Desde:"), g2));
    prefijos->addWidget(Pref);
    prefijos->addWidget(new QLabel(QStringLiteral("Hasta:"), g2));
    prefijos->addWidget(Prefhasta);
    // The cast relies on fechas(g2) having given the group a form layout, so that call must come
    // before this row is added.
    static_cast<QFormLayout*>(g2->layout())->addRow(QStringLiteral("Rango de prefijos:"), prefijos);
    comprobantes->incluir();
    CkEntrega = new QCheckBox(QStringLiteral("Rango fechas de entrega"), comprobantes->GroupBox3);
    CkEntrega->setObjectName(QStringLiteral("CkEntrega"));
    CkPago = new QCheckBox(QStringLiteral("Rango fechas de pago"), comprobantes->GroupBox3);
    CkPago->setObjectName(QStringLiteral("CkPago"));
    comprobantes->GroupBox3->layout()->addWidget(CkEntrega);
    comprobantes->GroupBox3->layout()->addWidget(CkPago);
    // toggled is emitted only on a change, so the starting state has to be set by hand: both boxes
    // stay hidden until "Ordenes" is switched.
    CkEntrega->hide();
    CkPago->hide();
    // The date kinds belong to orders: shown with "Ordenes", cleared when it is unchecked;
    // one of them at a time.
    connect(comprobantes->Orde, &QCheckBox::toggled, this, [this](bool on) {
        CkEntrega->setVisible(on);
        CkPago->setVisible(on);
        // Hiding a box does not uncheck it. Without this step tipo_fecha would go on giving 'E' or
        // 'P' after orders were deselected, and the other kinds would be queried by an order date.
        if (!on) {
            CkEntrega->setChecked(false);
            CkPago->setChecked(false);
        }
    });
    connect(CkEntrega, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box fires its own handler with on false, which does nothing, so the
        // two handlers do not call each other endlessly. Both boxes may be off.
        if (on) CkPago->setChecked(false);
    });
    connect(CkPago, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CkEntrega->setChecked(false);
    });
    agencias();
    titulo();

    // A second name for the base window's dataset, not a new one: the fields declared through it
    // belong to informe.
    CRepComproba = informe;
    CRepComproba->setObjectName(QStringLiteral("CRepComproba"));
    ComprobantesCompra::campos(CRepComproba);
    mensaje_vacio = QStringLiteral("No hay datos para el reporte.");

    // The lambdas read the controls when they are called, not here, so each run sees the current
    // choices.
    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Cronologcompras"), kColumnasExportacion, kTitulosExportacion);
    botones();
    BImprimir->setText(QStringLiteral("F2:Imprimir"));
    BSalir->setText(QStringLiteral("Esc:Salir"));
    abra_informe({382, 312});
}

QString Tfrngcronologico::tipo_fecha() const {
    // The two handlers keep at most one box checked; if both were, delivery would win because it
    // is tested first.
    return CkEntrega->isChecked() ? QStringLiteral("E") : CkPago->isChecked() ? QStringLiteral("P") : QStringLiteral("D");
}

VentanaInforme::Consulta Tfrngcronologico::compone_consulta() {
    Consulta c;
    // The procedure receives the kinds, dates and branch itself. The prefix condition added below
    // works on the rows it returns.
    c.sql = QStringLiteral("select * from rep_comprobantes_cmp(:KINDS, :DETALLE, :FECINI, :FECFIN, :PROVEEDOR, "
                           ":ANULADOS, :TIPOFECHA, :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("KINDS"), comprobantes->tipos()},
        {QStringLiteral("DETALLE"), comprobantes->detalle() ? "S" : "N"},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("PROVEEDOR"), QString()},
        {QStringLiteral("ANULADOS"), comprobantes->anulados() ? "S" : "N"},
        {QStringLiteral("TIPOFECHA"), tipo_fecha()},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    // The first box decides whether there is a filter: with it empty the second is ignored. "A"
    // alone binds 'A' to 'A' and keeps just that prefix. "A" to "C" is a text comparison, so "B9"
    // is kept while "C1", which sorts after "C", is not.
    if (!Pref->text().isEmpty()) {
        c.sql += QStringLiteral(" where PREF >= :PREFINI and PREF <= :PREFFIN");
        c.parametros.push_back({QStringLiteral("PREFINI"), Pref->text()});
        c.parametros.push_back(
            {QStringLiteral("PREFFIN"), Prefhasta->text().isEmpty() ? Pref->text() : Prefhasta->text()});
    }
    return c;
}

QString Tfrngcronologico::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    // The title carries the date range only; kinds and prefixes are not part of it.
    return QStringLiteral("Comprobantes:") + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) +
           QStringLiteral("...") + fecha_final().toString(f);
}

QString Tfrngcronologico::nombre_reporte() const {
    // Follows the same flag that compone_consulta sends as DETALLE, so the layout name matches the
    // kind of rows requested.
    return comprobantes->detalle() ? QStringLiteral("ComprobantesDet") : QStringLiteral("ComprobantesTot");
}

void Tfrngcronologico::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    comprobantes->disene(l, true);
}

VELMORA_REGISTRE_VENTANA(Tfrngcronologico)
